// The UEFI volumes as LVGL drives B:, C:, ...
#pragma once

#include "lvgl/lvgl.h"
#include "uefi/Library.h"
#include "uefi/protocol/File.h"

struct FsVolume {
  CHAR8 Letter;
  EFI_FILE_PROTOCOL *Root;
  EFI_HANDLE Handle;
  FsVolume *Next;
  lv_fs_drv_t Driver;
};

#define FS_FILE_INFO_BUFFER 1112
#define FS_PATH_BUFFER 256

extern FsVolume *mFsVolumes;

EFI_STATUS EfiFsInit();
// Closes the roots and frees the volume records.
VOID EfiFsDeinit();
