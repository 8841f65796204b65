#include "tools/io/RegisterGrid.h"

#include "gui/ToolWindow.h"
#include "tools/io/IoInput.h"

namespace {

constexpr int32_t kCellSize = 30;
constexpr int32_t kLabelWidth = 60;
constexpr uint32_t kGrey = 0xF0F0F0;

lv_style_t mMatrixMainStyle;
lv_style_t mMatrixItemsStyle;
lv_style_t mCellStyle;
lv_style_t mRowLabelStyle;

const char *const mHeaderMap[] = {LV_SYMBOL_UP, LV_SYMBOL_DOWN, "00", "01", "02", "03", "04", "05", "06", "07",
                                  "08", "09", "0A", "0B", "0C", "0D", "0E", "0F", ""};

BOOLEAN GreyAtBuild(const RegisterGrid *Grid, UINT32 Index) { return (Grid->GreyAtBuild[Index / 8] >> (Index % 8)) & 1; }

VOID SetCellColour(lv_obj_t *Cell, BOOLEAN Grey) {
  lv_obj_t *Label = lv_textarea_get_label(Cell);
  lv_color_t Want = lv_color_hex(Grey ? kGrey : 0x000000);
  if (!lv_color_eq(lv_obj_get_style_text_color(Label, 0), Want)) lv_obj_set_style_text_color(Label, Want, 0);
}

// Changing only what differs keeps a refresh's redraw to the cells whose value moved.
VOID SetTextIfChanged(lv_obj_t *Obj, const char *Text, BOOLEAN IsCell) {
  const char *Now = IsCell ? lv_textarea_get_text(Obj) : lv_label_get_text(Obj);
  if (Now != nullptr && lv_strcmp(Now, Text) == 0) return;
  if (IsCell) {
    lv_textarea_set_text(Obj, Text);
  } else {
    lv_label_set_text(Obj, Text);
  }
}

VOID FormatRowLabel(char *Buffer, size_t Size, UINT32 Offset) { lv_snprintf(Buffer, Size, "#0000ff %04X #", Offset); }

// The focused cell whose text is no longer the value it last showed.
BOOLEAN CellBeingTyped(const RegisterGrid *Grid, lv_obj_t *Cell, UINT32 Index) {
  if (!lv_obj_has_state(Cell, LV_STATE_FOCUSED)) return FALSE;
  char Text[10];
  lv_snprintf(Text, sizeof(Text), "%02X", Grid->Shown[Index]);
  const char *Now = lv_textarea_get_text(Cell);
  return Now != nullptr && lv_strcmp(Now, Text) != 0;
}

BOOLEAN ReadOne(const RegisterSource *Source, VOID *Context, RegisterPass Pass, UINT32 Offset, UINT8 *Value) {
  *Value = 0xFF;
  if (Source == nullptr) return FALSE;
  return Source->ReadByte(Context, Pass, Offset, Value);
}

}  // namespace

VOID register_grid_styles_init() {
  lv_style_init(&mMatrixMainStyle);
  lv_style_set_pad_all(&mMatrixMainStyle, 0);
  lv_style_set_pad_row(&mMatrixMainStyle, 0);
  lv_style_set_pad_column(&mMatrixMainStyle, 0);
  lv_style_set_clip_corner(&mMatrixMainStyle, true);
  lv_style_set_radius(&mMatrixMainStyle, LV_RADIUS_CIRCLE);
  lv_style_set_border_width(&mMatrixMainStyle, 0);

  lv_style_init(&mMatrixItemsStyle);
  lv_style_set_radius(&mMatrixItemsStyle, 0);
  lv_style_set_border_width(&mMatrixItemsStyle, 1);
  lv_style_set_border_opa(&mMatrixItemsStyle, LV_OPA_50);
  lv_style_set_border_color(&mMatrixItemsStyle, lv_palette_main(LV_PALETTE_GREY));
  lv_style_set_border_side(&mMatrixItemsStyle, LV_BORDER_SIDE_INTERNAL);

  lv_style_init(&mCellStyle);
  lv_style_set_border_width(&mCellStyle, 1);
  lv_style_set_pad_all(&mCellStyle, 0);
  lv_style_set_radius(&mCellStyle, 0);
  lv_style_set_text_align(&mCellStyle, LV_TEXT_ALIGN_CENTER);

  lv_style_init(&mRowLabelStyle);
  lv_style_set_border_width(&mRowLabelStyle, 1);
  lv_style_set_pad_all(&mRowLabelStyle, 0);
  lv_style_set_radius(&mRowLabelStyle, 0);
  lv_style_set_text_opa(&mRowLabelStyle, LV_OPA_30);
  lv_style_set_text_color(&mRowLabelStyle, lv_color_black());
  lv_style_set_border_opa(&mRowLabelStyle, LV_OPA_50);
  lv_style_set_border_color(&mRowLabelStyle, lv_palette_main(LV_PALETTE_GREY));
  lv_style_set_text_align(&mRowLabelStyle, LV_TEXT_ALIGN_CENTER);
}

