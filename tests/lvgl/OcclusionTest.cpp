// Leaving out of an object's drawing what its opaque descendants cover never changes a pixel:
// each scene is drawn once as usual and once with every object's draw tasks watched, which
// turns the shortcut off, and the two frames must match exactly.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

#include "lvgl/src/lv_private.h"
#include "tests/lvgl/LvglTestSupport.h"

namespace {

using lvtest::Filled;

// The fill colour of 0 never shows, since the background is made transparent right after. This
// gives scenes a level that paints no background, so whatever covers the parent has to be found
// further down the tree.
lv_obj_t *Clear(lv_obj_t *Parent, int32_t X, int32_t Y, int32_t W, int32_t H) {
  lv_obj_t *O = Filled(Parent, X, Y, W, H, 0);
  lv_obj_set_style_bg_opa(O, LV_OPA_TRANSP, 0);
  return O;
}

// Recurses through the children that exist at the time of the call. An object created afterwards
// would stay unwatched, so this runs only once a scene is complete.
void WatchAll(lv_obj_t *Obj) {
  lv_obj_add_flag(Obj, LV_OBJ_FLAG_SEND_DRAW_TASK_EVENTS);
  for (uint32_t I = 0; I < lv_obj_get_child_count(Obj); I++) WatchAll(lv_obj_get_child(Obj, static_cast<int32_t>(I)));
}

// A 4x4 image, opaque on its left half and half-transparent on its right.
const uint32_t kPixels[16] = {0xff00ff00, 0xff00ff00, 0x8000ff00, 0x0000ff00, 0xff00ff00, 0xff00ff00,
                              0x8000ff00, 0x0000ff00, 0xff00ff00, 0xff00ff00, 0x8000ff00, 0x0000ff00,
                              0xff00ff00, 0xff00ff00, 0x8000ff00, 0x0000ff00};
// The descriptor points at kPixels instead of copying it, so the pixels have to outlive every
// image that uses it. A row is 4 pixels of 4 bytes, hence the stride of 16.
lv_image_dsc_t AlphaImage() {
  lv_image_dsc_t D{};
  D.header.magic = LV_IMAGE_HEADER_MAGIC;
  D.header.cf = LV_COLOR_FORMAT_ARGB8888;
  D.header.w = 4;
  D.header.h = 4;
  D.header.stride = 16;
  D.data_size = sizeof(kPixels);
  D.data = reinterpret_cast<const uint8_t *>(kPixels);
  return D;
}

using Scene = std::function<void(lv_obj_t *Parent)>;

// Returns five whole frames end to end: the full redraw, then one for each small area. Each call
// has its own Ui, so the two renderings of a scene share no objects.
std::vector<uint32_t> Render(const Scene &Build, bool Watched) {
  lvtest::Ui U(320, 240, 40);
  lv_obj_t *Scr = lv_screen_active();
  lv_obj_remove_style_all(Scr);
  lv_obj_set_style_bg_opa(Scr, LV_OPA_COVER, 0);
  lv_obj_set_style_bg_color(Scr, lv_color_hex(0x202020), 0);
  // On the screen this box spans x 40 to 239 and y 30 to 179; the small areas below are chosen
  // against those edges.
  lv_obj_t *Parent = Filled(Scr, 40, 30, 200, 150, 0xc03030);
  Build(Parent);
  lv_obj_update_layout(Scr);
  if (Watched) WatchAll(Scr);
  lv_obj_invalidate(Scr);
  U.Refresh();
  std::vector<uint32_t> Frames = U.Frame;
  // Then small areas alone, over what was there, across edges and corners of the scene's boxes.
  const lv_area_t Areas[] = {{55, 45, 75, 65}, {150, 100, 200, 160}, {40, 30, 239, 40}, {230, 170, 250, 190}};
  // A child at 20, 20 starts at 60, 50 on the screen, so the first area (55 to 75, 45 to 65)
  // straddles its top left corner. The last one straddles the parent's bottom right corner.
  for (const lv_area_t &A : Areas) {
    // Pixels the refresh leaves alone keep this value, so the comparison also shows a difference
    // in which pixels were written, and nothing from the previous frame can hide a gap.
    std::fill(U.Frame.begin(), U.Frame.end(), 0x12345678u);
    lv_obj_invalidate_area(Scr, &A);
    U.Refresh();
    // The whole frame is appended, not just the area, so an index divided by 320 * 240 gives the
    // frame number.
    Frames.insert(Frames.end(), U.Frame.begin(), U.Frame.end());
  }
  return Frames;
}

TEST(LvglOcclusion, LeavingOutWhatOpaqueDescendantsCoverChangesNoPixel) {
  // Static, so the lambda can name it without a capture and the image source stays valid through
  // both renderings.
  static lv_image_dsc_t Img = AlphaImage();
  struct {
    const char *Why;
    // Runs twice per case, each time on a fresh parent, so it must create everything it needs from
    // that parent.
    Scene Build;
  } Cases[] = {
      {"an opaque child", [](lv_obj_t *P) { Filled(P, 20, 20, 120, 90, 0x3030c0); }},
      {"a rounded child shows the parent in its corners",
       [](lv_obj_t *P) { lv_obj_set_style_radius(Filled(P, 20, 20, 120, 90, 0x3030c0), 25, 0); }},
      {"a round child", [](lv_obj_t *P) { lv_obj_set_style_radius(Filled(P, 20, 20, 100, 100, 0x3030c0), LV_RADIUS_CIRCLE, 0); }},
      {"a child at half opacity", [](lv_obj_t *P) { lv_obj_set_style_opa(Filled(P, 20, 20, 120, 90, 0x3030c0), 128, 0); }},
      {"a child at nearly full opacity",
       [](lv_obj_t *P) { lv_obj_set_style_opa(Filled(P, 20, 20, 120, 90, 0x3030c0), LV_OPA_MAX, 0); }},
      {"a child with a translucent background",
       [](lv_obj_t *P) { lv_obj_set_style_bg_opa(Filled(P, 20, 20, 120, 90, 0x3030c0), 200, 0); }},
      {"a child with a nearly opaque background",
       [](lv_obj_t *P) { lv_obj_set_style_bg_opa(Filled(P, 20, 20, 120, 90, 0x3030c0), LV_OPA_MAX, 0); }},
      {"a child with a gradient",
       [](lv_obj_t *P) {
         lv_obj_t *C = Filled(P, 20, 20, 120, 90, 0x3030c0);
         lv_obj_set_style_bg_grad_dir(C, LV_GRAD_DIR_VER, 0);
         lv_obj_set_style_bg_grad_color(C, lv_color_hex(0x30c030), 0);
         // The gradient fades to nothing at its end, so the parent shows through there although
         // the start colour is solid.
         lv_obj_set_style_bg_grad_opa(C, 0, 0);
       }},
      {"a child with a border only",
       [](lv_obj_t *P) {
         lv_obj_t *C = Clear(P, 20, 20, 120, 90);
         lv_obj_set_style_border_width(C, 4, 0);
         // The 4 pixel border leaves a hollow of 112 by 82 in which the parent must still be
         // drawn.
         lv_obj_set_style_border_opa(C, LV_OPA_COVER, 0);
       }},
      {"a child with a shadow and an outline",
       [](lv_obj_t *P) {
         lv_obj_t *C = Filled(P, 20, 20, 120, 90, 0x3030c0);
         lv_obj_set_style_shadow_width(C, 20, 0);
         lv_obj_set_style_shadow_opa(C, LV_OPA_COVER, 0);
         lv_obj_set_style_shadow_spread(C, 3, 0);
         lv_obj_set_style_outline_width(C, 5, 0);
         lv_obj_set_style_outline_pad(C, 3, 0);
         // The outline reaches 3 + 5 = 8 pixels beyond the box and is half transparent, so the
         // parent is needed beneath it.
         lv_obj_set_style_outline_opa(C, LV_OPA_50, 0);
       }},
      {"a child drawn smaller than its box",
       [](lv_obj_t *P) {
         lv_obj_t *C = Filled(P, 20, 20, 120, 90, 0x3030c0);
         lv_obj_set_style_transform_width(C, -15, 0);
         // The change applies on both sides: 120 by 90 is drawn as 90 by 70. Counting the full box
         // as covered would lose the parent in the ring between.
         lv_obj_set_style_transform_height(C, -10, 0);
       }},
      {"a child drawn larger than its box",
       [](lv_obj_t *P) {
         lv_obj_t *C = Filled(P, 20, 20, 120, 90, 0x3030c0);
         lv_obj_set_style_transform_width(C, 8, 0);
       }},
      {"a translated child",
       [](lv_obj_t *P) {
         lv_obj_t *C = Filled(P, 20, 20, 120, 90, 0x3030c0);
         lv_obj_set_style_translate_x(C, 30, 0);
         // The top moves from 20 to -15, so 15 rows lie above the parent and only the remaining 75
         // can cover it.
         lv_obj_set_style_translate_y(C, -35, 0);
       }},
      {"a hidden child", [](lv_obj_t *P) { lv_obj_add_flag(Filled(P, 20, 20, 120, 90, 0x3030c0), LV_OBJ_FLAG_HIDDEN); }},
      {"a child scrolled partly out",
       [](lv_obj_t *P) {
         Filled(P, 20, 20, 150, 300, 0x3030c0);
         lv_obj_update_layout(P);
         // The child's top goes from 20 to -40 and its bottom to 260, so it spans the parent's
         // full height. Without animation the offset already holds at the first refresh.
         lv_obj_scroll_to_y(P, 60, LV_ANIM_OFF);
       }},
      {"a child clipped by the parent's rounded corners",
       [](lv_obj_t *P) {
         lv_obj_set_style_radius(P, 40, 0);
         lv_obj_set_style_clip_corner(P, true, 0);
         // Only the top left corner is overlapped; there the child is cut along the parent's curve
         // and the screen shows outside it.
         Filled(P, -10, -10, 150, 120, 0x3030c0);
       }},
      {"a child covering the parent exactly", [](lv_obj_t *P) { Filled(P, 0, 0, 200, 150, 0x3030c0); }},
      {"a child covering the rounded, clipped parent exactly",
       [](lv_obj_t *P) {
         lv_obj_set_style_radius(P, 30, 0);
         lv_obj_set_style_clip_corner(P, true, 0);
         Filled(P, 0, 0, 200, 150, 0x3030c0);
       }},
      {"two levels down",
       [](lv_obj_t *P) { Filled(Clear(P, 10, 10, 170, 120), 10, 10, 100, 80, 0x3030c0); }},
      {"three levels down, the middle one rounded and clipped",
       [](lv_obj_t *P) {
         lv_obj_t *M = Clear(Clear(P, 10, 10, 170, 120), 5, 5, 150, 100);
         lv_obj_set_style_radius(M, 20, 0);
         lv_obj_set_style_clip_corner(M, true, 0);
         Filled(M, 0, 0, 150, 100, 0x3030c0);
       }},
      {"three levels down, the middle one translucent",
       [](lv_obj_t *P) {
         lv_obj_t *M = Clear(Clear(P, 10, 10, 170, 120), 5, 5, 150, 100);
         // Opacity on the middle object fades its whole subtree, so the solid box below it hides
         // nothing completely.
         lv_obj_set_style_opa(M, 100, 0);
         Filled(M, 0, 0, 150, 100, 0x3030c0);
       }},
      {"three levels down, the middle one drawing over its children's overflow",
       [](lv_obj_t *P) {
         lv_obj_t *M = Clear(Clear(P, 10, 10, 60, 60), 5, 5, 40, 40);
         lv_obj_add_flag(M, LV_OBJ_FLAG_OVERFLOW_VISIBLE);
         // The box spans 35 to 154 across the parent, far outside M, but the 60 by 60 object
         // around M is not given the flag here and ends at 69.
         Filled(M, 20, 20, 120, 80, 0x3030c0);
       }},
      {"holes in the bands around a hole",
       [](lv_obj_t *P) {
         // With this box cut out, the bands left above, below and to the right are themselves
         // partly covered by the next three, one of them rounded. Narrow gaps such as rows 30 to
         // 34 must still show the parent.
         Filled(P, 60, 40, 80, 60, 0x3030c0);
         Filled(P, 0, 0, 200, 30, 0x30c030);
         lv_obj_set_style_radius(Filled(P, 5, 110, 190, 35, 0x30c0c0), 8, 0);
         Filled(P, 150, 35, 45, 70, 0xc0c030);
       }},
      {"a label", [](lv_obj_t *P) {
         lv_obj_t *L = lv_label_create(P);
         lv_label_set_text(L, "Occluded?");
         lv_obj_set_pos(L, 20, 20);
       }},
      {"an image with alpha", [](lv_obj_t *P) {
         lv_obj_t *I = lv_image_create(P);
         lv_image_set_src(I, &Img);
         lv_obj_set_pos(I, 30, 30);
       }},
      {"a themed container scrolled over its child, with its scrollbar",
       [](lv_obj_t *P) {
         lv_obj_t *C = lv_obj_create(P);
         lv_obj_set_pos(C, 10, 10);
         lv_obj_set_size(C, 170, 120);
         lv_obj_t *In = Filled(C, -30, 0, 300, 400, 0x3030c0);
         lv_obj_set_style_radius(In, 12, 0);
         lv_obj_update_layout(C);
         // The scrollbar is drawn after the children and on top of them, so the child covering the
         // container must not suppress it.
         lv_obj_scroll_to(C, 40, 90, LV_ANIM_OFF);
       }},
      {"a button", [](lv_obj_t *P) {
         lv_obj_t *B = lv_button_create(P);
         lv_obj_set_pos(B, 20, 20);
         lv_obj_set_size(B, 120, 60);
       }},
  };
  for (const auto &Case : Cases) {
    SCOPED_TRACE(Case.Why);
    std::vector<uint32_t> Fast = Render(Case.Build, false), Plain = Render(Case.Build, true);
    // Fatal, because the loop below indexes both vectors by the size of the first.
    ASSERT_EQ(Fast.size(), Plain.size());
    size_t Differ = 0, First = 0;
    for (size_t I = 0; I < Fast.size(); I++) {
      // The old count is tested before it rises, so First keeps the earliest mismatch while Differ
      // counts them all.
      if (Fast[I] != Plain[I] && Differ++ == 0) First = I;
    }
    // For example, index 100000 is frame 1 at (160, 72): 100000 / 76800 is 1, 100000 % 320 is 160,
    // and row 312 % 240 is 72.
    EXPECT_EQ(Differ, 0u) << "first in frame " << First / (320 * 240) << " at (" << First % 320 << ", "
                          << First / 320 % 240 << "): " << std::hex << Fast[First]
                          << " rather than " << Plain[First];
  }
}

}  // namespace
