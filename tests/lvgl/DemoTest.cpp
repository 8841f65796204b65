// The demo screen: a window with a left tab bar, buttons, a list and a modal message box.
#include <gtest/gtest.h>

#include <string>

#include "tests/lvgl/DemoScreen.h"
#include "tests/lvgl/LvglFrame.h"
#include "tests/lvgl/LvglTestSupport.h"

namespace {

TEST(LvglDemo, WindowTabsListAndModalMessageBoxMatchTheirReferenceFrames) {
  // OVMF's screen in QEMU is 1280x800; a 1024x768 one is the other common size.
  struct {
    int32_t Width, Height;
    const char *Suffix;
  } Sizes[] = {{1024, 768, ""}, {1280, 800, "_1280x800"}};
  for (const auto &Size : Sizes) {
    SCOPED_TRACE(Size.Width);
    lvtest::Ui U(Size.Width, Size.Height);
    lvtest::BuildDemoScreen();
    U.Run(100);
    U.Refresh();
    EXPECT_TRUE(lvtest::MatchesFrame(U, std::string("lvgl_demo_window") + Size.Suffix));
    uint32_t Behind = U.Pixel(5, 5) & 0xFFFFFF;
    lv_obj_t *Box = lvtest::OpenDemoMessageBox();
    U.Run(100);
    U.Refresh();
    EXPECT_TRUE(lvtest::MatchesFrame(U, std::string("lvgl_demo") + Size.Suffix));
    // The backdrop darkens the window behind the box; the box itself stays white.
    lv_area_t Content;
    lv_obj_get_coords(lv_msgbox_get_content(Box), &Content);
    EXPECT_EQ(U.Pixel(Content.x1 + 2, (Content.y1 + Content.y2) / 2) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_NE(U.Pixel(5, 5) & 0xFFFFFF, Behind);
    EXPECT_NE(U.Pixel(5, 5) & 0xFFFFFF, 0xFFFFFFu);
  }
}

}  // namespace
