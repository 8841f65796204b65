#include "ShellLib.h"
#include "uefi/protocol/ShellInterface.h"

namespace {
EFI_SHELL_PROTOCOL *mShell = nullptr;
}

EFI_STATUS ShellInitialize() {
  mShell = nullptr;
  EFI_STATUS Status = gBS->OpenProtocol(gImageHandle, &gEfiShellProtocolGuid, reinterpret_cast<VOID **>(&mShell),
                                        gImageHandle, nullptr, EFI_OPEN_PROTOCOL_GET_PROTOCOL);
  if (EFI_ERROR(Status) || mShell == nullptr) {
    Status = gBS->LocateProtocol(&gEfiShellProtocolGuid, nullptr, reinterpret_cast<VOID **>(&mShell));
  }
  if (EFI_ERROR(Status) || mShell == nullptr) {
    mShell = nullptr;
    return EFI_NOT_FOUND;
  }
  return EFI_SUCCESS;
}

EFI_STATUS ShellOpenFileByName(CONST CHAR16 *FileName, SHELL_FILE_HANDLE *FileHandle, UINT64 OpenMode,
                               UINT64 Attributes) {
  (VOID) Attributes;
  if (FileName == nullptr || FileHandle == nullptr) return EFI_INVALID_PARAMETER;
  if (mShell == nullptr) return EFI_UNSUPPORTED;
  return mShell->OpenFileByName(FileName, FileHandle, OpenMode);
}

EFI_FILE_INFO *ShellGetFileInfo(SHELL_FILE_HANDLE FileHandle) {
  if (mShell == nullptr || FileHandle == nullptr) return nullptr;
  return mShell->GetFileInfo(FileHandle);
}

EFI_STATUS ShellReadFile(SHELL_FILE_HANDLE FileHandle, UINTN *ReadSize, VOID *Buffer) {
  if (mShell == nullptr) return EFI_UNSUPPORTED;
  return mShell->ReadFile(FileHandle, ReadSize, Buffer);
}

EFI_STATUS ShellCloseFile(SHELL_FILE_HANDLE *FileHandle) {
  if (mShell == nullptr || FileHandle == nullptr || *FileHandle == nullptr) return EFI_INVALID_PARAMETER;
  EFI_STATUS Status = mShell->CloseFile(*FileHandle);
  *FileHandle = nullptr;
  return Status;
}

extern "C" EFI_STATUS EFIAPI ShellCEntry(EFI_HANDLE ImageHandle, EFI_SYSTEM_TABLE *SystemTable) {
  InitializeUefiGlobals(ImageHandle, SystemTable);
  ShellInitialize();

  EFI_SHELL_PARAMETERS_PROTOCOL *Parameters = nullptr;
  EFI_STATUS Status = gBS->OpenProtocol(ImageHandle, &gEfiShellParametersProtocolGuid,
                                        reinterpret_cast<VOID **>(&Parameters), ImageHandle, nullptr,
                                        EFI_OPEN_PROTOCOL_GET_PROTOCOL);
  if (!EFI_ERROR(Status) && Parameters != nullptr) return ShellAppMain(Parameters->Argc, Parameters->Argv);

  EFI_SHELL_INTERFACE *Interface = nullptr;
  Status = gBS->OpenProtocol(ImageHandle, &gEfiShellInterfaceGuid, reinterpret_cast<VOID **>(&Interface), ImageHandle,
                             nullptr, EFI_OPEN_PROTOCOL_GET_PROTOCOL);
  if (!EFI_ERROR(Status) && Interface != nullptr) return ShellAppMain(Interface->Argc, Interface->Argv);

  Print(u"This program must be started from the UEFI shell.\n");
  return EFI_UNSUPPORTED;
}
