// LVGL's millisecond tick from the processor's time-stamp counter: its frequency from the AMD
// P-state registers, or measured against Stall where there are none.
#include "gui/port/PortPrivate.h"
#include "uefi/Hw.h"

UINT64 mMeasuredFrequency = 0;
BOOLEAN mHasAmdPstates = FALSE;
BOOLEAN mFrequencyProbed = FALSE;

namespace {

constexpr UINT32 kAmdPstateStatus = 0xC0010063;
constexpr UINT32 kAmdPstateDefinition = 0xC0010064;
constexpr UINT64 kNanosecondsPerSecond = 1000000000ull;

}  // namespace

VOID ProbeFrequency() {
  if (mFrequencyProbed) return;
  mFrequencyProbed = TRUE;
  UINT32 Eax = 0, Ebx = 0, Ecx = 0, Edx = 0;
  AsmCpuid(0, &Eax, &Ebx, &Ecx, &Edx);
  // "AuthenticAMD" in EBX, EDX, ECX.
  BOOLEAN Amd = Ebx == 0x68747541 && Edx == 0x69746E65 && Ecx == 0x444D4163;
  UINT32 MaxExtended = 0;
  AsmCpuid(0x80000000, &MaxExtended, nullptr, nullptr, nullptr);
  if (Amd && MaxExtended >= 0x80000007) {
    AsmCpuid(0x80000007, nullptr, nullptr, nullptr, &Edx);
    mHasAmdPstates = (Edx & (1u << 7)) != 0;  // HwPstate: the P-state MSRs exist
  }
  if (!mHasAmdPstates || TscFrequency() == 0) {
    mHasAmdPstates = FALSE;
    UINT64 Start = AsmReadTsc();
    gBS->Stall(20000);
    UINT64 Elapsed = AsmReadTsc() - Start;
    mMeasuredFrequency = Elapsed * 50;
  }
}

UINT64 TscFrequency() {
  if (!mHasAmdPstates) return mMeasuredFrequency;
  UINT64 State = AsmReadMsr64(kAmdPstateStatus) & 0x7;
  UINT64 Definition = AsmReadMsr64(kAmdPstateDefinition + static_cast<UINT32>(State));
  UINT64 Fid = Definition & 0xFF;
  UINT64 Did = (Definition >> 8) & 0x3F;
  if (Did == 0) Did = 1;
  return (Fid / Did) * 200000000ull;
}

UINT64 TscToNanoSeconds(UINT64 Tsc) {
  UINT64 Frequency = TscFrequency();
  if (Frequency == 0) return 0;
  UINT64 Quotient = Tsc / Frequency;
  UINT64 Remainder = Tsc % Frequency;
  int HighBit = -1;
  for (int Bit = 63; Bit >= 0; --Bit) {
    if (Remainder & (1ull << Bit)) {
      HighBit = Bit;
      break;
    }
  }
  int Shift = HighBit - 33 > 0 ? HighBit - 33 : 0;
  return Quotient * kNanosecondsPerSecond + ((Remainder >> Shift) * kNanosecondsPerSecond) / (Frequency >> Shift);
}

UINT32 EfiTscTickGet() { return static_cast<UINT32>(TscToNanoSeconds(AsmReadTsc()) / 1000000ull); }