VOID register_grid_styles_reset() {
  lv_style_reset(&mMatrixMainStyle);
  lv_style_reset(&mMatrixItemsStyle);
  lv_style_reset(&mCellStyle);
  lv_style_reset(&mRowLabelStyle);
}

VOID register_grid_forget(RegisterGrid *Grid) {
  Grid->Container = nullptr;
  Grid->Body = nullptr;
  Grid->PageOffset = 0;
  Grid->ShownPage = 0;
  Grid->Source = nullptr;
  Grid->Context = nullptr;
}

BOOLEAN register_grid_has_source(const RegisterGrid *Grid) { return Grid->Body != nullptr && Grid->Source != nullptr; }

VOID register_grid_build(RegisterGrid *Grid, const RegisterSource *Source, VOID *Context) {
  Grid->PageOffset = 0;
  Grid->ShownPage = 0;
  Grid->Body = nullptr;
  Grid->Source = Source;
  Grid->Context = Source != nullptr ? Context : nullptr;
  lv_obj_t *Container = Grid->Container;
  if (Container == nullptr) return;
  lv_obj_clean(Container);

  lv_obj_t *Header = lv_obj_create(Container);
  if (Header == nullptr) return;
  lv_obj_set_size(Header, 540, 30);
  lv_obj_set_scrollbar_mode(Header, LV_SCROLLBAR_MODE_OFF);
  lv_obj_align(Header, LV_ALIGN_TOP_LEFT, 0, 0);
  lv_obj_set_style_pad_all(Header, 0, 0);
  lv_obj_set_style_border_width(Header, 1, 0);
  lv_obj_set_style_radius(Header, 0, 0);
  lv_obj_t *Matrix = lv_buttonmatrix_create(Header);
  if (Matrix != nullptr) {
    lv_obj_set_size(Matrix, lv_pct(100), lv_pct(100));
    lv_obj_align(Matrix, LV_ALIGN_CENTER, 0, 0);
    lv_buttonmatrix_set_map(Matrix, mHeaderMap);
    lv_obj_add_event_cb(Matrix, Grid->PageHandler, LV_EVENT_ALL, Grid->HandlerData);
    lv_obj_add_style(Matrix, &mMatrixMainStyle, LV_PART_MAIN);
    lv_obj_add_style(Matrix, &mMatrixItemsStyle, LV_PART_ITEMS);
    lv_obj_set_style_pad_all(Matrix, 0, 0);
    lv_obj_set_style_border_width(Matrix, 0, 0);
    lv_obj_set_style_radius(Matrix, 0, 0);
  }

  lv_obj_t *Body = lv_obj_create(Container);
  if (Body == nullptr) return;
  lv_obj_set_size(Body, 542, 482);
  lv_obj_align_to(Body, Header, LV_ALIGN_OUT_BOTTOM_LEFT, 0, 0);
  lv_obj_set_style_border_width(Body, 0, 0);
  lv_obj_set_style_radius(Body, 0, 0);
  lv_obj_set_style_bg_opa(Body, 0, 0);
  lv_obj_set_style_pad_all(Body, 0, 0);
  lv_obj_set_scrollbar_mode(Container, LV_SCROLLBAR_MODE_OFF);
  lv_obj_set_scroll_dir(Container, LV_DIR_NONE);

  if (Source != nullptr && Source->BeginPass != nullptr) Source->BeginPass(Context, REGISTER_PASS_BUILD);
  lv_memset(Grid->GreyAtBuild, 0, sizeof(Grid->GreyAtBuild));
  lv_memset(Grid->Shown, 0xFF, sizeof(Grid->Shown));
  char Text[24];
  for (UINT32 Row = 0; Row < 16; Row++) {
    int32_t Y = int32_t(Row) * kCellSize;
    lv_obj_t *Label = lv_label_create(Body);
    if (Label == nullptr) return;
    lv_label_set_recolor(Label, true);
    FormatRowLabel(Text, sizeof(Text), 16 * Row);
    lv_label_set_text(Label, Text);
    lv_obj_set_pos(Label, 0, Y);
    lv_obj_set_size(Label, kLabelWidth, kCellSize);
    lv_obj_add_style(Label, &mRowLabelStyle, 0);
    for (UINT32 Column = 0; Column < 16; Column++) {
      UINT32 Index = 16 * Row + Column;
      UINT8 Value;
      BOOLEAN Read = ReadOne(Source, Context, REGISTER_PASS_BUILD, Index, &Value);
      BOOLEAN Grey = !Read || Value == 0xFF;
      if (Grey) Grid->GreyAtBuild[Index / 8] |= UINT8(1u << (Index % 8));
      Grid->Shown[Index] = Value;
      lv_obj_t *Cell = lv_textarea_create(Body);
      if (Cell == nullptr) return;
      lv_textarea_set_accepted_chars(Cell, "0123456789ABCDEF");
      lv_textarea_set_max_length(Cell, 2);
      lv_textarea_set_one_line(Cell, true);
      SetCellColour(Cell, Grey);
      lv_snprintf(Text, 10, "%02X", Value);
      lv_textarea_set_text(Cell, Text);
      lv_obj_set_pos(Cell, kLabelWidth + int32_t(Column) * kCellSize, Y);
      lv_obj_set_size(Cell, kCellSize, kCellSize);
      lv_obj_add_event_cb(Cell, Grid->CellHandler, LV_EVENT_READY, Grid->HandlerData);
      lv_obj_add_style(Cell, &mCellStyle, 0);
      if (mIoGroup != nullptr) lv_group_add_obj(mIoGroup, Cell);
    }
  }
  Grid->Body = Body;
}

