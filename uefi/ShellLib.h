// The shell-library subset: arguments and files through the UEFI shell protocol.
#pragma once

#include "Library.h"
#include "uefi/protocol/Shell.h"

// Finds the shell protocol; EFI_NOT_FOUND when the image runs outside a UEFI 2 shell.
EFI_STATUS ShellInitialize();

EFI_STATUS ShellOpenFileByName(CONST CHAR16 *FileName, SHELL_FILE_HANDLE *FileHandle, UINT64 OpenMode,
                               UINT64 Attributes);
// Pool copy of the file's information; the caller frees it. Null on failure.
EFI_FILE_INFO *ShellGetFileInfo(SHELL_FILE_HANDLE FileHandle);
EFI_STATUS ShellReadFile(SHELL_FILE_HANDLE FileHandle, UINTN *ReadSize, VOID *Buffer);
EFI_STATUS ShellCloseFile(SHELL_FILE_HANDLE *FileHandle);

// Entry for shell applications: fetches the arguments (shell parameters protocol, else the
// EFI 1.1 shell interface) and calls ShellAppMain.
extern "C" EFI_STATUS EFIAPI ShellCEntry(EFI_HANDLE ImageHandle, EFI_SYSTEM_TABLE *SystemTable);
EFI_STATUS ShellAppMain(UINTN Argc, CHAR16 **Argv);
