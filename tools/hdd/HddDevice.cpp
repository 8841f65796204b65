// Discovery: whole disks that carry Block I/O and that their identify data can name.
#include "tools/hdd/HddDiagnostic.h"
#include "uefi/FileLib.h"

// Owns its devices: RegisterHddDevice allocates and links them, FreeHddDevices unlinks and frees
// them.
LIST_ENTRY mHddDeviceList = INITIALIZE_LIST_HEAD_VARIABLE(mHddDeviceList);
// Borrowed from the list, never freed through this pointer; null when the list is empty.
HDD_DEVICE *mCurrentHddDevice = nullptr;
lv_group_t *mHddGroup = nullptr;

namespace {

// ATA strings keep two characters per word, the first in the high byte.
VOID CopyAtaString(CHAR16 *To, CONST UINT8 *From, UINTN Bytes) {
  // The bytes "TS" come out as "ST". An odd last byte is left out, and the terminator is up to the
  // caller.
  for (UINTN Index = 0; Index + 1 < Bytes; Index += 2) {
    To[Index] = From[Index + 1];
    To[Index + 1] = From[Index];
  }
}

// Widens up to Bytes characters, ending early at a NUL; returns how many were copied.
UINTN CopyNarrow(CHAR16 *To, CONST UINT8 *From, UINTN Bytes) {
  UINTN Count = 0;
  while (Count < Bytes && From[Count] != 0) {
    To[Count] = From[Count];
    Count++;
  }
  return Count;
}

// Identify fields are blank padded; a NUL or control character a device put there instead
// would end the name early or break the drop-down's lines, so it counts as a blank (SCSI
// names still end at a NUL).
VOID BlankControls(CHAR16 *Name, UINTN Length) {
  for (UINTN Index = 0; Index < Length; Index++) {
    if (Name[Index] < u' ') Name[Index] = u' ';
  }
}

// Returns a pool string the caller frees, or null if the disk does not answer or memory runs out.
CHAR16 *AtaName(EFI_DISK_INFO_PROTOCOL *DiskInfo) {
  UINT8 Identify[ATA_IDENTIFY_SIZE];
  ZeroMem(Identify, sizeof(Identify));  // a driver may fill less than it was given
  UINT32 Size = sizeof(Identify);
  if (EFI_ERROR(DiskInfo->Identify(DiskInfo, Identify, &Size))) return nullptr;
  // Model (words 27-46), a blank, serial (words 10-19).
  CHAR16 *Name = static_cast<CHAR16 *>(AllocateZeroPool(62 * sizeof(CHAR16)));
  if (Name == nullptr) return nullptr;
  // Word 27 starts at byte 54 and word 10 at byte 20. 40 + 1 + 20 characters fill slots 0 to 60,
  // which leaves slot 61 for the NUL.
  CopyAtaString(Name, Identify + 54, 40);
  Name[40] = u' ';
  CopyAtaString(Name + 41, Identify + 20, 20);
  // Must come before SqueezeBlanks, which stops at the first NUL and would drop the rest of the
  // name.
  BlankControls(Name, 61);
  Name[61] = 0;
  SqueezeBlanks(Name);
  return Name;
}

CHAR16 *ScsiName(EFI_DISK_INFO_PROTOCOL *DiskInfo) {
  UINT8 Inquiry[SCSI_INQUIRY_SIZE];
  ZeroMem(Inquiry, sizeof(Inquiry));
  UINT32 Size = sizeof(Inquiry);
  if (EFI_ERROR(DiskInfo->Inquiry(DiskInfo, Inquiry, &Size))) return nullptr;
  CHAR16 *Name = static_cast<CHAR16 *>(AllocateZeroPool(26 * sizeof(CHAR16)));
  if (Name == nullptr) return nullptr;
  // Vendor (bytes 8-15), a blank, product (bytes 16-31); a NUL in the vendor ends the name.
  UINTN Length = CopyNarrow(Name, Inquiry + 8, 8);
  // A shorter count means a NUL was met in the vendor, so the product is skipped. The longest name
  // is 8 + 1 + 16 = 25 characters, plus the NUL.
  if (Length == 8) {
    Name[Length++] = u' ';
    Length += CopyNarrow(Name + Length, Inquiry + 16, 16);
  }
  BlankControls(Name, Length);
  Name[Length] = 0;
  SqueezeBlanks(Name);
  return Name;
}

// These devices get a fixed name, chosen by the first messaging node of their device path; any
// other kind of node there gives null.
CHAR16 *SdMmcName(HDD_DEVICE *Device) {
  if (Device->DevicePath == nullptr) return nullptr;
  CONST EFI_DEVICE_PATH_PROTOCOL *Node = Device->DevicePath;
  while (!IsDevicePathEnd(Node) && Node->Type != MESSAGING_DEVICE_PATH) {
    // A node shorter than its own header is malformed; a length of 0 would keep the walk on the
    // same node forever.
    if (DevicePathNodeLength(Node) < sizeof(EFI_DEVICE_PATH_PROTOCOL)) return nullptr;
    Node = NextDevicePathNode(Node);
  }
  if (IsDevicePathEnd(Node)) return nullptr;
  CONST CHAR16 *Text = Node->SubType == MSG_SD_DP ? u"SD Device" : Node->SubType == MSG_EMMC_DP ? u"eMMC Device" : nullptr;
  if (Text == nullptr) return nullptr;
  // Copied to the pool so that the caller can free it like the other names.
  return static_cast<CHAR16 *>(AllocateCopyPool(StrSize(Text), Text));
}

}  // namespace

