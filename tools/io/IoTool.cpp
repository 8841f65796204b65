#include "tools/io/IoTool.h"

#include "gui/ToolWindow.h"

lv_obj_t *mIoWindow = nullptr;
lv_obj_t *mIoTabView = nullptr;
lv_obj_t *mIoMenuButtons[IO_TOOL_COUNT] = {};
lv_obj_t *mIoViews[IO_TOOL_COUNT] = {};
BOOLEAN mIoAutoRefresh = FALSE;
IoToolKind mCurrentIoTool = IO_TOOL_NONE;
lv_timer_t *mIoRefreshTimer = nullptr;

namespace {

struct IoToolOps {
  const char *ListText;
  VOID (*ViewCreate)(lv_obj_t *TabView);
  VOID (*AutoRefresh)();
  VOID (*Forget)();
};

const IoToolOps mIoTools[IO_TOOL_COUNT] = {
    {" PCI", pci_view_create, pci_auto_refresh, pci_forget},
    {" Memory", mmio_view_create, mmio_auto_refresh, mmio_forget},
    {" Index I/O", index_io_view_create, index_io_auto_refresh, index_io_forget},
    {" IO Space", io_space_view_create, io_space_auto_refresh, io_space_forget},
    {" Super IO", super_io_view_create, super_io_auto_refresh, super_io_forget},
};

lv_style_t mTopBarStyle;
lv_style_t mTopBarChildStyle;

IoToolKind KindOfView(lv_obj_t *Page) {
  for (int Kind = 0; Kind < IO_TOOL_COUNT; Kind++) {
    if (mIoViews[Kind] != nullptr && mIoViews[Kind] == Page) return IoToolKind(Kind);
  }
  return IO_TOOL_NONE;
}

VOID StopRefreshTimer() {
  if (mIoRefreshTimer != nullptr) lv_timer_delete(mIoRefreshTimer);
  mIoRefreshTimer = nullptr;
}

// The window owns the timer and the styles: they go with it, in whatever state; the group goes
// after this.
void on_io_window_deleted(lv_event_t *Event) {
  (VOID) Event;
  mIoAutoRefresh = FALSE;
  StopRefreshTimer();
  mIoGroup = nullptr;
  register_grid_styles_reset();
  lv_style_reset(&mTopBarStyle);
  lv_style_reset(&mTopBarChildStyle);
  mIoWindow = nullptr;
  mIoTabView = nullptr;
  for (int Kind = 0; Kind < IO_TOOL_COUNT; Kind++) mIoMenuButtons[Kind] = nullptr;
  mCurrentIoTool = IO_TOOL_NONE;
}

// A tab is its page in the content and the button at the same index in the bar.
lv_obj_t *TabButtonOf(lv_obj_t *Page) {
  int32_t Index = lv_obj_get_index(Page);
  return Index >= 0 ? lv_obj_get_child(lv_tabview_get_tab_bar(mIoTabView), Index) : nullptr;
}

VOID DeleteTab(lv_obj_t *Page) {
  lv_obj_t *TabButton = TabButtonOf(Page);
  if (TabButton != nullptr) lv_obj_delete(TabButton);
  lv_obj_delete(Page);
}

void on_io_close_handler(lv_event_t *Event) {
  (VOID) Event;
  if (mIoWindow != nullptr) lv_obj_delete(mIoWindow);
}

// A tab page goes with its close button or with the window: its tool forgets the page's
// fields and grid so that nothing reads through them again.
void on_io_view_delete(lv_event_t *Event) {
  IoToolKind Kind = KindOfView(static_cast<lv_obj_t *>(lv_event_get_target(Event)));
  if (Kind == IO_TOOL_NONE) return;
  mIoViews[Kind] = nullptr;
  mIoTools[Kind].Forget();
  if (mCurrentIoTool == Kind) mCurrentIoTool = IO_TOOL_NONE;
}

void on_io_tab_select_handler(lv_event_t *Event) {
  lv_obj_t *Page = static_cast<lv_obj_t *>(lv_event_get_user_data(Event));
  IoToolKind Kind = KindOfView(Page);
  if (Kind != IO_TOOL_NONE) mCurrentIoTool = Kind;
}

void on_io_tab_close_handler(lv_event_t *Event) {
  if (lv_event_get_code(Event) != LV_EVENT_CLICKED) return;
  DeleteTab(static_cast<lv_obj_t *>(lv_event_get_user_data(Event)));
  // The tab bar shows a neighbour now; the auto refresh follows what is shown.
  uint32_t Count = mIoTabView != nullptr ? lv_tabview_get_tab_count(mIoTabView) : 0;
  if (Count == 0) {
    mCurrentIoTool = IO_TOOL_NONE;
    return;
  }
  uint32_t Active = lv_tabview_get_tab_active(mIoTabView);
  if (Active >= Count) Active = Count - 1;
  lv_tabview_set_active(mIoTabView, Active, LV_ANIM_OFF);
  mCurrentIoTool = KindOfView(lv_obj_get_child(lv_tabview_get_content(mIoTabView), int32_t(Active)));
}

void on_io_menu_handler(lv_event_t *Event) {
  lv_obj_t *Target = static_cast<lv_obj_t *>(lv_event_get_current_target(Event));
  for (int Kind = 0; Kind < IO_TOOL_COUNT; Kind++) {
    if (mIoMenuButtons[Kind] != Target) continue;
    if (mIoViews[Kind] == nullptr) {
      mIoTools[Kind].ViewCreate(mIoTabView);
      uint32_t Count = lv_tabview_get_tab_count(mIoTabView);
      if (mIoViews[Kind] != nullptr && Count > 0) lv_tabview_set_active(mIoTabView, Count - 1, LV_ANIM_OFF);
    }
    mCurrentIoTool = IoToolKind(Kind);
    return;
  }
}

// The keys or a drag brought another tab to the front: the auto refresh follows what is shown.
void on_io_tab_changed(lv_event_t *Event) {
  (VOID) Event;
  if (mIoTabView == nullptr) return;
  IoToolKind Kind =
      KindOfView(lv_obj_get_child(lv_tabview_get_content(mIoTabView), int32_t(lv_tabview_get_tab_active(mIoTabView))));
  if (Kind != IO_TOOL_NONE) mCurrentIoTool = Kind;
}

void on_io_refresh_toggle(lv_event_t *Event) {
  mIoAutoRefresh = !mIoAutoRefresh;
  // One timer at most: off stops it at once, on starts it only when none runs.
  if (!mIoAutoRefresh) {
    StopRefreshTimer();
  } else if (mIoRefreshTimer == nullptr) {
    mIoRefreshTimer = lv_timer_create(io_refresh_timer_cb, 1000, nullptr);
    if (mIoRefreshTimer == nullptr) {
      // No timer, no refresh: the button must not look switched on.
      mIoAutoRefresh = FALSE;
      lv_obj_remove_state(static_cast<lv_obj_t *>(lv_event_get_target(Event)), LV_STATE_CHECKED);
    }
  }
}

}  // namespace

