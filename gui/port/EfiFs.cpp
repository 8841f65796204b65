#include "gui/port/EfiFs.h"
#include "uefi/FileLib.h"

FsVolume *mFsVolumes = nullptr;

namespace {

// LVGL's path without the drive letter, as a UEFI path from the volume root.
BOOLEAN ConvertPath(const char *Path, CHAR16 *Out) {
  char Narrow[FS_PATH_BUFFER];
  lv_strncpy(Narrow, Path, FS_PATH_BUFFER - 1);
  Narrow[FS_PATH_BUFFER - 1] = 0;
  UINTN Index = 0;
  for (; Narrow[Index] != 0; ++Index) {
    CHAR16 Char = static_cast<UINT8>(Narrow[Index]);
    Out[Index] = Char == u'/' ? u'\\' : Char;
  }
  Out[Index] = 0;
  return TRUE;
}

FsVolume *VolumeOf(lv_fs_drv_t *Driver) { return static_cast<FsVolume *>(Driver->user_data); }

// What LVGL is told when a file call fails.
lv_fs_res_t FsResultOf(EFI_STATUS Status) {
  switch (Status) {
    case EFI_SUCCESS:
      return LV_FS_RES_OK;
    case EFI_NOT_FOUND:
      return LV_FS_RES_NOT_EX;
    case EFI_ACCESS_DENIED:
    case EFI_WRITE_PROTECTED:
      return LV_FS_RES_DENIED;
    case EFI_VOLUME_FULL:
      return LV_FS_RES_FULL;
    case EFI_OUT_OF_RESOURCES:
      return LV_FS_RES_OUT_OF_MEM;
    case EFI_DEVICE_ERROR:
    case EFI_NO_MEDIA:
    case EFI_MEDIA_CHANGED:
      return LV_FS_RES_HW_ERR;
    case EFI_VOLUME_CORRUPTED:
      return LV_FS_RES_FS_ERR;
    case EFI_UNSUPPORTED:
      return LV_FS_RES_NOT_IMP;
    case EFI_INVALID_PARAMETER:
      return LV_FS_RES_INV_PARAM;
    case EFI_TIMEOUT:
      return LV_FS_RES_TOUT;
    default:
      return LV_FS_RES_UNKNOWN;
  }
}

void *FsOpen(lv_fs_drv_t *Driver, const char *Path, lv_fs_mode_t Mode) {
  CHAR16 Wide[FS_PATH_BUFFER];
  ConvertPath(Path, Wide);
  // UEFI refuses the create flag alone: writing means read, write and create.
  UINT64 OpenMode = (Mode & LV_FS_MODE_WR) ? (EFI_FILE_MODE_READ | EFI_FILE_MODE_WRITE | EFI_FILE_MODE_CREATE)
                                           : EFI_FILE_MODE_READ;
  EFI_FILE_PROTOCOL *Root = VolumeOf(Driver)->Root;
  EFI_FILE_PROTOCOL *File = nullptr;
  // LVGL's open takes a handle only: a failed open is the null handle, whatever the reason.
  if (EFI_ERROR(Root->Open(Root, &File, Wide, OpenMode, 0))) return nullptr;
  return File;
}

lv_fs_res_t FsClose(lv_fs_drv_t *, void *File) {
  auto *Handle = static_cast<EFI_FILE_PROTOCOL *>(File);
  return FsResultOf(Handle->Close(Handle));
}

lv_fs_res_t FsRead(lv_fs_drv_t *, void *File, void *Buffer, uint32_t Count, uint32_t *Read) {
  auto *Handle = static_cast<EFI_FILE_PROTOCOL *>(File);
  UINTN Size = Count;
  EFI_STATUS Status = Handle->Read(Handle, &Size, Buffer);
  // After a failure the firmware's count says nothing about what arrived.
  if (EFI_ERROR(Status) || Size > Count) Size = 0;
  if (Read != nullptr) *Read = static_cast<uint32_t>(Size);
  return FsResultOf(Status);
}

lv_fs_res_t FsWrite(lv_fs_drv_t *, void *File, const void *Buffer, uint32_t Count, uint32_t *Written) {
  auto *Handle = static_cast<EFI_FILE_PROTOCOL *>(File);
  UINTN Size = Count;
  EFI_STATUS Status = Handle->Write(Handle, &Size, const_cast<void *>(Buffer));
  // A failed write is never counted as written, whatever the firmware left in the count.
  if (EFI_ERROR(Status) || Size > Count) Size = 0;
  if (Written != nullptr) *Written = static_cast<uint32_t>(Size);
  return FsResultOf(Status);
}

lv_fs_res_t FsSeek(lv_fs_drv_t *, void *File, uint32_t Position, lv_fs_whence_t Whence) {
  auto *Handle = static_cast<EFI_FILE_PROTOCOL *>(File);
  UINT64 Target = Position;
  EFI_STATUS Status = EFI_SUCCESS;
  if (Whence == LV_FS_SEEK_CUR) {
    UINT64 Current = 0;
    Status = Handle->GetPosition(Handle, &Current);
    Target = Current + Position;
  } else if (Whence == LV_FS_SEEK_END) {
    Status = Handle->SetPosition(Handle, ~0ull);
    UINT64 End = 0;
    if (!EFI_ERROR(Status)) Status = Handle->GetPosition(Handle, &End);
    Target = End - Position;
  }
  if (EFI_ERROR(Status)) return FsResultOf(Status);
  return FsResultOf(Handle->SetPosition(Handle, Target));
}

lv_fs_res_t FsTell(lv_fs_drv_t *, void *File, uint32_t *Position) {
  auto *Handle = static_cast<EFI_FILE_PROTOCOL *>(File);
  UINT64 Current = 0;
  EFI_STATUS Status = Handle->GetPosition(Handle, &Current);
  if (EFI_ERROR(Status)) return FsResultOf(Status);
  *Position = static_cast<uint32_t>(Current);
  return LV_FS_RES_OK;
}

void *FsDirOpen(lv_fs_drv_t *Driver, const char *Path) {
  CHAR16 Wide[FS_PATH_BUFFER];
  ConvertPath(Path, Wide);
  if (StrCmp(Wide, u"\\") == 0) StrCpyS(Wide, FS_PATH_BUFFER, u".");
  EFI_FILE_PROTOCOL *Root = VolumeOf(Driver)->Root;
  EFI_FILE_PROTOCOL *Dir = nullptr;
  if (EFI_ERROR(Root->Open(Root, &Dir, Wide, EFI_FILE_MODE_READ, 0))) return nullptr;
  return Dir;
}

lv_fs_res_t FsDirRead(lv_fs_drv_t *, void *Dir, char *Name, uint32_t Size) {
  if (Size == 0) return LV_FS_RES_INV_PARAM;
  auto *Handle = static_cast<EFI_FILE_PROTOCOL *>(Dir);
  Name[0] = 0;
  PoolBuffer<EFI_FILE_INFO> Info(static_cast<EFI_FILE_INFO *>(AllocateZeroPool(FS_FILE_INFO_BUFFER)));
  if (!Info) return LV_FS_RES_OUT_OF_MEM;
  for (;;) {
    UINTN Length = FS_FILE_INFO_BUFFER;
    EFI_STATUS Status = Handle->Read(Handle, &Length, Info.Get());
    if (EFI_ERROR(Status)) return FsResultOf(Status);
    if (Length == 0) return LV_FS_RES_OK;
    // Keep the name inside the buffer whatever the firmware wrote.
    reinterpret_cast<CHAR16 *>(Info.Get())[FS_FILE_INFO_BUFFER / sizeof(CHAR16) - 1] = 0;
    CONST CHAR16 *FileName = Info->FileName;
    if ((Info->Attribute & EFI_FILE_HIDDEN) || StrCmp(FileName, u".") == 0 || StrCmp(FileName, u"..") == 0) continue;
    CHAR8 Narrow[FS_PATH_BUFFER];
    UINTN Index = 0;
    for (; FileName[Index] != 0 && Index < FS_PATH_BUFFER - 1; ++Index) {
      Narrow[Index] = static_cast<CHAR8>(FileName[Index] & 0xFF);
    }
    Narrow[Index] = 0;
    lv_snprintf(Name, Size, (Info->Attribute & EFI_FILE_DIRECTORY) ? "/%s" : "%s", Narrow);
    return LV_FS_RES_OK;
  }
}

lv_fs_res_t FsDirClose(lv_fs_drv_t *, void *Dir) {
  auto *Handle = static_cast<EFI_FILE_PROTOCOL *>(Dir);
  return FsResultOf(Handle->Close(Handle));
}

}  // namespace