// Works in place, since To never passes From. Leading blanks go and each run shrinks to one, a
// trailing run included: "  AB   C  " becomes "AB C ".
VOID SqueezeBlanks(CHAR16 *String) {
  if (String == nullptr) return;
  UINTN To = 0;
  for (UINTN From = 0; String[From] != 0; From++) {
    CHAR16 Char = String[From];
    if (Char == u' ' && (To == 0 || String[To - 1] == u' ')) continue;
    String[To++] = Char;
  }
  String[To] = 0;
}

// Buffer must have room for NVME_IDENTIFY_DATA_SIZE bytes.
EFI_STATUS NvmeIdentifyController(EFI_NVM_EXPRESS_PASS_THRU_PROTOCOL *PassThru, VOID *Buffer) {
  if (PassThru == nullptr || Buffer == nullptr) return EFI_INVALID_PARAMETER;
  EFI_NVM_EXPRESS_COMMAND Command;
  EFI_NVM_EXPRESS_COMPLETION Completion;
  EFI_NVM_EXPRESS_PASS_THRU_COMMAND_PACKET Packet;
  ZeroMem(&Command, sizeof(Command));
  ZeroMem(&Completion, sizeof(Completion));
  ZeroMem(&Packet, sizeof(Packet));
  Command.Cdw0.Opcode = NVME_ADMIN_IDENTIFY_CMD;
  // Tells the driver that Cdw10 carries a value to be sent with the command.
  Command.Flags = CDW10_VALID;
  Command.Nsid = 0;
  Command.Cdw10 = NVME_IDENTIFY_CONTROLLER_CNS;
  Packet.CommandTimeout = 50000000;  // 5 s in 100 ns units
  Packet.TransferBuffer = Buffer;
  Packet.TransferLength = NVME_IDENTIFY_DATA_SIZE;
  Packet.QueueType = NVME_ADMIN_QUEUE;
  Packet.NvmeCmd = &Command;
  Packet.NvmeCompletion = &Completion;
  // The null event makes the call blocking, which it has to be: the command, completion and packet
  // live on this stack frame.
  return PassThru->PassThru(PassThru, 0, &Packet, nullptr);
}

EFI_DISK_INFO_PROTOCOL *DiskInfoOf(HDD_DEVICE *Device) {
  EFI_DISK_INFO_PROTOCOL *DiskInfo = nullptr;
  if (EFI_ERROR(gBS->HandleProtocol(Device->Handle, &gEfiDiskInfoProtocolGuid, reinterpret_cast<VOID **>(&DiskInfo)))) {
    return nullptr;
  }
  return DiskInfo;
}

