// The "SUPER IO" tab: the configuration registers of a Super I/O chip behind its index/data
// ports, reached after the chip's entry key.
#include "gui/MainWindow.h"
#include "tools/io/IoTool.h"
#include "tools/io/SuperIoKey.h"
#include "uefi/Hw.h"

namespace {

lv_obj_t *mSioIndexField = nullptr;
lv_obj_t *mSioDataField = nullptr;
lv_obj_t *mSioKeyField = nullptr;
lv_obj_t *mSioLdnDropdown = nullptr;
RegisterGrid mSuperIoGrid;

struct SuperIoContext {
  UINT16 IndexPort;
  UINT16 DataPort;
  UINT8 Key[SUPER_IO_KEY_SIZE];
};
SuperIoContext mSuperIo;
UINT8 mGridKey[SUPER_IO_KEY_SIZE];

VOID SendKey(const SuperIoContext *Chip, const UINT8 *Key) {
  for (UINTN Index = 0; Index < SUPER_IO_KEY_SIZE && Key[Index] != 0xFF; Index++) IoWrite8(Chip->IndexPort, Key[Index]);
}

VOID SuperIoBeginPass(VOID *Context, RegisterPass Pass) {
  SuperIoContext *Chip = static_cast<SuperIoContext *>(Context);
  if (Pass == REGISTER_PASS_REFRESH) SendKey(Chip, Chip->Key);
}

// Index 0xAA written to the index port is the exit command of Nuvoton/Winbond, SMSC and
// Fintek chips: a refresh, which sends the key only once, enters again after it.
#define SUPER_IO_EXIT_INDEX 0xAA

// The chip's index register is one byte wide.
BOOLEAN SuperIoRead(VOID *Context, RegisterPass Pass, UINT32 Offset, UINT8 *Value) {
  SuperIoContext *Chip = static_cast<SuperIoContext *>(Context);
  if (Pass == REGISTER_PASS_BUILD) SendKey(Chip, Chip->Key);
  IoWrite8(Chip->IndexPort, UINT8(Offset));
  *Value = IoRead8(Chip->DataPort);
  if (Pass == REGISTER_PASS_REFRESH && UINT8(Offset) == SUPER_IO_EXIT_INDEX) SendKey(Chip, Chip->Key);
  return TRUE;
}

BOOLEAN SuperIoWrite(VOID *Context, UINT32 Offset, UINT8 Value) {
  SuperIoContext *Chip = static_cast<SuperIoContext *>(Context);
  SendKey(Chip, mGridKey);
  IoWrite8(Chip->IndexPort, UINT8(Offset));
  IoWrite8(Chip->DataPort, Value);
  return TRUE;
}

const RegisterSource mSuperIoSource = {
    SuperIoBeginPass, SuperIoRead, SuperIoWrite, 0,
    "The index port takes one byte: Super IO shows registers 00 to FF only !", TRUE};

void on_super_io_page(lv_event_t *Event);
void on_super_io_cell_ready(lv_event_t *Event);

VOID ReadFields() {
  mSuperIo.IndexPort = UINT16(io_field_value(mSioIndexField));
  mSuperIo.DataPort = UINT16(io_field_value(mSioDataField));
  hex_to_key_bytes(mSioKeyField != nullptr ? lv_textarea_get_text(mSioKeyField) : "", mSuperIo.Key);
}

VOID super_io_grid_build() {
  mSuperIoGrid.PageHandler = on_super_io_page;
  mSuperIoGrid.CellHandler = on_super_io_cell_ready;
  BOOLEAN WithSource = mSuperIo.IndexPort != 0 && mSuperIo.DataPort != 0;
  register_grid_build(&mSuperIoGrid, WithSource ? &mSuperIoSource : nullptr, &mSuperIo);
  CopyMem(mGridKey, mSuperIo.Key, sizeof(mGridKey));
}

VOID super_io_grid_refresh() { register_grid_refresh(&mSuperIoGrid, &mSuperIoSource, &mSuperIo); }

BOOLEAN AnyFieldEmpty() {
  return io_field_empty(mSioIndexField) || io_field_empty(mSioDataField) || io_field_empty(mSioKeyField);
}

void on_super_io_go(lv_event_t *Event) {
  (VOID) Event;
  ReadFields();
  super_io_grid_build();
}

void on_super_io_page(lv_event_t *Event) {
  if (lv_event_get_code(Event) != LV_EVENT_VALUE_CHANGED) return;
  if (AnyFieldEmpty()) {
    ShowMessageBox("Warning", "Please Input Super IO Addr !!");
    return;
  }
  ReadFields();
  if (register_grid_page_step(&mSuperIoGrid, Event, mSuperIoSource.LastPage, mSuperIoSource.LimitText) !=
      REGISTER_PAGE_MOVED)
    return;
  super_io_grid_refresh();
}

// A port of 0 means the chip is not named yet: like "Go", nothing is touched then.
void on_super_io_ldn_select(lv_event_t *Event) {
  (VOID) Event;
  ReadFields();
  if (mSuperIo.IndexPort == 0 || mSuperIo.DataPort == 0) return;
  SendKey(&mSuperIo, mSuperIo.Key);
  IoWrite8(mSuperIo.IndexPort, 0x07);
  IoWrite8(mSuperIo.DataPort, UINT8(lv_dropdown_get_selected(mSioLdnDropdown)));
  super_io_grid_refresh();
}

void on_super_io_cell_ready(lv_event_t *Event) {
  lv_obj_t *Cell = static_cast<lv_obj_t *>(lv_event_get_target(Event));
  if (io_field_empty(mSioIndexField) || io_field_empty(mSioDataField)) return;
  mSuperIo.IndexPort = UINT16(io_field_value(mSioIndexField));
  mSuperIo.DataPort = UINT16(io_field_value(mSioDataField));
  register_grid_write_cell(&mSuperIoGrid, &mSuperIoSource, &mSuperIo, Cell);
}

lv_obj_t *AddLabelRightOf(lv_obj_t *Parent, lv_obj_t *Base, const char *Text) {
  lv_obj_t *Label = lv_label_create(Parent);
  lv_label_set_text(Label, Text);
  lv_obj_align_to(Label, Base, LV_ALIGN_OUT_RIGHT_MID, 5, 0);
  return Label;
}

lv_obj_t *AddField(lv_obj_t *Parent, lv_obj_t *Label, int32_t Width, uint32_t MaxLength, const char *Accepted) {
  lv_obj_t *Field = io_tool_hex_field(Parent, MaxLength, Accepted);
  lv_obj_set_width(Field, Width);
  lv_obj_align_to(Field, Label, LV_ALIGN_OUT_RIGHT_MID, 5, 0);
  lv_obj_set_style_border_width(Field, 1, 0);
  return Field;
}

}  // namespace