VOID io_refresh_timer_cb(lv_timer_t *Timer) {
  if (!mIoAutoRefresh || mIoWindow == nullptr) {
    lv_timer_delete(Timer);
    if (Timer == mIoRefreshTimer) mIoRefreshTimer = nullptr;
    return;
  }
  if (mCurrentIoTool >= 0 && mCurrentIoTool < IO_TOOL_COUNT && mIoViews[mCurrentIoTool] != nullptr) {
    mIoTools[mCurrentIoTool].AutoRefresh();
  }
}

lv_obj_t *io_tool_add_tab(IoToolKind Kind, const char *TabText) {
  if (mIoTabView == nullptr) return nullptr;
  lv_obj_t *Page = lv_tabview_add_tab(mIoTabView, TabText);
  if (Page == nullptr) return nullptr;
  // Without its delete handler the tool would keep references into a page that went.
  if (lv_obj_add_event_cb(Page, on_io_view_delete, LV_EVENT_DELETE, nullptr) == nullptr) {
    DeleteTab(Page);
    return nullptr;
  }
  mIoViews[Kind] = Page;
  lv_obj_t *TabButton = TabButtonOf(Page);
  if (TabButton != nullptr) {
    lv_obj_t *Close = lv_button_create(TabButton);
    if (Close != nullptr) {
      lv_obj_align(Close, LV_ALIGN_LEFT_MID, 0, 0);
      lv_obj_set_size(Close, 30, lv_pct(100));
      lv_obj_set_style_radius(Close, 0, 0);
      lv_obj_add_event_cb(Close, on_io_tab_close_handler, LV_EVENT_ALL, Page);
      lv_obj_t *Cross = lv_label_create(Close);
      if (Cross != nullptr) {
        lv_label_set_text(Cross, LV_SYMBOL_CLOSE);
        lv_obj_center(Cross);
        lv_obj_set_style_text_align(Cross, LV_TEXT_ALIGN_CENTER, 0);
      }
    }
    lv_obj_add_event_cb(TabButton, on_io_tab_select_handler, LV_EVENT_CLICKED, Page);
  }
  lv_obj_set_style_pad_all(Page, 0, 0);
  return Page;
}

