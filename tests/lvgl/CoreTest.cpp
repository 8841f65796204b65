// Core behaviour the tools rely on: layout, events, deletion, focus, timers, invalidation.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "lvgl/src/lvgl_private.h"
#include "tests/lvgl/LvglTestSupport.h"

namespace {

// A bare object: no theme paddings, borders or radius, so geometry is what the test sets.
lv_obj_t *Bare(lv_obj_t *Parent, int32_t W, int32_t H) {
  lv_obj_t *Obj = lv_obj_create(Parent);
  lv_obj_remove_style_all(Obj);
  lv_obj_set_size(Obj, W, H);
  return Obj;
}

// ---------------------------------------------------------------- layout

TEST(LvglLayout, PercentSizesFollowTheParentContentBox) {
  lvtest::Ui U;
  lv_obj_t *Parent = lv_obj_create(lv_screen_active());  // themed: paddings and a border
  lv_obj_set_size(Parent, 500, 300);
  struct Case {
    int32_t Pct;
  } Cases[] = {{100}, {50}, {33}, {10}};
  std::vector<lv_obj_t *> Children;
  for (const Case &C : Cases) {
    lv_obj_t *Child = Bare(Parent, lv_pct(C.Pct), lv_pct(C.Pct));
    Children.push_back(Child);
  }
  lv_obj_update_layout(Parent);
  int32_t Cw = lv_obj_get_content_width(Parent), Ch = lv_obj_get_content_height(Parent);
  ASSERT_LT(Cw, 500);  // the theme's padding is really there
  for (size_t I = 0; I < Children.size(); I++) {
    EXPECT_EQ(lv_obj_get_width(Children[I]), Cw * Cases[I].Pct / 100) << Cases[I].Pct;
    EXPECT_EQ(lv_obj_get_height(Children[I]), Ch * Cases[I].Pct / 100) << Cases[I].Pct;
  }
  // A percentage follows a later size change of the parent.
  lv_obj_set_width(Parent, 400);
  lv_obj_update_layout(Parent);
  EXPECT_EQ(lv_obj_get_width(Children[1]), lv_obj_get_content_width(Parent) / 2);
}

TEST(LvglLayout, ContentSizeWrapsChildrenAndPadding) {
  lvtest::Ui U;
  lv_obj_t *Box = lv_obj_create(lv_screen_active());
  lv_obj_set_size(Box, LV_SIZE_CONTENT, LV_SIZE_CONTENT);
  lv_obj_set_style_pad_all(Box, 7, 0);
  lv_obj_set_style_border_width(Box, 3, 0);
  lv_obj_t *A = Bare(Box, 40, 30);
  lv_obj_set_pos(A, 10, 5);
  lv_obj_t *B = Bare(Box, 20, 60);
  lv_obj_set_pos(B, 70, 0);
  lv_obj_update_layout(Box);
  EXPECT_EQ(lv_obj_get_width(Box), 70 + 20 + 2 * (7 + 3));
  EXPECT_EQ(lv_obj_get_height(Box), 60 + 2 * (7 + 3));
  // Growing a child grows the box; a hidden child does not count.
  lv_obj_set_height(A, 90);
  lv_obj_add_flag(B, LV_OBJ_FLAG_HIDDEN);
  lv_obj_update_layout(Box);
  EXPECT_EQ(lv_obj_get_width(Box), 10 + 40 + 2 * (7 + 3));
  EXPECT_EQ(lv_obj_get_height(Box), 5 + 90 + 2 * (7 + 3));
  // A label's content size is its text's size.
  lv_obj_t *L = lv_label_create(lv_screen_active());
  lv_label_set_text(L, "Toolset");
  lv_obj_update_layout(L);
  EXPECT_EQ(lv_obj_get_width(L), lv_text_get_width("Toolset", 7, LV_FONT_DEFAULT, 0));
  EXPECT_EQ(lv_obj_get_height(L), lv_font_get_line_height(LV_FONT_DEFAULT));
}

TEST(LvglLayout, NestedContentSizesWithPercentChildren) {
  lvtest::Ui U;
  // Each level: content-sized, a full-width bar (a percentage of the level being measured) and
  // the next level; the innermost holds a label.
  const int Depth = 8;
  lv_obj_t *Levels[Depth], *Bars[Depth];
  lv_obj_t *Parent = lv_screen_active();
  for (int I = 0; I < Depth; I++) {
    Levels[I] = lv_obj_create(Parent);
    lv_obj_set_size(Levels[I], LV_SIZE_CONTENT, LV_SIZE_CONTENT);
    lv_obj_set_flex_flow(Levels[I], LV_FLEX_FLOW_COLUMN);
    Bars[I] = Bare(Levels[I], lv_pct(100), 10);
    Parent = Levels[I];
  }
  lv_obj_t *L = lv_label_create(Parent);
  lv_label_set_text(L, "innermost");
  lv_obj_update_layout(Levels[0]);
  int32_t Want = lv_obj_get_width(L);
  for (int I = Depth - 1; I >= 0; I--) {
    int32_t Pads = lv_obj_get_style_space_left(Levels[I], 0) + lv_obj_get_style_space_right(Levels[I], 0);
    Want += Pads;
    EXPECT_EQ(lv_obj_get_width(Levels[I]), Want) << I;
    EXPECT_EQ(lv_obj_get_width(Bars[I]), lv_obj_get_content_width(Levels[I])) << I;
  }
  // Heights: bar, gap, next level (or the label), paddings.
  int32_t H = lv_obj_get_height(L);
  for (int I = Depth - 1; I >= 0; I--) {
    H += 10 + lv_obj_get_style_pad_row(Levels[I], 0) + lv_obj_get_style_space_top(Levels[I], 0) +
         lv_obj_get_style_space_bottom(Levels[I], 0);
    EXPECT_EQ(lv_obj_get_height(Levels[I]), H) << I;
  }
}

TEST(LvglLayout, FlexGrowSharesTheFreeSpaceByWeight) {
  lvtest::Ui U;
  struct Case {
    lv_flex_flow_t Flow;
    int32_t Gap;
  } Cases[] = {{LV_FLEX_FLOW_ROW, 10}, {LV_FLEX_FLOW_COLUMN, 6}, {LV_FLEX_FLOW_ROW, 0}};
  for (const Case &C : Cases) {
    bool Row = C.Flow == LV_FLEX_FLOW_ROW;
    lv_obj_t *Parent = Bare(lv_screen_active(), 380, 320);
    lv_obj_set_flex_flow(Parent, C.Flow);
    lv_obj_set_style_pad_all(Parent, 5, 0);
    lv_obj_set_style_pad_column(Parent, Row ? C.Gap : 0, 0);
    lv_obj_set_style_pad_row(Parent, Row ? 0 : C.Gap, 0);
    lv_obj_t *Fixed = Bare(Parent, 50, 50);
    lv_obj_t *One = Bare(Parent, 20, 20);
    lv_obj_set_flex_grow(One, 1);
    lv_obj_t *Two = Bare(Parent, 20, 20);
    lv_obj_set_flex_grow(Two, 2);
    lv_obj_update_layout(Parent);
    int32_t Main = (Row ? 380 : 320) - 10;
    int32_t Free = Main - 50 - 2 * C.Gap;
    auto Size = [&](lv_obj_t *O) { return Row ? lv_obj_get_width(O) : lv_obj_get_height(O); };
    auto Pos = [&](lv_obj_t *O) { return Row ? lv_obj_get_x(O) : lv_obj_get_y(O); };
    EXPECT_EQ(Size(Fixed), 50);
    EXPECT_NEAR(Size(One), Free / 3, 1);
    EXPECT_NEAR(Size(Two), Free * 2 / 3, 1);
    EXPECT_EQ(Size(Fixed) + Size(One) + Size(Two), Free + 50);
    EXPECT_EQ(Pos(Fixed), 0);
    EXPECT_EQ(Pos(One), 50 + C.Gap);
    EXPECT_EQ(Pos(Two), 50 + C.Gap + Size(One) + C.Gap);
    lv_obj_delete(Parent);
  }
}

TEST(LvglLayout, FlexPadRowAndColumnSeparateItemsAndTracks) {
  lvtest::Ui U;
  lv_obj_t *Parent = Bare(lv_screen_active(), 100, 400);
  lv_obj_set_flex_flow(Parent, LV_FLEX_FLOW_ROW_WRAP);
  lv_obj_set_style_pad_row(Parent, 9, 0);
  lv_obj_set_style_pad_column(Parent, 4, 0);
  // Two 40-wide items fit a 100-wide row with a 4 px gap; the third wraps.
  lv_obj_t *Items[3];
  for (lv_obj_t *&It : Items) It = Bare(Parent, 40, 25);
  lv_obj_update_layout(Parent);
  EXPECT_EQ(lv_obj_get_x(Items[0]), 0);
  EXPECT_EQ(lv_obj_get_x(Items[1]), 44);
  EXPECT_EQ(lv_obj_get_y(Items[1]), 0);
  EXPECT_EQ(lv_obj_get_x(Items[2]), 0);
  EXPECT_EQ(lv_obj_get_y(Items[2]), 25 + 9);
}

TEST(LvglLayout, FlexAlignPlacesItemsOnBothAxes) {
  lvtest::Ui U;
  struct Case {
    lv_flex_align_t Main, Cross;
    int32_t X0, Y0;  // expected position of the first of two 30x20 items in a 200x100 row
  } Cases[] = {{LV_FLEX_ALIGN_START, LV_FLEX_ALIGN_START, 0, 0},
               {LV_FLEX_ALIGN_END, LV_FLEX_ALIGN_END, 200 - 60, 100 - 20},
               {LV_FLEX_ALIGN_CENTER, LV_FLEX_ALIGN_CENTER, (200 - 60) / 2, (100 - 20) / 2},
               {LV_FLEX_ALIGN_SPACE_EVENLY, LV_FLEX_ALIGN_START, (200 - 60) / 3, 0},
               {LV_FLEX_ALIGN_SPACE_BETWEEN, LV_FLEX_ALIGN_START, 0, 0}};
  for (const Case &C : Cases) {
    lv_obj_t *Parent = Bare(lv_screen_active(), 200, 100);
    lv_obj_set_flex_flow(Parent, LV_FLEX_FLOW_ROW);
    lv_obj_set_flex_align(Parent, C.Main, C.Cross, LV_FLEX_ALIGN_START);
    lv_obj_t *A = Bare(Parent, 30, 20);
    lv_obj_t *B = Bare(Parent, 30, 20);
    lv_obj_update_layout(Parent);
    EXPECT_EQ(lv_obj_get_x(A), C.X0) << C.Main;
    EXPECT_EQ(lv_obj_get_y(A), C.Y0) << C.Cross;
    if (C.Main == LV_FLEX_ALIGN_SPACE_BETWEEN) {
      EXPECT_EQ(lv_obj_get_x2(B), 200);
    }
    // A lone item is centred by every spacing mode.
    lv_obj_delete(B);
    lv_obj_update_layout(Parent);
    if (C.Main >= LV_FLEX_ALIGN_SPACE_EVENLY) {
      EXPECT_EQ(lv_obj_get_x(A), (200 - 30) / 2) << C.Main;
    }
    lv_obj_delete(Parent);
  }
}

TEST(LvglLayout, AlignPlacesInsideTheParentWithOffsets) {
  lvtest::Ui U;
  lv_obj_t *Parent = Bare(lv_screen_active(), 300, 200);
  lv_obj_set_pos(Parent, 50, 40);
  lv_obj_set_style_pad_all(Parent, 10, 0);
  // Odd sizes: LVGL halves each side apart (280 / 2 - 61 / 2), which rounds unlike (280 - 61) / 2.
  lv_obj_t *Child = Bare(Parent, 61, 31);
  const int32_t Cw = 280, Ch = 180, W = 61, H = 31;
  struct Case {
    lv_align_t Align;
    int32_t X, Y;  // expected offset from the content box origin, before the offsets
  } Cases[] = {{LV_ALIGN_TOP_LEFT, 0, 0},
               {LV_ALIGN_TOP_MID, Cw / 2 - W / 2, 0},
               {LV_ALIGN_TOP_RIGHT, Cw - W, 0},
               {LV_ALIGN_LEFT_MID, 0, Ch / 2 - H / 2},
               {LV_ALIGN_CENTER, Cw / 2 - W / 2, Ch / 2 - H / 2},
               {LV_ALIGN_RIGHT_MID, Cw - W, Ch / 2 - H / 2},
               {LV_ALIGN_BOTTOM_LEFT, 0, Ch - H},
               {LV_ALIGN_BOTTOM_MID, Cw / 2 - W / 2, Ch - H},
               {LV_ALIGN_BOTTOM_RIGHT, Cw - W, Ch - H}};
  for (const Case &C : Cases) {
    lv_obj_align(Child, C.Align, 3, -4);
    lv_obj_update_layout(Child);
    lv_area_t A;
    lv_obj_get_coords(Child, &A);
    EXPECT_EQ(A.x1, 50 + 10 + C.X + 3) << C.Align;
    EXPECT_EQ(A.y1, 40 + 10 + C.Y - 4) << C.Align;
  }
  lv_obj_center(Child);
  lv_obj_update_layout(Child);
  EXPECT_EQ(lv_obj_get_x(Child), Cw / 2 - W / 2);
  EXPECT_EQ(lv_obj_get_y(Child), Ch / 2 - H / 2);
}

TEST(LvglLayout, AlignToPlacesNextToAnotherObject) {
  lvtest::Ui U;
  lv_obj_t *Scr = lv_screen_active();
  lv_obj_t *Base = Bare(Scr, 100, 50);
  lv_obj_set_pos(Base, 200, 300);
  lv_obj_t *Obj = Bare(Scr, 40, 20);
  struct Case {
    lv_align_t Align;
    int32_t X, Y;  // expected top-left on the screen
  } Cases[] = {{LV_ALIGN_OUT_BOTTOM_MID, 200 + 30, 350},   {LV_ALIGN_OUT_TOP_LEFT, 200, 300 - 20},
               {LV_ALIGN_OUT_RIGHT_MID, 300, 300 + 15},    {LV_ALIGN_OUT_LEFT_BOTTOM, 200 - 40, 350 - 20},
               {LV_ALIGN_CENTER, 200 + 30, 300 + 15},      {LV_ALIGN_OUT_BOTTOM_RIGHT, 300 - 40, 350}};
  for (const Case &C : Cases) {
    lv_obj_align_to(Obj, Base, C.Align, 5, 6);
    lv_obj_update_layout(Obj);
    lv_area_t A;
    lv_obj_get_coords(Obj, &A);
    EXPECT_EQ(A.x1, C.X + 5) << C.Align;
    EXPECT_EQ(A.y1, C.Y + 6) << C.Align;
  }
  // Inner alignments use the base's content box; odd sizes round as LVGL's halves do.
  lv_obj_set_style_pad_left(Base, 8, 0);
  lv_obj_set_style_pad_top(Base, 4, 0);
  lv_obj_set_style_border_width(Base, 2, 0);
  lv_obj_set_size(Obj, 41, 21);
  struct Inner {
    lv_align_t Align;
    int32_t X, Y;
  } Inners[] = {{LV_ALIGN_TOP_LEFT, 200 + 10, 300 + 6},
                {LV_ALIGN_CENTER, 200 + 10 + (100 - 12) / 2 - 41 / 2, 300 + 6 + (50 - 8) / 2 - 21 / 2},
                {LV_ALIGN_OUT_TOP_MID, 200 + 100 / 2 - 41 / 2, 300 - 21}};
  for (const Inner &C : Inners) {
    lv_obj_align_to(Obj, Base, C.Align, 0, 0);
    lv_obj_update_layout(Obj);
    EXPECT_EQ(Obj->coords.x1, C.X) << C.Align;
    EXPECT_EQ(Obj->coords.y1, C.Y) << C.Align;
  }
  lv_obj_set_size(Obj, 40, 20);
  // The base may sit in another parent.
  lv_obj_t *Holder = Bare(Scr, 500, 500);
  lv_obj_set_pos(Holder, 20, 10);
  lv_obj_set_parent(Obj, Holder);
  lv_obj_align_to(Obj, Base, LV_ALIGN_OUT_BOTTOM_LEFT, 0, 0);
  lv_obj_update_layout(Obj);
  EXPECT_EQ(Obj->coords.x1, 200);
  EXPECT_EQ(Obj->coords.y1, 350);
}

// ---------------------------------------------------------------- events

struct Recorder {
  std::vector<std::string> Log;
};

void Record(lv_event_t *E) {
  auto *R = static_cast<Recorder *>(lv_event_get_user_data(E));
  lv_obj_t *T = lv_event_get_target_obj(E);
  lv_obj_t *Cur = lv_event_get_current_target_obj(E);
  std::string Name = lv_obj_get_user_data(Cur) ? static_cast<const char *>(lv_obj_get_user_data(Cur)) : "?";
  std::string Tn = lv_obj_get_user_data(T) ? static_cast<const char *>(lv_obj_get_user_data(T)) : "?";
  const char *Code = "other";
  switch (lv_event_get_code(E)) {
    case LV_EVENT_PRESSED: Code = "pressed"; break;
    case LV_EVENT_RELEASED: Code = "released"; break;
    case LV_EVENT_SHORT_CLICKED: Code = "short"; break;
    case LV_EVENT_CLICKED: Code = "clicked"; break;
    case LV_EVENT_KEY: Code = "key"; break;
    case LV_EVENT_FOCUSED: Code = "focused"; break;
    case LV_EVENT_DEFOCUSED: Code = "defocused"; break;
    case LV_EVENT_DELETE: Code = "delete"; break;
    case LV_EVENT_VALUE_CHANGED: Code = "changed"; break;
    default: return;
  }
  R->Log.push_back(Name + ":" + Code + (Tn != Name ? "<" + Tn : ""));
}

TEST(LvglEvents, AClickSendsPressedReleasedShortClickedClickedInOrder) {
  Recorder R;  // outlives the UI: deinit sends DELETE events
  lvtest::Ui U;
  lv_obj_t *Btn = lv_button_create(lv_screen_active());
  lv_obj_set_size(Btn, 100, 40);
  lv_obj_set_user_data(Btn, (void *)"btn");
  lv_obj_add_event_cb(Btn, Record, LV_EVENT_ALL, &R);
  lv_obj_update_layout(Btn);
  lv_point_t C = lvtest::Ui::Centre(Btn);
  U.Click(C.x, C.y);
  std::vector<std::string> Want = {"btn:pressed", "btn:released", "btn:short", "btn:clicked"};
  EXPECT_EQ(R.Log, Want);
  // Pressed state shows while held and goes on release.
  U.Press(C.x, C.y);
  EXPECT_TRUE(lv_obj_has_state(Btn, LV_STATE_PRESSED));
  U.Release();
  EXPECT_FALSE(lv_obj_has_state(Btn, LV_STATE_PRESSED));
  // A click beside it reaches nothing of the button.
  R.Log.clear();
  U.Click(C.x + 200, C.y);
  EXPECT_TRUE(R.Log.empty());
}

TEST(LvglEvents, ACheckableButtonTogglesOnReleaseBeforeItsClick) {
  Recorder R;
  lvtest::Ui U;
  lv_obj_t *Btn = lv_button_create(lv_screen_active());
  lv_obj_set_size(Btn, 100, 40);
  lv_obj_add_flag(Btn, LV_OBJ_FLAG_CHECKABLE);
  lv_obj_set_user_data(Btn, (void *)"b");
  lv_obj_add_event_cb(Btn, Record, LV_EVENT_ALL, &R);
  static bool CheckedAtClick;
  lv_obj_add_event_cb(
      Btn, [](lv_event_t *E) { CheckedAtClick = lv_obj_has_state(lv_event_get_target_obj(E), LV_STATE_CHECKED); },
      LV_EVENT_CLICKED, nullptr);
  lv_obj_update_layout(Btn);
  lv_point_t C = lvtest::Ui::Centre(Btn);
  U.Click(C.x, C.y);
  EXPECT_TRUE(lv_obj_has_state(Btn, LV_STATE_CHECKED));
  EXPECT_TRUE(CheckedAtClick);
  // The class handles RELEASED before the user's handlers see it, so VALUE_CHANGED comes first.
  EXPECT_EQ(R.Log, (std::vector<std::string>{"b:pressed", "b:changed", "b:released", "b:short", "b:clicked"}));
  U.Click(C.x, C.y);
  EXPECT_FALSE(lv_obj_has_state(Btn, LV_STATE_CHECKED));
  EXPECT_FALSE(CheckedAtClick);
  lv_group_focus_obj(Btn);
  U.Key(LV_KEY_ENTER);
  EXPECT_TRUE(lv_obj_has_state(Btn, LV_STATE_CHECKED)) << "Enter toggles it too";
  // Dragging off to scroll is no click and no toggle.
  lv_obj_t *Box = Bare(lv_screen_active(), 200, 100);
  lv_obj_set_pos(Box, 300, 300);
  Bare(Box, 200, 400);
  lv_obj_set_parent(Btn, Box);
  lv_obj_set_pos(Btn, 0, 0);
  lv_obj_update_layout(Box);
  C = lvtest::Ui::Centre(Btn);
  R.Log.clear();
  U.Press(C.x, C.y);
  for (int I = 1; I <= 5; I++) U.MoveTo(C.x, C.y - I * 10);
  U.Release();
  EXPECT_TRUE(lv_obj_has_state(Btn, LV_STATE_CHECKED));
  EXPECT_EQ(std::count(R.Log.begin(), R.Log.end(), "b:clicked"), 0);
  EXPECT_EQ(std::count(R.Log.begin(), R.Log.end(), "b:released"), 1) << "it still hears its release";
  EXPECT_GT(lv_obj_get_scroll_y(Box), 0);
}

TEST(LvglEvents, PressLockDecidesWhoGetsTheClickAfterSlidingOff) {
  struct Case {
    bool Lock;
    int ReleaseOn;  // 0: the pressed button, 1: empty screen, 2: the other button
    std::vector<std::string> Want;
  } Cases[] = {
      {true, 0, {"a:pressed", "a:released", "a:short", "a:clicked"}},
      {true, 1, {"a:pressed", "a:released", "a:short", "a:clicked"}},
      {true, 2, {"a:pressed", "a:released", "a:short", "a:clicked"}},
      {false, 0, {"a:pressed", "a:released", "a:short", "a:clicked"}},
      {false, 1, {"a:pressed", "a:lost"}},
      {false, 2, {"a:pressed", "a:lost", "b:pressed", "b:released", "b:short", "b:clicked"}},
  };
  for (const Case &C : Cases) {
    Recorder R;
    lvtest::Ui U;
    lv_obj_t *A = lv_button_create(lv_screen_active());
    lv_obj_t *B = lv_button_create(lv_screen_active());
    lv_obj_set_pos(A, 100, 100);
    lv_obj_set_pos(B, 400, 100);
    lv_obj_set_user_data(A, (void *)"a");
    lv_obj_set_user_data(B, (void *)"b");
    lv_obj_remove_flag(lv_screen_active(), LV_OBJ_FLAG_CLICKABLE);
    for (lv_obj_t *O : {A, B}) {
      lv_obj_set_size(O, 100, 50);
      lv_obj_update_flag(O, LV_OBJ_FLAG_PRESS_LOCK, C.Lock);
      lv_obj_add_event_cb(O, Record, LV_EVENT_ALL, &R);
      lv_obj_add_event_cb(
          O,
          [](lv_event_t *E) {
            static_cast<Recorder *>(lv_event_get_user_data(E))
                ->Log.push_back(std::string(static_cast<const char *>(lv_obj_get_user_data(lv_event_get_target_obj(E)))) +
                                ":lost");
          },
          LV_EVENT_PRESS_LOST, &R);
    }
    lv_obj_update_layout(A);
    U.Press(150, 125);
    lv_point_t To[] = {{150, 125}, {300, 300}, {450, 125}};
    U.MoveTo(To[C.ReleaseOn].x, To[C.ReleaseOn].y);
    U.Release();
    EXPECT_EQ(R.Log, C.Want) << C.Lock << " " << C.ReleaseOn;
  }
}

TEST(LvglEvents, BubblingReachesAncestorsOnlyThroughTheFlag) {
  struct Case {
    bool ChildBubbles, MiddleBubbles;
    std::vector<std::string> Want;
  } Cases[] = {
      {false, false, {"child:clicked"}},
      {true, false, {"child:clicked", "middle:clicked<child"}},
      {true, true, {"child:clicked", "middle:clicked<child", "outer:clicked<child"}},
      {false, true, {"child:clicked"}},
  };
  for (const Case &C : Cases) {
    Recorder R;
    lvtest::Ui U;
    lv_obj_t *Outer = Bare(lv_screen_active(), 300, 300);
    lv_obj_t *Middle = Bare(Outer, 200, 200);
    lv_obj_t *Child = lv_button_create(Middle);
    lv_obj_set_size(Child, 50, 50);
    lv_obj_set_user_data(Outer, (void *)"outer");
    lv_obj_set_user_data(Middle, (void *)"middle");
    lv_obj_set_user_data(Child, (void *)"child");
    if (C.ChildBubbles) lv_obj_add_flag(Child, LV_OBJ_FLAG_EVENT_BUBBLE);
    if (C.MiddleBubbles) lv_obj_add_flag(Middle, LV_OBJ_FLAG_EVENT_BUBBLE);
    for (lv_obj_t *O : {Outer, Middle, Child}) lv_obj_add_event_cb(O, Record, LV_EVENT_CLICKED, &R);
    lv_obj_update_layout(Outer);
    lv_point_t P = lvtest::Ui::Centre(Child);
    U.Click(P.x, P.y);
    EXPECT_EQ(R.Log, C.Want) << C.ChildBubbles << C.MiddleBubbles;
  }
}

TEST(LvglEvents, StopBubblingAndFiltersAndUserData) {
  lvtest::Ui U;
  lv_obj_t *Parent = Bare(lv_screen_active(), 100, 100);
  lv_obj_t *Child = Bare(Parent, 50, 50);
  lv_obj_add_flag(Child, LV_OBJ_FLAG_EVENT_BUBBLE);
  int ParentCalls = 0, ValueCalls = 0;
  lv_obj_add_event_cb(
      Parent, [](lv_event_t *E) { ++*static_cast<int *>(lv_event_get_user_data(E)); }, LV_EVENT_VALUE_CHANGED,
      &ParentCalls);
  lv_obj_add_event_cb(
      Child, [](lv_event_t *E) { ++*static_cast<int *>(lv_event_get_user_data(E)); }, LV_EVENT_VALUE_CHANGED,
      &ValueCalls);
  lv_obj_send_event(Child, LV_EVENT_VALUE_CHANGED, nullptr);
  lv_obj_send_event(Child, LV_EVENT_REFRESH, nullptr);  // filtered out everywhere
  EXPECT_EQ(ValueCalls, 1);
  EXPECT_EQ(ParentCalls, 1);
  lv_obj_add_event_cb(Child, [](lv_event_t *E) { lv_event_stop_bubbling(E); }, LV_EVENT_VALUE_CHANGED, nullptr);
  lv_obj_send_event(Child, LV_EVENT_VALUE_CHANGED, nullptr);
  EXPECT_EQ(ValueCalls, 2);
  EXPECT_EQ(ParentCalls, 1);
}

TEST(LvglEvents, CallbacksRemovedWhileTheEventRunsSkipNobodyElse) {
  lvtest::Ui U;
  lv_obj_t *Obj = Bare(lv_screen_active(), 10, 10);
  static std::string Log;
  static lv_event_cb_t Third;
  Log.clear();
  Third = [](lv_event_t *) { Log += "3"; };
  lv_obj_add_event_cb(
      Obj,
      [](lv_event_t *E) {
        Log += "1";
        lv_obj_remove_event_cb(lv_event_get_current_target_obj(E), Third);
      },
      LV_EVENT_REFRESH, nullptr);
  lv_event_cb_t Once = [](lv_event_t *E) {
    Log += "2";
    lv_obj_remove_event_cb_with_user_data(lv_event_get_current_target_obj(E), nullptr, (void *)&Log);
  };
  lv_obj_add_event_cb(Obj, Once, LV_EVENT_REFRESH, (void *)&Log);
  lv_obj_add_event_cb(Obj, Third, LV_EVENT_REFRESH, nullptr);
  lv_obj_add_event_cb(Obj, [](lv_event_t *) { Log += "4"; }, LV_EVENT_REFRESH, nullptr);
  lv_obj_send_event(Obj, LV_EVENT_REFRESH, nullptr);
  EXPECT_EQ(Log, "124") << "the removed third is skipped, the fourth still runs";
  EXPECT_EQ(lv_obj_get_event_count(Obj), 2u);
  Log.clear();
  lv_obj_send_event(Obj, LV_EVENT_REFRESH, nullptr);
  EXPECT_EQ(Log, "14");
}

// ---------------------------------------------------------------- deletion

struct DeleteCounts {
  int Clicked = 0, Second = 0, ParentClicked = 0, Deleted = 0;
};

TEST(LvglDelete, TargetOrItsWindowDeletedInTheClickedHandler) {
  // A close button deletes itself, or the window holding it, from its own CLICKED handler.
  struct Case {
    bool ByKey, WholeWindow;
  } Cases[] = {{false, false}, {true, false}, {false, true}, {true, true}};
  for (const Case &C : Cases) {
    lvtest::Ui U;
    size_t Blocks = lvtest::HeapState().LiveBlocks;
    static DeleteCounts N;
    static bool WholeWindow;
    N = DeleteCounts();
    WholeWindow = C.WholeWindow;
    lv_obj_t *Window = Bare(lv_screen_active(), 400, 400);
    lv_obj_t *Parent = Bare(Window, 400, 400);
    lv_obj_add_event_cb(Parent, [](lv_event_t *) { N.ParentClicked++; }, LV_EVENT_CLICKED, nullptr);
    lv_obj_t *Btn = lv_button_create(Parent);
    lv_obj_add_flag(Btn, LV_OBJ_FLAG_EVENT_BUBBLE);
    lv_obj_t *Label = lv_label_create(Btn);
    lv_label_set_text(Label, "Close");
    lv_obj_set_user_data(Btn, Window);
    lv_obj_add_event_cb(
        Btn,
        [](lv_event_t *E) {
          if (lv_event_get_code(E) != LV_EVENT_CLICKED) return;  // an LV_EVENT_ALL handler, as the tools write them
          N.Clicked++;
          lv_obj_t *T = lv_event_get_target_obj(E);
          lv_obj_delete(WholeWindow ? static_cast<lv_obj_t *>(lv_obj_get_user_data(T)) : T);
        },
        LV_EVENT_ALL, nullptr);
    lv_obj_add_event_cb(Btn, [](lv_event_t *) { N.Second++; }, LV_EVENT_CLICKED, nullptr);
    lv_obj_add_event_cb(Label, [](lv_event_t *) { N.Deleted++; }, LV_EVENT_DELETE, nullptr);
    lv_obj_update_layout(Btn);
    if (C.ByKey) {
      lv_group_focus_obj(Btn);
      U.Key(LV_KEY_ENTER);
    } else {
      lv_point_t P = lvtest::Ui::Centre(Btn);
      U.Click(P.x, P.y);
    }
    EXPECT_EQ(N.Clicked, 1) << C.ByKey << C.WholeWindow;
    EXPECT_EQ(N.Second, 0) << "handlers after the deletion must not run";
    EXPECT_EQ(N.ParentClicked, 0) << "a deleted target does not bubble";
    EXPECT_EQ(N.Deleted, 1);
    EXPECT_EQ(lv_obj_get_child_count(lv_screen_active()), C.WholeWindow ? 0u : 1u);
    EXPECT_EQ(lv_group_get_focused(U.Group), nullptr);
    // The devices carry on: more input and a redraw are harmless.
    U.Click(10, 10);
    U.Key(LV_KEY_ENTER);
    U.Refresh();
    if (!C.WholeWindow) lv_obj_delete(Window);
    EXPECT_EQ(lvtest::HeapState().LiveBlocks, Blocks);
  }
}

TEST(LvglDelete, DeleteEventReachesTheObjectThenEachDescendant) {
  Recorder R;  // outlives the UI: deinit sends DELETE events
  lvtest::Ui U;
  lv_obj_t *Top = Bare(lv_screen_active(), 10, 10);
  lv_obj_t *A = Bare(Top, 10, 10);
  lv_obj_t *A1 = Bare(A, 10, 10);
  lv_obj_t *B = lv_label_create(Top);
  const char *Names[] = {"top", "a", "a1", "b"};
  lv_obj_t *Objs[] = {Top, A, A1, B};
  for (int I = 0; I < 4; I++) {
    lv_obj_set_user_data(Objs[I], (void *)Names[I]);
    lv_obj_add_event_cb(Objs[I], Record, LV_EVENT_DELETE, &R);
  }
  lv_obj_delete(Top);
  std::vector<std::string> Want = {"top:delete", "a:delete", "a1:delete", "b:delete"};
  EXPECT_EQ(R.Log, Want);
  EXPECT_EQ(lv_obj_get_child_count(lv_screen_active()), 0u);
}

TEST(LvglDelete, CleanAndAsyncAndDelayedDeletion) {
  lvtest::Ui U;
  lv_obj_t *Scr = lv_screen_active();
  lv_obj_t *Box = Bare(Scr, 100, 100);
  for (int I = 0; I < 5; I++) lv_label_create(Box);
  int Deleted = 0;
  for (uint32_t I = 0; I < 5; I++)
    lv_obj_add_event_cb(
        lv_obj_get_child(Box, I), [](lv_event_t *E) { ++*static_cast<int *>(lv_event_get_user_data(E)); },
        LV_EVENT_DELETE, &Deleted);
  lv_obj_clean(Box);
  EXPECT_EQ(Deleted, 5);
  EXPECT_EQ(lv_obj_get_child_count(Box), 0u);

  lv_obj_t *Later = Bare(Scr, 10, 10);
  lv_obj_delete_async(Later);
  EXPECT_TRUE(lv_obj_is_valid(Later)) << "async deletion waits for the timer handler";
  U.Run(10);
  EXPECT_FALSE(lv_obj_is_valid(Later));

  lv_obj_t *Delayed = Bare(Scr, 10, 10);
  lv_obj_delete_delayed(Delayed, 100);
  U.Run(50);
  EXPECT_TRUE(lv_obj_is_valid(Delayed));
  U.Run(100);
  EXPECT_FALSE(lv_obj_is_valid(Delayed));
  EXPECT_EQ(lv_obj_get_child_count(Scr), 1u);
}

// ---------------------------------------------------------------- focus and keys

TEST(LvglFocus, NextAndPrevMoveThroughTheGroupAndWrap) {
  lvtest::Ui U;
  lv_obj_t *B[4];
  for (lv_obj_t *&Btn : B) Btn = lv_button_create(lv_screen_active());  // the default group takes them
  ASSERT_EQ(lv_group_get_obj_count(U.Group), 4u);
  lv_obj_add_state(B[2], LV_STATE_DISABLED);  // skipped
  EXPECT_EQ(lv_group_get_focused(U.Group), B[0]);
  struct Step {
    uint32_t Key;
    int Want;
  } Steps[] = {{LV_KEY_NEXT, 1}, {LV_KEY_NEXT, 3}, {LV_KEY_NEXT, 0}, {LV_KEY_PREV, 3},
               {LV_KEY_PREV, 1}, {LV_KEY_PREV, 0}};
  for (const Step &S : Steps) {
    U.Key(S.Key);
    lv_obj_t *F = lv_group_get_focused(U.Group);
    EXPECT_EQ(F, B[S.Want]) << S.Key;
    for (int I = 0; I < 4; I++) EXPECT_EQ(lv_obj_has_state(B[I], LV_STATE_FOCUSED), I == S.Want);
  }
  EXPECT_TRUE(lv_obj_has_state(B[0], LV_STATE_FOCUS_KEY)) << "focus by keys shows the key outline";
}

TEST(LvglFocus, EnterClicksTheFocusedButtonAndKeysGoToTheFocusedWidget) {
  Recorder R;  // outlives the UI: deinit sends DELETE events
  lvtest::Ui U;
  lv_obj_t *A = lv_button_create(lv_screen_active());
  lv_obj_t *B = lv_button_create(lv_screen_active());
  lv_obj_set_user_data(A, (void *)"a");
  lv_obj_set_user_data(B, (void *)"b");
  lv_obj_add_event_cb(A, Record, LV_EVENT_ALL, &R);
  lv_obj_add_event_cb(B, Record, LV_EVENT_ALL, &R);
  U.Key(LV_KEY_NEXT);
  R.Log.clear();
  U.Key(LV_KEY_ENTER);
  std::vector<std::string> Want = {"b:key", "b:pressed", "b:released", "b:short", "b:clicked"};
  EXPECT_EQ(R.Log, Want);
  uint32_t Got = 0;
  lv_obj_add_event_cb(
      B, [](lv_event_t *E) { *static_cast<uint32_t *>(lv_event_get_user_data(E)) = lv_event_get_key(E); },
      LV_EVENT_KEY, &Got);
  R.Log.clear();
  U.Key('x');
  EXPECT_EQ(Got, static_cast<uint32_t>('x'));
  EXPECT_EQ(R.Log, std::vector<std::string>{"b:key"});
  // Without a group on the keypad the keys reach nobody.
  lv_indev_set_group(U.Keypad, nullptr);
  R.Log.clear();
  U.Key(LV_KEY_ENTER);
  U.Key(LV_KEY_NEXT);
  EXPECT_TRUE(R.Log.empty());
  EXPECT_EQ(lv_group_get_focused(U.Group), B);
}

TEST(LvglFocus, ClickFocusesAndDeletingTheFocusedObjectMovesFocus) {
  lvtest::Ui U;
  lv_obj_t *A = lv_button_create(lv_screen_active());
  lv_obj_t *B = lv_button_create(lv_screen_active());
  lv_obj_set_pos(B, 300, 0);
  lv_obj_update_layout(B);
  lv_point_t C = lvtest::Ui::Centre(B);
  U.Click(C.x, C.y);
  EXPECT_EQ(lv_group_get_focused(U.Group), B);
  EXPECT_FALSE(lv_obj_has_state(B, LV_STATE_FOCUS_KEY)) << "a pointer focus is not a key focus";
  lv_obj_delete(B);
  EXPECT_EQ(lv_group_get_focused(U.Group), A);
  EXPECT_EQ(lv_group_get_obj_count(U.Group), 1u);
}

TEST(LvglFocus, FocusingByKeysScrollsTheObjectIntoView) {
  lvtest::Ui U;
  lv_obj_t *Box = lv_obj_create(lv_screen_active());
  lv_obj_set_size(Box, 300, 200);
  lv_obj_set_flex_flow(Box, LV_FLEX_FLOW_COLUMN);
  lv_obj_t *Buttons[20];
  for (lv_obj_t *&B : Buttons) {
    B = lv_button_create(Box);
    lv_obj_set_size(B, lv_pct(100), 40);
  }
  lv_obj_update_layout(Box);
  lv_area_t View;
  lv_obj_get_content_coords(Box, &View);
  for (int Target : {14, 19, 3, 0}) {
    while (lv_group_get_focused(U.Group) != Buttons[Target]) U.Key(Target > 10 ? LV_KEY_NEXT : LV_KEY_PREV);
    lv_obj_update_layout(Box);
    lv_area_t A;
    lv_obj_get_coords(Buttons[Target], &A);
    EXPECT_GE(A.y1, View.y1) << Target;
    EXPECT_LE(A.y2, View.y2) << Target;
  }
  EXPECT_EQ(lv_obj_get_scroll_y(Box), 0) << "back at the first button";
}

// ---------------------------------------------------------------- timers

struct TimerLog {
  int Calls = 0;
  int DeleteAt = 0;
  lv_timer_t *Other = nullptr;
  int OtherCalls = 0;
};

TEST(LvglTimers, ATimerDeletedFromItsOwnCallbackStopsCleanly) {
  lvtest::Ui U;
  size_t Blocks = lvtest::HeapState().LiveBlocks;
  TimerLog L;
  L.DeleteAt = 3;
  lv_timer_t *T = lv_timer_create(
      [](lv_timer_t *Tm) {
        auto *Lg = static_cast<TimerLog *>(lv_timer_get_user_data(Tm));
        if (++Lg->Calls == Lg->DeleteAt) lv_timer_delete(Tm);
      },
      20, &L);
  ASSERT_NE(T, nullptr);
  U.Run(200);
  EXPECT_EQ(L.Calls, 3);
  EXPECT_EQ(lvtest::HeapState().LiveBlocks, Blocks);
}

TEST(LvglTimers, ACallbackDeletingAnotherTimerAndRepeatCounts) {
  lvtest::Ui U;
  size_t Blocks = lvtest::HeapState().LiveBlocks;
  static TimerLog L;
  L = TimerLog();
  L.Other = lv_timer_create([](lv_timer_t *) { L.OtherCalls++; }, 10, nullptr);
  lv_timer_create(
      [](lv_timer_t *Tm) {
        L.Calls++;
        if (L.Other) lv_timer_delete(L.Other);
        L.Other = nullptr;
        lv_timer_delete(Tm);
      },
      10, nullptr);
  U.Run(100);
  EXPECT_EQ(L.Calls, 1);
  EXPECT_LE(L.OtherCalls, 1);
  // A last run that deletes another timer still ends with its own deletion.
  static lv_timer_t *Victim;
  Victim = lv_timer_create([](lv_timer_t *) {}, 1000, nullptr);
  lv_timer_t *Once = lv_timer_create([](lv_timer_t *) { lv_timer_delete(Victim); }, 10, nullptr);
  lv_timer_set_repeat_count(Once, 1);
  U.Run(50);
  EXPECT_EQ(lvtest::HeapState().LiveBlocks, Blocks);
  // A repeat count runs the timer that often and then deletes it.
  int Repeats = 0;
  lv_timer_t *R = lv_timer_create([](lv_timer_t *Tm) { ++*static_cast<int *>(lv_timer_get_user_data(Tm)); },
                                  10, &Repeats);
  lv_timer_set_repeat_count(R, 4);
  U.Run(200);
  EXPECT_EQ(Repeats, 4);
  EXPECT_EQ(lvtest::HeapState().LiveBlocks, Blocks);
  // Period and pause.
  int Ticks = 0;
  lv_timer_t *P = lv_timer_create([](lv_timer_t *Tm) { ++*static_cast<int *>(lv_timer_get_user_data(Tm)); },
                                  100, &Ticks);
  U.Run(350);
  EXPECT_EQ(Ticks, 3);
  lv_timer_pause(P);
  U.Run(300);
  EXPECT_EQ(Ticks, 3);
  lv_timer_delete(P);
}

// ---------------------------------------------------------------- invalidation

bool Inside(const lv_area_t &In, const lv_area_t &Out) {
  return In.x1 >= Out.x1 && In.y1 >= Out.y1 && In.x2 <= Out.x2 && In.y2 <= Out.y2;
}

TEST(LvglRefresh, OnlyInvalidatedAreasAreFlushed) {
  lvtest::Ui U(1024, 768, 16);
  lv_obj_t *Small = lv_obj_create(lv_screen_active());
  lv_obj_set_size(Small, 60, 40);
  lv_obj_set_pos(Small, 300, 200);
  lv_obj_t *Tall = Bare(lv_screen_active(), 600, 100);  // more pixels than one buffer holds
  lv_obj_set_pos(Tall, 300, 400);
  lv_obj_set_style_bg_opa(Tall, LV_OPA_COVER, 0);
  U.Refresh();
  ASSERT_FALSE(U.Flushed.empty());
  std::vector<uint32_t> Before = U.Frame;

  struct Case {
    lv_obj_t *Obj;
    lv_color_t Colour;
  } Cases[] = {{Small, lv_palette_main(LV_PALETTE_GREEN)}, {Tall, lv_palette_main(LV_PALETTE_ORANGE)}};
  for (const Case &C : Cases) {
    U.Flushed.clear();
    lv_obj_set_style_bg_color(C.Obj, C.Colour, 0);
    U.Refresh();
    ASSERT_FALSE(U.Flushed.empty());
    lv_area_t Area;
    lv_obj_get_coords(C.Obj, &Area);
    int64_t Pixels = 0;
    for (const lv_area_t &F : U.Flushed) {
      EXPECT_TRUE(Inside(F, Area)) << F.x1 << "," << F.y1 << " " << F.x2 << "," << F.y2;
      EXPECT_LE(lv_area_get_size(&F), 1024u * 16u) << "fits one buffer";
      Pixels += lv_area_get_size(&F);
    }
    EXPECT_EQ(Pixels, lv_area_get_size(&Area)) << "the object is flushed once, whole";
    if (C.Obj == Tall) {
      EXPECT_GT(U.Flushed.size(), 3u) << "split over the buffers";
    }
    lv_point_t P = lvtest::Ui::Centre(C.Obj);
    EXPECT_EQ(U.Pixel(P.x, P.y) & 0xFFFFFF, lv_color_to_u32(C.Colour) & 0xFFFFFF);
  }
  // Nothing changed: nothing is flushed.
  U.Flushed.clear();
  U.Run(100);
  U.Refresh();
  EXPECT_TRUE(U.Flushed.empty());
  // Outside the two objects the frame is what it was.
  for (int32_t Y = 0; Y < U.Height; Y += 7)
    for (int32_t X = 0; X < U.Width; X += 7) {
      lv_point_t P{X, Y};
      if (lv_area_is_point_on(&Small->coords, &P, 0) || lv_area_is_point_on(&Tall->coords, &P, 0)) continue;
      ASSERT_EQ(U.Pixel(X, Y), Before[static_cast<size_t>(Y) * U.Width + X]) << X << "," << Y;
    }
}

TEST(LvglRefresh, MovingAnObjectRedrawsItsOldAndNewPlace) {
  lvtest::Ui U;
  lv_obj_t *Obj = Bare(lv_screen_active(), 50, 50);
  lv_obj_set_style_bg_opa(Obj, LV_OPA_COVER, 0);
  lv_obj_set_style_bg_color(Obj, lv_color_hex(0xFF0000), 0);
  lv_obj_set_pos(Obj, 100, 100);
  U.Refresh();
  EXPECT_EQ(U.Pixel(125, 125) & 0xFFFFFF, 0xFF0000u);
  U.Flushed.clear();
  lv_obj_set_pos(Obj, 400, 300);
  U.Refresh();
  EXPECT_EQ(U.Pixel(425, 325) & 0xFFFFFF, 0xFF0000u);
  EXPECT_NE(U.Pixel(125, 125) & 0xFFFFFF, 0xFF0000u);
  lv_area_t Old = {100, 100, 149, 149}, New = {400, 300, 449, 349};
  for (const lv_area_t &F : U.Flushed) EXPECT_TRUE(Inside(F, Old) || Inside(F, New));
}

TEST(LvglRefresh, RefrNowInsideAHandlerShowsTheChangeAtOnce) {
  lvtest::Ui U;
  static lvtest::Ui *Ui;
  static lv_obj_t *Bar;
  static std::vector<uint32_t> Seen;
  Ui = &U;
  Seen.clear();
  Bar = Bare(lv_screen_active(), 300, 20);
  lv_obj_set_pos(Bar, 100, 300);
  lv_obj_set_style_bg_opa(Bar, LV_OPA_COVER, 0);
  lv_obj_set_style_bg_color(Bar, lv_color_hex(0x000000), 0);
  lv_obj_t *Btn = lv_button_create(lv_screen_active());
  lv_obj_set_size(Btn, 100, 40);
  // A long operation in one callback: each step redraws the screen itself.
  lv_obj_add_event_cb(
      Btn,
      [](lv_event_t *) {
        for (uint32_t Step = 1; Step <= 3; Step++) {
          lv_obj_set_style_bg_color(Bar, lv_color_hex(Step * 0x40), 0);
          lv_obj_set_width(Bar, 300 + static_cast<int32_t>(Step) * 10);
          lv_refr_now(nullptr);
          Seen.push_back(Ui->Pixel(100 + 300 + static_cast<int32_t>(Step) * 10 - 2, 310) & 0xFFFFFF);
        }
      },
      LV_EVENT_CLICKED, nullptr);
  lv_obj_update_layout(Btn);
  U.Refresh();
  lv_point_t C = lvtest::Ui::Centre(Btn);
  U.Click(C.x, C.y);
  EXPECT_EQ(Seen, (std::vector<uint32_t>{0x40, 0x80, 0xC0}));
  // A refresh asked for while drawing is ignored rather than nested.
  lv_obj_add_event_cb(Bar, [](lv_event_t *) { lv_refr_now(nullptr); }, LV_EVENT_DRAW_MAIN, nullptr);
  lv_obj_invalidate(Bar);
  U.Refresh();
  EXPECT_EQ(U.Pixel(150, 310) & 0xFFFFFF, 0xC0u);
}

TEST(LvglRefresh, RedrawingSmallPiecesGivesTheSameFrameAsAFullRedraw) {
  // Small areas start drawing at the topmost object covering them; what lies above it (younger
  // siblings, ancestors' post-drawn borders and scrollbars, the top layer) must still show.
  lvtest::Ui U(640, 480, 40);
  lv_obj_t *Card = lv_obj_create(lv_screen_active());  // themed card: border drawn after children
  lv_obj_set_size(Card, 400, 300);
  lv_obj_set_pos(Card, 20, 20);
  lv_obj_t *Inner = lv_obj_create(Card);
  lv_obj_set_size(Inner, 500, 500);  // overflows on every side: under the card's border and scrollbar
  lv_obj_set_pos(Inner, -40, -40);
  lv_obj_set_style_radius(Inner, 0, 0);
  lv_obj_t *Over = lv_button_create(Card);  // a younger sibling lying over the inner box
  lv_obj_set_pos(Over, 150, 40);
  lv_label_set_text(lv_label_create(Over), "Over");
  lv_label_set_text(lv_label_create(Inner), "inside");
  lv_obj_t *Round = lv_obj_create(lv_screen_active());
  lv_obj_set_size(Round, 150, 150);
  lv_obj_set_pos(Round, 450, 50);
  lv_obj_set_style_radius(Round, LV_RADIUS_CIRCLE, 0);
  lv_obj_t *Dim = lv_obj_create(lv_layer_top());
  lv_obj_remove_style_all(Dim);
  lv_obj_set_size(Dim, 100, 100);
  lv_obj_set_pos(Dim, 200, 200);
  lv_obj_set_style_bg_opa(Dim, LV_OPA_50, 0);
  lv_obj_set_style_bg_color(Dim, lv_color_black(), 0);
  lv_obj_invalidate(lv_screen_active());
  U.Refresh();
  std::vector<uint32_t> Full = U.Frame;
  std::fill(U.Frame.begin(), U.Frame.end(), 0u);
  for (int32_t Y = 0; Y < 480; Y += 12)
    for (int32_t X = 0; X < 640; X += 16) {
      lv_area_t A = {X, Y, X + 15, Y + 11};
      lv_obj_invalidate_area(lv_screen_active(), &A);
      U.Refresh();
    }
  size_t Diff = 0;
  for (size_t I = 0; I < Full.size(); I++) Diff += Full[I] != U.Frame[I];
  EXPECT_EQ(Diff, 0u);
}

struct FlushLog {
  std::vector<uint8_t *> Maps;
  std::vector<bool> Last;
  int64_t Pixels = 0;
};
FlushLog *mFlushLog = nullptr;

TEST(LvglRefresh, FullRedrawTilesTheScreenThroughBothBuffers) {
  lvtest::Ui U(640, 480, 50);
  FlushLog Log;
  mFlushLog = &Log;
  lv_display_set_flush_cb(U.Display, [](lv_display_t *D, const lv_area_t *A, uint8_t *Px) {
    mFlushLog->Maps.push_back(Px);
    mFlushLog->Last.push_back(lv_display_flush_is_last(D));
    mFlushLog->Pixels += lv_area_get_size(A);
    lv_display_flush_ready(D);
  });
  lv_obj_invalidate(lv_screen_active());
  lv_refr_now(nullptr);
  ASSERT_EQ(Log.Maps.size(), static_cast<size_t>((480 + 49) / 50));
  EXPECT_EQ(Log.Pixels, 640 * 480);
  for (size_t I = 1; I < Log.Maps.size(); I++) EXPECT_NE(Log.Maps[I], Log.Maps[I - 1]) << "buffers alternate";
  for (size_t I = 0; I < Log.Last.size(); I++) EXPECT_EQ(Log.Last[I], I + 1 == Log.Last.size());
  mFlushLog = nullptr;
}

// ---------------------------------------------------------------- tree queries

TEST(LvglTree, ChildByTypeCountsOnlyExactClasses) {
  lvtest::Ui U;
  lv_obj_t *P = Bare(lv_screen_active(), 100, 100);
  lv_obj_t *L0 = lv_label_create(P);
  lv_obj_t *B0 = lv_button_create(P);
  lv_obj_t *L1 = lv_label_create(P);
  lv_obj_t *List = lv_list_create(P);
  lv_obj_t *LB = lv_list_add_button(List, nullptr, "x");  // a list button is not exactly a button
  lv_obj_t *B1 = lv_button_create(P);
  struct Case {
    const lv_obj_class_t *Class;
    int32_t Idx;
    lv_obj_t *Want;
  } Cases[] = {{&lv_label_class, 0, L0},   {&lv_label_class, 1, L1},  {&lv_label_class, -1, L1},
               {&lv_label_class, 2, nullptr}, {&lv_button_class, 0, B0}, {&lv_button_class, 1, B1},
               {&lv_button_class, -2, B0}, {&lv_list_class, 0, List}, {&lv_image_class, 0, nullptr}};
  for (const Case &C : Cases) EXPECT_EQ(lv_obj_get_child_by_type(P, C.Idx, C.Class), C.Want) << C.Idx;
  EXPECT_EQ(lv_obj_get_child_by_type(List, 0, &lv_button_class), nullptr);
  EXPECT_EQ(lv_obj_get_child_by_type(List, 0, &lv_list_button_class), LB);
  EXPECT_TRUE(lv_obj_has_class(LB, &lv_button_class));
  EXPECT_FALSE(lv_obj_check_type(LB, &lv_button_class));
  EXPECT_EQ(lv_obj_get_child_count_by_type(P, &lv_button_class), 2u);
  EXPECT_EQ(lv_obj_get_child(P, -1), B1);
  EXPECT_EQ(lv_obj_get_child(P, 6), nullptr);
  EXPECT_EQ(lv_obj_get_index(L1), 2);
  EXPECT_EQ(lv_obj_get_parent(L1), P);
  EXPECT_EQ(lv_obj_get_screen(LB), lv_screen_active());
}

// A widget made outside the library, the way a tool would make one.
struct Gauge {
  lv_obj_t Obj;
  int Value;
};
std::vector<std::string> *mClassLog = nullptr;

void GaugeConstructor(const lv_obj_class_t *, lv_obj_t *Obj) {
  reinterpret_cast<Gauge *>(Obj)->Value = 42;
  lv_obj_remove_flag(Obj, LV_OBJ_FLAG_SCROLLABLE);
  if (mClassLog) mClassLog->push_back("construct");
}
void GaugeDestructor(const lv_obj_class_t *, lv_obj_t *) {
  if (mClassLog) mClassLog->push_back("destruct");
}
void GaugeEvent(const lv_obj_class_t *, lv_event_t *E) {
  extern const lv_obj_class_t GaugeClass;
  if (lv_obj_event_base(&GaugeClass, E) != LV_RESULT_OK) return;
  if (lv_event_get_code(E) == LV_EVENT_CLICKED) reinterpret_cast<Gauge *>(lv_event_get_current_target(E))->Value++;
}
extern const lv_obj_class_t GaugeClass;
const lv_obj_class_t GaugeClass = {&lv_obj_class, GaugeConstructor, GaugeDestructor, GaugeEvent, nullptr, "gauge",
                                   80, 30, LV_OBJ_CLASS_EDITABLE_INHERIT, LV_OBJ_CLASS_GROUP_DEF_TRUE,
                                   sizeof(Gauge), 0};

TEST(LvglTree, ClassCreateAndInitMakeAWidgetOutsideTheLibrary) {
  lvtest::Ui U;
  size_t Blocks = lvtest::HeapState().LiveBlocks;
  std::vector<std::string> Log;
  mClassLog = &Log;
  lv_obj_t *Obj = lv_obj_class_create_obj(&GaugeClass, lv_screen_active());
  ASSERT_NE(Obj, nullptr);
  EXPECT_TRUE(Log.empty()) << "the constructor runs in init";
  lv_obj_class_init_obj(Obj);
  EXPECT_EQ(Log, std::vector<std::string>{"construct"});
  EXPECT_EQ(reinterpret_cast<Gauge *>(Obj)->Value, 42);
  EXPECT_TRUE(lv_obj_check_type(Obj, &GaugeClass));
  EXPECT_TRUE(lv_obj_has_class(Obj, &lv_obj_class));
  EXPECT_FALSE(lv_obj_has_flag(Obj, LV_OBJ_FLAG_SCROLLABLE));
  EXPECT_TRUE(lv_obj_has_flag(Obj, LV_OBJ_FLAG_CLICKABLE)) << "the base constructor ran first";
  EXPECT_EQ(lv_group_get_focused(U.Group), Obj) << "group_def puts it in the default group";
  lv_obj_update_layout(Obj);
  EXPECT_EQ(lv_obj_get_width(Obj), 80);
  EXPECT_EQ(lv_obj_get_height(Obj), 30);
  lv_point_t C = lvtest::Ui::Centre(Obj);
  U.Click(C.x, C.y);
  EXPECT_EQ(reinterpret_cast<Gauge *>(Obj)->Value, 43);
  lv_obj_delete(Obj);
  EXPECT_EQ(Log, (std::vector<std::string>{"construct", "destruct"}));
  EXPECT_EQ(lvtest::HeapState().LiveBlocks, Blocks);
  mClassLog = nullptr;
}

// ---------------------------------------------------------------- scrolling

TEST(LvglScroll, ContentTallerThanTheBoxScrollsWithinBounds) {
  lvtest::Ui U;
  lv_obj_t *Box = Bare(lv_screen_active(), 200, 100);
  lv_obj_t *Content = Bare(Box, 200, 350);
  lv_obj_update_layout(Box);
  EXPECT_EQ(lv_obj_get_scroll_bottom(Box), 250);
  lv_obj_scroll_to_y(Box, 80, LV_ANIM_OFF);
  lv_obj_update_layout(Box);
  EXPECT_EQ(lv_obj_get_scroll_y(Box), 80);
  EXPECT_EQ(Content->coords.y1, Box->coords.y1 - 80);
  lv_obj_scroll_to_y(Box, 1000, LV_ANIM_OFF);
  EXPECT_EQ(lv_obj_get_scroll_y(Box), 250) << "bounded by the content";
  lv_obj_set_scroll_dir(Box, LV_DIR_HOR);
  lv_obj_scroll_to_y(Box, 0, LV_ANIM_OFF);
  // Dragging the pointer scrolls a scrollable box.
  lv_obj_set_scroll_dir(Box, LV_DIR_VER);
  lv_obj_update_layout(Box);
  int32_t Y0 = lv_obj_get_scroll_y(Box);
  U.Press(100, Box->coords.y1 + 80);
  for (int I = 1; I <= 6; I++) U.MoveTo(100, Box->coords.y1 + 80 - I * 10);
  U.Release();
  EXPECT_GT(lv_obj_get_scroll_y(Box), Y0);
}

TEST(LvglScroll, DeletedContentPullsTheScrollBackToTheNewEnd) {
  // A 100 px high column of ten 30 px rows scrolled to its end (200); rows deleted.
  struct {
    const char *Why;
    std::vector<int> Delete;
    int32_t ScrollAfter;
    int32_t BottomAfter;  // negative: the rows end above the box's end
  } Rows[] = {
      {"the last three", {7, 8, 9}, 110, 0},
      {"three in the middle: the rows after them move up in the layout", {3, 4, 5}, 110, 0},
      {"one row: still room to scroll back", {9}, 170, 0},
      {"all but two: everything fits", {0, 1, 2, 3, 4, 5, 6, 7}, 0, -40},
  };
  for (const auto &Row : Rows) {
    SCOPED_TRACE(Row.Why);
    lvtest::Ui U;
    lv_obj_t *Box = Bare(lv_screen_active(), 200, 100);
    lv_obj_set_flex_flow(Box, LV_FLEX_FLOW_COLUMN);
    std::vector<lv_obj_t *> Items;
    for (int I = 0; I < 10; I++) Items.push_back(Bare(Box, 200, 30));
    lv_obj_update_layout(Box);
    lv_obj_scroll_to_y(Box, 1000, LV_ANIM_OFF);
    lv_obj_update_layout(Box);
    ASSERT_EQ(lv_obj_get_scroll_y(Box), 200);
    for (int I : Row.Delete) lv_obj_delete(Items[I]);
    lv_obj_update_layout(Box);
    EXPECT_EQ(lv_obj_get_scroll_y(Box), Row.ScrollAfter);
    EXPECT_EQ(lv_obj_get_scroll_bottom(Box), Row.BottomAfter) << "no empty space scrolled into view";
    U.Refresh();
  }
}

TEST(LvglScroll, ScrollbarModeAndScrollDirection) {
  struct Case {
    lv_scrollbar_mode_t Mode;
    lv_dir_t Dir;
    bool Bar, Drags;
  } Cases[] = {{LV_SCROLLBAR_MODE_AUTO, LV_DIR_ALL, true, true},
               {LV_SCROLLBAR_MODE_OFF, LV_DIR_ALL, false, true},
               {LV_SCROLLBAR_MODE_ON, LV_DIR_VER, true, true},
               {LV_SCROLLBAR_MODE_AUTO, LV_DIR_HOR, false, false}};
  for (const Case &C : Cases) {
    lvtest::Ui U;
    lv_obj_t *Box = lv_obj_create(lv_screen_active());  // themed: has the scrollbar style
    lv_obj_set_size(Box, 200, 150);
    lv_obj_set_pos(Box, 100, 100);
    lv_obj_set_style_bg_color(Box, lv_color_white(), 0);
    lv_obj_t *Tall = Bare(Box, 100, 600);
    (void)Tall;
    lv_obj_set_scrollbar_mode(Box, C.Mode);
    lv_obj_set_scroll_dir(Box, C.Dir);
    lv_obj_update_layout(Box);
    U.Refresh();
    // The vertical bar runs along the right edge, inside the border.
    bool Bar = false;
    for (int32_t X = Box->coords.x2 - 15; X < Box->coords.x2 - 2; X++)
      for (int32_t Y = Box->coords.y1 + 20; Y < Box->coords.y1 + 60; Y++)
        if ((U.Pixel(X, Y) & 0xFFFFFF) != 0xFFFFFF) Bar = true;
    EXPECT_EQ(Bar, C.Bar) << C.Mode << " " << C.Dir;
    U.Press(150, 200);
    for (int I = 1; I <= 6; I++) U.MoveTo(150, 200 - I * 10);
    U.Release();
    EXPECT_EQ(lv_obj_get_scroll_y(Box) > 0, C.Drags) << C.Mode << " " << C.Dir;
  }
}

}  // namespace
