#include "FileLib.h"

#include "protocol/BlockIo.h"
#include "protocol/DevicePath.h"
#include "protocol/Shell.h"
#include "protocol/SimpleFileSystem.h"

namespace {

// Characters of the leading mapping, its colon included; 0 without one.
UINTN MappingLength(CONST CHAR16 *Path) {
  for (UINTN Index = 0; Path[Index] != 0 && Path[Index] != u'\\'; ++Index) {
    if (Path[Index] == u':') return Index == 0 ? 0 : Index + 1;
  }
  return 0;
}

}  // namespace

BOOLEAN ShellPathNamesVolume(CONST CHAR16 *Path) { return Path != nullptr && MappingLength(Path) != 0; }

EFI_STATUS ShellPathToVolume(CONST CHAR16 *Path, EFI_HANDLE *Volume, CHAR16 *VolumePath, UINTN VolumePathChars) {
  if (Volume != nullptr) *Volume = nullptr;
  if (VolumePath != nullptr && VolumePathChars > 0) VolumePath[0] = 0;
  if (Path == nullptr || Volume == nullptr || VolumePath == nullptr || VolumePathChars == 0) return EFI_INVALID_PARAMETER;
  EFI_SHELL_PROTOCOL *Shell = nullptr;
  if (EFI_ERROR(gBS->LocateProtocol(&gEfiShellProtocolGuid, nullptr, reinterpret_cast<VOID **>(&Shell))) ||
      Shell == nullptr) {
    return EFI_UNSUPPORTED;
  }

  // The mapping comes from the path, else from the current directory ("FS1:\dir").
  UINTN MapChars = MappingLength(Path);
  CONST CHAR16 *Rest = Path + MapChars;
  CONST CHAR16 *MapSource = Path;
  CONST CHAR16 *Directory = nullptr;
  if (MapChars == 0) {
    Directory = Shell->GetCurDir(nullptr);
    if (Directory == nullptr) return EFI_NOT_FOUND;
    MapChars = MappingLength(Directory);
    if (MapChars == 0) return EFI_NOT_FOUND;
    MapSource = Directory;
  }
  PoolBuffer<CHAR16> Map(static_cast<CHAR16 *>(AllocatePool((MapChars + 1) * sizeof(CHAR16))));
  if (!Map) return EFI_OUT_OF_RESOURCES;
  CopyMem(Map.Get(), MapSource, MapChars * sizeof(CHAR16));
  Map[MapChars] = 0;
  BOOLEAN Rooted = Rest[0] == u'\\';
  if (Rooted) {
    Directory = nullptr;
  } else if (MapSource == Path) {
    // "FS1:f" lies below FS1:'s own current directory; without one, below its root.
    Directory = Shell->GetCurDir(Map.Get());
  }

  // The mapping must stand for a file system itself, not for a disk or a device above one.
  CONST EFI_DEVICE_PATH_PROTOCOL *MapPath = Shell->GetDevicePathFromMap(Map.Get());
  if (MapPath == nullptr) return EFI_NOT_FOUND;
  EFI_DEVICE_PATH_PROTOCOL *Remaining = const_cast<EFI_DEVICE_PATH_PROTOCOL *>(MapPath);
  EFI_HANDLE Handle = nullptr;
  if (EFI_ERROR(gBS->LocateDevicePath(&gEfiSimpleFileSystemProtocolGuid, &Remaining, &Handle)) || Handle == nullptr ||
      Remaining == nullptr || !IsDevicePathEnd(Remaining)) {
    return EFI_NOT_FOUND;
  }

  // Directory part of the current directory ("\dir" of "FS1:\dir"), then the rest.
  CONST CHAR16 *DirPart = Directory != nullptr ? Directory + MappingLength(Directory) : u"";
  UINTN DirChars = StrLen(DirPart);
  BOOLEAN Lead = !Rooted && DirPart[0] != u'\\';
  BOOLEAN Separator = !Rooted && DirChars > 0 && DirPart[DirChars - 1] != u'\\';
  UINTN Needed = (Lead ? 1 : 0) + DirChars + (Separator ? 1 : 0) + StrLen(Rest);
  if (Needed + 1 > VolumePathChars) return EFI_BUFFER_TOO_SMALL;
  if (Lead) StrCatS(VolumePath, VolumePathChars, u"\\");
  StrCatS(VolumePath, VolumePathChars, DirPart);
  if (Separator) StrCatS(VolumePath, VolumePathChars, u"\\");
  StrCatS(VolumePath, VolumePathChars, Rest);
  *Volume = Handle;
  return EFI_SUCCESS;
}

