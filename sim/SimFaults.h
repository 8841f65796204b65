// Failures of whole classes of firmware calls, for fault-injection sweeps: each class counts
// its calls, and one class can be made to fail from its k-th call on (or at that call only).
// The flash and disk writes made up to the first injected failure are noted, so a test can
// tell whether anything was written after it.
#pragma once

#include <array>
#include <cstdint>

#include "uefi/Uefi.h"

namespace sim {

enum class FirmwareCall : uint8_t {
  VariableRead,  // GetVariable
  AcpiTable,     // the ACPI SDT protocol's GetAcpiTable
  Smi,           // a software SMI on the board's port: the handler does not answer
  FileOpen,      // opening a file or directory, through the file protocol or the shell
  FileRead,
  FileWrite,
  FileFlush,
  FileSetInfo,
  BlockIo,       // Reset, ReadBlocks, WriteBlocks, FlushBlocks
  PciIo,         // a configuration access through the PCI root bridge or a function's PCI I/O
  Count,
};
constexpr size_t kFirmwareCallClasses = static_cast<size_t>(FirmwareCall::Count);
const char *FirmwareCallName(FirmwareCall Class);

struct FaultPlan {
  std::array<uint64_t, kFirmwareCallClasses> Calls = {};
  FirmwareCall FailClass = FirmwareCall::Count;  // Count: no class fails
  uint64_t FailFrom = 0;
  bool FailOnce = false;  // only the call FailFrom fails, the later ones work again
  EFI_STATUS FailStatus = EFI_DEVICE_ERROR;

  // Writes that reached the flash part or a disk (file writes, truncations, block writes).
  uint64_t DiskWrites = 0;
  // Set at the first injected failure, of a call class or of a pool allocation.
  bool Failed = false;
  uint64_t FlashWritesAtFailure = 0;
  uint64_t DiskWritesAtFailure = 0;

  uint64_t CallsOf(FirmwareCall Class) const { return Calls[static_cast<size_t>(Class)]; }
};

}  // namespace sim
