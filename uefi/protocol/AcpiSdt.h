// The ACPI SDT protocol (PI, volume 5): the installed ACPI tables by index.
#pragma once

#include "uefi/Uefi.h"

extern EFI_GUID gEfiAcpiSdtProtocolGuid;

#pragma pack(push, 1)
struct EFI_ACPI_SDT_HEADER {
  UINT32 Signature;
  UINT32 Length;
  UINT8 Revision;
  UINT8 Checksum;
  CHAR8 OemId[6];
  CHAR8 OemTableId[8];
  UINT32 OemRevision;
  UINT32 CreatorId;
  UINT32 CreatorRevision;
};
#pragma pack(pop)
static_assert(sizeof(EFI_ACPI_SDT_HEADER) == 36, "ACPI header");

typedef UINT32 EFI_ACPI_TABLE_VERSION;

struct EFI_ACPI_SDT_PROTOCOL {
  EFI_ACPI_TABLE_VERSION AcpiVersion;
  EFI_STATUS(EFIAPI *GetAcpiTable)(UINTN Index, EFI_ACPI_SDT_HEADER **Table, EFI_ACPI_TABLE_VERSION *Version, UINTN *TableKey);
  EFI_UNUSED_MEMBER RegisterNotify;
  EFI_UNUSED_MEMBER Open;
  EFI_UNUSED_MEMBER OpenSdt;
  EFI_UNUSED_MEMBER Close;
  EFI_UNUSED_MEMBER GetChild;
  EFI_UNUSED_MEMBER GetOption;
  EFI_UNUSED_MEMBER SetOption;
  EFI_UNUSED_MEMBER FindPath;
};
