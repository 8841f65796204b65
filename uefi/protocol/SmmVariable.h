// The SMM variable protocol (PI, volume 4).
#pragma once

#include "uefi/Uefi.h"

extern EFI_GUID gEfiSmmVariableProtocolGuid;

struct EFI_SMM_VARIABLE_PROTOCOL {
  EFI_STATUS(EFIAPI *SmmGetVariable)(CHAR16 *VariableName, EFI_GUID *VendorGuid, UINT32 *Attributes, UINTN *DataSize, VOID *Data);
  EFI_UNUSED_MEMBER SmmGetNextVariableName;
  EFI_UNUSED_MEMBER SmmSetVariable;
  EFI_UNUSED_MEMBER SmmQueryVariableInfo;
};