EFI_STATUS io_tool_open(lv_obj_t *Button) {
  (VOID) Button;
  // A second click while the window is up (it covers the button) cannot happen; be safe anyway.
  if (mIoWindow != nullptr) return EFI_SUCCESS;
  for (int Kind = 0; Kind < IO_TOOL_COUNT; Kind++) {
    mIoMenuButtons[Kind] = nullptr;
    mIoViews[Kind] = nullptr;
  }
  mCurrentIoTool = IO_TOOL_NONE;
  mIoAutoRefresh = FALSE;
  io_tool_create_window();
  return mIoWindow != nullptr ? EFI_SUCCESS : EFI_OUT_OF_RESOURCES;
}

VOID io_tool_create_window() {
  mIoWindow = OpenToolWindow("IO Tool", "IO", 100, on_io_window_deleted, on_io_close_handler, &mIoGroup);
  if (mIoWindow == nullptr) return;
  StyleToolWindowFrame(mIoWindow);
  register_grid_styles_init();
  lv_style_init(&mTopBarStyle);
  lv_style_set_bg_color(&mTopBarStyle, lv_color_hex(0xF0F0F0));
  lv_style_set_border_width(&mTopBarStyle, 0);
  lv_style_set_radius(&mTopBarStyle, 0);
  lv_style_set_pad_left(&mTopBarStyle, 0);
  lv_style_set_pad_right(&mTopBarStyle, 0);
  lv_style_set_pad_top(&mTopBarStyle, 0);
  lv_style_set_pad_bottom(&mTopBarStyle, 0);
  lv_style_init(&mTopBarChildStyle);
  lv_style_set_border_width(&mTopBarChildStyle, 0);
  lv_style_set_radius(&mTopBarChildStyle, 0);
  lv_style_set_bg_opa(&mTopBarChildStyle, 0);
  lv_style_set_text_color(&mTopBarChildStyle, lv_color_hex(0xFF6F00));

  lv_obj_t *Content = lv_win_get_content(mIoWindow);
  if (Content == nullptr) return;
  lv_obj_set_scrollbar_mode(Content, LV_SCROLLBAR_MODE_OFF);
  lv_obj_set_style_pad_all(Content, 0, 0);

  lv_obj_t *TopBar = lv_obj_create(Content);
  lv_obj_t *Middle = lv_obj_create(Content);
  lv_obj_t *BottomBar = lv_obj_create(Content);
  if (TopBar == nullptr || Middle == nullptr || BottomBar == nullptr) return;
  lv_obj_align(TopBar, LV_ALIGN_TOP_MID, 0, 0);
  lv_obj_set_flex_flow(TopBar, LV_FLEX_FLOW_ROW);
  lv_obj_set_flex_align(TopBar, LV_FLEX_ALIGN_START, LV_FLEX_ALIGN_START, LV_FLEX_ALIGN_START);
  lv_obj_set_scrollbar_mode(TopBar, LV_SCROLLBAR_MODE_OFF);
  lv_obj_set_size(TopBar, lv_pct(100), LV_SIZE_CONTENT);
  lv_obj_add_style(TopBar, &mTopBarStyle, 0);

  lv_obj_align(Middle, LV_ALIGN_CENTER, 0, 0);
  lv_obj_set_scrollbar_mode(Middle, LV_SCROLLBAR_MODE_OFF);
  lv_obj_set_style_pad_all(Middle, 0, 0);
  lv_obj_set_style_border_width(Middle, 0, 0);
  lv_obj_set_style_bg_opa(Middle, LV_OPA_TRANSP, 0);
  lv_obj_set_style_radius(Middle, 0, 0);

  lv_obj_align(BottomBar, LV_ALIGN_BOTTOM_MID, 0, 0);
  lv_obj_set_scrollbar_mode(BottomBar, LV_SCROLLBAR_MODE_OFF);
  lv_obj_set_style_border_width(BottomBar, 1, 0);
  lv_obj_set_style_radius(BottomBar, 0, 0);
  lv_obj_set_style_pad_all(BottomBar, 1, 0);
  lv_obj_set_size(BottomBar, lv_pct(100), 40);

  lv_obj_t *List = lv_list_create(Middle);
  if (List == nullptr) return;
  lv_obj_align(List, LV_ALIGN_LEFT_MID, 0, 0);
  lv_obj_set_size(List, 200, lv_pct(100));
  lv_obj_set_style_radius(List, 0, 0);
  lv_list_add_text(List, "System");
  for (int Kind = 0; Kind < IO_TOOL_COUNT; Kind++) {
    mIoMenuButtons[Kind] = lv_list_add_button(List, LV_SYMBOL_BARS, mIoTools[Kind].ListText);
    if (mIoMenuButtons[Kind] != nullptr) lv_obj_add_event_cb(mIoMenuButtons[Kind], on_io_menu_handler, LV_EVENT_CLICKED, nullptr);
  }

  mIoTabView = lv_tabview_create(Middle);
  if (mIoTabView == nullptr) return;
  lv_obj_align(mIoTabView, LV_ALIGN_RIGHT_MID, 0, 0);
  lv_tabview_set_tab_bar_position(mIoTabView, LV_DIR_TOP);
  lv_tabview_set_tab_bar_size(mIoTabView, 40);
  lv_obj_set_style_pad_all(mIoTabView, 0, 0);
  lv_obj_set_scrollbar_mode(mIoTabView, LV_SCROLLBAR_MODE_OFF);
  lv_obj_add_event_cb(mIoTabView, on_io_tab_changed, LV_EVENT_VALUE_CHANGED, nullptr);

  lv_obj_t *Refresh = lv_button_create(TopBar);
  if (Refresh != nullptr) {
    lv_obj_set_size(Refresh, LV_SIZE_CONTENT, LV_SIZE_CONTENT);
    lv_obj_align(Refresh, LV_ALIGN_LEFT_MID, 0, 0);
    lv_obj_add_flag(Refresh, LV_OBJ_FLAG_CHECKABLE);
    lv_obj_t *Icon = lv_image_create(Refresh);
    if (Icon != nullptr) {
      lv_image_set_src(Icon, LV_SYMBOL_REFRESH);
      lv_obj_center(Icon);
    }
    lv_obj_add_event_cb(Refresh, on_io_refresh_toggle, LV_EVENT_CLICKED, nullptr);
    lv_obj_add_style(Refresh, &mTopBarChildStyle, 0);
  }

  lv_obj_update_layout(Content);
  lv_obj_set_size(Middle, lv_pct(100),
                  lv_obj_get_height(Content) - lv_obj_get_height(BottomBar) - lv_obj_get_height(TopBar));
  lv_obj_update_layout(Middle);
  lv_obj_set_size(mIoTabView, lv_obj_get_width(Middle) - lv_obj_get_width(List), lv_pct(100));
}
