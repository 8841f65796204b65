// The tool registry and the "Toolset" window.
#pragma once

#include "gui/ToolWindow.h"
#include "lvgl/lvgl.h"
#include "uefi/Library.h"

#define TOOL_ENTRY_SIGNATURE SIGNATURE_32('t', 'h', 'c', 'e')
#define TOOL_NAME_SIZE 48

struct ToolEntry {
  UINT64 Signature;
  TOOL_OPEN Callback;
  CHAR8 Name[TOOL_NAME_SIZE];
  INT32 Category;
  LIST_ENTRY Link;
};

extern LIST_ENTRY mToolList;
// The image the close button ends; the entry point stores it before the shell starts.
extern EFI_HANDLE mImageHandle;

EFI_STATUS RegisterTool(TOOL_OPEN Callback, CONST CHAR8 *Name, INT32 Category);
// Frees every entry; the list is empty again.
VOID ClearTools();
VOID BuildMainWindow();
// Gives back what the main window keeps beyond LVGL's objects: its styles and the tool list.
VOID FreeMainWindow();
