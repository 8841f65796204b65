// The demo screen: a window with a left tab bar, buttons, a list and a modal message box.
#include <gtest/gtest.h>

#include "tests/lvgl/DemoScreen.h"
#include "tests/lvgl/LvglFrame.h"
#include "tests/lvgl/LvglTestSupport.h"

namespace {

TEST(LvglDemo, WindowTabsListAndModalMessageBoxMatchTheirReferenceFrames) {
  lvtest::Ui U;
  lvtest::BuildDemoScreen();
  U.Run(100);
  U.Refresh();
  EXPECT_TRUE(lvtest::MatchesFrame(U, "lvgl_demo_window"));
  uint32_t Behind = U.Pixel(5, 5) & 0xFFFFFF;
  lv_obj_t *Box = lvtest::OpenDemoMessageBox();
  U.Run(100);
  U.Refresh();
  EXPECT_TRUE(lvtest::MatchesFrame(U, "lvgl_demo"));
  // The backdrop darkens the window behind the box; the box itself stays white.
  lv_area_t Content;
  lv_obj_get_coords(lv_msgbox_get_content(Box), &Content);
  EXPECT_EQ(U.Pixel(Content.x1 + 2, (Content.y1 + Content.y2) / 2) & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_NE(U.Pixel(5, 5) & 0xFFFFFF, Behind);
  EXPECT_NE(U.Pixel(5, 5) & 0xFFFFFF, 0xFFFFFFu);
}

}  // namespace
