// The "IO" window: the "System" list of register tools, their tabs and the auto refresh.
#pragma once

#include "lvgl/lvgl.h"
#include "tools/io/IoInput.h"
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

// The steps every view builder starts with: the tab, its close button and select handler.
// Returns the tab page (null when it could not be made).
lv_obj_t *io_tool_add_tab(IoToolKind Kind, const char *TabText);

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
