// "-w" (flash a BIOS image), "-r" (back the BIOS region up) and "-PRM" (print the region map).
#pragma once

#include "flash/RegionMap.h"
#include "uefi/Library.h"
#include "uefi/protocol/File.h"

#define RETAIN_PASSWORD 0x01
#define RETAIN_NVRAM 0x02
#define RETAIN_DMI 0x04
#define RETAIN_ALL 0x07

#define IMAGE_PATH_CHARS 128

EFI_STATUS FlashCommandHandler(UINTN Argc, CHAR16 **Argv);
EFI_STATUS FlashBiosImage(CONST CHAR16 *FileName, UINT8 RetainMask, BOOLEAN Reboot);
EFI_STATUS BackupBiosImage(CONST CHAR16 *FileName);
// Prints the map for "-PRM".
EFI_STATUS PrintFlashRegionMap();
VOID PrintFlashBanner();
VOID PrintFlashProgress(UINT32 Percent);
BOOLEAN IsRetainedBlock(UINT32 Offset, UINT8 RetainMask, CONST FlashRegionEntry *Map, UINTN Capacity);
BOOLEAN IsSupportedImageFile(CONST CHAR16 *Path);
// EFI_UNSUPPORTED without a shell protocol, EFI_BUFFER_TOO_SMALL when the path would not
// fit in 127 characters.
EFI_STATUS BuildImagePath(CONST CHAR16 *FileName, CHAR16 Path[IMAGE_PATH_CHARS]);
EFI_STATUS OpenImageFile(CONST CHAR16 *Path, EFI_FILE_PROTOCOL **File);
EFI_STATUS ReadImageFile(EFI_FILE_PROTOCOL *File, UINT8 **Data, UINT32 *Size);
// Writes Data into a file just opened (so at its start) and cuts what a longer old file held
// behind it; Info is scratch for the file's information, taken by the caller before the open.
EFI_STATUS WriteWholeFile(EFI_FILE_PROTOCOL *File, CONST UINT8 *Data, UINT32 Length, EFI_FILE_INFO *Info,
                          UINTN InfoCapacity);
EFI_STATUS WriteBackupFile(CONST UINT8 *Data, UINT32 Length, CONST CHAR16 *Path);
