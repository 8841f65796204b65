/*
 * Serves the UEFI file and Block I/O protocols on top of a host folder. The Volume constructor
 * installs both on one handle; OpenVolume then leads to Volume::Open, which builds a SimFile whose
 * function table points at the handlers here. FileOpen turns an EFI path into a host path with
 * Resolve and goes through Volume::Open again. Most file handlers ask for an injected fault, by
 * call class or by file name, before they touch the host. A SimFile lives until FileClose or
 * FileDelete frees it, and it points back to its Volume, which must outlive it.
 */
#include "sim/SimFileSystem.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace sim {

namespace {

std::string Lower(std::string Text) {
  for (char &Char : Text) Char = static_cast<char>(tolower(static_cast<unsigned char>(Char)));
  return Text;
}

std::string BaseName(const std::string &Path) {
  size_t Slash = Path.find_last_of('/');
  return Slash == std::string::npos ? Path : Path.substr(Slash + 1);
}

struct SimFile {
  EFI_FILE_PROTOCOL Protocol;  // first, so the protocol pointer is the file
  Volume *Owner;
  std::string Path;
  bool Directory;
  bool Writable;
  // Host descriptor, or -1 for a directory, which is served from Entries alone.
  int Fd;
  // A byte offset in a file, but an index into Entries in a directory.
  uint64_t Position;
  std::vector<std::string> Entries;  // directory listing, taken at open
};

SimFile *FileOf(EFI_FILE_PROTOCOL *This) { return reinterpret_cast<SimFile *>(This); }

// Case-insensitive lookup of one component in a host folder, as FAT does.
std::string FindEntry(const std::string &Dir, const std::string &Name) {
  DIR *Handle = opendir(Dir.c_str());
  // A folder that can't be opened counts as one without a match, so Resolve can still build paths
  // below folders that don't exist yet.
  if (Handle == nullptr) return "";
  std::string Found;
  while (dirent *Entry = readdir(Handle)) {
    // If the host folder holds two names that differ only in case, the one readdir gives first
    // wins.
    if (Lower(Entry->d_name) == Lower(Name)) {
      Found = Entry->d_name;
      break;
    }
  }
  closedir(Handle);
  return Found;
}

// Builds an EFI_FILE_INFO with its name behind it. If stat fails, St stays zeroed and the result
// describes an empty file.
std::vector<uint8_t> MakeInfo(const std::string &Path, const std::string &Name, bool ReadOnlyVolume,
                              bool Hidden = false) {
  struct stat St = {};
  stat(Path.c_str(), &St);
  std::u16string Name16 = ToUtf16(Name);
  // The fixed part ends where FileName starts, so the name and its terminator are added: a
  // two-letter name takes 6 more bytes.
  size_t Size = SIZE_OF_EFI_FILE_INFO + (Name16.size() + 1) * sizeof(CHAR16);
  std::vector<uint8_t> Bytes(Size, 0);
  EFI_FILE_INFO *Info = reinterpret_cast<EFI_FILE_INFO *>(Bytes.data());
  Info->Size = Size;
  bool Dir = S_ISDIR(St.st_mode);
  Info->FileSize = Dir ? 0 : static_cast<UINT64>(St.st_size);
  // Rounds up to whole 512-byte sectors: 1 gives 512, 512 stays 512 and 513 gives 1024.
  Info->PhysicalSize = (Info->FileSize + 511) / 512 * 512;
  Info->Attribute = (Dir ? EFI_FILE_DIRECTORY : EFI_FILE_ARCHIVE) | (ReadOnlyVolume ? EFI_FILE_READ_ONLY : 0) |
                    (Hidden ? EFI_FILE_HIDDEN : 0);
  std::memcpy(Info->FileName, Name16.c_str(), (Name16.size() + 1) * sizeof(CHAR16));
  return Bytes;
}

// Swaps the name behind the fixed part and recomputes Size, since the new name may have another
// length. Taking UTF-16 directly lets a listing show a name that the host file doesn't have.
std::vector<uint8_t> WithName(const std::vector<uint8_t> &Info, const std::u16string &Name) {
  std::vector<uint8_t> Bytes(Info.begin(), Info.begin() + SIZE_OF_EFI_FILE_INFO);
  const auto *Chars = reinterpret_cast<const uint8_t *>(Name.c_str());
  Bytes.insert(Bytes.end(), Chars, Chars + (Name.size() + 1) * sizeof(CHAR16));
  reinterpret_cast<EFI_FILE_INFO *>(Bytes.data())->Size = Bytes.size();
  return Bytes;
}

// Follows the UEFI size protocol: a buffer that is too small gets no data, only the size needed,
// so the caller can allocate and ask again.
EFI_STATUS CopyOut(const std::vector<uint8_t> &Bytes, UINTN *BufferSize, VOID *Buffer) {
  if (*BufferSize < Bytes.size()) {
    *BufferSize = Bytes.size();
    return EFI_BUFFER_TOO_SMALL;
  }
  std::memcpy(Buffer, Bytes.data(), Bytes.size());
  *BufferSize = Bytes.size();
  return EFI_SUCCESS;
}

EFI_STATUS EFIAPI FileOpen(EFI_FILE_PROTOCOL *This, EFI_FILE_PROTOCOL **NewHandle, CHAR16 *FileName, UINT64 OpenMode,
                           UINT64 Attributes);

// An injected Close fault changes only the status: the descriptor is closed and the SimFile freed
// all the same, so the caller must not use the handle again. The fault is looked up first because
// it needs Path, which goes with the file.
EFI_STATUS EFIAPI FileClose(EFI_FILE_PROTOCOL *This) {
  SimFile *File = FileOf(This);
  EFI_STATUS Status = File->Owner->FaultFor(Volume::FileCall::Close, File->Path);
  if (File->Fd >= 0) close(File->Fd);
  File->Owner->OpenFiles--;
  delete File;
  return Status;
}

// Every path through here closes the handle, whether or not the host entry went away. Failures
// come back as a warning status, which EFI_ERROR does not report, so callers must compare with
// EFI_SUCCESS. A directory goes only when it is empty, as rmdir demands.
EFI_STATUS EFIAPI FileDelete(EFI_FILE_PROTOCOL *This) {
  SimFile *File = FileOf(This);
  if (File->Owner->FaultFor(Volume::FileCall::Delete, File->Path) != EFI_SUCCESS) {
    FileClose(This);
    return EFI_WARN_DELETE_FAILURE;
  }
  bool Ok = File->Writable && !File->Owner->ReadOnly &&
            (File->Directory ? rmdir(File->Path.c_str()) == 0 : unlink(File->Path.c_str()) == 0);
  FileClose(This);
  return Ok ? EFI_SUCCESS : EFI_WARN_DELETE_FAILURE;
}

EFI_STATUS EFIAPI FileRead(EFI_FILE_PROTOCOL *This, UINTN *BufferSize, VOID *Buffer) {
  SimFile *File = FileOf(This);
  // EFI_SUCCESS is 0, so the condition holds for any other status. The class fault comes first so
  // that each read is counted, even one that a fault by name then stops.
  if (EFI_STATUS Fault = Machine::Current().InjectFault(FirmwareCall::FileRead)) return Fault;
  if (File->Owner->FailRead.count(Lower(BaseName(File->Path)))) return EFI_DEVICE_ERROR;
  if (EFI_STATUS Fault = File->Owner->FaultFor(Volume::FileCall::Read, File->Path)) return Fault;
  if (File->Directory) {
    auto FailAt = File->Owner->FailReadAt.find(Lower(BaseName(File->Path)));
    // For a directory the limit in FailReadAt counts entries: 3 lets three be read and fails the
    // fourth. Below the root, "." and ".." are among them.
    if (FailAt != File->Owner->FailReadAt.end() && File->Position >= FailAt->second) return EFI_DEVICE_ERROR;
    // The end of a listing is a success with size 0, which tells the caller to stop.
    if (File->Position >= File->Entries.size()) {
      *BufferSize = 0;
      return EFI_SUCCESS;
    }
    const std::string &Name = File->Entries[File->Position];
    std::vector<uint8_t> Info = MakeInfo(File->Path + "/" + Name, Name, File->Owner->ReadOnly,
                                         File->Owner->Hidden.count(Lower(Name)) != 0);
    // ListedAs is searched with the host's exact spelling, unlike Hidden, which is searched in
    // lower case.
    auto Listed = File->Owner->ListedAs.find(Name);
    if (Listed != File->Owner->ListedAs.end()) Info = WithName(Info, Listed->second);
    EFI_STATUS Status = CopyOut(Info, BufferSize, Buffer);
    // The position moves only once the entry was delivered; after EFI_BUFFER_TOO_SMALL the retry
    // must get the same entry, not the next.
    if (!EFI_ERROR(Status)) File->Position++;
    return Status;
  }
  std::string Name = Lower(BaseName(File->Path));
  Volume *Owner = File->Owner;
  size_t Want = std::min<size_t>(*BufferSize, Owner->MaxReadBytes);
  // A short read: firmware may return less than asked and still succeed.
  if (Owner->ShortRead.count(Name) && Want > 4096) Want = 4096;
  auto FailAt = Owner->FailReadAt.find(Name);
  // Fails a read that would reach past the limit, even if it starts before it. With a limit of
  // 6000, 4096 bytes at 0 succeed, while the next 4096 would end at 8192 and fail. Want is already
  // capped here, so a short read can pass where the full request would not.
  if (FailAt != Owner->FailReadAt.end() && File->Position + Want > FailAt->second) return EFI_DEVICE_ERROR;
  ssize_t Got = pread(File->Fd, Buffer, Want, static_cast<off_t>(File->Position));
  if (Got < 0) return EFI_DEVICE_ERROR;
  auto Zeros = Owner->ZeroFilledTo.find(Name);
  // Makes the file seem to go on with zeros up to the given length. With 100 bytes on the host and
  // a length of 1000, a read of 4096 at 0 gets 100 from pread and a tail of min(3996, 900) = 900,
  // so 1000 in all; the next read starts at 1000 and returns 0.
  if (Zeros != Owner->ZeroFilledTo.end() && static_cast<size_t>(Got) < Want && File->Position + Got < Zeros->second) {
    size_t Tail = std::min<uint64_t>(Want - Got, Zeros->second - File->Position - Got);
    std::memset(static_cast<uint8_t *>(Buffer) + Got, 0, Tail);
    Got += static_cast<ssize_t>(Tail);
  }
  *BufferSize = static_cast<UINTN>(Got);
  File->Position += static_cast<uint64_t>(Got);
  return EFI_SUCCESS;
}

EFI_STATUS EFIAPI FileWrite(EFI_FILE_PROTOCOL *This, UINTN *BufferSize, VOID *Buffer) {
  SimFile *File = FileOf(This);
  if (EFI_STATUS Fault = Machine::Current().InjectFault(FirmwareCall::FileWrite)) {
    *BufferSize = 0;
    return Fault;
  }
  if (EFI_STATUS Fault = File->Owner->FaultFor(Volume::FileCall::Write, File->Path)) return Fault;
  if (File->Directory) return EFI_UNSUPPORTED;
  if (!File->Writable) return EFI_ACCESS_DENIED;
  if (File->Owner->ReadOnly) return EFI_WRITE_PROTECTED;
  if (File->Owner->FailWrite.count(Lower(BaseName(File->Path)))) {
    *BufferSize = 0;
    return EFI_DEVICE_ERROR;
  }
  // A write that doesn't fit is refused whole, never cut to the space left.
  if (*BufferSize > File->Owner->FreeSpace) {
    *BufferSize = 0;
    return EFI_VOLUME_FULL;
  }
  ssize_t Put = pwrite(File->Fd, Buffer, *BufferSize, static_cast<off_t>(File->Position));
  if (Put < 0) return EFI_DEVICE_ERROR;
  *BufferSize = static_cast<UINTN>(Put);
  File->Position += static_cast<uint64_t>(Put);
  // FreeSpace is the simulated budget, not the host's. Each byte written is charged to it, whether
  // it extends the file or replaces old content.
  File->Owner->FreeSpace -= static_cast<uint64_t>(Put);
  // Counted only once the host took the data, so refused writes don't look like changes to the
  // disk.
  Machine::Current().Faults.DiskWrites++;
  return EFI_SUCCESS;
}

EFI_STATUS EFIAPI FileGetPosition(EFI_FILE_PROTOCOL *This, UINT64 *Position) {
  SimFile *File = FileOf(This);
  if (EFI_STATUS Fault = File->Owner->FaultFor(Volume::FileCall::GetPosition, File->Path)) return Fault;
  if (File->Directory) return EFI_UNSUPPORTED;
  *Position = File->Position;
  return EFI_SUCCESS;
}

EFI_STATUS EFIAPI FileSetPosition(EFI_FILE_PROTOCOL *This, UINT64 Position) {
  SimFile *File = FileOf(This);
  if (EFI_STATUS Fault = File->Owner->FaultFor(Volume::FileCall::SetPosition, File->Path)) return Fault;
  if (File->Directory) {
    // A directory can only be rewound. That restarts the listing taken at open and doesn't read
    // the host folder again.
    if (Position != 0) return EFI_UNSUPPORTED;
    File->Position = 0;
    return EFI_SUCCESS;
  }
  // All ones means the end of the file, as UEFI defines it: in a file of 300 bytes the position
  // becomes 300. Other values are taken as they are, even past the end.
  if (Position == ~0ull) {
    struct stat St = {};
    fstat(File->Fd, &St);
    Position = static_cast<UINT64>(St.st_size);
  }
  File->Position = Position;
  return EFI_SUCCESS;
}

EFI_STATUS EFIAPI FileGetInfo(EFI_FILE_PROTOCOL *This, EFI_GUID *Type, UINTN *BufferSize, VOID *Buffer) {
  SimFile *File = FileOf(This);
  Volume *Owner = File->Owner;
  if (EFI_STATUS Fault = Owner->FaultFor(Volume::FileCall::GetInfo, File->Path)) return Fault;
  if (CompareGuid(Type, &gEfiFileInfoGuid)) {
    // The root must not show the name of its host folder, which means nothing to the firmware
    // side.
    std::string Name = File->Path == Owner->HostDir ? "" : BaseName(File->Path);
    std::vector<uint8_t> Bytes = MakeInfo(File->Path, Name, Owner->ReadOnly);
    auto *Info = reinterpret_cast<EFI_FILE_INFO *>(Bytes.data());
    auto Reported = Owner->ReportedSize.find(Lower(Name));
    if (Reported != Owner->ReportedSize.end()) Info->FileSize = Reported->second;
    auto Zeros = Owner->ZeroFilledTo.find(Lower(Name));
    // ZeroFilledTo can only raise the size, so it agrees with what FileRead delivers: a reported
    // 100 with a fill length of 1000 gives 1000. Directory listings come from MakeInfo directly
    // and keep the host's size.
    if (Zeros != Owner->ZeroFilledTo.end() && Zeros->second > Info->FileSize) Info->FileSize = Zeros->second;
    return CopyOut(Bytes, BufferSize, Buffer);
  }
  std::u16string Label = ToUtf16(Owner->Label);
  if (CompareGuid(Type, &gEfiFileSystemInfoGuid)) {
    size_t Size = SIZE_OF_EFI_FILE_SYSTEM_INFO + (Label.size() + 1) * sizeof(CHAR16);
    std::vector<uint8_t> Bytes(Size, 0);
    auto *Info = reinterpret_cast<EFI_FILE_SYSTEM_INFO *>(Bytes.data());
    Info->Size = Size;
    Info->ReadOnly = Owner->ReadOnly;
    // 2 GiB, the same size the constructor gives the Block I/O media; change both together.
    Info->VolumeSize = 2ull << 30;
    Info->FreeSpace = Owner->FreeSpace;
    Info->BlockSize = 512;
    std::memcpy(Info->VolumeLabel, Label.c_str(), (Label.size() + 1) * sizeof(CHAR16));
    return CopyOut(Bytes, BufferSize, Buffer);
  }
  if (CompareGuid(Type, &gEfiFileSystemVolumeLabelInfoIdGuid) && Owner->AnswersLabel) {
    std::vector<uint8_t> Bytes((Label.size() + 1) * sizeof(CHAR16));
    std::memcpy(Bytes.data(), Label.c_str(), Bytes.size());
    return CopyOut(Bytes, BufferSize, Buffer);
  }
  return EFI_UNSUPPORTED;
}

// Handles only EFI_FILE_INFO, and of it only the name and the size: a rename comes first, then a
// resize. Directories accept the call and stay as they are.
EFI_STATUS EFIAPI FileSetInfo(EFI_FILE_PROTOCOL *This, EFI_GUID *Type, UINTN BufferSize, VOID *Buffer) {
  SimFile *File = FileOf(This);
  if (EFI_STATUS Fault = Machine::Current().InjectFault(FirmwareCall::FileSetInfo)) return Fault;
  if (!CompareGuid(Type, &gEfiFileInfoGuid) || BufferSize < SIZE_OF_EFI_FILE_INFO) return EFI_UNSUPPORTED;
  if (File->Owner->ReadOnly) return EFI_WRITE_PROTECTED;
  if (EFI_STATUS Fault = File->Owner->FaultFor(Volume::FileCall::SetInfo, File->Path)) return Fault;
  auto *Info = static_cast<EFI_FILE_INFO *>(Buffer);
  if (File->Directory) return EFI_SUCCESS;
  if (!File->Writable) return EFI_ACCESS_DENIED;
  // A new name renames the file in its folder, as FAT does; an existing name is refused.
  std::string NewName = ToUtf8(std::u16string(Info->FileName));
  std::string OldName = BaseName(File->Path);
  // A name that differs only in case is not a rename; FindEntry would find the file itself and
  // refuse it.
  if (!NewName.empty() && Lower(NewName) != Lower(OldName)) {
    if (NewName.find('\\') != std::string::npos || NewName.find('/') != std::string::npos) return EFI_UNSUPPORTED;
    // Dir keeps its trailing slash, so the new name can be appended as it is: "/v/a.txt" leaves
    // "/v/".
    std::string Dir = File->Path.substr(0, File->Path.size() - OldName.size());
    if (!FindEntry(Dir, NewName).empty()) return EFI_ACCESS_DENIED;
    if (rename(File->Path.c_str(), (Dir + NewName).c_str()) != 0) return EFI_DEVICE_ERROR;
    // Path must follow the rename, because faults by name, FileDelete and later lookups all go by
    // it.
    File->Path = Dir + NewName;
    Machine::Current().Faults.DiskWrites++;
  }
  struct stat St = {};
  // An unchanged size is no disk write. A plain rename thus counts once, and a rename with a
  // resize twice.
  if (fstat(File->Fd, &St) == 0 && static_cast<UINT64>(St.st_size) == Info->FileSize) return EFI_SUCCESS;
  if (ftruncate(File->Fd, static_cast<off_t>(Info->FileSize)) != 0) return EFI_DEVICE_ERROR;
  Machine::Current().Faults.DiskWrites++;
  return EFI_SUCCESS;
}

EFI_STATUS EFIAPI FileFlush(EFI_FILE_PROTOCOL *This) {
  SimFile *File = FileOf(This);
  if (EFI_STATUS Fault = Machine::Current().InjectFault(FirmwareCall::FileFlush)) return Fault;
  if (EFI_STATUS Fault = File->Owner->FaultFor(Volume::FileCall::Flush, File->Path)) return Fault;
  if (File->Fd >= 0) fsync(File->Fd);
  return EFI_SUCCESS;
}

EFI_STATUS EFIAPI FileOpen(EFI_FILE_PROTOCOL *This, EFI_FILE_PROTOCOL **NewHandle, CHAR16 *FileName, UINT64 OpenMode,
                           UINT64 Attributes) {
  SimFile *File = FileOf(This);
  if (NewHandle == nullptr || FileName == nullptr) return EFI_INVALID_PARAMETER;
  std::string Path = File->Owner->Resolve(File->Path, FileName);
  if (Path.empty()) return EFI_NOT_FOUND;
  // Directories are made here because Volume::Open creates only regular files; it then finds the
  // new folder and opens it as a directory.
  if ((OpenMode & EFI_FILE_MODE_CREATE) && (Attributes & EFI_FILE_DIRECTORY)) {
    struct stat St = {};
    if (stat(Path.c_str(), &St) != 0) {
      if (File->Owner->ReadOnly) return EFI_WRITE_PROTECTED;
      mkdir(Path.c_str(), 0755);
    }
  }
  EFI_STATUS Status = EFI_SUCCESS;
  *NewHandle = File->Owner->Open(Path, OpenMode, &Status);
  return Status;
}

// Block I/O over no medium contents: reads give zeros, writes are counted, not kept.
EFI_STATUS EFIAPI BlockReset(EFI_BLOCK_IO_PROTOCOL *, BOOLEAN) {
  return Machine::Current().InjectFault(FirmwareCall::BlockIo);
}

EFI_STATUS EFIAPI BlockRead(EFI_BLOCK_IO_PROTOCOL *This, UINT32 MediaId, UINT64 Lba, UINTN BufferSize, VOID *Buffer) {
  if (EFI_STATUS Fault = Machine::Current().InjectFault(FirmwareCall::BlockIo)) return Fault;
  if (MediaId != This->Media->MediaId) return EFI_MEDIA_CHANGED;
  if (Buffer == nullptr || BufferSize % This->Media->BlockSize != 0) return EFI_BAD_BUFFER_SIZE;
  // LastBlock is inclusive, hence the + 1: on the 4194304 blocks set up below, one block at
  // 4194303 is accepted and two are refused.
  if (Lba + BufferSize / This->Media->BlockSize > This->Media->LastBlock + 1) return EFI_INVALID_PARAMETER;
  std::memset(Buffer, 0, BufferSize);
  return EFI_SUCCESS;
}

EFI_STATUS EFIAPI BlockWrite(EFI_BLOCK_IO_PROTOCOL *This, UINT32 MediaId, UINT64 Lba, UINTN BufferSize, VOID *Buffer) {
  if (EFI_STATUS Fault = Machine::Current().InjectFault(FirmwareCall::BlockIo)) return Fault;
  if (MediaId != This->Media->MediaId) return EFI_MEDIA_CHANGED;
  if (This->Media->ReadOnly) return EFI_WRITE_PROTECTED;
  if (Buffer == nullptr || BufferSize % This->Media->BlockSize != 0) return EFI_BAD_BUFFER_SIZE;
  if (Lba + BufferSize / This->Media->BlockSize > This->Media->LastBlock + 1) return EFI_INVALID_PARAMETER;
  Machine::Current().Faults.DiskWrites++;
  return EFI_SUCCESS;
}

EFI_STATUS EFIAPI BlockFlush(EFI_BLOCK_IO_PROTOCOL *) { return Machine::Current().InjectFault(FirmwareCall::BlockIo); }

EFI_STATUS EFIAPI OpenVolume(EFI_SIMPLE_FILE_SYSTEM_PROTOCOL *This, EFI_FILE_PROTOCOL **Root) {
  // The cast needs Protocol to stay at the very start of Volume::Binding.
  Volume *Owner = reinterpret_cast<Volume::Binding *>(This)->Owner;
  if (Owner->FailOpenVolume) return EFI_DEVICE_ERROR;
  EFI_STATUS Status = EFI_SUCCESS;
  *Root = Owner->Open(Owner->HostDir, EFI_FILE_MODE_READ, &Status);
  return Status;
}

}  // namespace

