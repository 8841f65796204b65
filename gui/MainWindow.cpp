#include "gui/MainWindow.h"

#include "gui/port/LvglPort.h"

LIST_ENTRY mToolList = INITIALIZE_LIST_HEAD_VARIABLE(mToolList);
EFI_HANDLE mImageHandle = nullptr;

namespace {

lv_style_t mTabPageStyle;
lv_style_t mToolButtonStyle;

ToolEntry *EntryOf(LIST_ENTRY *Link) { return BASE_CR(Link, ToolEntry, Link); }

void on_tool_button_clicked(lv_event_t *Event) {
  lv_obj_t *Button = static_cast<lv_obj_t *>(lv_event_get_target(Event));
  ToolEntry *Entry = static_cast<ToolEntry *>(lv_obj_get_user_data(Button));
  if (Entry != nullptr && Entry->Signature == TOOL_ENTRY_SIGNATURE) Entry->Callback(Button);
}

void on_close_clicked(lv_event_t *Event) {
  (VOID) Event;
  // Exit does not free an application's pool: without the tear-down (which also clears the
  // console) every run would leave the two frame-sized draw buffers allocated, and the shell
  // without its cursor.
  LvglPortDeinit();
  FreeMainWindow();
  gBS->Exit(mImageHandle, EFI_SUCCESS, 0, nullptr);
}

}  // namespace

EFI_STATUS RegisterTool(TOOL_OPEN Callback, CONST CHAR8 *Name, INT32 Category) {
  if (Callback == nullptr) return EFI_INVALID_PARAMETER;
  for (LIST_ENTRY *Link = GetFirstNode(&mToolList); !IsNull(&mToolList, Link); Link = GetNextNode(&mToolList, Link)) {
    if (EntryOf(Link)->Callback == Callback) return EFI_ALREADY_STARTED;
  }
  ToolEntry *Entry = static_cast<ToolEntry *>(AllocateZeroPool(sizeof(ToolEntry)));
  if (Entry == nullptr) return EFI_OUT_OF_RESOURCES;
  Entry->Signature = TOOL_ENTRY_SIGNATURE;
  Entry->Callback = Callback;
  if (Name != nullptr && AsciiStrLen(Name) < TOOL_NAME_SIZE) AsciiStrCpyS(Entry->Name, TOOL_NAME_SIZE, Name);
  Entry->Category = Category;
  InsertTailList(&mToolList, &Entry->Link);
  return EFI_SUCCESS;
}

VOID ClearTools() {
  while (!IsListEmpty(&mToolList)) {
    LIST_ENTRY *Link = GetFirstNode(&mToolList);
    RemoveEntryList(Link);
    FreePool(EntryOf(Link));
  }
}

VOID FreeMainWindow() {
  lv_style_reset(&mTabPageStyle);
  lv_style_reset(&mToolButtonStyle);
  ClearTools();
}