EFI_STATUS EfiFsInit() {
  UINTN Count = 0;
  EFI_HANDLE *Handles = nullptr;
  EFI_STATUS Status = LocateVolumes(VOLUMES_ALL, &Handles, &Count);
  if (EFI_ERROR(Status)) return Status;
  Status = EFI_SUCCESS;
  CHAR8 Letter = 'B';
  FsVolume **Tail = &mFsVolumes;
  while (*Tail != nullptr) Tail = &(*Tail)->Next;
  for (UINTN Index = 0; Index < Count; ++Index) {
    PoolBuffer<UINT8> Info(static_cast<UINT8 *>(AllocateZeroPool(FS_FILE_INFO_BUFFER)));
    if (!Info) {
      Status = EFI_OUT_OF_RESOURCES;
      break;
    }
    EFI_FILE_PROTOCOL *Root = nullptr;
    if (EFI_ERROR(OpenVolumeRoot(Handles[Index], &Root))) continue;
    UINTN InfoSize = FS_FILE_INFO_BUFFER;
    if (EFI_ERROR(Root->GetInfo(Root, &gEfiFileInfoGuid, &InfoSize, Info.Get()))) {
      Root->Close(Root);
      continue;
    }
    auto *Volume = static_cast<FsVolume *>(AllocateZeroPool(sizeof(FsVolume)));
    if (Volume == nullptr) {
      Root->Close(Root);
      Status = EFI_OUT_OF_RESOURCES;
      break;
    }
    Volume->Letter = Letter++;
    Volume->Root = Root;
    Volume->Handle = Handles[Index];
    *Tail = Volume;
    Tail = &Volume->Next;
  }
  FreePool(Handles);
  for (FsVolume *Volume = mFsVolumes; Volume != nullptr; Volume = Volume->Next) {
    lv_fs_drv_init(&Volume->Driver);
    Volume->Driver.letter = Volume->Letter;
    Volume->Driver.cache_size = 0;
    Volume->Driver.user_data = Volume;
    Volume->Driver.ready_cb = nullptr;
    Volume->Driver.open_cb = FsOpen;
    Volume->Driver.close_cb = FsClose;
    Volume->Driver.read_cb = FsRead;
    Volume->Driver.write_cb = FsWrite;
    Volume->Driver.seek_cb = FsSeek;
    Volume->Driver.tell_cb = FsTell;
    Volume->Driver.dir_open_cb = FsDirOpen;
    Volume->Driver.dir_read_cb = FsDirRead;
    Volume->Driver.dir_close_cb = FsDirClose;
    lv_fs_drv_register(&Volume->Driver);
  }
  return Status;
}

VOID EfiFsDeinit() {
  while (mFsVolumes != nullptr) {
    FsVolume *Next = mFsVolumes->Next;
    mFsVolumes->Root->Close(mFsVolumes->Root);
    FreePool(mFsVolumes);
    mFsVolumes = Next;
  }
}