// The protocols hold pointers into this object (Owner, Media), so it must not move while they are
// in use. Trailing slashes are cut from HostDir because Resolve strips it as a prefix, and Open
// and FileGetInfo know the root by comparing paths with it.
Volume::Volume(Machine &Owner, const std::string &Dir, const std::string &VolumeLabel, bool IsRemovable,
               bool IsReadOnly)
    : HostDir(Dir), Label(VolumeLabel), Removable(IsRemovable), ReadOnly(IsReadOnly) {
  while (HostDir.size() > 1 && HostDir.back() == '/') HostDir.pop_back();
  FileSystem.Protocol.Revision = 0x00010000;
  FileSystem.Protocol.OpenVolume = OpenVolume;
  FileSystem.Owner = this;
  Handle = Owner.NewHandle();
  Owner.Install(Handle, gEfiSimpleFileSystemProtocolGuid, &FileSystem.Protocol);
  Media.MediaId = 1;
  Media.RemovableMedia = Removable;
  Media.MediaPresent = TRUE;
  Media.ReadOnly = ReadOnly;
  Media.BlockSize = 512;
  Media.LastBlock = (2ull << 30) / 512 - 1;
  BlockIo.Revision = 0x00010000;
  BlockIo.Media = &Media;
  BlockIo.Reset = BlockReset;
  BlockIo.ReadBlocks = BlockRead;
  BlockIo.WriteBlocks = BlockWrite;
  BlockIo.FlushBlocks = BlockFlush;
  Owner.Install(Handle, gEfiBlockIoProtocolGuid, &BlockIo);
}

