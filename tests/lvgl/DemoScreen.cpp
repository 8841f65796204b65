/*
 * Fills LVGL's active screen with a window of tabs, and opens a message box over it on request.
 * Neither function keeps state; LVGL's object tree owns what they create, so a display must exist
 * before either is called.
 */
#include "tests/lvgl/DemoScreen.h"

namespace lvtest {

lv_obj_t *BuildDemoScreen() {
  lv_obj_t *Win = lv_win_create(lv_screen_active());
  lv_obj_set_size(Win, lv_pct(90), lv_pct(90));
  lv_obj_center(Win);
  lv_obj_set_style_radius(Win, 8, 0);
  lv_obj_set_style_shadow_width(Win, 24, 0);
  lv_obj_set_style_shadow_offset_x(Win, 2, 0);
  lv_obj_set_style_shadow_offset_y(Win, 3, 0);
  lv_obj_set_style_shadow_color(Win, lv_color_hex3(0x888), 0);
  lv_obj_set_style_border_color(Win, lv_color_black(), 0);
  lv_obj_set_style_border_width(Win, 1, 0);
  lv_win_add_title(Win, "Toolset");
  lv_win_add_button(Win, LV_SYMBOL_CLOSE, 40);
  lv_obj_t *Tabs = lv_tabview_create(lv_win_get_content(Win));
  lv_tabview_set_tab_bar_position(Tabs, LV_DIR_LEFT);
  // Set after the position: with the bar at the left, 120 is its width.
  lv_tabview_set_tab_bar_size(Tabs, 120);
  const char *Names[] = {"Factory", "Debug", "Diagnostic"};
  for (const char *Name : Names) {
    lv_obj_t *Page = lv_tabview_add_tab(Tabs, Name);
    // Stacks the buttons and the list; without a layout they would overlap at the page's origin.
    lv_obj_set_flex_flow(Page, LV_FLEX_FLOW_COLUMN);
    for (int I = 0; I < 2; I++) {
      lv_obj_t *Button = lv_button_create(Page);
      lv_obj_set_width(Button, lv_pct(100));
      lv_obj_t *Label = lv_label_create(Button);
      lv_label_set_text_fmt(Label, "%s tool %d", Name, I + 1);
      lv_obj_center(Label);
    }
    lv_obj_t *List = lv_list_create(Page);
    lv_obj_set_size(List, lv_pct(100), 200);
    lv_list_add_text(List, "Files");
    lv_list_add_button(List, LV_SYMBOL_FILE, "bios.bin");
    lv_list_add_button(List, LV_SYMBOL_DIRECTORY, "EFI");
    lv_obj_t *Backup = lv_list_add_button(List, LV_SYMBOL_SAVE, "#0000ff backup# 16 MiB");
    // Recolouring is off by default, and the markers would show as text; with it only "backup"
    // turns blue.
    lv_label_set_recolor(lv_obj_get_child_by_type(Backup, 0, &lv_label_class), true);
  }
  return Win;
}

lv_obj_t *OpenDemoMessageBox() {
  // A null parent makes the box modal, on a backdrop in the top layer.
  lv_obj_t *Box = lv_msgbox_create(nullptr);
  lv_msgbox_add_title(Box, "Update");
  lv_msgbox_add_text(Box, "The BIOS image was written. Restart the board to use it.");
  lv_msgbox_add_close_button(Box);
  lv_msgbox_add_footer_button(Box, "OK");
  return Box;
}

}  // namespace lvtest
