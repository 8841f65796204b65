// The simple file system protocol: a volume's root directory (UEFI, "File Protocols").
#pragma once

#include "uefi/protocol/File.h"

extern EFI_GUID gEfiSimpleFileSystemProtocolGuid;

struct EFI_SIMPLE_FILE_SYSTEM_PROTOCOL {
  UINT64 Revision;
  EFI_STATUS(EFIAPI *OpenVolume)(EFI_SIMPLE_FILE_SYSTEM_PROTOCOL *This, EFI_FILE_PROTOCOL **Root);
};
