// The "MMIO" tab: 256 bytes of physical memory from a typed address.
#include "gui/MainWindow.h"
#include "tools/io/IoTool.h"
#include "uefi/Hw.h"

namespace {

lv_obj_t *mMmioAddressField = nullptr;
RegisterGrid mMmioGrid;

struct MmioContext {
  UINT32 Address;
};
MmioContext mMmio;

BOOLEAN MmioRead(VOID *Context, RegisterPass Pass, UINT32 Offset, UINT8 *Value) {
  (VOID) Pass;
  *Value = MmioRead8(UINTN(static_cast<MmioContext *>(Context)->Address) + Offset);
  return TRUE;
}

BOOLEAN MmioWrite(VOID *Context, UINT32 Offset, UINT8 Value) {
  MmioWrite8(UINTN(static_cast<MmioContext *>(Context)->Address) + Offset, Value);
  return TRUE;
}

const RegisterSource mMmioSource = {nullptr, MmioRead, MmioWrite, REGISTER_GRID_LAST_PAGE, nullptr, TRUE};

void on_mmio_page(lv_event_t *Event);
void on_mmio_cell_ready(lv_event_t *Event);

VOID mmio_grid_build(BOOLEAN WithSource) {
  mMmioGrid.PageHandler = on_mmio_page;
  mMmioGrid.CellHandler = on_mmio_cell_ready;
  register_grid_build(&mMmioGrid, WithSource ? &mMmioSource : nullptr, &mMmio);
}

VOID mmio_grid_refresh(UINT32 Address) {
  mMmio.Address = Address;
  register_grid_refresh(&mMmioGrid, &mMmioSource, &mMmio);
}

void on_mmio_go(lv_event_t *Event) {
  (VOID) Event;
  mMmio.Address = io_field_value(mMmioAddressField);
  mmio_grid_build(mMmio.Address != 0);
}

void on_mmio_page(lv_event_t *Event) {
  if (lv_event_get_code(Event) != LV_EVENT_VALUE_CHANGED) return;
  UINT32 Address = io_field_value(mMmioAddressField);
  if (register_grid_page_step(&mMmioGrid, Event, mMmioSource.LastPage, mMmioSource.LimitText) != REGISTER_PAGE_MOVED) return;
  mmio_grid_refresh(Address);
}

void on_mmio_cell_ready(lv_event_t *Event) {
  lv_obj_t *Cell = static_cast<lv_obj_t *>(lv_event_get_target(Event));
  UINT32 Number = register_grid_cell_number(&mMmioGrid, Cell);
  if (io_field_empty(mMmioAddressField)) {
    ShowMessageBox("Warning", "Please Input Mmio Address !");
    return;
  }
  mMmio.Address = io_field_value(mMmioAddressField);
  LV_LOG_USER("mmio_write_addr: %x reg_offset %x", unsigned(mMmio.Address), unsigned(Number));
  LV_LOG_USER("txt : %s", lv_textarea_get_text(Cell));
  register_grid_write_cell(&mMmioGrid, &mMmioSource, &mMmio, Cell);
}

}  // namespace

VOID mmio_view_create(lv_obj_t *TabView) {
  (VOID) TabView;
  lv_obj_t *Tab = io_tool_add_tab(IO_TOOL_MMIO, "MMIO");
  if (Tab == nullptr) return;
  lv_obj_t *Container = lv_obj_create(Tab);
  if (Container == nullptr) return;
  lv_obj_set_size(Container, lv_pct(100), lv_pct(100));
  lv_obj_set_style_pad_all(Container, 0, 0);
  lv_obj_set_style_border_width(Container, 0, 0);
  lv_obj_set_style_radius(Container, 0, 0);

  mMmioAddressField = io_tool_hex_field(Container, 16, "0123456789ABCDEF");
  if (mMmioAddressField == nullptr) return;
  lv_obj_set_width(mMmioAddressField, 240);
  lv_obj_align(mMmioAddressField, LV_ALIGN_TOP_LEFT, 5, 20);
  lv_obj_set_style_border_width(mMmioAddressField, 1, 0);

  lv_obj_t *Caption = lv_label_create(Container);
  lv_label_set_text(Caption, "MMIO Address: (0x)");
  lv_obj_align_to(Caption, mMmioAddressField, LV_ALIGN_OUT_TOP_LEFT, 0, 0);

  lv_obj_t *Go = lv_button_create(Container);
  if (Go != nullptr) {
    lv_obj_set_size(Go, 40, 30);
    lv_obj_align_to(Go, mMmioAddressField, LV_ALIGN_OUT_RIGHT_MID, 5, 0);
    lv_obj_t *GoLabel = lv_label_create(Go);
    lv_label_set_text(GoLabel, "Go");
    lv_obj_center(GoLabel);
    lv_obj_add_event_cb(Go, on_mmio_go, LV_EVENT_CLICKED, nullptr);
  }

  lv_obj_t *GridContainer = lv_obj_create(Container);
  if (GridContainer == nullptr) return;
  lv_obj_set_scrollbar_mode(GridContainer, LV_SCROLLBAR_MODE_OFF);
  lv_obj_align_to(GridContainer, mMmioAddressField, LV_ALIGN_OUT_BOTTOM_LEFT, 1, 1);
  lv_obj_set_style_pad_all(GridContainer, 0, 0);
  lv_obj_set_style_border_width(GridContainer, 1, 0);
  lv_obj_set_style_radius(GridContainer, 0, 0);
  lv_obj_update_layout(Container);
  lv_obj_set_size(GridContainer, 540, 510);

  mMmioGrid.Container = GridContainer;
  mmio_grid_build(FALSE);
}

VOID mmio_auto_refresh() {
  if (mMmioAddressField == nullptr) return;
  mmio_grid_refresh(io_field_value(mMmioAddressField));
}

VOID mmio_forget() {
  mMmioAddressField = nullptr;
  register_grid_forget(&mMmioGrid);
}
