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
