// What a tool of the graphical shell gets from it: its place in the main window, its window,
// the keyboard while the window is open, and the message box.
#pragma once

#include "lvgl/lvgl.h"
#include "uefi/Library.h"

#define TOOL_CATEGORY_FACTORY 1
#define TOOL_CATEGORY_DEBUG 2
#define TOOL_CATEGORY_DIAGNOSTIC 3

// A tool's open function: builds its window over the main window; EFI_OUT_OF_RESOURCES when the
// window could not be made. The shell does not look at the status.
typedef EFI_STATUS (*TOOL_OPEN)(lv_obj_t *Button);

struct ToolRegistration {
  TOOL_OPEN Open;
  CONST CHAR8 *Name;  // the button's label
  INT32 Category;
};

// The tools of the "Toolset" window in the order of their buttons; tools/ fills it.
extern CONST ToolRegistration mToolTable[];
extern CONST UINTN mToolTableCount;

// A modal box with Title, Text and a close button, over everything; the caller may close it
// with lv_msgbox_close.
lv_obj_t *ShowMessageBox(const char *Title, const char *Text);

// A window on the active screen, SizePercent x SizePercent of it, centred, with a 40-pixel
// header, Title and a close button calling OnClose. OnDelete, when given, is in place before the
// window is trusted: a window that cannot take it is deleted again and null returned, as when
// the window itself could not be made.
lv_obj_t *CreateToolWindow(const char *Title, int32_t SizePercent, lv_event_cb_t OnDelete, lv_event_cb_t OnClose);

// A tool's own window, made as CreateToolWindow makes one, with a group of its own that every
// keypad reports to while the window is open (*Group). When the window goes, however it goes,
// OnDelete runs first, then the keypads go back to the group they had and the group is deleted.
// When any of it cannot be made nothing is left behind, the keypads stay where they were, a
// message box says that Name could not open, and null is returned.
lv_obj_t *OpenToolWindow(const char *Name, const char *Title, int32_t SizePercent, lv_event_cb_t OnDelete,
                         lv_event_cb_t OnClose, lv_group_t **Group);

// The rounded, shadowed frame of a tool's main window.
VOID StyleToolWindowFrame(lv_obj_t *Window);
// A table's LV_EVENT_DRAW_TASK_ADDED: a blue, centred header row, every other row grey, and
// Align for the labels of the first Columns columns below the header.
VOID StyleStripedTableCell(lv_event_t *Event, UINT32 Columns, lv_text_align_t Align);