// Maps an EFI path to a host path, or gives an empty string if it would leave the volume. From
// "/v/EFI", the path "..\boot\x.efi" first yields the part EFI, drops it for "..", then adds boot
// and x.efi; if the folder is called BOOT on the host, the result is "/v/BOOT/x.efi".
std::string Volume::Resolve(const std::string &FromHostDir, const std::u16string &EfiPath) const {
  std::vector<std::string> Parts;
  // Only a leading backslash starts at the root. A slash separates parts as well, but a path that
  // begins with one stays relative.
  std::string Start = EfiPath.empty() || EfiPath[0] != u'\\' ? FromHostDir : HostDir;
  if (Start.size() < HostDir.size()) return "";
  std::string Below = Start.substr(HostDir.size());
  std::string Part;
  auto Flush = [&](const std::string &Piece) {
    if (Piece.empty() || Piece == ".") return true;
    if (Piece == "..") {
      // Climbing above the root fails the whole path, which FileOpen reports as EFI_NOT_FOUND.
      if (Parts.empty()) return false;
      Parts.pop_back();
      return true;
    }
    Parts.push_back(Piece);
    return true;
  };
  for (char Char : Below) {
    if (Char == '/') {
      if (!Flush(Part)) return "";
      Part.clear();
    } else {
      Part += Char;
    }
  }
  if (!Flush(Part)) return "";
  Part.clear();
  for (char16_t Char : EfiPath) {
    if (Char == u'\\' || Char == u'/') {
      if (!Flush(Part)) return "";
      Part.clear();
    } else {
      Part += ToUtf8(std::u16string(1, Char));
    }
  }
  if (!Flush(Part)) return "";
  std::string Path = HostDir;
  for (const std::string &Piece : Parts) {
    // Each part takes the host's spelling, since the host may be case-sensitive. A part not found
    // keeps the spelling asked for, which becomes the name of a file created there.
    std::string Found = FindEntry(Path, Piece);
    Path += "/" + (Found.empty() ? Piece : Found);
  }
  return Path;
}