EFI_STATUS LocateVolumes(UINTN Filter, EFI_HANDLE **Volumes, UINTN *Count) {
  if (Volumes == nullptr || Count == nullptr) return EFI_INVALID_PARAMETER;
  *Volumes = nullptr;
  *Count = 0;
  if (Filter == VOLUMES_ALL) {
    return gBS->LocateHandleBuffer(ByProtocol, &gEfiSimpleFileSystemProtocolGuid, nullptr, Count, Volumes);
  }
  UINTN BlockCount = 0;
  EFI_HANDLE *BlockHandles = nullptr;
  EFI_STATUS Status = gBS->LocateHandleBuffer(ByProtocol, &gEfiBlockIoProtocolGuid, nullptr, &BlockCount, &BlockHandles);
  if (EFI_ERROR(Status)) return Status;
  PoolBuffer<EFI_HANDLE> Blocks(BlockHandles);
  PoolBuffer<EFI_HANDLE> Found(static_cast<EFI_HANDLE *>(AllocatePool(BlockCount * sizeof(EFI_HANDLE))));
  if (!Found) return EFI_OUT_OF_RESOURCES;
  UINTN Kept = 0;
  for (UINTN Index = 0; Index < BlockCount; ++Index) {
    EFI_BLOCK_IO_PROTOCOL *BlockIo = nullptr;
    if (EFI_ERROR(gBS->HandleProtocol(Blocks[Index], &gEfiBlockIoProtocolGuid, reinterpret_cast<VOID **>(&BlockIo))) ||
        BlockIo == nullptr || BlockIo->Media == nullptr) {
      continue;
    }
    if (!BlockIo->Media->RemovableMedia || !BlockIo->Media->MediaPresent || BlockIo->Media->ReadOnly) continue;
    VOID *FileSystem = nullptr;
    if (EFI_ERROR(gBS->HandleProtocol(Blocks[Index], &gEfiSimpleFileSystemProtocolGuid, &FileSystem))) continue;
    Found[Kept++] = Blocks[Index];
  }
  if (Kept == 0) return EFI_NOT_FOUND;
  *Volumes = Found.Release();
  *Count = Kept;
  return EFI_SUCCESS;
}

EFI_STATUS OpenVolumeRoot(EFI_HANDLE Volume, EFI_FILE_PROTOCOL **Root) {
  if (Root == nullptr) return EFI_INVALID_PARAMETER;
  *Root = nullptr;
  EFI_SIMPLE_FILE_SYSTEM_PROTOCOL *FileSystem = nullptr;
  EFI_STATUS Status =
      gBS->HandleProtocol(Volume, &gEfiSimpleFileSystemProtocolGuid, reinterpret_cast<VOID **>(&FileSystem));
  if (EFI_ERROR(Status)) return Status;
  if (FileSystem == nullptr) return EFI_NOT_FOUND;
  return FileSystem->OpenVolume(FileSystem, Root);
}

EFI_STATUS OpenVolumeFile(EFI_HANDLE Volume, CONST CHAR16 *Path, UINT64 OpenMode, EFI_FILE_PROTOCOL **File) {
  if (File == nullptr || Path == nullptr) return EFI_INVALID_PARAMETER;
  *File = nullptr;
  EFI_FILE_PROTOCOL *Root = nullptr;
  EFI_STATUS Status = OpenVolumeRoot(Volume, &Root);
  if (EFI_ERROR(Status)) return Status;
  Status = Root->Open(Root, File, const_cast<CHAR16 *>(Path), OpenMode, 0);
  Root->Close(Root);
  if (EFI_ERROR(Status)) *File = nullptr;
  return Status;
}

EFI_DEVICE_PATH_PROTOCOL *DevicePathFromHandle(EFI_HANDLE Handle) {
  VOID *Path = nullptr;
  if (EFI_ERROR(gBS->HandleProtocol(Handle, &gEfiDevicePathProtocolGuid, &Path))) return nullptr;
  return static_cast<EFI_DEVICE_PATH_PROTOCOL *>(Path);
}
