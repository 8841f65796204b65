// The EFI 1.1 shell's per-image interface, still met on old boards.
#pragma once

#include "uefi/protocol/File.h"
#include "uefi/protocol/LoadedImage.h"

extern EFI_GUID gEfiShellInterfaceGuid;

struct EFI_SHELL_INTERFACE {
  EFI_HANDLE ImageHandle;
  EFI_LOADED_IMAGE_PROTOCOL *Info;
  CHAR16 **Argv;
  UINTN Argc;
  CHAR16 **RedirArgv;
  UINTN RedirArgc;
  EFI_FILE_PROTOCOL *StdIn;
  EFI_FILE_PROTOCOL *StdOut;
  EFI_FILE_PROTOCOL *StdErr;
  VOID *ArgInfo;
  BOOLEAN EchoOn;
};
