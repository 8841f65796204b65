// The UEFI Shell protocol: the members the tools call are typed, the others kept as placeholders.
#pragma once

#include "uefi/protocol/DevicePath.h"
#include "uefi/protocol/File.h"
#include "uefi/protocol/ShellParameters.h"

extern EFI_GUID gEfiShellProtocolGuid;

struct EFI_SHELL_PROTOCOL {
  EFI_UNUSED_MEMBER Execute;
  EFI_UNUSED_MEMBER GetEnv;
  EFI_UNUSED_MEMBER SetEnv;
  EFI_UNUSED_MEMBER GetAlias;
  EFI_UNUSED_MEMBER SetAlias;
  EFI_UNUSED_MEMBER GetHelpText;
  // The device path that a mapping ("FS0:", "BLK3:", a consistent name) stands for; the shell owns it.
  CONST EFI_DEVICE_PATH_PROTOCOL *(EFIAPI *GetDevicePathFromMap)(CONST CHAR16 *Mapping);
  EFI_UNUSED_MEMBER GetMapFromDevicePath;
  EFI_UNUSED_MEMBER GetDevicePathFromFilePath;
  EFI_UNUSED_MEMBER GetFilePathFromDevicePath;
  EFI_UNUSED_MEMBER SetMap;
  CONST CHAR16 *(EFIAPI *GetCurDir)(CONST CHAR16 *FileSystemMapping);
  EFI_UNUSED_MEMBER SetCurDir;
  EFI_UNUSED_MEMBER OpenFileList;
  EFI_UNUSED_MEMBER FreeFileList;
  EFI_UNUSED_MEMBER RemoveDupInFileList;
  EFI_UNUSED_MEMBER BatchIsActive;
  EFI_UNUSED_MEMBER IsRootShell;
  EFI_UNUSED_MEMBER EnablePageBreak;
  EFI_UNUSED_MEMBER DisablePageBreak;
  EFI_UNUSED_MEMBER GetPageBreak;
  EFI_UNUSED_MEMBER GetDeviceName;
  EFI_FILE_INFO *(EFIAPI *GetFileInfo)(SHELL_FILE_HANDLE FileHandle);
  EFI_UNUSED_MEMBER SetFileInfo;
  EFI_STATUS(EFIAPI *OpenFileByName)(CONST CHAR16 *FileName, SHELL_FILE_HANDLE *FileHandle, UINT64 OpenMode);
  EFI_STATUS(EFIAPI *CloseFile)(SHELL_FILE_HANDLE FileHandle);
  EFI_UNUSED_MEMBER CreateFile;
  EFI_STATUS(EFIAPI *ReadFile)(SHELL_FILE_HANDLE FileHandle, UINTN *ReadSize, VOID *Buffer);
  EFI_UNUSED_MEMBER WriteFile;
  EFI_UNUSED_MEMBER DeleteFile;
  EFI_UNUSED_MEMBER DeleteFileByName;
  EFI_UNUSED_MEMBER GetFilePosition;
  EFI_UNUSED_MEMBER SetFilePosition;
  EFI_UNUSED_MEMBER FlushFile;
  EFI_UNUSED_MEMBER FindFiles;
  EFI_UNUSED_MEMBER FindFilesInDir;
  EFI_UNUSED_MEMBER GetFileSize;
  EFI_UNUSED_MEMBER OpenRoot;
  EFI_UNUSED_MEMBER OpenRootByHandle;
  EFI_EVENT ExecutionBreak;
  UINT32 MajorVersion;
  UINT32 MinorVersion;
};
static_assert(offsetof(EFI_SHELL_PROTOCOL, GetDevicePathFromMap) == 6 * 8, "shell protocol layout");
static_assert(offsetof(EFI_SHELL_PROTOCOL, GetCurDir) == 11 * 8, "shell protocol layout");
static_assert(offsetof(EFI_SHELL_PROTOCOL, OpenFileByName) == 24 * 8, "shell protocol layout");
static_assert(offsetof(EFI_SHELL_PROTOCOL, ReadFile) == 27 * 8, "shell protocol layout");
static_assert(offsetof(EFI_SHELL_PROTOCOL, MajorVersion) == 40 * 8, "shell protocol layout");
