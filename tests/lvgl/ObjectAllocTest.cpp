// What a new object holds on the heap: its theme styles in a block of their size, a style's
// values and properties in one block (a local style's with the style itself), children in a
// list that starts small, and a label's default text without a copy that is dropped at once,
// while each still reads and edits as before.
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

TEST(LvglObjectAlloc, ALocalStyleIsOneBlockThatGrowsWholeOrNotAtAll) {
  lvtest::Ui U;
  lv_obj_t *O = lv_obj_create(lv_screen_active());
  lv_obj_remove_style_all(O);
  size_t Blocks = lvtest::HeapState().LiveBlocks;
  lv_style_prop_t Props[] = {LV_STYLE_PAD_TOP,    LV_STYLE_PAD_LEFT,  LV_STYLE_RADIUS,   LV_STYLE_BG_OPA,
                             LV_STYLE_BORDER_WIDTH, LV_STYLE_TEXT_OPA, LV_STYLE_MAX_WIDTH, LV_STYLE_PAD_ROW,
                             LV_STYLE_PAD_COLUMN, LV_STYLE_OUTLINE_WIDTH};
  constexpr int kCount = sizeof(Props) / sizeof(Props[0]);
  // Each new property is read at once, so a kept value that went stale would show.
  for (int I = 0; I < kCount; I++) {
    if (I == 4 || I == 8) {
      // The block is full here (4, then 8): a refused growth keeps what it had.
      lvtest::HeapState().FailAfter = 0;
      lv_obj_set_local_style_prop(O, Props[I], lv_style_value_num(1), 0);
      lvtest::HeapState().FailAfter = -1;
      EXPECT_EQ(lv_obj_get_style_prop(O, LV_PART_MAIN, Props[I]).num, lv_style_prop_get_default(Props[I]).num) << I;
      EXPECT_EQ(lv_obj_get_style_prop(O, LV_PART_MAIN, Props[0]).num, 100) << I;
    }
    lv_obj_set_local_style_prop(O, Props[I], lv_style_value_num(100 + I), 0);
    for (int J = 0; J <= I; J++) ASSERT_EQ(lv_obj_get_style_prop(O, LV_PART_MAIN, Props[J]).num, 100 + J) << I << " " << J;
    // Its style list and the one block of the style, its values and properties.
    EXPECT_EQ(lvtest::HeapState().LiveBlocks, Blocks + 2) << I;
  }
  lv_obj_remove_local_style_prop(O, Props[1], 0);
  EXPECT_EQ(lv_obj_get_style_prop(O, LV_PART_MAIN, Props[1]).num, 0);
  lv_obj_remove_style_all(O);
  EXPECT_EQ(lvtest::HeapState().LiveBlocks, Blocks);
  EXPECT_EQ(lv_obj_get_style_prop(O, LV_PART_MAIN, Props[0]).num, 0);
}

// An object's own style changes reach what its children inherit, and a shared style's
// reach every object that has it.
TEST(LvglObjectAlloc, KeptValuesFollowOwnInheritedAndSharedStyles) {
  lvtest::Ui U;
  lv_obj_t *Parent = lv_obj_create(lv_screen_active());
  lv_obj_t *Child = lv_label_create(Parent);
  lv_obj_t *Other = lv_obj_create(lv_screen_active());
  lv_style_t Shared;
  lv_style_init(&Shared);
  lv_obj_add_style(Other, &Shared, 0);
  for (uint32_t Colour : {0x112233u, 0x445566u}) {
    lv_obj_set_style_text_color(Parent, lv_color_hex(Colour), 0);
    EXPECT_EQ(lv_color_to_u32(lv_obj_get_style_text_color(Child, 0)) & 0xFFFFFF, Colour);
  }
  lv_obj_set_style_text_color(Child, lv_color_hex(0x778899), 0);
  EXPECT_EQ(lv_color_to_u32(lv_obj_get_style_text_color(Child, 0)) & 0xFFFFFF, 0x778899u);
  EXPECT_EQ(lv_color_to_u32(lv_obj_get_style_text_color(Parent, 0)) & 0xFFFFFF, 0x445566u);
  int32_t Before = lv_obj_get_style_pad_top(Other, 0);
  lv_style_set_pad_top(&Shared, Before + 7);
  EXPECT_EQ(lv_obj_get_style_pad_top(Other, 0), Before + 7);
  lv_style_set_pad_top(&Shared, Before + 9);
  EXPECT_EQ(lv_obj_get_style_pad_top(Other, 0), Before + 9);
  lv_obj_remove_style(Other, &Shared, 0);
  EXPECT_EQ(lv_obj_get_style_pad_top(Other, 0), Before);
  lv_style_reset(&Shared);
}

