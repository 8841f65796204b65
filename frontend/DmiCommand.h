// The DMI command: SMBIOS identity fields, the system UUID, dump and clear.
#pragma once

#include "flash/DmiFields.h"

// The option word of each field, row for row with mDmiFields.
extern CONST CHAR16 *CONST mDmiFieldOptions[DMI_FIELD_COUNT];

EFI_STATUS DmiCommandHandler(UINTN Argc, CHAR16 **Argv);
// Prints the records of an image of Size bytes. EFI_VOLUME_CORRUPTED for a damaged list,
// EFI_OUT_OF_RESOURCES when the pool ran dry; both are reported.
EFI_STATUS DmiDumpRecords(CONST UINT8 *Image, UINT32 Size);
