// FAT volumes of the simulated firmware, backed by host folders.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "sim/SimMachine.h"
#include "uefi/protocol/BlockIo.h"
#include "uefi/protocol/SimpleFileSystem.h"

namespace sim {

class Volume {
 public:
  Volume(Machine &Owner, const std::string &HostDir, const std::string &Label, bool Removable, bool ReadOnly);
  EFI_HANDLE Handle = nullptr;
  std::string HostDir;
  std::string Label;
  bool Removable;
  bool ReadOnly;
  struct Binding {
    EFI_SIMPLE_FILE_SYSTEM_PROTOCOL Protocol;  // first, so the protocol pointer finds the volume
    Volume *Owner;
  } FileSystem = {};

  // Faults by file name (case-insensitive, last path component).
  std::set<std::string> FailOpen;
  std::set<std::string> FailRead;
  std::set<std::string> ShortRead;  // each read returns at most 4096 bytes
  std::set<std::string> FailWrite;
  std::set<std::string> Hidden;  // entries listed with the hidden attribute
  // Any file call on a named file or folder answering a status of the test's choice. An
  // injected failure leaves the caller's buffer size as it was, as a firmware that reports
  // nothing would; a failed Close still closes the handle.
  enum class FileCall { Open, Read, Write, GetPosition, SetPosition, GetInfo, Close, Flush, SetInfo, Delete };
  void Fail(FileCall Call, const std::string &Name, EFI_STATUS Status);
  EFI_STATUS FaultFor(FileCall Call, const std::string &HostPath) const;
  std::map<std::pair<FileCall, std::string>, EFI_STATUS> Faults;
  // A read that would reach past this offset fails; in a folder, the read of the entry at this
  // index and those after it.
  std::map<std::string, uint64_t> FailReadAt;
  std::map<std::string, uint64_t> ReportedSize;  // the file's information claims this size
  // The file reads on past its end as zeros up to this size, and says so (a sparse file).
  std::map<std::string, uint64_t> ZeroFilledTo;
  size_t MaxReadBytes = SIZE_MAX;  // every read returns at most this many bytes
  bool FailOpenVolume = false;
  bool AnswersLabel = true;  // false: the volume-label query is unsupported
  // Entries a directory read reports under another name (host names stop at 255 bytes).
  std::map<std::string, std::u16string> ListedAs;
  std::vector<uint8_t> DevicePath;
  EFI_BLOCK_IO_MEDIA Media = {};
  EFI_BLOCK_IO_PROTOCOL BlockIo = {};
  uint64_t FreeSpace = 1ull << 30;
  size_t OpenFiles = 0;

  // Host path of an EFI path below this volume's root; empty when it leaves the root.
  std::string Resolve(const std::string &FromHostDir, const std::u16string &EfiPath) const;
  EFI_FILE_PROTOCOL *Open(const std::string &HostPath, UINT64 Mode, EFI_STATUS *Status);
};

}  // namespace sim
