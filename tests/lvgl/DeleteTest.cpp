// Deleting objects while the library still refers to them: focus hand-over, layout, events,
// timers and input devices, for every widget that can hold the focus.
#include <gtest/gtest.h>

#include "tests/lvgl/LvglTestSupport.h"

namespace {

TEST(LvglDeleteSafety, DeletingTheFocusedOneLineTextAreaHandsTheFocusOn) {
  lvtest::Ui U;
  lv_obj_t *Scr = lv_screen_active();
  lv_obj_set_flex_flow(Scr, LV_FLEX_FLOW_COLUMN);
  lv_obj_t *First = lv_textarea_create(Scr);
  lv_obj_t *Second = lv_textarea_create(Scr);
  lv_textarea_set_one_line(First, true);
  lv_textarea_set_one_line(Second, true);
  lv_group_focus_obj(First);
  U.Run(20);
  lv_textarea_set_text(Second, "changed");  // the screen's layout is due again
  lv_obj_delete(First);
  EXPECT_EQ(lv_group_get_focused(U.Group), Second);
  U.Run(20);
}

}  // namespace
