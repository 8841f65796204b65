// The "INDEX IO" tab: registers behind an index/data pair of I/O ports.
#include "gui/ToolWindow.h"
#include "tools/io/IoTool.h"
#include "uefi/Hw.h"

namespace {

lv_obj_t *mIndexField = nullptr;
lv_obj_t *mDataField = nullptr;
RegisterGrid mIndexIoGrid;

struct IndexIoContext {
  UINT16 IndexPort;
  UINT16 DataPort;
};
IndexIoContext mIndexIo;

// The index register takes one byte: a wider write would also reach the data port beside it.
BOOLEAN IndexIoRead(VOID *Context, RegisterPass Pass, UINT32 Offset, UINT8 *Value) {
  (VOID) Pass;
  IndexIoContext *Ports = static_cast<IndexIoContext *>(Context);
  IoWrite8(Ports->IndexPort, UINT8(Offset));
  *Value = IoRead8(Ports->DataPort);
  return TRUE;
}

CONST CHAR8 *IndexIoWrite(VOID *Context, UINT32 Offset, UINT8 Value) {
  IndexIoContext *Ports = static_cast<IndexIoContext *>(Context);
  if (Offset > 0xFF) return "The index port takes one byte: nothing was written.";
  IoWrite8(Ports->IndexPort, UINT8(Offset));
  IoWrite8(Ports->DataPort, Value);
  return nullptr;
}

const RegisterSource mIndexIoSource = {
    nullptr, IndexIoRead, IndexIoWrite, 0,
    "The index port takes one byte: Index I/O shows registers 00 to FF only !", TRUE};

void on_index_io_page(lv_event_t *Event);
void on_index_io_cell_ready(lv_event_t *Event);

BOOLEAN FieldsEmpty() { return io_field_empty(mIndexField) || io_field_empty(mDataField); }

VOID index_io_grid_build(BOOLEAN WithSource) {
  mIndexIoGrid.PageHandler = on_index_io_page;
  mIndexIoGrid.CellHandler = on_index_io_cell_ready;
  register_grid_build(&mIndexIoGrid, WithSource ? &mIndexIoSource : nullptr, &mIndexIo);
}

// The ports are taken at Go only; the grid keeps them until the next Go.
void on_index_io_go(lv_event_t *Event) {
  (VOID) Event;
  if (FieldsEmpty()) {
    ShowMessageBox("Warning", "Please Input Index IO Address !");
    return;
  }
  UINT64 Index = 0, Data = 0;
  if (!io_field_hex(mIndexField, 0xFFFF, &Index) || !io_field_hex(mDataField, 0xFFFF, &Data)) {
    ShowMessageBox("Warning", "The ports are too large: I/O ports run from 0 to FFFF. Nothing was read.");
    return;
  }
  mIndexIo.IndexPort = UINT16(Index);
  mIndexIo.DataPort = UINT16(Data);
  index_io_grid_build(mIndexIo.IndexPort != 0 && mIndexIo.DataPort != 0);
}

void on_index_io_page(lv_event_t *Event) {
  if (lv_event_get_code(Event) != LV_EVENT_VALUE_CHANGED) return;
  if (!register_grid_has_source(&mIndexIoGrid)) {
    ShowMessageBox("Warning", "Please Input Index IO Addr !");
    return;
  }
  if (register_grid_page_step(&mIndexIoGrid, Event) != REGISTER_PAGE_MOVED) return;
  register_grid_refresh(&mIndexIoGrid);
}

void on_index_io_cell_ready(lv_event_t *Event) {
  lv_obj_t *Cell = static_cast<lv_obj_t *>(lv_event_get_target(Event));
  register_grid_write_cell(&mIndexIoGrid, Cell, "Please Input Index IO Address !");
}

lv_obj_t *AddLabel(lv_obj_t *Parent, const char *Text) {
  lv_obj_t *Label = lv_label_create(Parent);
  lv_label_set_text(Label, Text);
  return Label;
}

}  // namespace

VOID index_io_view_create(lv_obj_t *TabView) {
  (VOID) TabView;
  lv_obj_t *Tab = io_tool_add_tab(IO_TOOL_INDEX_IO, "INDEX IO");
  if (Tab == nullptr) return;
  lv_obj_t *Container = lv_obj_create(Tab);
  if (Container == nullptr) return;
  lv_obj_set_size(Container, lv_pct(100), lv_pct(100));
  lv_obj_set_style_border_width(Container, 0, 0);
  lv_obj_set_style_radius(Container, 0, 0);

  lv_obj_t *IndexLabel = AddLabel(Container, "Index: (0x)");
  lv_obj_align(IndexLabel, LV_ALIGN_TOP_LEFT, 3, 10);
  mIndexField = io_tool_hex_field(Container, 4, "0123456789ABCDEF");
  lv_obj_set_width(mIndexField, 100);
  lv_obj_align_to(mIndexField, IndexLabel, LV_ALIGN_OUT_RIGHT_MID, 5, 0);
  lv_obj_t *DataLabel = AddLabel(Container, "Data: (0x)");
  lv_obj_align_to(DataLabel, mIndexField, LV_ALIGN_OUT_RIGHT_MID, 5, 0);
  mDataField = io_tool_hex_field(Container, 4, "0123456789ABCDEF");
  lv_obj_set_width(mDataField, 100);
  lv_obj_align_to(mDataField, DataLabel, LV_ALIGN_OUT_RIGHT_MID, 5, 0);

  lv_obj_t *Go = lv_button_create(Container);
  if (Go != nullptr) {
    lv_obj_set_size(Go, 40, 30);
    lv_obj_align_to(Go, mDataField, LV_ALIGN_OUT_RIGHT_MID, 5, 0);
    lv_obj_set_style_radius(Go, 4, 0);
    lv_obj_center(AddLabel(Go, "Go"));
    lv_obj_add_event_cb(Go, on_index_io_go, LV_EVENT_CLICKED, nullptr);
  }

  lv_obj_t *GridContainer = lv_obj_create(Container);
  if (GridContainer == nullptr) return;
  lv_obj_set_scrollbar_mode(GridContainer, LV_SCROLLBAR_MODE_OFF);
  lv_obj_align_to(GridContainer, IndexLabel, LV_ALIGN_OUT_BOTTOM_LEFT, 1, 20);
  lv_obj_set_style_pad_all(GridContainer, 0, 0);
  lv_obj_set_style_border_width(GridContainer, 1, 0);
  lv_obj_set_style_radius(GridContainer, 0, 0);
  lv_obj_update_layout(Container);
  lv_obj_set_size(GridContainer, 540, 510);

  mIndexIoGrid.Container = GridContainer;
  mIndexIo = {};
  index_io_grid_build(FALSE);
}

VOID index_io_auto_refresh() { register_grid_refresh(&mIndexIoGrid); }

VOID index_io_forget() {
  mIndexField = nullptr;
  mDataField = nullptr;
  register_grid_forget(&mIndexIoGrid);
}