// A second call for the same operation and name replaces the first; EFI_SUCCESS as the status
// lifts the fault.
void Volume::Fail(FileCall Call, const std::string &Name, EFI_STATUS Status) { Faults[{Call, Lower(Name)}] = Status; }

EFI_STATUS Volume::FaultFor(FileCall Call, const std::string &HostPath) const {
  // Only the last path component counts, so files of the same name in different folders share a
  // fault.
  auto Found = Faults.find({Call, Lower(BaseName(HostPath))});
  return Found == Faults.end() ? EFI_SUCCESS : Found->second;
}

// Returns a new handle that the caller must close or delete, or null with the reason in Status.
// Faults are tested before the host is looked at, so they also hit names that don't exist.
EFI_FILE_PROTOCOL *Volume::Open(const std::string &HostPath, UINT64 Mode, EFI_STATUS *Status) {
  if (EFI_STATUS Fault = Machine::Current().InjectFault(FirmwareCall::FileOpen)) {
    *Status = Fault;
    return nullptr;
  }
  if (FailOpen.count(Lower(BaseName(HostPath)))) {
    *Status = EFI_DEVICE_ERROR;
    return nullptr;
  }
  if (EFI_STATUS Fault = FaultFor(FileCall::Open, HostPath)) {
    *Status = Fault;
    return nullptr;
  }
  bool Write = (Mode & EFI_FILE_MODE_WRITE) != 0;
  bool Create = (Mode & EFI_FILE_MODE_CREATE) != 0;
  if ((Write || Create) && ReadOnly) {
    *Status = EFI_WRITE_PROTECTED;
    return nullptr;
  }
  struct stat St = {};
  bool Exists = stat(HostPath.c_str(), &St) == 0;
  if (!Exists && !Create) {
    *Status = EFI_NOT_FOUND;
    return nullptr;
  }
  auto *File = new SimFile();
  File->Protocol.Revision = 0x00010000;
  File->Protocol.Open = FileOpen;
  File->Protocol.Close = FileClose;
  File->Protocol.Delete = FileDelete;
  File->Protocol.Read = FileRead;
  File->Protocol.Write = FileWrite;
  File->Protocol.GetPosition = FileGetPosition;
  File->Protocol.SetPosition = FileSetPosition;
  File->Protocol.GetInfo = FileGetInfo;
  File->Protocol.SetInfo = FileSetInfo;
  File->Protocol.Flush = FileFlush;
  File->Owner = this;
  File->Path = HostPath;
  File->Directory = Exists && S_ISDIR(St.st_mode);
  File->Writable = Write;
  File->Fd = -1;
  File->Position = 0;
  if (File->Directory) {
    if (DIR *Handle = opendir(HostPath.c_str())) {
      while (dirent *Entry = readdir(Handle)) {
        std::string Name = Entry->d_name;
        if (Name != "." && Name != "..") File->Entries.push_back(Name);
      }
      closedir(Handle);
    }
    // Sorted because readdir promises no order, and tests need the same listing on each host.
    std::sort(File->Entries.begin(), File->Entries.end());
    // FAT lists "." and ".." in every folder but the root.
    if (HostPath != HostDir) File->Entries.insert(File->Entries.begin(), {".", ".."});
  } else {
    File->Fd = open(HostPath.c_str(), (Write ? O_RDWR : O_RDONLY) | (Create ? O_CREAT : 0), 0644);
    // An existing file that won't open is a matter of access; a new one most often lacks its
    // parent folder.
    if (File->Fd < 0) {
      delete File;
      *Status = Exists ? EFI_ACCESS_DENIED : EFI_NOT_FOUND;
      return nullptr;
    }
  }
  // Raised only for handles really given out and lowered in FileClose, which FileDelete also uses,
  // so a count left over reveals an unclosed handle.
  OpenFiles++;
  *Status = EFI_SUCCESS;
  return &File->Protocol;
}

}  // namespace sim
