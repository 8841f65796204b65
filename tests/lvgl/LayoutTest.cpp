// A refresh lays out again only what was marked dirty and what depends on it; whatever changed,
// the result must be the layout of the whole screen done from scratch.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "lvgl/src/lvgl_private.h"
#include "tests/lvgl/LvglTestSupport.h"

namespace {

// Appends Obj's coordinates, then those of its subtree, parent before children. An index in Out
// names the same object in two lists as long as the tree is not changed between the calls. It
// reads the stored coordinates and lays nothing out, so callers update the layout first.
void Collect(lv_obj_t *Obj, std::vector<lv_area_t> &Out) {
  Out.push_back(Obj->coords);
  for (uint32_t I = 0; I < Obj->child_cnt; I++) Collect(Obj->children[I], Out);
}

// Stops at the first object whose area differs and gives its index in *At. Lists of different
// length report index 0, and *At is left alone when the lists are equal, so callers set it
// beforehand.
bool Same(const std::vector<lv_area_t> &A, const std::vector<lv_area_t> &B, size_t *At) {
  if (A.size() != B.size()) return *At = 0, false;
  for (size_t I = 0; I < A.size(); I++)
    if (A[I].x1 != B[I].x1 || A[I].y1 != B[I].y1 || A[I].x2 != B[I].x2 || A[I].y2 != B[I].y2) return *At = I, false;
  return true;
}

// Redraws the whole screen and counts the pixels that differ from Partial, the first at *First.
size_t DiffFromFullRedraw(lvtest::Ui &U, const std::vector<uint32_t> &Partial, size_t *First) {
  // The redraw overwrites U.Frame, so Partial has to be a copy taken before the call. *First is
  // written just when something differs.
  lv_obj_invalidate(lv_screen_active());
  U.Refresh();
  size_t Diff = 0;
  for (size_t I = 0; I < Partial.size(); I++)
    if (U.Frame[I] != Partial[I] && Diff++ == 0) *First = I;
  return Diff;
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
  // Anchored at the bottom right, so growth of the label inside moves Wrap's left and top edges
  // rather than the other two.
  lv_obj_align(T.Wrap, LV_ALIGN_BOTTOM_RIGHT, 0, 0);
  T.WrapLabel = lv_label_create(T.Wrap);
  lv_label_set_text(T.WrapLabel, "wrapped");
  T.Pct = lv_obj_create(T.Fixed);
  // Follows the fixed box: when that goes from 300 to 260 wide, this one has to be laid out again
  // although nothing set on it changed.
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
  // A content-high row in a content-high column: an item going from 30 to 70 high passes its
  // change up through both.
  lv_obj_set_size(T.Row, lv_pct(100), LV_SIZE_CONTENT);
  lv_obj_set_flex_flow(T.Row, LV_FLEX_FLOW_ROW);
  for (int I = 0; I < 3; I++) {
    lv_obj_t *Item = lv_obj_create(T.Row);
    lv_obj_set_size(Item, 40, 30);
    // Takes the width the other items leave, so it depends on the column's width and on items
    // added beside it.
    if (I == 1) lv_obj_set_flex_grow(Item, 1);
    // Overwritten in each pass, so it ends as the third item, not the one that grows.
    T.RowItem = Item;
  }
  return T;
}

TEST(LvglLayout, LayingOutWhatChangedEqualsLayingOutTheScreen) {
  // The cases run in this order on one tree and add up: each starts from what the earlier ones
  // left. Moving one changes what the later ones test.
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
    // Marking the screen asks for the full layout. It has to wait until the frame is copied: done
    // earlier, it could correct coordinates or mark areas that the partial refresh had missed, and
    // the comparison would not show it.
    lv_obj_mark_layout_as_dirty(lv_screen_active());
    lv_obj_update_layout(lv_screen_active());
    Collect(lv_screen_active(), Whole);
    size_t At = 0;
    EXPECT_TRUE(Same(Incremental, Whole, &At)) << "object " << At;
    size_t First = 0;
    // A frame index turns back into a point: 1605 at width 800 is x 5, y 2.
    EXPECT_EQ(DiffFromFullRedraw(U, Partial, &First), 0u) << "first at " << First % U.Width << "," << First / U.Width;
  }
}

