// Where the firmware's SMBIOS structure table lies, so that reads of its records stay in it.
#pragma once

#include "uefi/Library.h"

// The structure table named by the SMBIOS 3 entry point, else by the 2.x one. FALSE when
// the configuration table has neither, or the entry point is too short for its own fields.
BOOLEAN SmbiosTableExtent(CONST UINT8 **Start, UINTN *Size);
// Where a record the SMBIOS protocol handed out may be read, and how many bytes: the record
// itself up to the table's end when it lies in the table the entry point describes; else the
// table's structure with the same type and handle (the protocol keeps copies of its own);
// else the record's formatted area alone (its own length byte), without strings, since nothing
// says where they end.
CONST UINT8 *SmbiosReadableRecord(CONST VOID *Record, UINTN *Readable);
