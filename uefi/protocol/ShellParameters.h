// The shell parameters protocol: an application's argument list (UEFI Shell).
#pragma once

#include "uefi/Uefi.h"

extern EFI_GUID gEfiShellParametersProtocolGuid;

typedef VOID *SHELL_FILE_HANDLE;

struct EFI_SHELL_PARAMETERS_PROTOCOL {
  CHAR16 **Argv;
  UINTN Argc;
  SHELL_FILE_HANDLE StdIn;
  SHELL_FILE_HANDLE StdOut;
  SHELL_FILE_HANDLE StdErr;
};
