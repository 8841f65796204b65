// What a new object holds on the heap: its theme styles in a block of their size, a style's
// values and properties in one block, and a label's default text without a copy that is
// dropped at once, while each still reads and edits as before.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "lvgl/src/lvgl_private.h"
#include "tests/lvgl/LvglTestSupport.h"

namespace {

TEST(LvglObjectAlloc, ThemedObjectsHoldTheirStylesInABlockOfTheirSize) {
  lvtest::Ui U;
  lv_obj_t *List = lv_list_create(lv_screen_active());
  struct {
    const char *Kind;
    std::function<lv_obj_t *()> Make;
  } Cases[] = {
      {"list button", [&] { return lv_list_add_button(List, LV_SYMBOL_FILE, "f00001.bin"); }},
      {"list text", [&] { return lv_list_add_text(List, "Files"); }},
      {"button", [&] { return lv_button_create(lv_screen_active()); }},
      {"plain object", [&] { return lv_obj_create(lv_screen_active()); }},
      {"label", [&] { return lv_label_create(lv_screen_active()); }},
  };
  for (const auto &Case : Cases) {
    SCOPED_TRACE(Case.Kind);
    lv_obj_t *O = Case.Make();
    ASSERT_NE(O, nullptr);
    EXPECT_EQ(O->style_cap, O->style_cnt);
    // A later style still goes in, after the local ones, and wins over the theme's.
    static lv_style_t Later;
    lv_style_init(&Later);
    lv_style_set_pad_left(&Later, 17);
    lv_obj_add_style(O, &Later, 0);
    EXPECT_EQ(lv_obj_get_style_pad_left(O, 0), 17);
    lv_obj_set_style_pad_left(O, 3, 0);
    EXPECT_EQ(lv_obj_get_style_pad_left(O, 0), 3);
    lv_obj_remove_style(O, &Later, 0);
    lv_obj_remove_local_style_prop(O, LV_STYLE_PAD_LEFT, 0);
    lv_obj_t *Fresh = Case.Make();
    EXPECT_EQ(lv_obj_get_style_pad_left(O, 0), lv_obj_get_style_pad_left(Fresh, 0));
    lv_style_reset(&Later);
  }
}

TEST(LvglObjectAlloc, AStyleKeepsItsValuesAcrossGrowingAndRemoving) {
  lvtest::Ui U;
  lv_style_t S;
  lv_style_init(&S);
  size_t Blocks = lvtest::HeapState().LiveBlocks;
  // More properties than the first and second block hold, set in an order unlike their ids.
  lv_style_prop_t Props[] = {LV_STYLE_TEXT_OPA,  LV_STYLE_WIDTH,      LV_STYLE_PAD_TOP,  LV_STYLE_BG_OPA,
                             LV_STYLE_RADIUS,    LV_STYLE_HEIGHT,     LV_STYLE_PAD_LEFT, LV_STYLE_BORDER_WIDTH,
                             LV_STYLE_MAX_WIDTH, LV_STYLE_FLEX_GROW, LV_STYLE_X,        LV_STYLE_Y};
  constexpr int kCount = sizeof(Props) / sizeof(Props[0]);
  for (int I = 0; I < kCount; I++) {
    lv_style_value_t V;
    V.num = 100 + I;
    lv_style_set_prop(&S, Props[I], V);
  }
  // One block for values and properties together.
  EXPECT_EQ(lvtest::HeapState().LiveBlocks, Blocks + 1);
  lv_style_remove_prop(&S, Props[2]);
  for (int I = 0; I < kCount; I++) {
    lv_style_value_t V;
    lv_style_res_t R = lv_style_get_prop(&S, Props[I], &V);
    if (I == 2) {
      EXPECT_EQ(R, LV_STYLE_RES_NOT_FOUND);
      continue;
    }
    ASSERT_EQ(R, LV_STYLE_RES_FOUND) << I;
    EXPECT_EQ(V.num, 100 + I);
  }
  lv_style_reset(&S);
  EXPECT_EQ(lvtest::HeapState().LiveBlocks, Blocks);
}

TEST(LvglObjectAlloc, ALabelsDefaultTextIsTextAndEditsLikeItsOwn) {
  lvtest::Ui U;
  struct {
    const char *Edit;
    std::function<void(lv_obj_t *)> Do;
    const char *Shows;
  } Cases[] = {
      {"none", [](lv_obj_t *) {}, "Text"},
      {"insert", [](lv_obj_t *L) { lv_label_ins_text(L, 2, "--"); }, "Te--xt"},
      {"cut", [](lv_obj_t *L) { lv_label_cut_text(L, 1, 2); }, "Tt"},
      {"own again", [](lv_obj_t *L) { lv_label_set_text(L, lv_label_get_text(L)); }, "Text"},
      {"new", [](lv_obj_t *L) { lv_label_set_text(L, "f00001.bin"); }, "f00001.bin"},
  };
  for (const auto &Case : Cases) {
    SCOPED_TRACE(Case.Edit);
    lv_obj_t *L = lv_label_create(lv_screen_active());
    lv_obj_t *Other = lv_label_create(lv_screen_active());
    Case.Do(L);
    EXPECT_STREQ(lv_label_get_text(L), Case.Shows);
    // An edit of one label is no edit of another's default text.
    EXPECT_STREQ(lv_label_get_text(Other), "Text");
    lv_obj_update_layout(L);
    lv_obj_t *Same = lv_label_create(lv_screen_active());
    lv_label_set_text(Same, Case.Shows);
    lv_obj_update_layout(Same);
    EXPECT_EQ(lv_obj_get_width(L), lv_obj_get_width(Same));
  }
}

}  // namespace
