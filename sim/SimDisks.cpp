/*
 * Plays the part of a machine's disk firmware: it builds simulated disks and NVMe controllers,
 * installs their UEFI protocols on handles of a Machine, and answers the calls that arrive through
 * them. A call brings only an interface pointer, so two file-wide maps lead from it back to the
 * object; NewDisk and AddNvmeController fill them and the Disks destructor clears them. The
 * functions that add a disk build its device path and let NewDisk do the shared wiring. Block
 * reads return what was last written or a pattern computed from the block number, bent by the
 * fault settings on SimDisk.
 */
#include "sim/SimDisks.h"

#include <cstdio>
#include <cstring>

#include "uefi/protocol/DevicePath.h"

namespace sim {

namespace {

std::map<const void *, SimDisk *> gDisks;  // by their Block I/O and Disk Info interfaces
std::map<const void *, SimNvmeController *> gControllers;

SimDisk *DiskOf(const void *Interface) {
  auto It = gDisks.find(Interface);
  return It == gDisks.end() ? nullptr : It->second;
}

// ---- Device path nodes -------------------------------------------------------------------

void Node(std::vector<uint8_t> &Path, uint8_t Type, uint8_t SubType, const std::vector<uint8_t> &Body) {
  // The length includes the four header bytes and is stored low byte first: an 8-byte body gives
  // 12, 0. It must fit in 16 bits.
  size_t Length = 4 + Body.size();
  Path.insert(Path.end(), {Type, SubType, uint8_t(Length), uint8_t(Length >> 8)});
  Path.insert(Path.end(), Body.begin(), Body.end());
}
void End(std::vector<uint8_t> &Path) { Path.insert(Path.end(), {END_DEVICE_PATH_TYPE, END_ENTIRE_DEVICE_PATH_SUBTYPE, 4, 0}); }
std::vector<uint8_t> Le(uint64_t Value, size_t Bytes) {
  std::vector<uint8_t> Out;
  for (size_t Index = 0; Index < Bytes; Index++) Out.push_back(uint8_t(Value >> (8 * Index)));
  return Out;
}
std::vector<uint8_t> Cat(std::initializer_list<std::vector<uint8_t>> Parts) {
  std::vector<uint8_t> Out;
  for (auto &Part : Parts) Out.insert(Out.end(), Part.begin(), Part.end());
  return Out;
}
// PciRoot(0x0)/Pci(Device,Function): the controller's place.
std::vector<uint8_t> PciPath(uint8_t Device, uint8_t Function, int Bridges = 0) {
  std::vector<uint8_t> Path;
  Node(Path, ACPI_DEVICE_PATH, ACPI_DP, Cat({Le(0x0A0341D0, 4), Le(0, 4)}));
  for (int Bridge = 0; Bridge < Bridges; Bridge++) Node(Path, HARDWARE_DEVICE_PATH, HW_PCI_DP, {0, uint8_t(0x1C + Bridge % 4)});
  // The node stores function before device, the reverse of the arguments and of the printed text:
  // PciPath(0x1F, 2) stores 02 1F and reads Pci(0x1F,0x2).
  Node(Path, HARDWARE_DEVICE_PATH, HW_PCI_DP, {Function, Device});
  return Path;
}
// Path without its end node.
std::vector<uint8_t> Open(const std::vector<uint8_t> &Path) { return {Path.begin(), Path.end() - 4}; }

uint64_t Field(const uint8_t *Node, size_t Offset, size_t Bytes) {
  uint64_t Value = 0;
  for (size_t Index = 0; Index < Bytes; Index++) Value |= uint64_t(Node[Offset + Index]) << (8 * Index);
  return Value;
}

std::string NodeText(const uint8_t *Node) {
  char Text[160];
  uint8_t Type = Node[0], SubType = Node[1];
  auto F = [&](size_t Offset, size_t Bytes) { return (unsigned long long)Field(Node, Offset, Bytes); };
  if (Type == ACPI_DEVICE_PATH && SubType == ACPI_DP && F(4, 4) == 0x0A0341D0) {
    std::snprintf(Text, sizeof(Text), "PciRoot(0x%llX)", F(8, 4));
  } else if (Type == HARDWARE_DEVICE_PATH && SubType == HW_PCI_DP) {
    std::snprintf(Text, sizeof(Text), "Pci(0x%llX,0x%llX)", F(5, 1), F(4, 1));
  } else if (Type == MESSAGING_DEVICE_PATH && SubType == MSG_SATA_DP) {
    std::snprintf(Text, sizeof(Text), "Sata(0x%llX,0x%llX,0x%llX)", F(4, 2), F(6, 2), F(8, 2));
  } else if (Type == MESSAGING_DEVICE_PATH && SubType == MSG_ATAPI_DP) {
    std::snprintf(Text, sizeof(Text), "Ata(%s,%s,0x%llX)", F(4, 1) ? "Secondary" : "Primary", F(5, 1) ? "Slave" : "Master",
                  F(6, 2));
  } else if (Type == MESSAGING_DEVICE_PATH && SubType == MSG_SCSI_DP) {
    std::snprintf(Text, sizeof(Text), "Scsi(0x%llX,0x%llX)", F(4, 2), F(6, 2));
  } else if (Type == MESSAGING_DEVICE_PATH && (SubType == MSG_SD_DP || SubType == MSG_EMMC_DP)) {
    std::snprintf(Text, sizeof(Text), "%s(0x%llX)", SubType == MSG_SD_DP ? "SD" : "eMMC", F(4, 1));
  } else if (Type == MESSAGING_DEVICE_PATH && SubType == MSG_USB_DP) {
    std::snprintf(Text, sizeof(Text), "USB(0x%llX,0x%llX)", F(4, 1), F(5, 1));
  } else if (Type == MESSAGING_DEVICE_PATH && SubType == MSG_NVME_NAMESPACE_DP) {
    // The eight identifier bytes are printed in stored order. AddNvmeNamespace stores
    // 0x0011223344556677 low byte first, so the text ends in 77-66-55-44-33-22-11-00.
    std::snprintf(Text, sizeof(Text), "NVMe(0x%llX,%02llX-%02llX-%02llX-%02llX-%02llX-%02llX-%02llX-%02llX)", F(4, 4), F(8, 1),
                  F(9, 1), F(10, 1), F(11, 1), F(12, 1), F(13, 1), F(14, 1), F(15, 1));
  } else if (Type == MEDIA_DEVICE_PATH && SubType == MEDIA_HARDDRIVE_DP) {
    std::snprintf(Text, sizeof(Text), "HD(%llu,MBR,0x0,0x%llX,0x%llX)", F(4, 4), F(8, 8), F(16, 8));
  } else {
    std::snprintf(Text, sizeof(Text), "Path(%u,%u)", Type, SubType);
  }
  return Text;
}

// Prints node after node, joined by slashes, up to the end node; AddIde's path becomes
// PciRoot(0x0)/Pci(0x1,0x1)/Ata(Primary,Master,0x0). The path must be well formed: the walk steps
// by each node's own length and stops at nothing but an end-entire node. A path of that node alone
// gives an empty string, not null.
CHAR16 *EFIAPI PathToText(CONST EFI_DEVICE_PATH_PROTOCOL *Path, BOOLEAN, BOOLEAN) {
  if (Path == nullptr) return nullptr;
  std::string Text;
  const uint8_t *At = reinterpret_cast<const uint8_t *>(Path);
  while (!(At[0] == END_DEVICE_PATH_TYPE && At[1] == END_ENTIRE_DEVICE_PATH_SUBTYPE)) {
    if (!Text.empty()) Text += "/";
    Text += NodeText(At);
    At += Field(At, 2, 2);
  }
  std::u16string Wide = ToUtf16(Text);
  auto *Out = static_cast<CHAR16 *>(Machine::Current().PoolAllocate((Wide.size() + 1) * sizeof(CHAR16)));
  if (Out == nullptr) return nullptr;
  std::memcpy(Out, Wide.c_str(), (Wide.size() + 1) * sizeof(CHAR16));
  return Out;
}

// A single node has no end node after it, so it is copied and closed with one before PathToText
// walks it. The copy may go when this returns, as the text lives in the machine's pool.
CHAR16 *EFIAPI NodeToText(CONST EFI_DEVICE_PATH_PROTOCOL *Node, BOOLEAN DisplayOnly, BOOLEAN Shortcuts) {
  if (Node == nullptr) return nullptr;
  std::vector<uint8_t> One(reinterpret_cast<const uint8_t *>(Node), reinterpret_cast<const uint8_t *>(Node) + DevicePathNodeLength(Node));
  End(One);
  return PathToText(reinterpret_cast<EFI_DEVICE_PATH_PROTOCOL *>(One.data()), DisplayOnly, Shortcuts);
}

// ---- Block I/O -----------------------------------------------------------------------------

EFI_STATUS Check(SimDisk *Disk, UINT32 MediaId, UINT64 Lba, UINTN Size, VOID *Buffer) {
  // Shared by reads and writes. The order of the tests decides which error a call with several
  // mistakes gets; a null buffer is refused even for a size of 0.
  if (Disk == nullptr || Buffer == nullptr) return EFI_INVALID_PARAMETER;
  // Controllers that DMA straight into the buffer refuse one off their alignment.
  if (Disk->Media.IoAlign > 1 && reinterpret_cast<uintptr_t>(Buffer) % Disk->Media.IoAlign != 0) return EFI_INVALID_PARAMETER;
  if (!Disk->Media.MediaPresent) return EFI_NO_MEDIA;
  if (MediaId != Disk->Media.MediaId) return EFI_MEDIA_CHANGED;
  if (Size % Disk->Media.BlockSize != 0) return EFI_BAD_BUFFER_SIZE;
  // Must come before the range test, where a size of 0 would make the block count minus one wrap.
  // Any Lba is accepted here.
  if (Size == 0) return EFI_SUCCESS;
  // Nothing here can overflow: LastBlock - Lba is reached only once Lba is known to be in range.
  // With LastBlock 1023 and Lba 1020, four 512-byte blocks pass (3 > 3 is false) and five are
  // refused.
  if (Lba > Disk->Media.LastBlock || (Size / Disk->Media.BlockSize - 1) > Disk->Media.LastBlock - Lba) {
    return EFI_INVALID_PARAMETER;
  }
  return EFI_SUCCESS;
}

EFI_STATUS EFIAPI ReadBlocks(EFI_BLOCK_IO_PROTOCOL *This, UINT32 MediaId, UINT64 Lba, UINTN Size, VOID *Buffer) {
  SimDisk *Disk = DiskOf(This);
  // Logged before the checks, once per call with its first block, so refused reads show up too.
  // OnIo also runs ahead of them, so what it changes on the disk affects this very call.
  if (Disk != nullptr) Disk->ReadLog.push_back(Lba);
  if (Disk != nullptr && Disk->OnIo) Disk->OnIo();
  if (EFI_STATUS Fault = Machine::Current().InjectFault(FirmwareCall::BlockIo)) return Fault;
  EFI_STATUS Status = Check(Disk, MediaId, Lba, Size, Buffer);
  if (EFI_ERROR(Status)) return Status;
  uint32_t BlockSize = Disk->Media.BlockSize;
  for (UINTN Done = 0; Done < Size; Done += BlockSize) {
    uint64_t Block = Lba + Done / BlockSize;
    if (Disk->FailReads.count(Block)) return EFI_DEVICE_ERROR;
    std::vector<uint8_t> Bytes = Disk->Block(Block);
    auto Stuck = Disk->StuckBits.find(Block);
    if (Stuck != Disk->StuckBits.end() && Stuck->second.Byte < Bytes.size()) {
      uint8_t &Byte = Bytes[Stuck->second.Byte];
      // With Mask 0x08, a bit stuck at one turns 0x41 into 0x49, and one stuck at zero turns 0x49
      // into 0x41. Bytes is a copy, so the stored block stays as it was.
      Byte = Stuck->second.One ? uint8_t(Byte | Stuck->second.Mask) : uint8_t(Byte & ~Stuck->second.Mask);
    }
    std::memcpy(static_cast<uint8_t *>(Buffer) + Done, Bytes.data(), BlockSize);
  }
  return EFI_SUCCESS;
}

EFI_STATUS EFIAPI WriteBlocks(EFI_BLOCK_IO_PROTOCOL *This, UINT32 MediaId, UINT64 Lba, UINTN Size, VOID *Buffer) {
  SimDisk *Disk = DiskOf(This);
  if (Disk != nullptr) Disk->WriteLog.push_back(Lba);
  if (Disk != nullptr && Disk->OnIo) Disk->OnIo();
  if (EFI_STATUS Fault = Machine::Current().InjectFault(FirmwareCall::BlockIo)) return Fault;
  EFI_STATUS Status = Check(Disk, MediaId, Lba, Size, Buffer);
  if (EFI_ERROR(Status)) return Status;
  if (Disk->Media.ReadOnly) return EFI_WRITE_PROTECTED;
  uint32_t BlockSize = Disk->Media.BlockSize;
  for (UINTN Done = 0; Done < Size; Done += BlockSize) {
    uint64_t Block = Lba + Done / BlockSize;
    // Counts the attempts on each block from 0, failed and dropped ones included. An entry {5, 1}
    // in FailWrites thus fails the second write to block 5 and lets the third through.
    int Number = Disk->WritesTo[Block]++;
    bool Fails = Disk->FailWrites.count({Block, Number}) != 0;
    // A failing write stores its data only with FailedWritesLand. A block in DropWrites loses its
    // data, and the call still reports success unless the write is also set to fail.
    if ((!Fails || Disk->FailedWritesLand) && !Disk->DropWrites.count(Block)) {
      const uint8_t *From = static_cast<const uint8_t *>(Buffer) + Done;
      // A misdirected write lands one block on; the last block keeps its own, so nothing is stored
      // past the end. Counts and failures still go by the block asked for.
      uint64_t Lands = Disk->WritesLandNext.count(Block) && Block < Disk->Media.LastBlock ? Block + 1 : Block;
      Disk->Written[Lands] = std::vector<uint8_t>(From, From + BlockSize);
    }
    if (Fails) return EFI_DEVICE_ERROR;
  }
  Machine::Current().Faults.DiskWrites++;
  return EFI_SUCCESS;
}

EFI_STATUS EFIAPI ResetBlocks(EFI_BLOCK_IO_PROTOCOL *, BOOLEAN) { return EFI_SUCCESS; }
EFI_STATUS EFIAPI FlushBlocks(EFI_BLOCK_IO_PROTOCOL *) { return EFI_SUCCESS; }

// ---- Disk Info -----------------------------------------------------------------------------

EFI_STATUS CopyOut(const std::vector<uint8_t> &Data, EFI_STATUS Status, VOID *Buffer, UINT32 *Size) {
  if (Data.empty()) return EFI_NOT_FOUND;
  if (EFI_ERROR(Status)) return Status;
  if (Size == nullptr) return EFI_INVALID_PARAMETER;
  // Reports the size needed so the caller can try again: 256 bytes offered for a 512-byte Identify
  // comes back as 512 with nothing copied.
  if (*Size < Data.size()) {
    *Size = static_cast<UINT32>(Data.size());
    return EFI_BUFFER_TOO_SMALL;
  }
  std::memcpy(Buffer, Data.data(), Data.size());
  *Size = static_cast<UINT32>(Data.size());
  return EFI_SUCCESS;
}

EFI_STATUS EFIAPI DiskInquiry(EFI_DISK_INFO_PROTOCOL *This, VOID *Data, UINT32 *Size) {
  SimDisk *Disk = DiskOf(This);
  return Disk == nullptr ? EFI_INVALID_PARAMETER : CopyOut(Disk->Inquiry, Disk->InquiryStatus, Data, Size);
}
EFI_STATUS EFIAPI DiskIdentify(EFI_DISK_INFO_PROTOCOL *This, VOID *Data, UINT32 *Size) {
  SimDisk *Disk = DiskOf(This);
  return Disk == nullptr ? EFI_INVALID_PARAMETER : CopyOut(Disk->Identify, Disk->IdentifyStatus, Data, Size);
}
EFI_STATUS EFIAPI DiskSense(EFI_DISK_INFO_PROTOCOL *, VOID *, UINT32 *, UINT8 *) { return EFI_NOT_FOUND; }
EFI_STATUS EFIAPI DiskWhichIde(EFI_DISK_INFO_PROTOCOL *, UINT32 *, UINT32 *) { return EFI_UNSUPPORTED; }

// ---- NVMe pass-through -----------------------------------------------------------------------

EFI_STATUS EFIAPI NvmePassThru(EFI_NVM_EXPRESS_PASS_THRU_PROTOCOL *This, UINT32 NamespaceId,
                               EFI_NVM_EXPRESS_PASS_THRU_COMMAND_PACKET *Packet, EFI_EVENT) {
  auto It = gControllers.find(This);
  if (It == gControllers.end() || Packet == nullptr || Packet->NvmeCmd == nullptr || Packet->NvmeCompletion == nullptr) {
    return EFI_INVALID_PARAMETER;
  }
  SimNvmeController &Controller = *It->second;
  // Recorded before the command can be refused, so unsupported ones can be inspected as well. The
  // command is copied by itself because LastPacket keeps only the caller's pointer to it.
  Controller.Calls++;
  Controller.LastNamespaceId = NamespaceId;
  Controller.LastPacket = *Packet;
  Controller.LastCommand = *Packet->NvmeCmd;
  if (EFI_ERROR(Controller.Status)) return Controller.Status;
  const EFI_NVM_EXPRESS_COMMAND &Command = *Packet->NvmeCmd;
  // Only Identify Controller is answered. Cdw10 counts only when its valid flag is set, and just
  // its low byte selects the structure.
  bool Identify = Packet->QueueType == NVME_ADMIN_QUEUE && Command.Cdw0.Opcode == NVME_ADMIN_IDENTIFY_CMD &&
                  (Command.Flags & CDW10_VALID) && (Command.Cdw10 & 0xFF) == NVME_IDENTIFY_CONTROLLER_CNS;
  if (!Identify) return EFI_UNSUPPORTED;
  if (Packet->TransferBuffer == nullptr || Packet->TransferLength < NVME_IDENTIFY_DATA_SIZE) return EFI_BAD_BUFFER_SIZE;
  std::memcpy(Packet->TransferBuffer, Controller.IdentifyController.data(), NVME_IDENTIFY_DATA_SIZE);
  Packet->TransferLength = NVME_IDENTIFY_DATA_SIZE;
  return EFI_SUCCESS;
}

EFI_STATUS EFIAPI NvmeNextNamespace(EFI_NVM_EXPRESS_PASS_THRU_PROTOCOL *, UINT32 *) { return EFI_NOT_FOUND; }
EFI_STATUS EFIAPI NvmeBuildPath(EFI_NVM_EXPRESS_PASS_THRU_PROTOCOL *, UINT32, EFI_DEVICE_PATH_PROTOCOL **) {
  return EFI_UNSUPPORTED;
}
EFI_STATUS EFIAPI NvmeGetNamespace(EFI_NVM_EXPRESS_PASS_THRU_PROTOCOL *, EFI_DEVICE_PATH_PROTOCOL *, UINT32 *) {
  return EFI_UNSUPPORTED;
}

}  // namespace

// Fills an unwritten block with xorshift output seeded by its number, so the same block reads the
// same on every run without being stored. The + 1 keeps block 0 from starting at state 0, from
// which xorshift would give only zeros; it starts at 1, which becomes 0x40822041, so its first
// byte is 0x40.
std::vector<uint8_t> SimDisk::Initial(uint64_t Lba, uint32_t BlockSize) {
  std::vector<uint8_t> Bytes(BlockSize);
  uint64_t State = Lba * 0x9E3779B97F4A7C15ull + 1;
  for (uint32_t Index = 0; Index < BlockSize; Index++) {
    State ^= State << 13;
    State ^= State >> 7;
    State ^= State << 17;
    Bytes[Index] = uint8_t(State >> 24);
  }
  return Bytes;
}

std::vector<uint8_t> SimDisk::Block(uint64_t Lba) const {
  auto It = Written.find(Lba);
  return It != Written.end() ? It->second : Initial(Lba, Media.BlockSize);
}

Disks::Disks(Machine &Owner) : mOwner(Owner) {
  mToText.ConvertDeviceNodeToText = NodeToText;
  mToText.ConvertDevicePathToText = PathToText;
  mTextHandle = mOwner.NewHandle();
  mOwner.Install(mTextHandle, gEfiDevicePathToTextProtocolGuid, &mToText);
}

Disks::~Disks() {
  for (auto &Disk : All) {
    gDisks.erase(&Disk->BlockIo);
    gDisks.erase(&Disk->DiskInfo);
  }
  for (auto &Controller : Controllers) gControllers.erase(&Controller->PassThru);
}

// Longer text is cut at Size and shorter text filled up with spaces: "1.0" in 4 bytes gains one
// space. Bytes must already reach Offset + Size.
void Disks::PutPadded(std::vector<uint8_t> &Bytes, size_t Offset, size_t Size, const std::string &Text) {
  for (size_t Index = 0; Index < Size; Index++) Bytes[Offset + Index] = Index < Text.size() ? uint8_t(Text[Index]) : ' ';
}

// Positions and sizes count 16-bit words, and the two characters in each word change places, as
// ATA has it: "FW1.0" in 4 words ends up as "WF.1 0" and two spaces.
void Disks::PutAtaString(std::vector<uint8_t> &Identify, size_t Word, size_t Words, const std::string &Text) {
  std::vector<uint8_t> Plain(Words * 2);
  PutPadded(Plain, 0, Plain.size(), Text);
  for (size_t Index = 0; Index < Plain.size(); Index += 2) {
    Identify[Word * 2 + Index] = Plain[Index + 1];
    Identify[Word * 2 + Index + 1] = Plain[Index];
  }
}

SimDisk &Disks::NewDisk(std::vector<uint8_t> Path, uint64_t LastBlock, uint32_t BlockSize, const EFI_GUID *Interface) {
  // Held by pointer so that a disk keeps its address as All grows; gDisks and the machine both
  // point into it.
  All.push_back(std::make_unique<SimDisk>());
  SimDisk &Disk = *All.back();
  // In place before it is installed, because the machine gets a pointer to these bytes; resizing
  // DevicePath later would leave that pointer dangling.
  Disk.DevicePath = std::move(Path);
  Disk.Media.MediaId = 1;
  Disk.Media.MediaPresent = TRUE;
  Disk.Media.BlockSize = BlockSize;
  Disk.Media.IoAlign = 4;
  Disk.Media.LastBlock = LastBlock;
  Disk.BlockIo.Revision = 0x00020031;
  // Points at the live Media, so a later change to it shows to callers and to Check at once.
  Disk.BlockIo.Media = &Disk.Media;
  Disk.BlockIo.Reset = ResetBlocks;
  Disk.BlockIo.ReadBlocks = ReadBlocks;
  Disk.BlockIo.WriteBlocks = WriteBlocks;
  Disk.BlockIo.FlushBlocks = FlushBlocks;
  Disk.Handle = mOwner.NewHandle();
  mOwner.Install(Disk.Handle, gEfiBlockIoProtocolGuid, &Disk.BlockIo);
  mOwner.Install(Disk.Handle, gEfiDevicePathProtocolGuid, Disk.DevicePath.data());
  if (Interface != nullptr) {
    Disk.DiskInfo.Interface = *Interface;
    Disk.DiskInfo.Inquiry = DiskInquiry;
    Disk.DiskInfo.Identify = DiskIdentify;
    Disk.DiskInfo.SenseData = DiskSense;
    Disk.DiskInfo.WhichIde = DiskWhichIde;
    mOwner.Install(Disk.Handle, gEfiDiskInfoProtocolGuid, &Disk.DiskInfo);
  }
  gDisks[&Disk.BlockIo] = &Disk;
  gDisks[&Disk.DiskInfo] = &Disk;
  return Disk;
}

SimDisk &Disks::AddAhci(const std::string &Model, const std::string &Serial, uint64_t LastBlock, uint32_t BlockSize,
                        int Bridges) {
  // Taken before NewDisk adds this disk, and counts disks of every kind: an AHCI disk added third
  // gets port 2.
  uint16_t Port = uint16_t(All.size());
  std::vector<uint8_t> Path = PciPath(0x1F, 2, Bridges);
  Node(Path, MESSAGING_DEVICE_PATH, MSG_SATA_DP, Cat({Le(Port, 2), Le(0xFFFF, 2), Le(0, 2)}));
  End(Path);
  SimDisk &Disk = NewDisk(Path, LastBlock, BlockSize, &gEfiDiskInfoAhciInterfaceGuid);
  Disk.Identify.assign(512, 0);
  Disk.Identify[0] = 0x40;
  PutAtaString(Disk.Identify, 10, 10, Serial);
  PutAtaString(Disk.Identify, 23, 4, "FW1.0");
  PutAtaString(Disk.Identify, 27, 20, Model);
  // A count, hence one more than the last block, spread over words 100 to 103 with the low word
  // first. LastBlock 0xFFFFF gives 0x100000: word 100 is 0 and word 101 is 0x10.
  uint64_t Sectors = LastBlock + 1;
  for (int Word = 0; Word < 4; Word++) {
    Disk.Identify[(100 + Word) * 2] = uint8_t(Sectors >> (16 * Word));
    Disk.Identify[(100 + Word) * 2 + 1] = uint8_t(Sectors >> (16 * Word + 8));
  }
  Disk.Identify[255 * 2] = 0xA5;
  return Disk;
}

SimDisk &Disks::AddIde(const std::string &Model, const std::string &Serial, uint64_t LastBlock) {
  std::vector<uint8_t> Path = PciPath(0x1, 1);
  Node(Path, MESSAGING_DEVICE_PATH, MSG_ATAPI_DP, {0, 0, 0, 0});
  End(Path);
  SimDisk &Disk = NewDisk(Path, LastBlock, 512, &gEfiDiskInfoIdeInterfaceGuid);
  Disk.Identify.assign(512, 0);
  PutAtaString(Disk.Identify, 10, 10, Serial);
  PutAtaString(Disk.Identify, 27, 20, Model);
  return Disk;
}

SimDisk &Disks::AddScsi(const std::string &Vendor, const std::string &Product, uint64_t LastBlock) {
  std::vector<uint8_t> Path = PciPath(0x3, 0);
  Node(Path, MESSAGING_DEVICE_PATH, MSG_SCSI_DP, Cat({Le(All.size(), 2), Le(0, 2)}));
  End(Path);
  SimDisk &Disk = NewDisk(Path, LastBlock, 512, &gEfiDiskInfoScsiInterfaceGuid);
  Disk.Inquiry.assign(96, 0);
  // Byte 4 gives the number of bytes that follow it: 96 - 5 = 91.
  Disk.Inquiry[4] = 91;
  PutPadded(Disk.Inquiry, 8, 8, Vendor.substr(0, 8));
  PutPadded(Disk.Inquiry, 16, 16, Product.substr(0, 16));
  PutPadded(Disk.Inquiry, 32, 4, "1.0");
  return Disk;
}

// Neither Inquiry nor Identify is filled, so both Disk Info calls answer EFI_NOT_FOUND; the path
// node alone tells eMMC from SD.
SimDisk &Disks::AddSdMmc(bool Emmc, uint64_t LastBlock) {
  std::vector<uint8_t> Path = PciPath(0x7, 0);
  Node(Path, MESSAGING_DEVICE_PATH, Emmc ? MSG_EMMC_DP : MSG_SD_DP, {0});
  End(Path);
  return NewDisk(Path, LastBlock, 512, &gEfiDiskInfoSdMmcInterfaceGuid);
}

SimDisk &Disks::AddUsbStick(uint64_t LastBlock) {
  std::vector<uint8_t> Path = PciPath(0x14, 0);
  Node(Path, MESSAGING_DEVICE_PATH, MSG_USB_DP, {1, 0});
  End(Path);
  SimDisk &Disk = NewDisk(Path, LastBlock, 512, &gEfiDiskInfoUsbInterfaceGuid);
  Disk.Inquiry.assign(96, 0);
  PutPadded(Disk.Inquiry, 8, 8, "USBVEND");
  PutPadded(Disk.Inquiry, 16, 16, "Flash Stick");
  return Disk;
}

SimNvmeController &Disks::AddNvmeController(const std::string &Model, const std::string &Serial) {
  Controllers.push_back(std::make_unique<SimNvmeController>());
  SimNvmeController &Controller = *Controllers.back();
  // The new controller is already counted, so the first sits at device 5 and the second at 6.
  Controller.DevicePath = PciPath(uint8_t(0x4 + Controllers.size()), 0);
  End(Controller.DevicePath);
  Controller.IdentifyController.assign(NVME_IDENTIFY_DATA_SIZE, 0);
  Controller.IdentifyController[0] = 0x36;  // the vendor ID
  PutPadded(Controller.IdentifyController, 4, 20, Serial);
  PutPadded(Controller.IdentifyController, 24, 40, Model);
  PutPadded(Controller.IdentifyController, 64, 8, "1.0");
  Controller.Mode.Attributes = EFI_NVM_EXPRESS_PASS_THRU_ATTRIBUTES_PHYSICAL | EFI_NVM_EXPRESS_PASS_THRU_ATTRIBUTES_CMD_SET_NVM;
  Controller.Mode.IoAlign = 4;
  Controller.Mode.NvmeVersion = 0x10400;
  Controller.PassThru.Mode = &Controller.Mode;
  Controller.PassThru.PassThru = NvmePassThru;
  Controller.PassThru.GetNextNamespace = NvmeNextNamespace;
  Controller.PassThru.BuildDevicePath = NvmeBuildPath;
  Controller.PassThru.GetNamespace = NvmeGetNamespace;
  Controller.Handle = mOwner.NewHandle();
  mOwner.Install(Controller.Handle, gEfiDevicePathProtocolGuid, Controller.DevicePath.data());
  mOwner.Install(Controller.Handle, gEfiNvmExpressPassThruProtocolGuid, &Controller.PassThru);
  gControllers[&Controller.PassThru] = &Controller;
  return Controller;
}

SimDisk &Disks::AddNvmeNamespace(SimNvmeController &Controller, uint32_t NamespaceId, uint64_t LastBlock) {
  // Dropping the controller's end node makes its path a prefix of the namespace's, which is the
  // only tie made here between the two.
  std::vector<uint8_t> Path = Open(Controller.DevicePath);
  Node(Path, MESSAGING_DEVICE_PATH, MSG_NVME_NAMESPACE_DP, Cat({Le(NamespaceId, 4), Le(0x0011223344556677ull, 8)}));
  End(Path);
  // The namespace's own Disk Info speaks of NVMe, which only the pass-through route names.
  return NewDisk(Path, LastBlock, 512, &gEfiDiskInfoNvmeInterfaceGuid);
}

SimDisk &Disks::AddPartition(SimDisk &Whole, uint32_t Number) {
  std::vector<uint8_t> Path = Open(Whole.DevicePath);
  // Partition 1 starts at block 2048, partition 2 at 4096. Start appears only in the path: the
  // partition stores its own blocks, so nothing written to it reaches Whole.
  uint64_t Start = 2048ull * Number;
  Node(Path, MEDIA_DEVICE_PATH, MEDIA_HARDDRIVE_DP,
       Cat({Le(Number, 4), Le(Start, 8), Le(1024, 8), std::vector<uint8_t>(16, 0), {1, 1}}));
  End(Path);
  // Partitions carry Disk Info in no firmware; this one does, to prove it is the flag that counts.
  SimDisk &Part = NewDisk(Path, 1023, Whole.Media.BlockSize, &Whole.DiskInfo.Interface);
  Part.Identify = Whole.Identify;
  Part.Media.LogicalPartition = TRUE;
  return Part;
}

}  // namespace sim
