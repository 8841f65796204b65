// The "IO" tab: 256 I/O ports from a typed base, one byte each.
#include "gui/MainWindow.h"
#include "tools/io/IoTool.h"
#include "uefi/Hw.h"

namespace {

lv_obj_t *mIoPortField = nullptr;
RegisterGrid mIoSpaceGrid;

struct IoSpaceContext {
  UINT32 Base;
};
IoSpaceContext mIoSpace;

// Ports are 16 bits: base + offset wraps from 0xFFFF to 0x0000.
BOOLEAN IoSpaceRead(VOID *Context, RegisterPass Pass, UINT32 Offset, UINT8 *Value) {
  (VOID) Pass;
  *Value = IoRead8(UINT16(static_cast<IoSpaceContext *>(Context)->Base + Offset));
  return TRUE;
}

BOOLEAN IoSpaceWrite(VOID *Context, UINT32 Offset, UINT8 Value) {
  IoWrite8(UINT16(static_cast<IoSpaceContext *>(Context)->Base + Offset), Value);
  return TRUE;
}

const RegisterSource mIoSpaceSource = {nullptr, IoSpaceRead, IoSpaceWrite, REGISTER_GRID_LAST_PAGE, nullptr, TRUE};

void on_io_space_page(lv_event_t *Event);
void on_io_space_cell_ready(lv_event_t *Event);

VOID io_space_grid_build(UINT32 Base) {
  mIoSpace.Base = Base;
  mIoSpaceGrid.PageHandler = on_io_space_page;
  mIoSpaceGrid.CellHandler = on_io_space_cell_ready;
  register_grid_build(&mIoSpaceGrid, Base != 0 ? &mIoSpaceSource : nullptr, &mIoSpace);
}

VOID io_space_grid_refresh(UINT16 Base) {
  mIoSpace.Base = Base;
  register_grid_refresh(&mIoSpaceGrid, &mIoSpaceSource, &mIoSpace);
}

void on_io_space_go(lv_event_t *Event) {
  (VOID) Event;
  io_space_grid_build(io_field_value(mIoPortField));
}

void on_io_space_page(lv_event_t *Event) {
  if (lv_event_get_code(Event) != LV_EVENT_VALUE_CHANGED) return;
  UINT16 Base = UINT16(io_field_value(mIoPortField));
  if (register_grid_page_step(&mIoSpaceGrid, Event, mIoSpaceSource.LastPage, mIoSpaceSource.LimitText) !=
      REGISTER_PAGE_MOVED)
    return;
  io_space_grid_refresh(Base);
}

void on_io_space_cell_ready(lv_event_t *Event) {
  lv_obj_t *Cell = static_cast<lv_obj_t *>(lv_event_get_target(Event));
  if (io_field_empty(mIoPortField)) {
    ShowMessageBox("Warning", "Please Input IO Address !");
    return;
  }
  mIoSpace.Base = io_field_value(mIoPortField);
  LV_LOG_USER("write_addr: %x", unsigned(mIoSpace.Base));
  register_grid_write_cell(&mIoSpaceGrid, &mIoSpaceSource, &mIoSpace, Cell);
}

}  // namespace

VOID io_space_view_create(lv_obj_t *TabView) {
  (VOID) TabView;
  lv_obj_t *Tab = io_tool_add_tab(IO_TOOL_IO_SPACE, "IO");
  if (Tab == nullptr) return;
  lv_obj_t *Container = lv_obj_create(Tab);
  if (Container == nullptr) return;
  lv_obj_set_size(Container, lv_pct(100), lv_pct(100));
  lv_obj_set_style_pad_all(Container, 0, 0);
  lv_obj_set_style_border_width(Container, 0, 0);
  lv_obj_set_style_radius(Container, 0, 0);

  mIoPortField = io_tool_hex_field(Container, 16, "0123456789ABCDEF");
  if (mIoPortField == nullptr) return;
  lv_obj_set_width(mIoPortField, lv_pct(40));
  lv_obj_align(mIoPortField, LV_ALIGN_TOP_LEFT, 5, 20);
  lv_obj_set_style_border_width(mIoPortField, 1, 0);
  lv_obj_t *Caption = lv_label_create(Container);
  lv_label_set_text(Caption, "IO Address (0x):");
  lv_obj_align_to(Caption, mIoPortField, LV_ALIGN_OUT_TOP_LEFT, 0, 0);

  lv_obj_t *Go = lv_button_create(Container);
  if (Go != nullptr) {
    lv_obj_set_size(Go, 40, 30);
    lv_obj_align_to(Go, mIoPortField, LV_ALIGN_OUT_RIGHT_MID, 40, 0);
    lv_obj_t *GoLabel = lv_label_create(Go);
    lv_label_set_text(GoLabel, "Go");
    lv_obj_center(GoLabel);
    lv_obj_add_event_cb(Go, on_io_space_go, LV_EVENT_CLICKED, nullptr);
  }

  lv_obj_t *GridContainer = lv_obj_create(Container);
  if (GridContainer == nullptr) return;
  lv_obj_set_scrollbar_mode(GridContainer, LV_SCROLLBAR_MODE_OFF);
  lv_obj_align_to(GridContainer, mIoPortField, LV_ALIGN_OUT_BOTTOM_LEFT, 1, 1);
  lv_obj_set_style_pad_all(GridContainer, 0, 0);
  lv_obj_set_style_border_width(GridContainer, 1, 0);
  lv_obj_set_style_radius(GridContainer, 0, 0);
  lv_obj_update_layout(Container);
  lv_obj_set_size(GridContainer, 540, 510);

  mIoSpaceGrid.Container = GridContainer;
  io_space_grid_build(0);
}

VOID io_space_auto_refresh() {
  if (mIoPortField == nullptr) return;
  io_space_grid_refresh(UINT16(io_field_value(mIoPortField)));
}

VOID io_space_forget() {
  mIoPortField = nullptr;
  register_grid_forget(&mIoSpaceGrid);
}
