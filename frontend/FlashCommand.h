// "-w" (flash a BIOS image), "-r" (back the BIOS region up) and "-PRM" (print the region map):
// the command line's words and texts over the flash engine.
#pragma once

#include "flash/FlashEngine.h"
#include "uefi/Library.h"

#define IMAGE_PATH_CHARS 128

EFI_STATUS FlashCommandHandler(UINTN Argc, CHAR16 **Argv);
// RetainMask is a set of RETAIN_* bits.
EFI_STATUS FlashBiosImage(CONST CHAR16 *FileName, UINT8 RetainMask, BOOLEAN Reboot);
EFI_STATUS BackupBiosImage(CONST CHAR16 *FileName);
// Prints the map for "-PRM".
EFI_STATUS PrintFlashRegionMap();
VOID PrintFlashBanner();
VOID PrintFlashProgress(UINT32 Percent);
// EFI_UNSUPPORTED without a shell protocol, EFI_BUFFER_TOO_SMALL when the path would not
// fit in 127 characters.
EFI_STATUS BuildImagePath(CONST CHAR16 *FileName, CHAR16 Path[IMAGE_PATH_CHARS]);