namespace {

VOID RefreshCells(RegisterGrid *Grid, BOOLEAN KeepTyping) {
  lv_obj_t *Body = Grid->Body;
  const RegisterSource *Source = Grid->Source;
  VOID *Context = Grid->Context;
  if (Body == nullptr || Source == nullptr) return;
  if (Source->BeginPass != nullptr) Source->BeginPass(Context, REGISTER_PASS_REFRESH);
  char Text[24];
  Grid->ShownPage = Grid->PageOffset;
  UINT32 Cells = 0, Labels = 0;
  uint32_t Count = lv_obj_get_child_count(Body);
  for (uint32_t Child = 0; Child < Count; Child++) {
    lv_obj_t *Obj = lv_obj_get_child(Body, int32_t(Child));
    if (lv_obj_check_type(Obj, &lv_textarea_class) && Cells < REGISTER_GRID_CELLS) {
      UINT8 Value;
      BOOLEAN Typing = KeepTyping && CellBeingTyped(Grid, Obj, Cells);
      BOOLEAN Read = ReadOne(Source, Context, REGISTER_PASS_REFRESH, Grid->PageOffset + Cells, &Value);
      Grid->Shown[Cells] = Value;
      lv_snprintf(Text, 10, "%02X", Value);
      // The digits being typed stay: Enter must write them, not what this pass read.
      if (!Typing) SetTextIfChanged(Obj, Text, TRUE);
      // A cell keeps its build colour; only a failed read greys it (and a good one restores it).
      SetCellColour(Obj, !Read || GreyAtBuild(Grid, Cells));
      Cells++;
    } else if (lv_obj_check_type(Obj, &lv_label_class) && Labels < 16) {
      FormatRowLabel(Text, sizeof(Text), Grid->PageOffset + 16 * Labels);
      SetTextIfChanged(Obj, Text, FALSE);
      Labels++;
    }
  }
  if (Source->RedrawAfterRefresh) lv_refr_now(nullptr);
}

}  // namespace

// Digits typed over a register of another page are not a value for this one.
VOID register_grid_refresh(RegisterGrid *Grid) { RefreshCells(Grid, Grid->ShownPage == Grid->PageOffset); }

VOID register_grid_refresh_other_registers(RegisterGrid *Grid) { RefreshCells(Grid, FALSE); }