VOID hex_to_key_bytes(const char *Text, UINT8 *Key) {
  SetMem(Key, SUPER_IO_KEY_SIZE, 0xFF);
  if (Text == nullptr) return;
  UINTN Count = 0;
  const char *Cursor = Text;
  // Groups in typed order: the first group typed is the first byte sent.
  while (*Cursor != '\0' && Count < SUPER_IO_KEY_SIZE - 1) {
    while (*Cursor == ' ') Cursor++;
    if (*Cursor == '\0') break;
    char Group[3] = {0, 0, 0};
    while (*Cursor != '\0' && *Cursor != ' ') {
      if (is_hex_char(*Cursor)) {
        Group[0] = Group[1];
        Group[1] = *Cursor;
      }
      Cursor++;
    }
    const char *Digits = Group[0] != 0 ? Group : Group + 1;
    if (*Digits == 0) continue;
    Key[Count++] = UINT8(hex_to_uint32(Digits));
  }
}

VOID super_io_view_create(lv_obj_t *TabView) {
  (VOID) TabView;
  lv_obj_t *Tab = io_tool_add_tab(IO_TOOL_SUPER_IO, "SUPER IO");
  if (Tab == nullptr) return;
  lv_obj_t *Container = lv_obj_create(Tab);
  if (Container == nullptr) return;
  lv_obj_set_size(Container, lv_pct(100), lv_pct(100));
  lv_obj_set_style_pad_all(Container, 0, 0);
  lv_obj_set_style_radius(Container, 0, 0);

  lv_obj_t *IndexLabel = lv_label_create(Container);
  lv_label_set_text(IndexLabel, "Index (0x):");
  lv_obj_align(IndexLabel, LV_ALIGN_TOP_LEFT, 5, 20);
  mSioIndexField = AddField(Container, IndexLabel, 60, 4, "0123456789ABCDEF");
  lv_obj_t *DataLabel = AddLabelRightOf(Container, mSioIndexField, "Data (0x):");
  mSioDataField = AddField(Container, DataLabel, 60, 4, "0123456789ABCDEF");
  lv_obj_t *KeyLabel = AddLabelRightOf(Container, mSioDataField, "Key (0x):");
  mSioKeyField = AddField(Container, KeyLabel, 120, 12, " 0123456789ABCDEF");

  mSioLdnDropdown = lv_dropdown_create(Container);
  if (mSioLdnDropdown != nullptr) {
    lv_obj_set_size(mSioLdnDropdown, 200, LV_SIZE_CONTENT);
    lv_dropdown_clear_options(mSioLdnDropdown);
    char Option[100];
    for (uint32_t Ldn = 0; Ldn < 32; Ldn++) {
      lv_snprintf(Option, sizeof(Option), "Logic Device %02x", unsigned(Ldn));
      lv_dropdown_add_option(mSioLdnDropdown, Option, Ldn);
    }
    lv_obj_add_event_cb(mSioLdnDropdown, on_super_io_ldn_select, LV_EVENT_VALUE_CHANGED, nullptr);
    lv_obj_align_to(mSioLdnDropdown, mSioKeyField, LV_ALIGN_OUT_RIGHT_MID, 5, 0);
    lv_obj_set_style_radius(mSioLdnDropdown, 0, 0);
    lv_obj_set_style_radius(lv_dropdown_get_list(mSioLdnDropdown), 0, 0);
  }

  lv_obj_t *Go = lv_button_create(Container);
  if (Go != nullptr) {
    lv_obj_set_size(Go, 40, 30);
    lv_obj_align_to(Go, mSioLdnDropdown, LV_ALIGN_OUT_RIGHT_MID, 5, 0);
    lv_obj_t *GoLabel = lv_label_create(Go);
    lv_label_set_text(GoLabel, "Go");
    lv_obj_center(GoLabel);
    lv_obj_add_event_cb(Go, on_super_io_go, LV_EVENT_CLICKED, nullptr);
  }

  lv_obj_t *GridContainer = lv_obj_create(Container);
  if (GridContainer == nullptr) return;
  lv_obj_set_scrollbar_mode(GridContainer, LV_SCROLLBAR_MODE_OFF);
  lv_obj_align_to(GridContainer, IndexLabel, LV_ALIGN_OUT_BOTTOM_LEFT, 0, 15);
  lv_obj_set_style_pad_all(GridContainer, 0, 0);
  lv_obj_set_style_border_width(GridContainer, 1, 0);
  lv_obj_set_style_radius(GridContainer, 0, 0);
  lv_obj_update_layout(Container);
  lv_obj_set_size(GridContainer, 540, 510);

  mSuperIoGrid.Container = GridContainer;
  mSuperIo.IndexPort = 0;
  mSuperIo.DataPort = 0;
  SetMem(mSuperIo.Key, sizeof(mSuperIo.Key), 0xFF);
  super_io_grid_build();
}

VOID super_io_auto_refresh() {
  if (mSioIndexField == nullptr || mSioDataField == nullptr || mSioKeyField == nullptr || AnyFieldEmpty()) return;
  ReadFields();
  super_io_grid_refresh();
}

VOID super_io_forget() {
  mSioIndexField = nullptr;
  mSioDataField = nullptr;
  mSioKeyField = nullptr;
  mSioLdnDropdown = nullptr;
  register_grid_forget(&mSuperIoGrid);
}
