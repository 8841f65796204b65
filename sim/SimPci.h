// A PCI bus for the simulated board: functions with configuration space behind one PCI Root
// Bridge I/O protocol and one PCI I/O protocol each, every configuration access logged.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "sim/SimMachine.h"
#include "uefi/protocol/PciIo.h"
#include "uefi/protocol/PciRootBridgeIo.h"

namespace sim {

struct PciAccess {
  bool Write;
  uint8_t Bus, Device, Function;
  uint32_t Offset;
  uint8_t Width;  // bytes per element
  uint32_t Count;
  bool Failed;
  bool operator==(const PciAccess &Other) const {
    return Write == Other.Write && Bus == Other.Bus && Device == Other.Device && Function == Other.Function &&
           Offset == Other.Offset && Width == Other.Width && Count == Other.Count && Failed == Other.Failed;
  }
};

class PciBus;

struct PciFunction {
  EFI_PCI_IO_PROTOCOL PciIo = {};  // first, so that the protocol pointer finds its function
  PciBus *Owner = nullptr;
  uint8_t Bus = 0, Device = 0, Function = 0;
  std::vector<uint8_t> Config;  // 256 bytes, or 4096 with extended configuration space
  std::vector<uint8_t> DevicePath;
  EFI_HANDLE Handle = nullptr;
};

class PciBus {
 public:
  // Adds a function with its identity and class; Extended gives it 4 KiB of configuration space.
  PciFunction &Add(uint8_t Bus, uint8_t Device, uint8_t Function, uint16_t VendorId, uint16_t DeviceId,
                   uint8_t BaseClass, uint8_t SubClass, uint8_t Interface, bool Extended);
  // The board's usual set: host bridge, VGA, AHCI, xHCI, NVMe, a function of class 0x12, and
  // (the host bridge and VGA) functions without extended configuration space.
  void AddStandardFunctions();
  // Installs the root bridge and one PCI I/O handle per function, in the order added.
  void Install(Machine &Board);
  PciFunction *Find(uint8_t Bus, uint8_t Device, uint8_t Function);

  std::vector<std::unique_ptr<PciFunction>> Functions;
  std::vector<PciAccess> Log;
  EFI_PCI_ROOT_BRIDGE_IO_PROTOCOL RootBridge = {};
  EFI_HANDLE RootBridgeHandle = nullptr;
  // Configuration reads at or above this offset fail on every function (0: none do).
  uint32_t FailReadsFrom = 0;

  EFI_STATUS Access(bool Write, PciFunction &Target, uint32_t Offset, uint8_t Width, UINTN Count, void *Buffer);

 private:
  std::vector<uint8_t> mRootPath;
};

}  // namespace sim