TEST(LvglObjectAlloc, AChildListStartsWithTwoSlotsAndGrowsInOrder) {
  lvtest::Ui U;
  lv_obj_t *Parent = lv_obj_create(lv_screen_active());
  size_t Blocks = lvtest::HeapState().LiveBlocks;
  lv_obj_t *Kids[4];
  Kids[0] = lvtest::Plain(Parent);
  size_t PerChild = lvtest::HeapState().LiveBlocks - Blocks - 1;  // the child's own blocks
  Kids[1] = lvtest::Plain(Parent);
  EXPECT_EQ(Parent->child_cap, 2u);
  EXPECT_EQ(lvtest::HeapState().LiveBlocks, Blocks + 1 + 2 * PerChild) << "two children, one list block";
  Kids[2] = lvtest::Plain(Parent);
  Kids[3] = lvtest::Plain(Parent);
  EXPECT_GT(Parent->child_cap, 3u);
  for (uint32_t I = 0; I < 4; I++) EXPECT_EQ(lv_obj_get_child(Parent, (int32_t)I), Kids[I]);
}

// A label keeps its text's measured size; every change of what it is measured with measures
// it again, so it is as wide and high as a new label of the same text and look.
TEST(LvglObjectAlloc, ALabelMeasuresAgainAfterAnyChangeOfItsTextOrLook) {
  lvtest::Ui U;
  auto Fresh = [](const char *Text, int32_t LetterSpace, lv_label_long_mode_t Mode, int32_t Width) {
    lv_obj_t *L = lv_label_create(lv_screen_active());
    lv_label_set_long_mode(L, Mode);
    if (Width > 0) lv_obj_set_width(L, Width);
    lv_label_set_text(L, Text);
    lv_obj_set_style_text_letter_space(L, LetterSpace, 0);
    lv_obj_update_layout(L);
    lv_point_t Size = {lv_obj_get_width(L), lv_obj_get_height(L)};
    lv_obj_delete(L);
    return Size;
  };
  lv_obj_t *L = lv_label_create(lv_screen_active());
  char Static[] = "static text";
  struct {
    const char *Step;
    std::function<void()> Change;
    const char *Text;
    int32_t LetterSpace;
    lv_label_long_mode_t Mode;
    int32_t Width;
  } Steps[] = {
      {"set", [&] { lv_label_set_text(L, "ab"); }, "ab", 0, LV_LABEL_LONG_MODE_WRAP, 0},
      {"longer", [&] { lv_label_set_text(L, "abcdef"); }, "abcdef", 0, LV_LABEL_LONG_MODE_WRAP, 0},
      {"insert", [&] { lv_label_ins_text(L, 1, "XYZ"); }, "aXYZbcdef", 0, LV_LABEL_LONG_MODE_WRAP, 0},
      {"cut", [&] { lv_label_cut_text(L, 0, 4); }, "bcdef", 0, LV_LABEL_LONG_MODE_WRAP, 0},
      {"format", [&] { lv_label_set_text_fmt(L, "%d\n%d", 12, 3456); }, "12\n3456", 0, LV_LABEL_LONG_MODE_WRAP, 0},
      {"static", [&] { lv_label_set_text_static(L, Static); }, "static text", 0, LV_LABEL_LONG_MODE_WRAP, 0},
      {"static edited",
       [&] {
         Static[0] = 'W';
         lv_label_set_text_static(L, Static);
       },
       "Wtatic text", 0, LV_LABEL_LONG_MODE_WRAP, 0},
      {"letter space", [&] { lv_obj_set_style_text_letter_space(L, 5, 0); }, "Wtatic text", 5, LV_LABEL_LONG_MODE_WRAP, 0},
      {"width", [&] { lv_obj_set_width(L, 40); }, "Wtatic text", 5, LV_LABEL_LONG_MODE_WRAP, 40},
      {"long mode", [&] { lv_label_set_long_mode(L, LV_LABEL_LONG_MODE_SCROLL); }, "Wtatic text", 5,
       LV_LABEL_LONG_MODE_SCROLL, 40},
  };
  for (const auto &Step : Steps) {
    SCOPED_TRACE(Step.Step);
    Step.Change();
    lv_obj_update_layout(L);
    lv_point_t Want = Fresh(Step.Text, Step.LetterSpace, Step.Mode, Step.Width);
    EXPECT_EQ(lv_obj_get_width(L), Want.x);
    EXPECT_EQ(lv_obj_get_height(L), Want.y);
  }
}

