// The DMI command: SMBIOS identity fields, the system UUID, dump and clear.
#pragma once

#include "uefi/Library.h"

#define DMI_VALUE_MAX_CHARS 99

struct DmiFieldOption {
  UINT8 Type;
  UINT8 Offset;
  CONST CHAR16 *Option;
  CONST CHAR16 *Name;
};

extern CONST DmiFieldOption mDmiFieldOptions[32];

EFI_STATUS DmiCommandHandler(UINTN Argc, CHAR16 **Argv);
// Image is the loaded DMI region. EFI_SUCCESS when the record was set and committed.
EFI_STATUS DmiSetUuid(UINT8 *Image, BOOLEAN Automatic, CONST EFI_GUID *Guid);
