// The "IO" window: the "System" list of register tools, their tabs and the auto refresh.
#pragma once

#include "lvgl/lvgl.h"
#include "tools/io/RegisterGrid.h"
#include "uefi/Library.h"

enum IoToolKind {
  IO_TOOL_NONE = -1,
  IO_TOOL_PCI = 0,
  IO_TOOL_MMIO = 1,
  IO_TOOL_INDEX_IO = 2,
  IO_TOOL_IO_SPACE = 3,
  IO_TOOL_SUPER_IO = 4,
};
#define IO_TOOL_COUNT 5

extern lv_obj_t *mIoWindow;
extern lv_obj_t *mIoTabView;
extern lv_group_t *mIoGroup;
extern lv_obj_t *mIoMenuButtons[IO_TOOL_COUNT];
extern lv_obj_t *mIoViews[IO_TOOL_COUNT];
extern BOOLEAN mIoAutoRefresh;
extern IoToolKind mCurrentIoTool;
// The one auto-refresh timer, or null while the refresh is off.
extern lv_timer_t *mIoRefreshTimer;

// The main window's open function for "IO Tool".
EFI_STATUS io_tool_open(lv_obj_t *Button);
VOID io_tool_create_window();
VOID io_refresh_timer_cb(lv_timer_t *Timer);

BOOLEAN is_hex_char(char Char);
UINT32 hex_to_uint32(const char *Text);

// The steps every view builder starts with: the tab, its close button and select handler.
// Returns the tab page (null when it could not be made).
lv_obj_t *io_tool_add_tab(IoToolKind Kind, const char *TabText);
// A one-line hex input field of the tools; it joins mIoGroup.
lv_obj_t *io_tool_hex_field(lv_obj_t *Parent, uint32_t MaxLength, const char *Accepted);
// TRUE when Field is missing or holds no text.
BOOLEAN io_field_empty(lv_obj_t *Field);
// The value of a hex text when it holds only hex digits and its value is at most Max (an empty
// text is 0); FALSE otherwise, never a cut or wrapped value.
BOOLEAN io_hex_value(const char *Text, UINT64 Max, UINT64 *Value);
// io_hex_value of a field's text (a missing field reads as empty).
BOOLEAN io_field_hex(lv_obj_t *Field, UINT64 Max, UINT64 *Value);

// Each tool: its view builder, what the auto refresh does for it, and what it forgets when its
// tab goes (field and grid references, buffers).
VOID pci_view_create(lv_obj_t *TabView);
VOID pci_auto_refresh();
VOID pci_forget();
VOID mmio_view_create(lv_obj_t *TabView);
VOID mmio_auto_refresh();
VOID mmio_forget();
VOID index_io_view_create(lv_obj_t *TabView);
VOID index_io_auto_refresh();
VOID index_io_forget();
VOID io_space_view_create(lv_obj_t *TabView);
VOID io_space_auto_refresh();
VOID io_space_forget();
VOID super_io_view_create(lv_obj_t *TabView);
VOID super_io_auto_refresh();
VOID super_io_forget();
