// The one way a tool window is made, takes the keyboard, gives it back and goes.
#include "gui/ToolWindow.h"

namespace {

// The open tool windows' groups form a stack: each group's user data is the group the keypads
// had before it. mTopGroup is the newest; mOpenGroups how many are stacked.
lv_group_t *mTopGroup = nullptr;
UINTN mOpenGroups = 0;

// Group leaves the stack wherever it is in it: the keypads that report to it, or the window
// opened over it, get the group it came after, so that nothing is left holding a deleted group.
void on_tool_window_deleted(lv_event_t *Event) {
  lv_group_t *Group = static_cast<lv_group_t *>(lv_event_get_user_data(Event));
  lv_group_t *Previous = static_cast<lv_group_t *>(lv_group_get_user_data(Group));
  if (mTopGroup == Group) {
    mTopGroup = mOpenGroups > 1 ? Previous : nullptr;
  } else {
    lv_group_t *Above = mTopGroup;
    for (UINTN Step = 1; Above != nullptr && Step < mOpenGroups; Step++) {
      lv_group_t *Below = static_cast<lv_group_t *>(lv_group_get_user_data(Above));
      if (Below == Group) {
        lv_group_set_user_data(Above, Previous);
        break;
      }
      Above = Below;
    }
  }
  mOpenGroups--;
  for (lv_indev_t *Indev = lv_indev_get_next(nullptr); Indev != nullptr; Indev = lv_indev_get_next(Indev)) {
    if (lv_indev_get_group(Indev) == Group) lv_indev_set_group(Indev, Previous);
  }
  lv_group_delete(Group);
}

lv_obj_t *RefuseToOpen(const char *Name) {
  char Text[96];
  lv_snprintf(Text, sizeof(Text), "Not enough memory to open %s.", Name);
  ShowMessageBox("Error", Text);
  return nullptr;
}

}  // namespace

lv_obj_t *ShowMessageBox(const char *Title, const char *Text) {
  lv_obj_t *Box = lv_msgbox_create(nullptr);
  lv_msgbox_add_title(Box, Title);
  lv_msgbox_add_text(Box, Text);
  lv_msgbox_add_close_button(Box);
  return Box;
}

lv_obj_t *CreateToolWindow(const char *Title, int32_t SizePercent, lv_event_cb_t OnDelete, lv_event_cb_t OnClose) {
  lv_obj_t *Window = lv_win_create(lv_screen_active());
  if (Window == nullptr) return nullptr;
  if (OnDelete != nullptr && lv_obj_add_event_cb(Window, OnDelete, LV_EVENT_DELETE, nullptr) == nullptr) {
    lv_obj_delete(Window);
    return nullptr;
  }
  lv_obj_set_size(Window, lv_pct(SizePercent), lv_pct(SizePercent));
  lv_obj_set_height(lv_win_get_header(Window), 40);
  lv_win_add_title(Window, Title);
  lv_obj_t *Close = lv_win_add_button(Window, LV_SYMBOL_CLOSE, 40);
  lv_obj_add_event_cb(Close, OnClose, LV_EVENT_CLICKED, Window);
  lv_obj_center(Window);
  return Window;
}

lv_obj_t *OpenToolWindow(const char *Name, const char *Title, int32_t SizePercent, lv_event_cb_t OnDelete,
                         lv_event_cb_t OnClose, lv_group_t **Group) {
  *Group = nullptr;
  lv_group_t *Made = lv_group_create();
  if (Made == nullptr) return RefuseToOpen(Name);
  lv_obj_t *Window = CreateToolWindow(Title, SizePercent, OnDelete, OnClose);
  if (Window == nullptr) {
    lv_group_delete(Made);
    return RefuseToOpen(Name);
  }
  // Added after OnDelete, so that the tool's state goes while its group is still there.
  if (lv_obj_add_event_cb(Window, on_tool_window_deleted, LV_EVENT_DELETE, Made) == nullptr) {
    lv_obj_delete(Window);
    lv_group_delete(Made);
    return RefuseToOpen(Name);
  }
  lv_group_t *Previous = nullptr;
  for (lv_indev_t *Indev = lv_indev_get_next(nullptr); Indev != nullptr; Indev = lv_indev_get_next(Indev)) {
    if (lv_indev_get_type(Indev) != LV_INDEV_TYPE_KEYPAD) continue;
    if (Previous == nullptr) Previous = lv_indev_get_group(Indev);
    lv_indev_set_group(Indev, Made);
  }
  lv_group_set_user_data(Made, Previous);
  // Keys that are not with the newest tool window (a shell started afresh) start a new stack.
  if (Previous != mTopGroup) mOpenGroups = 0;
  mTopGroup = Made;
  mOpenGroups++;
  *Group = Made;
  return Window;
}

VOID StyleToolWindowFrame(lv_obj_t *Window) {
  lv_obj_set_style_radius(Window, 8, 0);
  lv_obj_set_style_shadow_width(Window, 24, 0);
  lv_obj_set_style_shadow_offset_x(Window, 2, 0);
  lv_obj_set_style_shadow_offset_y(Window, 3, 0);
  lv_obj_set_style_shadow_color(Window, lv_color_hex3(0x888), 0);
}

VOID StyleStripedTableCell(lv_event_t *Event, UINT32 Columns, lv_text_align_t Align) {
  lv_draw_task_t *Task = lv_event_get_draw_task(Event);
  if (Task == nullptr) return;
  lv_draw_dsc_base_t *Base = static_cast<lv_draw_dsc_base_t *>(lv_draw_task_get_draw_dsc(Task));
  if (Base == nullptr || Base->part != LV_PART_ITEMS) return;
  UINT32 Row = Base->id1;
  UINT32 Column = Base->id2;
  lv_draw_label_dsc_t *Label = lv_draw_task_get_label_dsc(Task);
  lv_draw_fill_dsc_t *Fill = lv_draw_task_get_fill_dsc(Task);
  if (Row == 0) {
    if (Label != nullptr) Label->align = LV_TEXT_ALIGN_CENTER;
    if (Fill != nullptr) {
      Fill->color = lv_color_mix(lv_palette_main(LV_PALETTE_BLUE), Fill->color, LV_OPA_20);
      Fill->opa = LV_OPA_COVER;
    }
  } else if (Column < Columns && Label != nullptr) {
    Label->align = Align;
  }
  if (Row % 2 == 0 && Fill != nullptr) {
    Fill->color = lv_color_mix(lv_palette_main(LV_PALETTE_GREY), Fill->color, LV_OPA_10);
    Fill->opa = LV_OPA_COVER;
  }
}
