// Simulated storage for the HDD diagnostic's tests: whole disks behind AHCI, IDE, SCSI, SD,
// eMMC, USB and NVMe, partitions, and faults injected at chosen blocks. Blocks nobody wrote
// read as a pattern of their own number, so a disk of any size costs only what is written.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "sim/SimMachine.h"
#include "uefi/protocol/BlockIo.h"
#include "uefi/protocol/DevicePathToText.h"
#include "uefi/protocol/DiskInfo.h"
#include "uefi/protocol/NvmExpressPassThru.h"

namespace sim {

struct SimDisk {
  EFI_HANDLE Handle = nullptr;
  EFI_BLOCK_IO_MEDIA Media = {};
  EFI_BLOCK_IO_PROTOCOL BlockIo = {};
  EFI_DISK_INFO_PROTOCOL DiskInfo = {};
  std::vector<uint8_t> DevicePath;
  std::vector<uint8_t> Identify;  // ATA IDENTIFY DEVICE data, 512 bytes
  std::vector<uint8_t> Inquiry;   // SCSI INQUIRY data, 96 bytes
  EFI_STATUS IdentifyStatus = EFI_SUCCESS;
  EFI_STATUS InquiryStatus = EFI_SUCCESS;

  // Faults: every read of these blocks fails; write number N (from 0) to block B fails when
  // (B, N) is listed. A failed write still lands on the medium when FailedWritesLand is set.
  std::set<uint64_t> FailReads;
  std::set<std::pair<uint64_t, int>> FailWrites;
  bool FailedWritesLand = false;
  // Faulty media that still report success: writes to DropWrites blocks are lost, writes to
  // WritesLandNext blocks land on the block after, and a StuckBits block always reads one bit
  // the same.
  struct StuckBit {
    uint32_t Byte;
    uint8_t Mask;
    bool One;
  };
  std::set<uint64_t> DropWrites;
  std::set<uint64_t> WritesLandNext;
  std::map<uint64_t, StuckBit> StuckBits;
  std::map<uint64_t, int> WritesTo;
  std::vector<uint64_t> ReadLog;   // block of every read call
  std::vector<uint64_t> WriteLog;  // block of every write call
  std::function<void()> OnIo;      // runs at every read and write call

  std::map<uint64_t, std::vector<uint8_t>> Written;
  // What the block holds now.
  std::vector<uint8_t> Block(uint64_t Lba) const;
  static std::vector<uint8_t> Initial(uint64_t Lba, uint32_t BlockSize);
};

struct SimNvmeController {
  EFI_HANDLE Handle = nullptr;
  EFI_NVM_EXPRESS_PASS_THRU_PROTOCOL PassThru = {};
  EFI_NVM_EXPRESS_PASS_THRU_MODE Mode = {};
  std::vector<uint8_t> DevicePath;
  std::vector<uint8_t> IdentifyController;  // 4096 bytes
  EFI_STATUS Status = EFI_SUCCESS;
  // The last command and packet passed through.
  EFI_NVM_EXPRESS_COMMAND LastCommand = {};
  EFI_NVM_EXPRESS_PASS_THRU_COMMAND_PACKET LastPacket = {};
  UINT32 LastNamespaceId = 0xFFFFFFFF;
  int Calls = 0;
};

class Disks {
 public:
  // Installs the device path to text protocol, which the info view needs, on a handle of its own.
  explicit Disks(Machine &Owner);
  ~Disks();
  Disks(const Disks &) = delete;
  Disks &operator=(const Disks &) = delete;

  // ATA strings as the drive keeps them: padded to their fields, two characters per word.
  static void PutAtaString(std::vector<uint8_t> &Identify, size_t Word, size_t Words, const std::string &Text);
  static void PutPadded(std::vector<uint8_t> &Bytes, size_t Offset, size_t Size, const std::string &Text);

  // Bridges add PCI-to-PCI hops in front of the controller, which lengthens the path's text.
  SimDisk &AddAhci(const std::string &Model, const std::string &Serial, uint64_t LastBlock = 1999,
                   uint32_t BlockSize = 512, int Bridges = 0);
  SimDisk &AddIde(const std::string &Model, const std::string &Serial, uint64_t LastBlock = 1999);
  SimDisk &AddScsi(const std::string &Vendor, const std::string &Product, uint64_t LastBlock = 1999);
  SimDisk &AddSdMmc(bool Emmc, uint64_t LastBlock = 1999);
  SimDisk &AddUsbStick(uint64_t LastBlock = 1999);
  SimNvmeController &AddNvmeController(const std::string &Model, const std::string &Serial);
  SimDisk &AddNvmeNamespace(SimNvmeController &Controller, uint32_t NamespaceId, uint64_t LastBlock = 1999);
  // A partition of Whole: a Block I/O of its own with LogicalPartition set.
  SimDisk &AddPartition(SimDisk &Whole, uint32_t Number);

  std::vector<std::unique_ptr<SimDisk>> All;
  std::vector<std::unique_ptr<SimNvmeController>> Controllers;

 private:
  SimDisk &NewDisk(std::vector<uint8_t> Path, uint64_t LastBlock, uint32_t BlockSize, const EFI_GUID *Interface);
  Machine &mOwner;
  EFI_HANDLE mTextHandle = nullptr;
  EFI_DEVICE_PATH_TO_TEXT_PROTOCOL mToText = {};
};

}  // namespace sim
