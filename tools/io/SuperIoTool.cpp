// The "SUPER IO" tab: the configuration registers of a Super I/O chip behind its index/data
// ports, reached after the chip's entry key.
#include "gui/ToolWindow.h"
#include "tools/io/IoTool.h"
#include "tools/io/SuperIoKey.h"
#include "uefi/Hw.h"

namespace {

lv_obj_t *mSioIndexField = nullptr;
lv_obj_t *mSioDataField = nullptr;
lv_obj_t *mSioKeyField = nullptr;
lv_obj_t *mSioLdnDropdown = nullptr;
// The logical device the dropdown last sent to the chip; a choice that could not be sent
// goes back to it.
uint32_t mSioLdnShown = 0;
RegisterGrid mSuperIoGrid;

// The chip of the grid, taken at Go: ports and key. Every access of the grid, the logical
// device choice and the cell writes use it, whatever the fields say now.
struct SuperIoContext {
  UINT16 IndexPort;
  UINT16 DataPort;
  UINT8 Key[SUPER_IO_KEY_SIZE];
};
SuperIoContext mSuperIo;

#define SUPER_IO_MISSING_TEXT "Please Input Super IO Addr !!"

VOID SendKey(const SuperIoContext *Chip) {
  for (UINTN Index = 0; Index < SUPER_IO_KEY_SIZE && Chip->Key[Index] != 0xFF; Index++) IoWrite8(Chip->IndexPort, Chip->Key[Index]);
}

VOID SuperIoBeginPass(VOID *Context, RegisterPass Pass) {
  SuperIoContext *Chip = static_cast<SuperIoContext *>(Context);
  if (Pass == REGISTER_PASS_REFRESH) SendKey(Chip);
}

// Index 0xAA written to the index port is the exit command of Nuvoton/Winbond, SMSC and
// Fintek chips: a refresh, which sends the key only once, enters again after it.
#define SUPER_IO_EXIT_INDEX 0xAA

// The chip's index register is one byte wide.
BOOLEAN SuperIoRead(VOID *Context, RegisterPass Pass, UINT32 Offset, UINT8 *Value) {
  SuperIoContext *Chip = static_cast<SuperIoContext *>(Context);
  *Value = 0xFF;
  if (Offset > 0xFF) return FALSE;
  if (Pass == REGISTER_PASS_BUILD) SendKey(Chip);
  IoWrite8(Chip->IndexPort, UINT8(Offset));
  *Value = IoRead8(Chip->DataPort);
  if (Pass == REGISTER_PASS_REFRESH && UINT8(Offset) == SUPER_IO_EXIT_INDEX) SendKey(Chip);
  return TRUE;
}

CONST CHAR8 *SuperIoWrite(VOID *Context, UINT32 Offset, UINT8 Value) {
  SuperIoContext *Chip = static_cast<SuperIoContext *>(Context);
  if (Offset > 0xFF) return "The index port takes one byte: nothing was written.";
  SendKey(Chip);
  IoWrite8(Chip->IndexPort, UINT8(Offset));
  IoWrite8(Chip->DataPort, Value);
  return nullptr;
}

const RegisterSource mSuperIoSource = {
    SuperIoBeginPass, SuperIoRead, SuperIoWrite, 0,
    "The index port takes one byte: Super IO shows registers 00 to FF only !", TRUE};

void on_super_io_page(lv_event_t *Event);
void on_super_io_cell_ready(lv_event_t *Event);

VOID super_io_grid_build() {
  mSuperIoGrid.PageHandler = on_super_io_page;
  mSuperIoGrid.CellHandler = on_super_io_cell_ready;
  BOOLEAN WithSource = mSuperIo.IndexPort != 0 && mSuperIo.DataPort != 0;
  register_grid_build(&mSuperIoGrid, WithSource ? &mSuperIoSource : nullptr, &mSuperIo);
}

// The fields are judged whole before anything is sent: ports that do not fit, or a key that
// is not up to five bytes, are refused and the grid keeps its chip.
void on_super_io_go(lv_event_t *Event) {
  (VOID) Event;
  UINT64 Index = 0, Data = 0;
  if (!io_field_hex(mSioIndexField, 0xFFFF, &Index) || !io_field_hex(mSioDataField, 0xFFFF, &Data)) {
    ShowMessageBox("Warning", "The ports are too large: I/O ports run from 0 to FFFF. Nothing was sent.");
    return;
  }
  UINT8 Key[SUPER_IO_KEY_SIZE];
  if (!hex_to_key_bytes(mSioKeyField != nullptr ? lv_textarea_get_text(mSioKeyField) : "", Key)) {
    ShowMessageBox("Warning",
                   "The key is up to five bytes of one or two hex digits each, FF excluded, apart by blanks. "
                   "Nothing was sent.");
    return;
  }
  mSuperIo.IndexPort = UINT16(Index);
  mSuperIo.DataPort = UINT16(Data);
  CopyMem(mSuperIo.Key, Key, sizeof(Key));
  super_io_grid_build();
}

void on_super_io_page(lv_event_t *Event) {
  if (lv_event_get_code(Event) != LV_EVENT_VALUE_CHANGED) return;
  if (!register_grid_has_source(&mSuperIoGrid)) {
    ShowMessageBox("Warning", SUPER_IO_MISSING_TEXT);
    return;
  }
  if (register_grid_page_step(&mSuperIoGrid, Event) != REGISTER_PAGE_MOVED) return;
  register_grid_refresh(&mSuperIoGrid);
}

// The logical device goes to the grid's chip; without one (no Go with both ports yet) nothing
// is sent and the dropdown shows the device it showed.
void on_super_io_ldn_select(lv_event_t *Event) {
  (VOID) Event;
  if (mSioLdnDropdown == nullptr) return;
  if (!register_grid_has_source(&mSuperIoGrid)) {
    lv_dropdown_set_selected(mSioLdnDropdown, mSioLdnShown);
    ShowMessageBox("Warning", SUPER_IO_MISSING_TEXT);
    return;
  }
  mSioLdnShown = lv_dropdown_get_selected(mSioLdnDropdown);
  SendKey(&mSuperIo);
  IoWrite8(mSuperIo.IndexPort, 0x07);
  IoWrite8(mSuperIo.DataPort, UINT8(mSioLdnShown));
  register_grid_refresh_other_registers(&mSuperIoGrid);
}

void on_super_io_cell_ready(lv_event_t *Event) {
  lv_obj_t *Cell = static_cast<lv_obj_t *>(lv_event_get_target(Event));
  register_grid_write_cell(&mSuperIoGrid, Cell, SUPER_IO_MISSING_TEXT);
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

BOOLEAN hex_to_key_bytes(const char *Text, UINT8 *Key) {
  SetMem(Key, SUPER_IO_KEY_SIZE, 0xFF);
  if (Text == nullptr) return TRUE;
  UINTN Count = 0;
  // Groups in typed order: the first group typed is the first byte sent.
  for (const char *Cursor = Text; *Cursor != '\0';) {
    if (*Cursor == ' ') {
      Cursor++;
      continue;
    }
    UINT32 Value = 0;
    for (; *Cursor != '\0' && *Cursor != ' '; Cursor++) {
      if (!is_hex_char(*Cursor)) Value = 0x100;
      char Digit[2] = {*Cursor, 0};
      if (Value < 0x100) Value = Value * 16 + hex_to_uint32(Digit);
    }
    // 0xFF ends the sequence, so it cannot be a key byte; a sixth byte has no room.
    if (Value >= 0xFF || Count == SUPER_IO_KEY_SIZE - 1) {
      SetMem(Key, SUPER_IO_KEY_SIZE, 0xFF);
      return FALSE;
    }
    Key[Count++] = UINT8(Value);
  }
  return TRUE;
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
  mSioLdnShown = 0;
  super_io_grid_build();
}

VOID super_io_auto_refresh() { register_grid_refresh(&mSuperIoGrid); }

VOID super_io_forget() {
  mSioIndexField = nullptr;
  mSioDataField = nullptr;
  mSioKeyField = nullptr;
  mSioLdnDropdown = nullptr;
  register_grid_forget(&mSuperIoGrid);
}
