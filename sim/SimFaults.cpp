/*
 * Counts firmware calls by class, decides from the machine's FaultPlan which of them fail, and
 * keeps the write counters as they stood at the first failure.
 */
#include "sim/SimFaults.h"

#include "sim/SimMachine.h"

namespace sim {

const char *FirmwareCallName(FirmwareCall Class) {
  switch (Class) {
    case FirmwareCall::VariableRead: return "variable read";
    case FirmwareCall::AcpiTable: return "ACPI table";
    case FirmwareCall::Smi: return "SMI";
    case FirmwareCall::FileOpen: return "file open";
    case FirmwareCall::FileRead: return "file read";
    case FirmwareCall::FileWrite: return "file write";
    case FirmwareCall::FileFlush: return "file flush";
    case FirmwareCall::FileSetInfo: return "file set-info";
    case FirmwareCall::BlockIo: return "block I/O";
    case FirmwareCall::PciIo: return "PCI I/O";
    case FirmwareCall::Count: break;
  }
  return "none";
}

// Later failures return early: a new snapshot would hide the writes made since the first one.
void Machine::NoteFailure() {
  if (Faults.Failed) return;
  Faults.Failed = true;
  Faults.FlashWritesAtFailure = Board.Count.Writes;
  Faults.DiskWritesAtFailure = Faults.DiskWrites;
}

EFI_STATUS Machine::InjectFault(FirmwareCall Class) {
  // Indexes start at 0 and failing calls count too: with FailFrom 2, calls 0 and 1 succeed and
  // call 2 fails.
  uint64_t Index = Faults.Calls[static_cast<size_t>(Class)]++;
  if (Class != Faults.FailClass || Index < Faults.FailFrom) return EFI_SUCCESS;
  if (Faults.FailOnce && Index != Faults.FailFrom) return EFI_SUCCESS;
  NoteFailure();
  return Faults.FailStatus;
}

}  // namespace sim
