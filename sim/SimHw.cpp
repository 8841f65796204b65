// The hardware seam of the host build: every access goes to the current simulated machine.
#include "sim/SimMachine.h"
#include "uefi/Hw.h"

using sim::Machine;

UINT8 IoRead8(UINTN Port) { return static_cast<UINT8>(Machine::Current().IoRead(static_cast<uint16_t>(Port), 1)); }
UINT16 IoRead16(UINTN Port) { return static_cast<UINT16>(Machine::Current().IoRead(static_cast<uint16_t>(Port), 2)); }
UINT32 IoRead32(UINTN Port) { return Machine::Current().IoRead(static_cast<uint16_t>(Port), 4); }
UINT8 IoWrite8(UINTN Port, UINT8 Value) {
  Machine::Current().IoWrite(static_cast<uint16_t>(Port), 1, Value);
  return Value;
}
UINT16 IoWrite16(UINTN Port, UINT16 Value) {
  Machine::Current().IoWrite(static_cast<uint16_t>(Port), 2, Value);
  return Value;
}
UINT32 IoWrite32(UINTN Port, UINT32 Value) {
  Machine::Current().IoWrite(static_cast<uint16_t>(Port), 4, Value);
  return Value;
}

UINT8 MmioRead8(UINTN Address) { return static_cast<UINT8>(Machine::Current().MmioRead(Address, 1)); }
UINT8 MmioWrite8(UINTN Address, UINT8 Value) {
  Machine::Current().MmioWrite(Address, 1, Value);
  return Value;
}

UINT64 AsmReadTsc() { return Machine::Current().Tsc; }
UINT64 AsmReadMsr64(UINT32 Index) {
  Machine &Sim = Machine::Current();
  Sim.MsrReads.push_back(Index);
  auto It = Sim.Msrs.find(Index);
  return It == Sim.Msrs.end() ? 0 : It->second;
}
VOID AsmCpuid(UINT32 Leaf, UINT32 *Eax, UINT32 *Ebx, UINT32 *Ecx, UINT32 *Edx) {
  Machine &Sim = Machine::Current();
  auto It = Sim.CpuidLeaves.find(Leaf);
  std::array<uint32_t, 4> Values = It == Sim.CpuidLeaves.end() ? std::array<uint32_t, 4>{0, 0, 0, 0} : It->second;
  if (Eax) *Eax = Values[0];
  if (Ebx) *Ebx = Values[1];
  if (Ecx) *Ecx = Values[2];
  if (Edx) *Edx = Values[3];
}

extern "C" VOID SmiRegisterCall(VOID *Record) { Machine::Current().RaiseSmi(Record); }

namespace sim {

uint32_t Machine::MmioRead(uint64_t Address, uint8_t Width) {
  uint32_t Value = 0;
  if (OnMmioRead) {
    Value = OnMmioRead(Address, Width);
  } else {
    for (uint8_t Byte = 0; Byte < Width; Byte++) {
      auto It = Memory.find(Address + Byte);
      Value |= uint32_t(It == Memory.end() ? 0xFF : It->second) << (8 * Byte);
    }
  }
  MmioLog.push_back({false, Address, Width, Value});
  return Value;
}

void Machine::MmioWrite(uint64_t Address, uint8_t Width, uint32_t Value) {
  MmioLog.push_back({true, Address, Width, Value});
  if (OnMmioWrite) {
    OnMmioWrite(Address, Width, Value);
    return;
  }
  for (uint8_t Byte = 0; Byte < Width; Byte++) Memory[Address + Byte] = uint8_t(Value >> (8 * Byte));
}

}  // namespace sim
