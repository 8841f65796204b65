// The tool registry, the "Toolset" window and the message box every tool uses.
#pragma once

#include "lvgl/lvgl.h"
#include "uefi/Library.h"

#define TOOL_ENTRY_SIGNATURE SIGNATURE_32('t', 'h', 'c', 'e')
#define TOOL_NAME_SIZE 48

#define TOOL_CATEGORY_FACTORY 1
#define TOOL_CATEGORY_DEBUG 2
#define TOOL_CATEGORY_DIAGNOSTIC 3

typedef EFI_STATUS (*TOOL_OPEN)(lv_obj_t *Button);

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
lv_obj_t *ShowMessageBox(const char *Title, const char *Text);

// Every keypad reports to Group from now on (null: to none).
VOID SetKeypadGroup(lv_group_t *Group);
// A tool window on the active screen, WidthPercent x WidthPercent of it, with a 40-pixel header,
// Title and a close button calling OnClose (its user data is the window). OnDelete, when given,
// is in place before the window is trusted: a window that cannot take it is deleted again and
// null returned, as when the window itself could not be made.
lv_obj_t *CreateToolWindow(const char *Title, int32_t WidthPercent, lv_event_cb_t OnDelete, lv_event_cb_t OnClose);
// The rounded, shadowed frame of a tool's main window.
VOID StyleToolWindowFrame(lv_obj_t *Window);
// A table's LV_EVENT_DRAW_TASK_ADDED: a blue, centred header row, every other row grey, and
// Align for the labels of the first Columns columns below the header.
VOID StyleStripedTableCell(lv_event_t *Event, UINT32 Columns, lv_text_align_t Align);