struct Bars {
  lv_area_t Hor, Ver;
};
// Lays out first, since the bars follow from the coordinates of the content. It draws nothing, so
// calling it between a change and the refresh leaves the redraw to the refresh.
Bars BarsOf(lv_obj_t *Obj) {
  lv_obj_update_layout(Obj);
  Bars B;
  lv_obj_get_scrollbar_area(Obj, &B.Hor, &B.Ver);
  return B;
}
bool SameArea(const lv_area_t &A, const lv_area_t &B) {
  return A.x1 == B.x1 && A.y1 == B.y1 && A.x2 == B.x2 && A.y2 == B.y2;
}

lv_obj_t *Child(lv_obj_t *Parent, int32_t Y, int32_t W, int32_t H) {
  lv_obj_t *C = lv_obj_create(Parent);
  lv_obj_set_pos(C, 0, Y);
  lv_obj_set_size(C, W, H);
  return C;
}

// Scrollbars shown once content overflows come and go with the content: what a refresh leaves
// after the change is what a full redraw draws, wherever the bars were and are.
TEST(LvglLayout, ScrollbarsThatContentBringsOrTakesAreRedrawn) {
  struct Case {
    const char *What;
    void (*Setup)(lv_obj_t *Box);
    void (*Change)(lv_obj_t *Box);
  } Cases[] = {
      {"children are added until they overflow",
       [](lv_obj_t *Box) {
         for (int32_t I = 0; I < 2; I++) Child(Box, I * 50, 120, 40);
       },
       [](lv_obj_t *Box) {
         // Before this the last child ended at 50 + 40 = 90, well within the box's 200. The sixth
         // ends at 250 + 40 = 290 and overflows.
         for (int32_t I = 2; I < 6; I++) Child(Box, I * 50, 120, 40);
       }},
      {"a child grows taller than the box", [](lv_obj_t *Box) { Child(Box, 0, 120, 40); },
       [](lv_obj_t *Box) { lv_obj_set_height(lv_obj_get_child(Box, 0), 400); }},
      {"a child grows wider than the box", [](lv_obj_t *Box) { Child(Box, 0, 120, 40); },
       [](lv_obj_t *Box) { lv_obj_set_width(lv_obj_get_child(Box, 0), 500); }},
      {"an overflowing child grows further", [](lv_obj_t *Box) { Child(Box, 0, 120, 300); },
       [](lv_obj_t *Box) { lv_obj_set_height(lv_obj_get_child(Box, 0), 700); }},
      {"a content-high column inside grows past the box",
       [](lv_obj_t *Box) {
         // The overflow comes from a grandchild: at 300 high it stretches the column, and that
         // outgrows the box.
         lv_obj_t *Col = Child(Box, 0, 150, LV_SIZE_CONTENT);
         lv_obj_set_flex_flow(Col, LV_FLEX_FLOW_COLUMN);
         Child(Col, 0, 100, 30);
       },
       [](lv_obj_t *Box) { lv_obj_set_height(lv_obj_get_child(lv_obj_get_child(Box, 0), 0), 300); }},
      {"an overflowing child shrinks", [](lv_obj_t *Box) { Child(Box, 0, 120, 400); },
       [](lv_obj_t *Box) { lv_obj_set_height(lv_obj_get_child(Box, 0), 40); }},
      {"the overflowing child is hidden",
       [](lv_obj_t *Box) {
         // The 120x40 child stays and fits. The other, 500x400, overflows the 240x200 box both
         // ways, so hiding it takes both bars.
         Child(Box, 0, 120, 40);
         Child(Box, 50, 500, 400);
       },
       [](lv_obj_t *Box) { lv_obj_add_flag(lv_obj_get_child(Box, 1), LV_OBJ_FLAG_HIDDEN); }},
      {"the overflowing children are deleted",
       [](lv_obj_t *Box) {
         // Index -1 is the last child, so Change deletes from the end until the two at 0 and 50
         // remain.
         for (int32_t I = 0; I < 6; I++) Child(Box, I * 50, 120, 40);
       },
       [](lv_obj_t *Box) {
         while (lv_obj_get_child_count(Box) > 2) lv_obj_delete(lv_obj_get_child(Box, -1));
       }},
  };
  for (const Case &C : Cases) {
    SCOPED_TRACE(C.What);
    lvtest::Ui U(400, 300, 300);
    lv_obj_t *Box = lv_obj_create(lv_screen_active());
    lv_obj_set_pos(Box, 30, 20);
    lv_obj_set_size(Box, 240, 200);
    C.Setup(Box);
    U.Refresh();
    Bars Before = BarsOf(Box);
    C.Change(Box);
    Bars After = BarsOf(Box);
    // Guards the case itself: if no bar moved, the frame comparison below would say nothing about
    // bars.
    EXPECT_FALSE(SameArea(Before.Hor, After.Hor) && SameArea(Before.Ver, After.Ver)) << "the bars do not change";
    U.Refresh();
    std::vector<uint32_t> Partial = U.Frame;
    size_t First = 0;
    EXPECT_EQ(DiffFromFullRedraw(U, Partial, &First), 0u) << "first at " << First % U.Width << "," << First / U.Width;
  }
}

}  // namespace

