// The SMBIOS tool: the firmware's SMBIOS table by type, a hex dump and the decoded fields of
// types 0, 1, 2, 3 and 11, and the forms that write DMI overrides for types 1, 2, 3 and 11.
#pragma once

#include "lvgl/lvgl.h"
#include "uefi/Library.h"
#include "uefi/protocol/Smbios.h"

struct smbios_type_entry {
  UINT8 Type;
  UINT16 Handle;
  EFI_SMBIOS_TABLE_HEADER *Record;  // in the firmware's table; never copied, never freed
  UINTN Readable;                   // bytes that may be read from Record on (SmbiosReadableRecord)
};

#define SMBIOS_TYPE_LIST_SIZE 256

// The main window's "Smbios Tool". Returns 0.
EFI_STATUS smbios_tool_open(lv_obj_t *Button);

// String Number of the set that starts at StringSet and may run up to End. Number 0 gives an
// empty string. *String gets a pool copy (the caller frees it) or NULL when the set has no
// such string, which is also said on the console. Always EFI_SUCCESS.
EFI_STATUS smbios_get_string(CONST UINT8 *StringSet, CONST UINT8 *End, UINT8 Number, CHAR8 **String);

// What the tool shows for a record: "---Type N---", the dump and the decoded fields, in
// Out (Size bytes, always terminated). Returns the length.
UINTN SmbiosDescribeRecord(CONST smbios_type_entry *Entry, CHAR8 *Out, UINTN Size);

// The window while it is open, for the tests: the type list and the text area.
lv_obj_t *SmbiosToolWindow();
lv_obj_t *SmbiosToolTypeList();
lv_obj_t *SmbiosToolOutput();
lv_obj_t *SmbiosToolForm();