BOOLEAN IsAtaInterface(CONST EFI_DISK_INFO_PROTOCOL *DiskInfo) {
  return CompareGuid(&DiskInfo->Interface, &gEfiDiskInfoAhciInterfaceGuid) ||
         CompareGuid(&DiskInfo->Interface, &gEfiDiskInfoIdeInterfaceGuid);
}

// Picks the name reader by the interface GUID. Null makes RegisterHddDevice try NVMe next, so an
// InterfaceType set here before a failed read is either overwritten there or freed with the
// device.
CHAR16 *GetDiskInfoDeviceName(HDD_DEVICE *Device) {
  EFI_DISK_INFO_PROTOCOL *DiskInfo = DiskInfoOf(Device);
  if (DiskInfo == nullptr) return nullptr;
  if (IsAtaInterface(DiskInfo)) {
    Device->InterfaceType = HddInterfaceAhci;
    return AtaName(DiskInfo);
  }
  if (CompareGuid(&DiskInfo->Interface, &gEfiDiskInfoScsiInterfaceGuid)) {
    Device->InterfaceType = HddInterfaceScsi;
    return ScsiName(DiskInfo);
  }
  if (CompareGuid(&DiskInfo->Interface, &gEfiDiskInfoSdMmcInterfaceGuid)) {
    CHAR16 *Name = SdMmcName(Device);
    if (Name != nullptr) Device->InterfaceType = HddInterfaceSd;
    return Name;
  }
  return nullptr;
}

CHAR16 *GetNvmeDeviceName(HDD_DEVICE *Device) {
  EFI_DEVICE_PATH_PROTOCOL *Path = Device->DevicePath;
  if (Path == nullptr) return nullptr;
  EFI_HANDLE Controller = nullptr;
  // Moves Path past the part that matches the controller, leaving it at the namespace node. Path
  // is a local copy, so Device->DevicePath still points at the start.
  if (EFI_ERROR(gBS->LocateDevicePath(&gEfiNvmExpressPassThruProtocolGuid, &Path, &Controller)) || Path == nullptr) {
    return nullptr;
  }
  if (Path->Type != MESSAGING_DEVICE_PATH || Path->SubType != MSG_NVME_NAMESPACE_DP ||
      DevicePathNodeLength(Path) < sizeof(NVME_NAMESPACE_DEVICE_PATH)) {
    return nullptr;
  }
  // Device path nodes are packed, so the field may not be aligned for a plain read.
  UINT32 NamespaceId = ReadUnaligned32(&reinterpret_cast<NVME_NAMESPACE_DEVICE_PATH *>(Path)->NamespaceId);
  // From here Handle is the controller while BlockIoHandle stays the disk itself. If a later step
  // fails, the caller frees the device, so the change does not linger.
  Device->Handle = Controller;
  EFI_NVM_EXPRESS_PASS_THRU_PROTOCOL *PassThru = nullptr;
  if (EFI_ERROR(gBS->HandleProtocol(Controller, &gEfiNvmExpressPassThruProtocolGuid, reinterpret_cast<VOID **>(&PassThru))) ||
      PassThru == nullptr) {
    return nullptr;
  }
  PoolBuffer<UINT8> Identify(static_cast<UINT8 *>(AllocateZeroPool(NVME_IDENTIFY_DATA_SIZE)));
  if (!Identify || EFI_ERROR(NvmeIdentifyController(PassThru, Identify.Get()))) return nullptr;
  constexpr UINTN kNameChars = 101;
  CHAR16 *Name = static_cast<CHAR16 *>(AllocateZeroPool(kNameChars * sizeof(CHAR16)));
  if (Name == nullptr) return nullptr;
  // Model (bytes 24-63), serial (bytes 4-23) and the namespace, as the controller stores them.
  UINTN Length = 0;
  // NVMe text is stored in reading order, so it needs no byte swap as ATA does.
  for (UINTN Index = 0; Index < 40; Index++) Name[Length++] = Identify[24 + Index];
  Name[Length++] = u' ';
  for (UINTN Index = 0; Index < 20; Index++) Name[Length++] = Identify[4 + Index];
  Name[Length++] = u' ';
  // The fixed part takes 40 + 1 + 20 + 1 = 62 characters, leaving 39 for a number of at most 10
  // digits and its NUL. The size is passed in bytes, the result counts characters.
  Length += UnicodeSPrint(Name + Length, (kNameChars - Length) * sizeof(CHAR16), u"%u", NamespaceId);
  BlankControls(Name, Length);
  Name[Length] = 0;
  SqueezeBlanks(Name);
  Device->InterfaceType = HddInterfaceNvme;
  return Name;
}

