// Where the firmware's SMBIOS structure table lies, so that reads of its records stay in it.
#pragma once

#include "uefi/Library.h"

// Read bound for a record that is not inside the published table (the SMBIOS protocol keeps
// its own well-formed copies): enough for any structure it hands out.
#define SMBIOS_RECORD_READ_LIMIT 0x10000

// The structure table named by the SMBIOS 3 entry point, else by the 2.x one. FALSE when
// the configuration table has neither.
BOOLEAN SmbiosTableExtent(CONST UINT8 **Start, UINTN *Size);
// The bytes from Record on that are part of the table: up to the table's end when Record
// lies in it, else SMBIOS_RECORD_READ_LIMIT.
UINTN SmbiosReadableBytes(CONST VOID *Record);
