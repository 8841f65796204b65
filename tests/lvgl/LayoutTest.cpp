// A refresh lays out again only what was marked dirty and what depends on it; whatever changed,
// the result must be the layout of the whole screen done from scratch.
#include <gtest/gtest.h>

#include <vector>

#include "lvgl/src/lvgl_private.h"
#include "tests/lvgl/LvglTestSupport.h"

namespace {

void Collect(lv_obj_t *Obj, std::vector<lv_area_t> &Out) {
  Out.push_back(Obj->coords);
  for (uint32_t I = 0; I < Obj->child_cnt; I++) Collect(Obj->children[I], Out);
}

bool Same(const std::vector<lv_area_t> &A, const std::vector<lv_area_t> &B, size_t *At) {
  if (A.size() != B.size()) return *At = 0, false;
  for (size_t I = 0; I < A.size(); I++)
    if (A[I].x1 != B[I].x1 || A[I].y1 != B[I].y1 || A[I].x2 != B[I].x2 || A[I].y2 != B[I].y2) return *At = I, false;
  return true;
}

struct Tree {
  lv_obj_t *Fixed, *FixedLabel;        // a fixed-size box with a centred label
  lv_obj_t *Column, *ColLabel, *Grow;  // a content-high flex column: a label, a growing item
  lv_obj_t *Row, *RowItem;             // a flex row in the column
  lv_obj_t *Wrap, *WrapLabel;          // a content-sized box inside the fixed one
  lv_obj_t *Pct;                       // a percentage child of the fixed box
};

Tree Build() {
  Tree T;
  lv_obj_t *Scr = lv_screen_active();
  T.Fixed = lv_obj_create(Scr);
  lv_obj_set_size(T.Fixed, 300, 200);
  lv_obj_set_pos(T.Fixed, 10, 10);
  T.FixedLabel = lv_label_create(T.Fixed);
  lv_label_set_text(T.FixedLabel, "centre");
  lv_obj_center(T.FixedLabel);
  T.Wrap = lv_obj_create(T.Fixed);
  lv_obj_set_size(T.Wrap, LV_SIZE_CONTENT, LV_SIZE_CONTENT);
  lv_obj_align(T.Wrap, LV_ALIGN_BOTTOM_RIGHT, 0, 0);
  T.WrapLabel = lv_label_create(T.Wrap);
  lv_label_set_text(T.WrapLabel, "wrapped");
  T.Pct = lv_obj_create(T.Fixed);
  lv_obj_set_size(T.Pct, lv_pct(40), lv_pct(25));
  T.Column = lv_obj_create(Scr);
  lv_obj_set_pos(T.Column, 350, 10);
  lv_obj_set_size(T.Column, 250, LV_SIZE_CONTENT);
  lv_obj_set_flex_flow(T.Column, LV_FLEX_FLOW_COLUMN);
  T.ColLabel = lv_label_create(T.Column);
  lv_label_set_text(T.ColLabel, "first");
  T.Grow = lv_obj_create(T.Column);
  lv_obj_set_size(T.Grow, lv_pct(100), 40);
  T.Row = lv_obj_create(T.Column);
  lv_obj_set_size(T.Row, lv_pct(100), LV_SIZE_CONTENT);
  lv_obj_set_flex_flow(T.Row, LV_FLEX_FLOW_ROW);
  for (int I = 0; I < 3; I++) {
    lv_obj_t *Item = lv_obj_create(T.Row);
    lv_obj_set_size(Item, 40, 30);
    if (I == 1) lv_obj_set_flex_grow(Item, 1);
    T.RowItem = Item;
  }
  // Scrollbars left out: a scrollbar that appears as content grows is not redrawn.
  for (lv_obj_t *Box : {T.Fixed, T.Wrap, T.Column, T.Row}) lv_obj_set_scrollbar_mode(Box, LV_SCROLLBAR_MODE_OFF);
  return T;
}

TEST(LvglLayout, LayingOutWhatChangedEqualsLayingOutTheScreen) {
  struct Case {
    const char *What;
    void (*Change)(Tree &);
  } Cases[] = {
      {"a centred label's text grows", [](Tree &T) { lv_label_set_text(T.FixedLabel, "a much longer centred text"); }},
      {"a label in a content-sized box grows",
       [](Tree &T) { lv_label_set_text(T.WrapLabel, "wrapped, and wider\nand taller"); }},
      {"a label in a flex column gets another line", [](Tree &T) { lv_label_set_text(T.ColLabel, "first\nsecond"); }},
      {"a flex item gets taller", [](Tree &T) { lv_obj_set_height(T.RowItem, 70); }},
      {"the fixed box is resized", [](Tree &T) { lv_obj_set_size(T.Fixed, 260, 240); }},
      {"the column's padding changes", [](Tree &T) { lv_obj_set_style_pad_all(T.Column, 20, 0); }},
      {"an item is hidden", [](Tree &T) { lv_obj_add_flag(T.Grow, LV_OBJ_FLAG_HIDDEN); }},
      {"an item is added to the row", [](Tree &T) { lv_obj_set_size(lv_obj_create(T.Row), 50, 50); }},
      {"the fixed box is scrolled", [](Tree &T) { lv_obj_scroll_to_y(T.Fixed, 15, LV_ANIM_OFF); }},
      {"a label and a box change at once",
       [](Tree &T) {
         lv_label_set_text(T.WrapLabel, "w");
         lv_obj_set_width(T.Column, 200);
       }},
  };
  lvtest::Ui U(800, 600, 600);
  Tree T = Build();
  U.Refresh();
  for (const Case &C : Cases) {
    SCOPED_TRACE(C.What);
    C.Change(T);
    lv_obj_update_layout(lv_screen_active());
    std::vector<lv_area_t> Incremental, Whole;
    Collect(lv_screen_active(), Incremental);
    // What the refresh redraws after the change is all that a redraw from scratch changes.
    U.Refresh();
    std::vector<uint32_t> Partial = U.Frame;
    lv_obj_mark_layout_as_dirty(lv_screen_active());
    lv_obj_update_layout(lv_screen_active());
    Collect(lv_screen_active(), Whole);
    size_t At = 0;
    EXPECT_TRUE(Same(Incremental, Whole, &At)) << "object " << At;
    lv_obj_invalidate(lv_screen_active());
    U.Refresh();
    size_t Diff = 0, First = 0;
    for (size_t I = 0; I < Partial.size(); I++)
      if (U.Frame[I] != Partial[I] && Diff++ == 0) First = I;
    EXPECT_EQ(Diff, 0u) << "first at " << First % 800 << "," << First / 800;
  }
}

}  // namespace
