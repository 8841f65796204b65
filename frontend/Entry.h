// Varnolt's entry point, start-up state and command-line dispatch.
#pragma once

#include "uefi/Library.h"

#define VARNOLT_VERSION_MAJOR 1
#define VARNOLT_VERSION_MINOR 1


// A handler returns a status that is not an error when it takes the command; the command's own
// outcome goes to mCommandStatus, which the program returns to the shell (%lasterror%).
typedef EFI_STATUS (*COMMAND_HANDLER)(UINTN Argc, CHAR16 **Argv);
extern EFI_STATUS mCommandStatus;
extern CONST COMMAND_HANDLER CommandHandlers[];

extern "C" EFI_STATUS EFIAPI ApplicationEntry(EFI_HANDLE ImageHandle, EFI_SYSTEM_TABLE *SystemTable);
VOID LibrarySetup(EFI_HANDLE ImageHandle, EFI_SYSTEM_TABLE *SystemTable);
EFI_STATUS DispatchCommandLine(UINTN Argc, CHAR16 **Argv);
VOID PrintUsage();
INTN CompareNoCase(CONST CHAR16 *First, CONST CHAR16 *Second);

// Prints a text of any length in pieces that end at line ends, so no line is cut by the
// print buffer.
VOID PrintLongText(CONST CHAR16 *Text);
