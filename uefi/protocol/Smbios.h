// The PI SMBIOS protocol, written from the published Platform Initialization standard (volume 5).
#pragma once

#include "uefi/Uefi.h"

extern EFI_GUID gEfiSmbiosProtocolGuid;

typedef UINT16 EFI_SMBIOS_HANDLE;
typedef UINT8 EFI_SMBIOS_TYPE;
#define SMBIOS_HANDLE_PI_RESERVED 0xFFFE

#pragma pack(push, 1)
struct EFI_SMBIOS_TABLE_HEADER {
  UINT8 Type;
  UINT8 Length;
  UINT16 Handle;
};
#pragma pack(pop)

struct EFI_SMBIOS_PROTOCOL {
  EFI_STATUS(EFIAPI *Add)(EFI_SMBIOS_PROTOCOL *This, EFI_HANDLE ProducerHandle, EFI_SMBIOS_HANDLE *SmbiosHandle,
                          EFI_SMBIOS_TABLE_HEADER *Record);
  EFI_STATUS(EFIAPI *UpdateString)(EFI_SMBIOS_PROTOCOL *This, EFI_SMBIOS_HANDLE *SmbiosHandle, UINTN *StringNumber,
                                   CHAR8 *String);
  EFI_STATUS(EFIAPI *Remove)(EFI_SMBIOS_PROTOCOL *This, EFI_SMBIOS_HANDLE SmbiosHandle);
  EFI_STATUS(EFIAPI *GetNext)(EFI_SMBIOS_PROTOCOL *This, EFI_SMBIOS_HANDLE *SmbiosHandle, EFI_SMBIOS_TYPE *Type,
                              EFI_SMBIOS_TABLE_HEADER **Record, EFI_HANDLE *ProducerHandle);
  UINT8 MajorVersion;
  UINT8 MinorVersion;
};

// The entry points the firmware publishes in the system configuration table (SMBIOS 3.x and
// 2.x); they give where the structure table lies and how long it is.
extern EFI_GUID gEfiSmbios3TableGuid;
extern EFI_GUID gEfiSmbiosTableGuid;

#pragma pack(push, 1)
struct SMBIOS_TABLE_3_0_ENTRY_POINT {
  UINT8 AnchorString[5];  // "_SM3_"
  UINT8 EntryPointStructureChecksum;
  UINT8 EntryPointLength;
  UINT8 MajorVersion;
  UINT8 MinorVersion;
  UINT8 DocRev;
  UINT8 EntryPointRevision;
  UINT8 Reserved;
  UINT32 TableMaximumSize;
  UINT64 TableAddress;
};

struct SMBIOS_TABLE_ENTRY_POINT {
  UINT8 AnchorString[4];  // "_SM_"
  UINT8 EntryPointStructureChecksum;
  UINT8 EntryPointLength;
  UINT8 MajorVersion;
  UINT8 MinorVersion;
  UINT16 MaxStructureSize;
  UINT8 EntryPointRevision;
  UINT8 FormattedArea[5];
  UINT8 IntermediateAnchorString[5];  // "_DMI_"
  UINT8 IntermediateChecksum;
  UINT16 TableLength;
  UINT32 TableAddress;
  UINT16 NumberOfSmbiosStructures;
  UINT8 SmbiosBcdRevision;
};
#pragma pack(pop)
static_assert(sizeof(SMBIOS_TABLE_3_0_ENTRY_POINT) == 24, "SMBIOS 3 entry point layout");
static_assert(sizeof(SMBIOS_TABLE_ENTRY_POINT) == 31, "SMBIOS entry point layout");