// A content-sized side has no free room: whatever the alignment along it, the items start at
// its content edge and the object wraps them without scrolling.
TEST(LvglLayout, ContentSizedFlexSidesIgnoreTheirAlignment) {
  struct Case {
    lv_flex_flow_t Flow;
    lv_flex_align_t Main, Track;
  } Cases[] = {
      {LV_FLEX_FLOW_COLUMN, LV_FLEX_ALIGN_CENTER, LV_FLEX_ALIGN_CENTER},
      {LV_FLEX_FLOW_COLUMN, LV_FLEX_ALIGN_END, LV_FLEX_ALIGN_END},
      {LV_FLEX_FLOW_ROW, LV_FLEX_ALIGN_SPACE_EVENLY, LV_FLEX_ALIGN_CENTER},
      {LV_FLEX_FLOW_ROW, LV_FLEX_ALIGN_SPACE_BETWEEN, LV_FLEX_ALIGN_END},
  };
  for (const Case &C : Cases) {
    lvtest::Ui U(400, 300);
    lv_obj_t *Box = lv_obj_create(lv_screen_active());
    lv_obj_set_size(Box, LV_SIZE_CONTENT, LV_SIZE_CONTENT);
    lv_obj_set_flex_flow(Box, C.Flow);
    lv_obj_set_flex_align(Box, C.Main, LV_FLEX_ALIGN_START, C.Track);
    lv_obj_t *A = lv_obj_create(Box), *B = lv_obj_create(Box);
    lv_obj_set_size(A, 60, 20);
    lv_obj_set_size(B, 40, 30);
    U.Run();
    lv_area_t Content;
    lv_obj_get_content_coords(Box, &Content);
    bool Row = C.Flow == LV_FLEX_FLOW_ROW;
    SCOPED_TRACE(testing::Message() << "flow " << C.Flow << " main " << C.Main);
    EXPECT_EQ(A->coords.x1, Content.x1);
    EXPECT_EQ(A->coords.y1, Content.y1);
    // Along a row the widths add up, 60 + 40 = 100 and one gap, and the height is the larger, 30.
    // In a column the width is the larger, 60, and the heights add up, 20 + 30 = 50 and one gap.
    EXPECT_EQ(lv_area_get_width(&Content), Row ? 100 + lv_obj_get_style_pad_column(Box, 0) : 60);
    EXPECT_EQ(lv_area_get_height(&Content), Row ? 30 : 50 + lv_obj_get_style_pad_row(Box, 0));
    // The two add up to the distance the box can scroll, so 0 means the items fit its height.
    EXPECT_EQ(lv_obj_get_scroll_top(Box) + lv_obj_get_scroll_bottom(Box), 0);
  }
}

namespace {

// Starts at Obj itself, so an object counts as being under itself.
bool IsUnder(lv_obj_t *Obj, lv_obj_t *Ancestor) {
  for (lv_obj_t *P = Obj; P != nullptr; P = lv_obj_get_parent(P))
    if (P == Ancestor) return true;
  return false;
}

// Runs when a box changes size, which can be in the middle of a layout, and so marks its label
// anew. The division makes the text coarse: widths 80 to 119 all give "w2", so a small change of
// width can leave the text alone, even where the box takes its width from that label.
void LabelTheWidth(lv_event_t *E) {
  lv_obj_t *Obj = static_cast<lv_obj_t *>(lv_event_get_current_target(E));
  lv_obj_t *Label = static_cast<lv_obj_t *>(lv_event_get_user_data(E));
  lv_label_set_text_fmt(Label, "w%d", static_cast<int>(lv_obj_get_width(Obj) / 40));
}

}  // namespace