VOID BuildMainWindow() {
  // The main window knows the tools only by their open functions in the table.
  for (UINTN Index = 0; Index < mToolTableCount; ++Index) {
    RegisterTool(mToolTable[Index].Open, mToolTable[Index].Name, mToolTable[Index].Category);
  }

  lv_style_init(&mTabPageStyle);
  lv_style_set_radius(&mTabPageStyle, 0);
  lv_style_set_border_width(&mTabPageStyle, 0);
  lv_style_set_pad_left(&mTabPageStyle, 1);
  lv_style_set_pad_right(&mTabPageStyle, 1);
  lv_style_set_pad_top(&mTabPageStyle, 1);
  lv_style_set_pad_bottom(&mTabPageStyle, 1);

  lv_style_init(&mToolButtonStyle);
  lv_style_set_radius(&mToolButtonStyle, 10);
  lv_style_set_bg_opa(&mToolButtonStyle, LV_OPA_COVER);
  lv_style_set_border_opa(&mToolButtonStyle, LV_OPA_20);
  lv_style_set_bg_color(&mToolButtonStyle, lv_palette_main(LV_PALETTE_BLUE));
  lv_style_set_border_width(&mToolButtonStyle, 1);

  lv_obj_t *Screen = lv_screen_active();
  lv_obj_set_style_bg_color(Screen, lv_color_hex(0x000000), 0);

  // Out of memory a part may be missing (NULL): the setters ignore NULL, and nothing is
  // created under a missing parent, which would make it a screen of its own.
  lv_obj_t *Window = lv_win_create(Screen);
  if (Window == nullptr) return;
  lv_obj_set_size(Window, lv_pct(90), lv_pct(90));
  lv_obj_set_height(lv_win_get_header(Window), 40);
  lv_obj_set_style_radius(Window, 8, 0);
  lv_obj_set_style_shadow_width(Window, 24, 0);
  lv_obj_set_style_shadow_offset_x(Window, 2, 0);
  lv_obj_set_style_shadow_offset_y(Window, 3, 0);
  lv_obj_set_style_shadow_color(Window, lv_color_hex3(0x888), 0);
  lv_obj_set_style_border_color(Window, lv_color_black(), 0);
  lv_obj_set_style_border_width(Window, 1, 0);
  lv_win_add_title(Window, "Toolset");
  lv_obj_t *Close = lv_win_add_button(Window, LV_SYMBOL_CLOSE, 40);
  lv_obj_add_event_cb(Close, on_close_clicked, LV_EVENT_CLICKED, nullptr);
  lv_obj_center(Window);

  lv_obj_t *Content = lv_win_get_content(Window);
  lv_obj_set_style_bg_color(Content, lv_color_hex(0xffffff), 0);
  lv_obj_set_style_pad_all(Content, 0, 0);

  lv_obj_t *Tabview = lv_tabview_create(Content);
  if (Tabview == nullptr) return;
  lv_obj_set_size(Tabview, lv_pct(100), lv_pct(100));
  lv_tabview_set_tab_bar_position(Tabview, LV_DIR_LEFT);
  lv_tabview_set_tab_bar_size(Tabview, 100);
  lv_obj_set_style_pad_all(Tabview, 0, 0);

  static const char *const TabNames[] = {"Factory", "Debug", "Diagnostic"};
  lv_obj_t *Pages[3];
  for (int Index = 0; Index < 3; ++Index) {
    lv_obj_t *Tab = lv_tabview_add_tab(Tabview, TabNames[Index]);
    lv_obj_set_size(Tab, lv_pct(100), lv_pct(100));
    lv_obj_set_style_pad_all(Tab, 1, 0);
    Pages[Index] = Tab != nullptr ? lv_obj_create(Tab) : nullptr;
  }
  lv_obj_t *TabBar = lv_tabview_get_tab_bar(Tabview);
  lv_obj_set_style_bg_color(TabBar, lv_palette_darken(LV_PALETTE_GREY, 3), 0);
  lv_obj_set_style_text_color(TabBar, lv_palette_lighten(LV_PALETTE_GREY, 5), 0);
  lv_obj_set_style_border_side(TabBar, LV_BORDER_SIDE_RIGHT, LV_PART_ITEMS | LV_STATE_CHECKED);

  for (lv_obj_t *Page : Pages) {
    lv_obj_set_size(Page, lv_pct(100), lv_pct(100));
    lv_obj_align(Page, LV_ALIGN_CENTER, 0, 0);
    lv_obj_set_flex_flow(Page, LV_FLEX_FLOW_COLUMN);
    lv_obj_set_style_border_width(Page, 0, 0);
    lv_obj_add_style(Page, &mTabPageStyle, 0);
  }

  for (LIST_ENTRY *Link = GetFirstNode(&mToolList); !IsNull(&mToolList, Link); Link = GetNextNode(&mToolList, Link)) {
    ToolEntry *Entry = EntryOf(Link);
    if (Entry->Category < TOOL_CATEGORY_FACTORY || Entry->Category > TOOL_CATEGORY_DIAGNOSTIC) continue;
    lv_obj_t *Page = Pages[Entry->Category - 1];
    lv_obj_t *Button = Page != nullptr ? lv_button_create(Page) : nullptr;
    if (Button == nullptr) continue;
    lv_obj_set_user_data(Button, Entry);
    lv_obj_add_event_cb(Button, on_tool_button_clicked, LV_EVENT_CLICKED, nullptr);
    lv_obj_add_style(Button, &mToolButtonStyle, 0);
    lv_obj_set_size(Button, lv_pct(100), LV_SIZE_CONTENT);
    lv_obj_align(Button, LV_ALIGN_LEFT_MID, 0, 0);
    lv_obj_remove_flag(Button, LV_OBJ_FLAG_PRESS_LOCK);
    lv_obj_t *Label = lv_label_create(Button);
    lv_label_set_text(Label, Entry->Name);
    lv_obj_center(Label);
  }
}
