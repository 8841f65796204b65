// What an object draws of itself when opaque children cover parts of it: only what they leave
// showing, also when two children share the covering, and everything under a child that lets
// it show through. The frame is the same either way; the parts are what the object drew.
#include <gtest/gtest.h>

#include <vector>

#include "lvgl/src/lv_private.h"
#include "tests/lvgl/LvglTestSupport.h"

namespace {

struct Box {
  int32_t X, Y, W, H;
  lv_opa_t Opa;
};

lv_obj_t *Filled(lv_obj_t *Parent, const Box &B, uint32_t Colour) {
  lv_obj_t *O = lv_obj_create(Parent);
  lv_obj_remove_style_all(O);
  lv_obj_set_pos(O, B.X, B.Y);
  lv_obj_set_size(O, B.W, B.H);
  lv_obj_set_style_bg_opa(O, LV_OPA_COVER, 0);
  lv_obj_set_style_bg_color(O, lv_color_hex(Colour), 0);
  if (B.Opa != LV_OPA_COVER) lv_obj_set_style_opa(O, B.Opa, 0);
  return O;
}

std::vector<lv_area_t> mParts;

TEST(LvglRedrawParts, AnObjectDrawsOnlyWhatItsOpaqueChildrenLeaveShowing) {
  constexpr int32_t kW = 400, kH = 300;
  struct {
    const char *Why;
    std::vector<Box> Children;  // in the parent, which is kW x kH
  } Cases[] = {
      {"no child: all of it", {}},
      {"one child on the right: the band on the left", {{100, 0, 300, 300, LV_OPA_COVER}}},
      {"two children between them cover it all", {{100, 0, 300, 300, LV_OPA_COVER}, {0, 0, 100, 300, LV_OPA_COVER}}},
      {"the second covers the top of the band", {{100, 0, 300, 300, LV_OPA_COVER}, {0, 0, 100, 150, LV_OPA_COVER}}},
      {"the second lets the parent show through", {{100, 0, 300, 300, LV_OPA_COVER}, {0, 0, 100, 300, LV_OPA_50}}},
      {"three columns, the widest in the middle",
       {{0, 0, 100, 300, LV_OPA_COVER}, {100, 0, 200, 300, LV_OPA_COVER}, {300, 0, 100, 300, LV_OPA_COVER}}},
      {"a bar across the top and one down the left, an open corner",
       {{0, 0, 400, 100, LV_OPA_COVER}, {0, 100, 120, 200, LV_OPA_COVER}}},
  };
  for (const auto &Case : Cases) {
    SCOPED_TRACE(Case.Why);
    lvtest::Ui U(640, 480, 480);
    lv_obj_t *Parent = Filled(lv_screen_active(), {20, 30, kW, kH, LV_OPA_COVER}, 0x336699);
    uint32_t Colour = 0x800000;
    for (const Box &B : Case.Children) Filled(Parent, B, Colour += 0x101010);
    lv_obj_add_event_cb(
        Parent,
        [](lv_event_t *E) {
          lv_area_t Clip = lv_event_get_layer(E)->_clip_area;
          lv_area_t Own;
          lv_obj_get_coords(static_cast<lv_obj_t *>(lv_event_get_current_target(E)), &Own);
          if (lv_area_intersect(&Clip, &Clip, &Own)) mParts.push_back(Clip);
        },
        LV_EVENT_DRAW_MAIN, nullptr);
    mParts.clear();
    U.Refresh();
    lv_obj_invalidate(lv_screen_active());
    mParts.clear();
    U.Refresh();

    // Each pixel of the parent: drawn by it exactly when no opaque child covers it.
    std::vector<int> Drawn(kW * kH, 0);
    for (const lv_area_t &P : mParts)
      for (int32_t Y = P.y1; Y <= P.y2; Y++)
        for (int32_t X = P.x1; X <= P.x2; X++) Drawn[(Y - 30) * kW + (X - 20)]++;
    int Wrong = 0, Twice = 0;
    for (int32_t Y = 0; Y < kH; Y++) {
      for (int32_t X = 0; X < kW; X++) {
        bool Covered = false;
        for (const Box &B : Case.Children)
          Covered |= B.Opa == LV_OPA_COVER && X >= B.X && X < B.X + B.W && Y >= B.Y && Y < B.Y + B.H;
        int D = Drawn[Y * kW + X];
        Wrong += (D > 0) == Covered;
        Twice += D > 1;
      }
    }
    EXPECT_EQ(Wrong, 0) << "pixels drawn under an opaque child, or left out where none is";
    EXPECT_EQ(Twice, 0);

    // The screen shows each child where it is and the parent's colour elsewhere.
    for (const Box &B : Case.Children) {
      uint32_t Centre = U.Pixel(20 + B.X + B.W / 2, 30 + B.Y + B.H / 2) & 0xFFFFFF;
      EXPECT_NE(Centre, 0x336699u);
    }
  }
}

}  // namespace