// Every HDD_DEVICE pointer kept elsewhere dangles after this call.
VOID FreeHddDevices() {
  while (!IsListEmpty(&mHddDeviceList)) {
    LIST_ENTRY *Link = GetFirstNode(&mHddDeviceList);
    // Unlink before freeing, because the link is stored inside the device.
    RemoveEntryList(Link);
    FreePool(BASE_CR(Link, HDD_DEVICE, Link));
  }
  mCurrentHddDevice = nullptr;
}

// Looks the protocol up again and compares interfaces, so a disk whose Block I/O was replaced also
// counts as gone. Device itself must still be allocated, as its fields are read.
BOOLEAN HddDeviceStillThere(CONST HDD_DEVICE *Device) {
  VOID *Now = nullptr;
  return Device != nullptr &&
         !EFI_ERROR(gBS->HandleProtocol(Device->BlockIoHandle, &gEfiBlockIoProtocolGuid, &Now)) && Now == Device->BlockIo;
}

// Rebuilds the list from nothing, so earlier device pointers become invalid. It returns
// EFI_SUCCESS even if no disk is found; callers learn that from a null mCurrentHddDevice.
EFI_STATUS RegisterHddDevice() {
  FreeHddDevices();
  mHddAction = 0;
  mHddModeChoice = 0;
  UINTN Count = 0;
  EFI_HANDLE *Handles = nullptr;
  if (EFI_ERROR(gBS->LocateHandleBuffer(ByProtocol, &gEfiBlockIoProtocolGuid, nullptr, &Count, &Handles)) ||
      Handles == nullptr) {
    return EFI_SUCCESS;
  }
  for (UINTN Index = 0; Index < Count; Index++) {
    EFI_BLOCK_IO_PROTOCOL *BlockIo = nullptr;
    if (EFI_ERROR(gBS->HandleProtocol(Handles[Index], &gEfiBlockIoProtocolGuid, reinterpret_cast<VOID **>(&BlockIo))) ||
        BlockIo == nullptr || BlockIo->Media == nullptr) {
      continue;
    }
    // Partitions carry Block I/O handles of their own and would list the same disk again.
    if (BlockIo->Media->LogicalPartition) continue;
    HDD_DEVICE *Device = static_cast<HDD_DEVICE *>(AllocateZeroPool(sizeof(HDD_DEVICE)));
    if (Device == nullptr) continue;
    Device->Signature = HDD_DEVICE_SIGNATURE;
    InitializeListHead(&Device->Link);
    Device->Handle = Handles[Index];
    Device->BlockIo = BlockIo;
    // Kept apart from Handle, which GetNvmeDeviceName may change, so HddDeviceStillThere can still
    // find the disk.
    Device->BlockIoHandle = Handles[Index];
    Device->DevicePath = DevicePathFromHandle(Handles[Index]);
    CHAR16 *Name = GetDiskInfoDeviceName(Device);
    if (Name == nullptr) Name = GetNvmeDeviceName(Device);
    if (Name == nullptr) {
      // Not linked yet, so freeing it is enough.
      FreePool(Device);
      continue;
    }
    // Name is copied into the device's own array, cut to fit if need be, so the pool string can be
    // freed below.
    UnicodeSPrint(Device->Name, sizeof(Device->Name), u"HDD:%s", Name);
    InsertTailList(&mHddDeviceList, &Device->Link);
    FreePool(Name);
  }
  FreePool(Handles);
  // The first disk found becomes the current one.
  mCurrentHddDevice = IsListEmpty(&mHddDeviceList) ? nullptr : BASE_CR(GetFirstNode(&mHddDeviceList), HDD_DEVICE, Link);
  return EFI_SUCCESS;
}