RegisterPageStep register_grid_page_step(RegisterGrid *Grid, lv_event_t *Event) {
  if (lv_event_get_code(Event) != LV_EVENT_VALUE_CHANGED || !register_grid_has_source(Grid)) return REGISTER_PAGE_IGNORED;
  UINT32 LastPage = Grid->Source->LastPage;
  const char *LimitText = Grid->Source->LimitText;
  lv_obj_t *Matrix = static_cast<lv_obj_t *>(lv_event_get_target(Event));
  uint32_t Button = lv_buttonmatrix_get_selected_button(Matrix);
  if (Button == 0) {
    if (Grid->PageOffset >= REGISTER_GRID_PAGE) Grid->PageOffset -= REGISTER_GRID_PAGE;
    return REGISTER_PAGE_MOVED;
  }
  if (Button != 1) return REGISTER_PAGE_IGNORED;
  if (Grid->PageOffset >= LastPage && LastPage < REGISTER_GRID_LAST_PAGE) {
    ShowMessageBox("Warning", LimitText);
    return REGISTER_PAGE_REFUSED;
  }
  if (Grid->PageOffset < REGISTER_GRID_LAST_PAGE) Grid->PageOffset += REGISTER_GRID_PAGE;
  return REGISTER_PAGE_MOVED;
}

UINT32 register_grid_cell_number(RegisterGrid *Grid, lv_obj_t *Cell) {
  if (Grid->Body == nullptr) return 0;
  UINT32 Number = 0;
  uint32_t Count = lv_obj_get_child_count(Grid->Body);
  for (uint32_t Child = 0; Child < Count; Child++) {
    lv_obj_t *Obj = lv_obj_get_child(Grid->Body, int32_t(Child));
    if (!lv_obj_check_type(Obj, &lv_textarea_class)) continue;
    Number++;
    if (Obj == Cell) return Number;
  }
  return 0;
}

BOOLEAN register_grid_cell_value(lv_obj_t *Cell, UINT8 *Value) {
  char Buffer[3];
  const char *Text = lv_textarea_get_text(Cell);
  lv_snprintf(Buffer, sizeof(Buffer), "%s", Text != nullptr ? Text : "");
  if (!is_hex_char(Buffer[0]) || !is_hex_char(Buffer[1])) return FALSE;
  *Value = UINT8(hex_to_uint32(Buffer));
  return TRUE;
}

VOID register_grid_write_cell(RegisterGrid *Grid, lv_obj_t *Cell, const char *NoSourceText) {
  UINT32 Number = register_grid_cell_number(Grid, Cell);
  if (Number == 0) return;
  UINT32 Index = Number - 1;
  const RegisterSource *Source = Grid->Source;
  UINT8 Value;
  BOOLEAN Typed = register_grid_cell_value(Cell, &Value);
  if (Source == nullptr || !Typed) {
    // Nothing was written: the cell goes back to what the register last read.
    char Text[10];
    lv_snprintf(Text, sizeof(Text), "%02X", Grid->Shown[Index]);
    SetTextIfChanged(Cell, Text, TRUE);
    if (Source == nullptr && Typed && NoSourceText != nullptr) ShowMessageBox("Warning", NoSourceText);
    return;
  }
  UINT32 Offset = Grid->PageOffset + Index;
  CONST CHAR8 *Refused = Source->WriteByte(Grid->Context, Offset, Value);
  // The cell shows what the register holds now, whether or not it took the value.
  if (Source->BeginPass != nullptr) Source->BeginPass(Grid->Context, REGISTER_PASS_REFRESH);
  UINT8 Now;
  BOOLEAN Read = ReadOne(Source, Grid->Context, REGISTER_PASS_REFRESH, Offset, &Now);
  Grid->Shown[Index] = Now;
  char Text[10];
  lv_snprintf(Text, sizeof(Text), "%02X", Now);
  SetTextIfChanged(Cell, Text, TRUE);
  SetCellColour(Cell, !Read || GreyAtBuild(Grid, Index));
  if (Refused != nullptr) ShowMessageBox("Warning", Refused);
}