// What a label is measured with can change without the label being told: a style it inherits
// from its parent, a shared style edited, a state that picks other values. After each change it
// must be as large as a label made then, in the same place with the same styles.
TEST(LvglObjectAlloc, ALabelMeasuresAgainWhenWhatItInheritsOrItsStateChanges) {
  lvtest::Ui U;
  static lv_font_t Tall = lv_font_montserrat_14;
  Tall.line_height += 7;
  static lv_style_t Shared, Checked;
  lv_style_init(&Shared);
  lv_style_init(&Checked);
  lv_style_set_text_letter_space(&Checked, 3);
  lv_style_set_text_font(&Checked, &Tall);
  lv_obj_t *Parent = lv_obj_create(lv_screen_active());
  lv_obj_set_size(Parent, 400, 300);
  // Each change to the label itself, replayed on the label made for comparison.
  std::vector<std::function<void(lv_obj_t *)>> Own;
  Own.push_back([](lv_obj_t *L) { lv_label_set_text(L, "several words\nto lay out"); });
  Own.push_back([](lv_obj_t *L) { lv_obj_add_style(L, &Shared, 0); });
  Own.push_back([](lv_obj_t *L) { lv_obj_add_style(L, &Checked, LV_STATE_CHECKED); });
  lv_obj_t *L = lv_label_create(Parent);
  for (auto &F : Own) F(L);
  struct {
    const char *Step;
    std::function<void()> Parent;            // a change of the parent or of what is shared
    std::function<void(lv_obj_t *)> Label;  // a change of the label, made to the new one as well
  } Steps[] = {
      {"font inherited", [&] { lv_obj_set_style_text_font(Parent, &Tall, 0); }, nullptr},
      {"letter space inherited", [&] { lv_obj_set_style_text_letter_space(Parent, 4, 0); }, nullptr},
      {"line space inherited", [&] { lv_obj_set_style_text_line_space(Parent, 6, 0); }, nullptr},
      {"font inherited again", [&] { lv_obj_set_style_text_font(Parent, &lv_font_montserrat_14, 0); }, nullptr},
      {"shared style edited",
       [&] {
         lv_style_set_text_letter_space(&Shared, 1);
         lv_obj_report_style_change(&Shared);
       },
       nullptr},
      {"checked", nullptr, [](lv_obj_t *L) { lv_obj_add_state(L, LV_STATE_CHECKED); }},
      {"checked style edited",
       [&] {
         lv_style_set_text_line_space(&Checked, 9);
         lv_obj_report_style_change(&Checked);
       },
       nullptr},
      {"not checked", nullptr, [](lv_obj_t *L) { lv_obj_remove_state(L, LV_STATE_CHECKED); }},
      {"max width", nullptr, [](lv_obj_t *L) { lv_obj_set_style_max_width(L, 60, 0); }},
      {"width", nullptr, [](lv_obj_t *L) { lv_obj_set_width(L, 70); }},
      {"dots", nullptr, [](lv_obj_t *L) { lv_label_set_long_mode(L, LV_LABEL_LONG_MODE_DOTS); }},
      {"content width", nullptr, [](lv_obj_t *L) { lv_obj_set_width(L, LV_SIZE_CONTENT); }},
      {"no max width", nullptr, [](lv_obj_t *L) { lv_obj_set_style_max_width(L, LV_COORD_MAX, 0); }},
      {"recolor", nullptr, [](lv_obj_t *L) { lv_label_set_recolor(L, true); }},
      {"coloured text", nullptr, [](lv_obj_t *L) { lv_label_set_text(L, "#ff0000 red# and more"); }},
      {"parent's font in its checked state",
       [&] {
         lv_obj_set_style_text_font(Parent, &Tall, LV_STATE_CHECKED);
         lv_obj_add_state(Parent, LV_STATE_CHECKED);
       },
       nullptr},
  };
  for (const auto &Step : Steps) {
    SCOPED_TRACE(Step.Step);
    if (Step.Parent) Step.Parent();
    if (Step.Label) {
      Step.Label(L);
      Own.push_back(Step.Label);
    }
    lv_obj_update_layout(L);
    lv_obj_t *New = lv_label_create(Parent);
    for (auto &F : Own) F(New);
    lv_obj_update_layout(New);
    EXPECT_EQ(lv_obj_get_width(L), lv_obj_get_width(New));
    EXPECT_EQ(lv_obj_get_height(L), lv_obj_get_height(New));
    lv_obj_delete(New);
  }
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
