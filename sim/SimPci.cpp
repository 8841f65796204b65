#include "sim/SimPci.h"

#include <cstring>

#include "uefi/protocol/DevicePath.h"

namespace sim {

namespace {

PciFunction *FunctionOf(EFI_PCI_IO_PROTOCOL *This) { return reinterpret_cast<PciFunction *>(This); }

uint8_t WidthBytes(int Width) { return uint8_t(1u << (Width & 3)); }

EFI_STATUS EFIAPI PciIoConfigRead(EFI_PCI_IO_PROTOCOL *This, EFI_PCI_IO_PROTOCOL_WIDTH Width, UINT32 Offset,
                                  UINTN Count, VOID *Buffer) {
  if (Width > EfiPciIoWidthUint32 || Buffer == nullptr) return EFI_INVALID_PARAMETER;
  PciFunction *Function = FunctionOf(This);
  return Function->Owner->Access(false, *Function, Offset, WidthBytes(Width), Count, Buffer);
}

EFI_STATUS EFIAPI PciIoConfigWrite(EFI_PCI_IO_PROTOCOL *This, EFI_PCI_IO_PROTOCOL_WIDTH Width, UINT32 Offset,
                                   UINTN Count, VOID *Buffer) {
  if (Width > EfiPciIoWidthUint32 || Buffer == nullptr) return EFI_INVALID_PARAMETER;
  PciFunction *Function = FunctionOf(This);
  return Function->Owner->Access(true, *Function, Offset, WidthBytes(Width), Count, Buffer);
}

EFI_STATUS EFIAPI PciIoGetLocation(EFI_PCI_IO_PROTOCOL *This, UINTN *Segment, UINTN *Bus, UINTN *Device,
                                   UINTN *Function) {
  if (Segment == nullptr || Bus == nullptr || Device == nullptr || Function == nullptr) return EFI_INVALID_PARAMETER;
  PciFunction *Found = FunctionOf(This);
  *Segment = 0;
  *Bus = Found->Bus;
  *Device = Found->Device;
  *Function = Found->Function;
  return EFI_SUCCESS;
}

PciBus *mRootOwner = nullptr;

EFI_STATUS RootAccess(bool Write, EFI_PCI_ROOT_BRIDGE_IO_PROTOCOL_WIDTH Width, UINT64 Address, UINTN Count,
                      VOID *Buffer) {
  if (Width > EfiPciWidthUint32 || Buffer == nullptr || mRootOwner == nullptr) return EFI_INVALID_PARAMETER;
  uint32_t Register = uint32_t(Address >> 32) != 0 ? uint32_t(Address >> 32) : uint32_t(Address & 0xFF);
  PciFunction *Target = mRootOwner->Find(uint8_t(Address >> 24), uint8_t(Address >> 16), uint8_t(Address >> 8));
  if (Target == nullptr) {
    // Nothing answers there: reads see all ones, as on a real bus.
    if (!Write) std::memset(Buffer, 0xFF, Count * WidthBytes(Width));
    return EFI_SUCCESS;
  }
  return mRootOwner->Access(Write, *Target, Register, WidthBytes(Width), Count, Buffer);
}

EFI_STATUS EFIAPI RootPciRead(EFI_PCI_ROOT_BRIDGE_IO_PROTOCOL *, EFI_PCI_ROOT_BRIDGE_IO_PROTOCOL_WIDTH Width,
                              UINT64 Address, UINTN Count, VOID *Buffer) {
  return RootAccess(false, Width, Address, Count, Buffer);
}
EFI_STATUS EFIAPI RootPciWrite(EFI_PCI_ROOT_BRIDGE_IO_PROTOCOL *, EFI_PCI_ROOT_BRIDGE_IO_PROTOCOL_WIDTH Width,
                               UINT64 Address, UINTN Count, VOID *Buffer) {
  return RootAccess(true, Width, Address, Count, Buffer);
}

std::vector<uint8_t> PciPath(uint8_t Device, uint8_t Function, bool WithPciNode) {
  // ACPI(PNP0A03,0) then PCI(Device,Function) then the end node.
  std::vector<uint8_t> Path = {0x02, 0x01, 0x0C, 0x00, 0xD0, 0x41, 0x03, 0x0A, 0x00, 0x00, 0x00, 0x00};
  if (WithPciNode) Path.insert(Path.end(), {0x01, 0x01, 0x06, 0x00, Function, Device});
  Path.insert(Path.end(), {END_DEVICE_PATH_TYPE, END_ENTIRE_DEVICE_PATH_SUBTYPE, 0x04, 0x00});
  return Path;
}

}  // namespace

PciFunction &PciBus::Add(uint8_t Bus, uint8_t Device, uint8_t Function, uint16_t VendorId, uint16_t DeviceId,
                         uint8_t BaseClass, uint8_t SubClass, uint8_t Interface, bool Extended) {
  auto Added = std::make_unique<PciFunction>();
  Added->Owner = this;
  Added->Bus = Bus;
  Added->Device = Device;
  Added->Function = Function;
  Added->Config.assign(Extended ? 4096 : 256, 0);
  std::vector<uint8_t> &C = Added->Config;
  // A distinct pattern beyond the header, so that pages and offsets can be told apart.
  for (size_t Index = 0x40; Index < C.size(); Index++) C[Index] = uint8_t(Index * 7 + (Index >> 8) + Device);
  C[0x00] = uint8_t(VendorId);
  C[0x01] = uint8_t(VendorId >> 8);
  C[0x02] = uint8_t(DeviceId);
  C[0x03] = uint8_t(DeviceId >> 8);
  C[0x04] = 0x07;
  C[0x06] = 0x10;
  C[0x08] = uint8_t(0x01 + Function);
  C[0x09] = Interface;
  C[0x0A] = SubClass;
  C[0x0B] = BaseClass;
  for (int Bar = 0; Bar < 6; Bar++) {
    uint32_t Value = Bar == 0 ? 0xFEB00000u + (uint32_t(Device) << 12) : Bar == 4 ? 0xC001u + (uint32_t(Device) << 4) : 0;
    std::memcpy(&C[0x10 + 4 * Bar], &Value, 4);
  }
  C[0x2C] = 0xF4;
  C[0x2D] = 0x1A;
  C[0x2E] = 0x00;
  C[0x2F] = 0x11;
  uint32_t Rom = BaseClass == 0x03 ? 0xFEB40000u : 0;
  std::memcpy(&C[0x30], &Rom, 4);
  C[0x3C] = uint8_t(0x0A + Device % 6);
  C[0x3D] = 0x01;
  PciFunction &Ref = *Added;
  Functions.push_back(std::move(Added));
  return Ref;
}

void PciBus::AddStandardFunctions() {
  Add(0, 0x00, 0, 0x8086, 0x29C0, 0x06, 0x00, 0x00, false);  // host bridge
  Add(0, 0x01, 0, 0x1234, 0x1111, 0x03, 0x00, 0x00, false);  // VGA
  Add(0, 0x1F, 2, 0x8086, 0x2922, 0x01, 0x06, 0x01, true);   // AHCI
  Add(0, 0x02, 0, 0x1B36, 0x000D, 0x0C, 0x03, 0x30, true);   // xHCI
  Add(1, 0x00, 0, 0x1B36, 0x0010, 0x01, 0x08, 0x02, true);   // NVMe
  Add(0, 0x03, 0, 0x1DED, 0x1020, 0x12, 0x00, 0x00, true);   // processing accelerator
}

PciFunction *PciBus::Find(uint8_t Bus, uint8_t Device, uint8_t Function) {
  for (auto &Each : Functions) {
    if (Each->Bus == Bus && Each->Device == Device && Each->Function == Function) return Each.get();
  }
  return nullptr;
}

EFI_STATUS PciBus::Access(bool Write, PciFunction &Target, uint32_t Offset, uint8_t Width, UINTN Count, void *Buffer) {
  if (EFI_STATUS Fault = Machine::Current().InjectFault(FirmwareCall::PciIo)) {
    Log.push_back({Write, Target.Bus, Target.Device, Target.Function, Offset, Width, uint32_t(Count), true});
    return Fault;
  }
  uint64_t End = uint64_t(Offset) + uint64_t(Width) * Count;
  bool Failed = End > Target.Config.size() || (Offset % Width) != 0 || (!Write && FailReadsFrom != 0 && End > FailReadsFrom);
  Log.push_back({Write, Target.Bus, Target.Device, Target.Function, Offset, Width, uint32_t(Count), Failed});
  if (Failed) return EFI_UNSUPPORTED;
  uint8_t *Bytes = static_cast<uint8_t *>(Buffer);
  for (uint64_t Index = 0; Index < uint64_t(Width) * Count; Index++) {
    uint32_t At = uint32_t(Offset + Index);
    if (!Write) {
      Bytes[Index] = Target.Config[At];
    } else if (At >= 0x04 && !(At >= 0x08 && At < 0x0C)) {
      // Identity and class are read-only, as in hardware.
      Target.Config[At] = Bytes[Index];
    }
  }
  return EFI_SUCCESS;
}

void PciBus::Install(Machine &Board) {
  mRootOwner = this;
  RootBridge.Pci.Read = RootPciRead;
  RootBridge.Pci.Write = RootPciWrite;
  RootBridgeHandle = Board.NewHandle();
  mRootPath = PciPath(0, 0, false);
  RootBridge.ParentHandle = nullptr;
  Board.Install(RootBridgeHandle, gEfiPciRootBridgeIoProtocolGuid, &RootBridge);
  Board.Install(RootBridgeHandle, gEfiDevicePathProtocolGuid, mRootPath.data());
  for (auto &Each : Functions) {
    Each->PciIo.Pci.Read = PciIoConfigRead;
    Each->PciIo.Pci.Write = PciIoConfigWrite;
    Each->PciIo.GetLocation = PciIoGetLocation;
    Each->DevicePath = PciPath(Each->Device, Each->Function, true);
    Each->Handle = Board.NewHandle();
    Board.Install(Each->Handle, gEfiPciIoProtocolGuid, &Each->PciIo);
    Board.Install(Each->Handle, gEfiDevicePathProtocolGuid, Each->DevicePath.data());
  }
}

}  // namespace sim