namespace {

void on_address_page(lv_event_t *Event);
void on_address_cell_ready(lv_event_t *Event);

VOID AddressGridBuild(AddressGridView *View, BOOLEAN WithSource) {
  View->Grid.PageHandler = on_address_page;
  View->Grid.CellHandler = on_address_cell_ready;
  View->Grid.HandlerData = View;
  register_grid_build(&View->Grid, WithSource ? View->Source : nullptr, View);
}

// Only Go takes the field's text: an address the tool cannot reach is refused, and the grid
// keeps the base it shows.
void on_address_go(lv_event_t *Event) {
  auto *View = static_cast<AddressGridView *>(lv_event_get_user_data(Event));
  UINT64 Address = 0;
  if (!io_field_hex(View->Field, View->MaxAddress, &Address)) {
    ShowMessageBox("Warning", View->TooLargeText);
    return;
  }
  View->Address = UINT32(Address);
  AddressGridBuild(View, View->Address != 0);
}

void on_address_page(lv_event_t *Event) {
  if (lv_event_get_code(Event) != LV_EVENT_VALUE_CHANGED) return;
  auto *View = static_cast<AddressGridView *>(lv_event_get_user_data(Event));
  if (!register_grid_has_source(&View->Grid)) {
    ShowMessageBox("Warning", View->MissingText);
    return;
  }
  if (register_grid_page_step(&View->Grid, Event) != REGISTER_PAGE_MOVED) return;
  register_grid_refresh(&View->Grid);
}

void on_address_cell_ready(lv_event_t *Event) {
  auto *View = static_cast<AddressGridView *>(lv_event_get_user_data(Event));
  lv_obj_t *Cell = static_cast<lv_obj_t *>(lv_event_get_target(Event));
  register_grid_write_cell(&View->Grid, Cell, View->MissingText);
}

}  // namespace

VOID address_grid_view_create(AddressGridView *View, lv_obj_t *Tab) {
  lv_obj_t *Container = lv_obj_create(Tab);
  if (Container == nullptr) return;
  lv_obj_set_size(Container, lv_pct(100), lv_pct(100));
  lv_obj_set_style_pad_all(Container, 0, 0);
  lv_obj_set_style_border_width(Container, 0, 0);
  lv_obj_set_style_radius(Container, 0, 0);

  View->Field = io_tool_hex_field(Container, 16, "0123456789ABCDEF");
  if (View->Field == nullptr) return;
  lv_obj_set_width(View->Field, View->FieldWidth);
  lv_obj_align(View->Field, LV_ALIGN_TOP_LEFT, 5, 20);
  lv_obj_set_style_border_width(View->Field, 1, 0);
  lv_obj_t *Caption = lv_label_create(Container);
  lv_label_set_text(Caption, View->Caption);
  lv_obj_align_to(Caption, View->Field, LV_ALIGN_OUT_TOP_LEFT, 0, 0);

  lv_obj_t *Go = lv_button_create(Container);
  if (Go != nullptr) {
    lv_obj_set_size(Go, 40, 30);
    lv_obj_align_to(Go, View->Field, LV_ALIGN_OUT_RIGHT_MID, View->GoGap, 0);
    lv_obj_t *GoLabel = lv_label_create(Go);
    lv_label_set_text(GoLabel, "Go");
    lv_obj_center(GoLabel);
    lv_obj_add_event_cb(Go, on_address_go, LV_EVENT_CLICKED, View);
  }

  lv_obj_t *GridContainer = lv_obj_create(Container);
  if (GridContainer == nullptr) return;
  lv_obj_set_scrollbar_mode(GridContainer, LV_SCROLLBAR_MODE_OFF);
  lv_obj_align_to(GridContainer, View->Field, LV_ALIGN_OUT_BOTTOM_LEFT, 1, 1);
  lv_obj_set_style_pad_all(GridContainer, 0, 0);
  lv_obj_set_style_border_width(GridContainer, 1, 0);
  lv_obj_set_style_radius(GridContainer, 0, 0);
  lv_obj_update_layout(Container);
  lv_obj_set_size(GridContainer, 540, 510);

  View->Grid.Container = GridContainer;
  View->Address = 0;
  AddressGridBuild(View, FALSE);
}

VOID address_grid_view_refresh(AddressGridView *View) {
  if (View->Field == nullptr) return;
  register_grid_refresh(&View->Grid);
}

VOID address_grid_view_forget(AddressGridView *View) {
  View->Field = nullptr;
  register_grid_forget(&View->Grid);
}