// Random edits between layouts, with marks made while a layout runs: each time, laying out what
// was marked gives the coordinates that laying out the whole screen again gives.
TEST(LvglLayout, RandomEditsLayOutAsTheWholeScreenDoes) {
  // Fixed seeds make a run repeatable. An added or moved Pick shifts the later edits of its seed.
  for (uint32_t Seed : {3u, 11u, 2027u}) {
    SCOPED_TRACE(Seed);
    lvtest::Ui U(800, 600, 600);
    std::mt19937 Rng(Seed);
    auto Pick = [&](size_t N) { return static_cast<size_t>(Rng() % N); };
    // Index 0 is the screen: boxes can be put in it, but the edits pick from index 1 on.
    std::vector<lv_obj_t *> Boxes = {lv_screen_active()};
    std::vector<lv_obj_t *> Labels;
    auto Size = [&](lv_obj_t *Obj) {
      auto Side = [&]() -> int32_t { return Pick(3) == 0 ? LV_SIZE_CONTENT : static_cast<int32_t>(20 + Pick(200)); };
      lv_obj_set_size(Obj, Side(), Side());
    };
    for (int I = 0; I < 24; I++) {
      lv_obj_t *Box = lv_obj_create(Boxes[Pick(Boxes.size())]);
      Size(Box);
      lv_obj_set_style_pad_all(Box, static_cast<int32_t>(Pick(8)), 0);
      if (Pick(2)) lv_obj_set_flex_flow(Box, Pick(2) ? LV_FLEX_FLOW_ROW : LV_FLEX_FLOW_COLUMN_WRAP);
      Boxes.push_back(Box);
      if (Pick(2)) {
        lv_obj_t *Label = lv_label_create(Box);
        lv_label_set_text(Label, "text");
        Labels.push_back(Label);
        if (Pick(3) == 0) lv_obj_add_event_cb(Box, LabelTheWidth, LV_EVENT_SIZE_CHANGED, Label);
      }
    }
    U.Refresh();
    for (int Step = 0; Step < 300; Step++) {
      for (size_t Edits = 1 + Pick(3); Edits > 0; Edits--) {
        lv_obj_t *Box = Boxes[1 + Pick(Boxes.size() - 1)];
        // Pick gives 0 to 6, so the default case is 6, a new position.
        switch (Pick(7)) {
          case 0: Size(Box); break;
          case 1:
            if (lv_obj_has_flag(Box, LV_OBJ_FLAG_HIDDEN)) lv_obj_remove_flag(Box, LV_OBJ_FLAG_HIDDEN);
            else lv_obj_add_flag(Box, LV_OBJ_FLAG_HIDDEN);
            break;
          case 2: {
            lv_obj_t *To = Boxes[Pick(Boxes.size())];
            // A box cannot move into its own subtree. IsUnder also refuses To == Box.
            if (!IsUnder(To, Box)) lv_obj_set_parent(Box, To);
            break;
          }
          case 3: lv_obj_set_flex_grow(Box, static_cast<uint8_t>(Pick(3))); break;
          case 4: lv_obj_set_style_pad_all(Box, static_cast<int32_t>(Pick(12)), 0); break;
          case 5:
            // Pick takes a remainder, so its count must not be 0, and a seed may have made no
            // labels.
            if (!Labels.empty()) lv_label_set_text(Labels[Pick(Labels.size())], Pick(2) ? "a\nlonger text" : "t");
            break;
          default: lv_obj_set_pos(Box, static_cast<int32_t>(Pick(50)), static_cast<int32_t>(Pick(50))); break;
        }
      }
      lv_obj_update_layout(lv_screen_active());
      std::vector<lv_area_t> Incremental, Whole;
      Collect(lv_screen_active(), Incremental);
      // The next step starts from this full layout, so an error shows in the step that made it and
      // does not build up.
      lv_obj_mark_layout_as_dirty(lv_screen_active());
      lv_obj_update_layout(lv_screen_active());
      Collect(lv_screen_active(), Whole);
      size_t At = 0;
      // ASSERT ends the whole test here, the remaining seeds included.
      ASSERT_TRUE(Same(Incremental, Whole, &At)) << "step " << Step << ", object " << At;
    }
  }
}
