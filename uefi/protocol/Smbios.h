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
