// The library with its allocator failing at every allocation a create makes: the create gives
// NULL and leaves nothing behind, or a widget that draws and deletes cleanly; rendering without
// memory skips what it cannot draw and the next frame with memory is whole again.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lvgl/src/lvgl_private.h"
#include "tests/lvgl/DemoScreen.h"
#include "tests/lvgl/LvglTestSupport.h"

namespace {

lvtest::Heap &Heap() { return lvtest::HeapState(); }

// What a failed create could leave behind: blocks, objects on the screen or the top layer,
// and stray screens made by creating under a NULL parent.
struct Footprint {
  size_t Blocks;
  uint32_t ScreenChildren, TopChildren, Screens;
  bool operator==(const Footprint &O) const {
    return Blocks == O.Blocks && ScreenChildren == O.ScreenChildren && TopChildren == O.TopChildren &&
           Screens == O.Screens;
  }
};
std::ostream &operator<<(std::ostream &Out, const Footprint &F) {
  return Out << F.Blocks << " blocks, " << F.ScreenChildren << " on the screen, " << F.TopChildren << " on top, "
             << F.Screens << " screens";
}
Footprint Now(lv_display_t *Display) {
  return {Heap().LiveBlocks, lv_obj_get_child_count(lv_screen_active()), lv_obj_get_child_count(lv_layer_top()),
          Display->screen_cnt};
}

struct Creator {
  const char *Name;
  lv_obj_t *(*Create)(lv_obj_t *Parent);
};

// Each widget with the parts its add functions give it; the result is what gets deleted.
const Creator kCreators[] = {
    {"object", lv_obj_create},
    {"button with label",
     [](lv_obj_t *P) {
       lv_obj_t *B = lv_button_create(P);
       if (B != nullptr) lv_label_set_text(lv_label_create(B), "Press");
       return B;
     }},
    {"image", [](lv_obj_t *P) {
       lv_obj_t *I = lv_image_create(P);
       lv_image_set_src(I, LV_SYMBOL_OK);
       return I;
     }},
    {"window",
     [](lv_obj_t *P) {
       lv_obj_t *W = lv_win_create(P);
       lv_win_add_title(W, "Title");
       lv_win_add_button(W, LV_SYMBOL_CLOSE, 40);
       return W;
     }},
    {"tab view",
     [](lv_obj_t *P) {
       lv_obj_t *T = lv_tabview_create(P);
       lv_tabview_add_tab(T, "One");
       lv_tabview_add_tab(T, "Two");
       return T;
     }},
    {"list",
     [](lv_obj_t *P) {
       lv_obj_t *L = lv_list_create(P);
       if (L == nullptr) return L;
       lv_list_add_text(L, "Files");
       lv_list_add_button(L, LV_SYMBOL_FILE, "bios.bin");
       return L;
     }},
    {"message box",
     [](lv_obj_t *) {
       lv_obj_t *M = lv_msgbox_create(nullptr);
       lv_msgbox_add_title(M, "Title");
       lv_msgbox_add_text(M, "Text");
       lv_msgbox_add_close_button(M);
       lv_msgbox_add_footer_button(M, "OK");
       return M != nullptr ? lv_obj_get_parent(M) : nullptr;  // the backdrop
     }},
    {"text area",
     [](lv_obj_t *P) {
       lv_obj_t *T = lv_textarea_create(P);
       if (T != nullptr) lv_textarea_set_text(T, "typed");
       return T;
     }},
    {"checkbox", lv_checkbox_create},
    {"LED", lv_led_create},
    {"bar", lv_bar_create},
    {"slider", lv_slider_create},
    {"drop-down", lv_dropdown_create},
    {"button matrix", lv_buttonmatrix_create},
    {"table",
     [](lv_obj_t *P) {
       lv_obj_t *T = lv_table_create(P);
       if (T == nullptr) return T;
       lv_table_set_row_count(T, 2);
       lv_table_set_column_count(T, 2);
       lv_table_set_cell_value(T, 1, 1, "cell");
       return T;
     }},
};

TEST(OutOfMemory, EveryCreateGivesAWholeWidgetOrNothing) {
  for (const Creator &C : kCreators) {
    SCOPED_TRACE(C.Name);
    lvtest::Ui Ui(320, 240, 40);
    Ui.Refresh();
    Footprint Before = Now(Ui.Display);
    size_t Start = Heap().Allocations;
    lv_obj_t *Whole = C.Create(lv_screen_active());
    ASSERT_NE(Whole, nullptr);
    long Needed = long(Heap().Allocations - Start);
    Ui.Refresh();
    lv_obj_delete(Whole);
    Ui.Refresh();
    ASSERT_EQ(Now(Ui.Display), Before) << "a delete with plenty of memory gives everything back";

    int Nothing = 0, Made = 0;
    for (long N = 0; N <= Needed; N++) {
      Heap().FailAfter = N;
      lv_obj_t *Obj = C.Create(lv_screen_active());
      Heap().FailAfter = -1;
      if (Obj == nullptr) {
        Nothing++;
        EXPECT_EQ(Now(Ui.Display), Before) << "a create failing after " << N << " allocations left something";
        continue;
      }
      Made++;
      EXPECT_TRUE(lv_obj_is_valid(Obj)) << N;
      Heap().FailAfter = 0;  // drawn without memory, then again with it
      Ui.Refresh();
      Heap().FailAfter = -1;
      lv_obj_invalidate(Obj);
      Ui.Refresh();
      lv_obj_delete(Obj);
      Ui.Refresh();
      EXPECT_EQ(Now(Ui.Display), Before) << "the widget made after " << N << " allocations did not give all back";
    }
    EXPECT_GT(Nothing, 0) << "the first allocation failing makes nothing";
    EXPECT_GT(Made, 0) << "all allocations succeeding makes the widget";
  }
}

TEST(OutOfMemory, DisplayInputDevicesGroupsAndTimersAreMadeWholeOrNotAtAll) {
  for (long N = 0; N < 400; N++) {
    SCOPED_TRACE(N);
    size_t Blocks = Heap().LiveBlocks;  // what earlier tests keep outside the library
    lv_init();
    Heap().FailAfter = N;
    lv_display_t *Display = lv_display_create(64, 48);
    lv_indev_t *Indev = lv_indev_create();
    lv_group_t *Group = lv_group_create();
    lv_timer_t *Timer = lv_timer_create(nullptr, 10, nullptr);
    bool AllMade = Heap().FailAfter != 0;
    Heap().FailAfter = -1;
    // What is not made is nowhere to be found; what is made is registered and usable.
    EXPECT_EQ(lv_display_get_next(nullptr), Display);
    EXPECT_EQ(lv_display_get_default(), Display);
    if (Display != nullptr) {
      EXPECT_NE(lv_display_get_screen_active(Display), nullptr);
      EXPECT_NE(lv_display_get_layer_top(Display), nullptr);
      EXPECT_NE(lv_display_get_layer_sys(Display), nullptr);
      EXPECT_NE(lv_display_get_refr_timer(Display), nullptr);
    }
    EXPECT_EQ(lv_indev_get_next(nullptr), Indev);
    if (Indev != nullptr) {
      EXPECT_NE(lv_indev_get_read_timer(Indev), nullptr);
    }
    lv_timer_handler();
    lv_deinit();
    EXPECT_EQ(Heap().LiveBlocks, Blocks);
    if (AllMade) {
      EXPECT_NE(Display, nullptr);
      EXPECT_NE(Indev, nullptr);
      EXPECT_NE(Group, nullptr);
      EXPECT_NE(Timer, nullptr);
      return;
    }
  }
  FAIL() << "the four creates need fewer than 400 allocations";
}

// The demo window shrunk to 80 %: once with memory, once with the refresh that lays it out
// failing for want of memory, followed by one with memory back. A flex row of more items than
// the layout keeps off the heap rides along, so the layout needs memory.
std::vector<uint32_t> ShrunkFrame(bool FailFirstRefresh, size_t *Refused) {
  lvtest::Ui Ui(1024, 768, 64);
  lv_obj_t *Window = lvtest::BuildDemoScreen();
  lv_obj_t *Row = lv_obj_create(Window);
  lv_obj_set_size(Row, lv_pct(90), 40);
  lv_obj_set_flex_flow(Row, LV_FLEX_FLOW_ROW);
  lv_obj_set_flex_align(Row, LV_FLEX_ALIGN_SPACE_EVENLY, LV_FLEX_ALIGN_CENTER, LV_FLEX_ALIGN_CENTER);
  for (int I = 0; I < 40; I++) {
    lv_obj_t *Item = lv_obj_create(Row);
    lv_obj_set_size(Item, 6, 6);
  }
  lvtest::OpenDemoMessageBox();
  Ui.Refresh();
  lv_obj_set_size(Window, lv_pct(80), lv_pct(80));  // changes the local style in place
  size_t Before = Heap().Refused;
  if (FailFirstRefresh) Heap().FailAfter = 0;
  Ui.Refresh();
  Heap().FailAfter = -1;
  *Refused = Heap().Refused - Before;
  Ui.Refresh();
  return Ui.Frame;
}

TEST(OutOfMemory, ALayoutThatRanOutOfMemoryIsDoneAgainOnceMemoryIsBack) {
  size_t Refused = 0;
  std::vector<uint32_t> Reference = ShrunkFrame(false, &Refused);
  ASSERT_EQ(Refused, 0u);
  std::vector<uint32_t> Recovered = ShrunkFrame(true, &Refused);
  EXPECT_GT(Refused, 0u) << "the layout asked for memory and got none";
  EXPECT_TRUE(Recovered == Reference);
}

}  // namespace
