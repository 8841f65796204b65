// Shell paths and the file-system volumes that hold them.
#pragma once

#include "Library.h"
#include "protocol/DevicePath.h"
#include "protocol/File.h"

// TRUE when Path starts with a mapping ("FS1:", "BLK3:", "fs0:x"): a name and a colon before
// any backslash.
BOOLEAN ShellPathNamesVolume(CONST CHAR16 *Path);

// Resolves a command-line path as the shell does. A mapping names its volume (through the
// shell's GetDevicePathFromMap, so "BLK3:" and consistent names work as well as "FS1:");
// "\dir\f" is on the current directory's volume; "f" and "dir\f" lie below the current
// directory ("FS1:f" below FS1:'s own). VolumePath receives the path on that volume, from its
// root ("\dir\f").
//   EFI_UNSUPPORTED       no UEFI shell protocol
//   EFI_NOT_FOUND         the mapping is unknown or holds no file system, or there is no
//                         current directory to resolve against
//   EFI_BUFFER_TOO_SMALL  the volume path needs more than VolumePathChars - 1 characters
//   EFI_OUT_OF_RESOURCES  no pool left
// On failure Volume is null and VolumePath empty.
EFI_STATUS ShellPathToVolume(CONST CHAR16 *Path, EFI_HANDLE *Volume, CHAR16 *VolumePath, UINTN VolumePathChars);

#define VOLUMES_ALL 0
// Only volumes whose medium is removable, present and writable, in the order of the Block
// I/O handles.
#define VOLUMES_REMOVABLE_WRITABLE 1

// The file-system volumes, in the firmware's order; the caller frees *Volumes. EFI_NOT_FOUND
// when none qualifies.
EFI_STATUS LocateVolumes(UINTN Filter, EFI_HANDLE **Volumes, UINTN *Count);

EFI_STATUS OpenVolumeRoot(EFI_HANDLE Volume, EFI_FILE_PROTOCOL **Root);
// Opens Path, taken from the volume's root, with the file protocol's Open modes.
EFI_STATUS OpenVolumeFile(EFI_HANDLE Volume, CONST CHAR16 *Path, UINT64 OpenMode, EFI_FILE_PROTOCOL **File);

// The device path a handle carries, or null.
EFI_DEVICE_PATH_PROTOCOL *DevicePathFromHandle(EFI_HANDLE Handle);
