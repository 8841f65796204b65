// Deleting objects while the library still refers to them: focus hand-over, layout, events,
// timers and input devices, for every widget that can hold the focus.
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>

#include "tests/lvgl/LvglTestSupport.h"

namespace {

struct Kind {
  const char *Name;
  lv_obj_t *(*Make)(lv_obj_t *Parent);  // returns the object that holds the focus
};

lv_obj_t *MakeTextArea(lv_obj_t *P) {
  lv_obj_t *Ta = lv_textarea_create(P);
  lv_textarea_set_one_line(Ta, true);
  lv_textarea_set_text(Ta, "text");
  return Ta;
}
lv_obj_t *MakeButton(lv_obj_t *P) {
  lv_obj_t *B = lv_button_create(P);
  lv_label_set_text(lv_label_create(B), "Button");
  return B;
}
lv_obj_t *MakeCheckbox(lv_obj_t *P) { return lv_checkbox_create(P); }
lv_obj_t *MakeSlider(lv_obj_t *P) { return lv_slider_create(P); }
lv_obj_t *MakeDropdown(lv_obj_t *P) { return lv_dropdown_create(P); }
lv_obj_t *MakeListButton(lv_obj_t *P) {
  lv_obj_t *L = lv_list_create(P);
  lv_obj_set_size(L, 160, 80);
  return lv_list_add_button(L, LV_SYMBOL_OK, "Item");
}
lv_obj_t *MakeButtonMatrix(lv_obj_t *P) {
  lv_obj_t *M = lv_buttonmatrix_create(P);
  lv_obj_set_size(M, 200, 60);
  return M;
}
lv_obj_t *MakeTable(lv_obj_t *P) {
  lv_obj_t *T = lv_table_create(P);
  lv_table_set_cell_value(T, 0, 0, "a");
  lv_table_set_cell_value(T, 1, 1, "b");
  return T;
}
lv_obj_t *MakeTabButton(lv_obj_t *P) {
  lv_obj_t *Tv = lv_tabview_create(P);
  lv_obj_set_size(Tv, 200, 100);
  lv_tabview_add_tab(Tv, "One");
  lv_tabview_add_tab(Tv, "Two");
  return lv_obj_get_child(lv_tabview_get_tab_bar(Tv), 0);
}
lv_obj_t *MakeMsgboxButton(lv_obj_t *P) {
  lv_obj_t *M = lv_msgbox_create(P);
  lv_msgbox_add_text(M, "Sure?");
  return lv_msgbox_add_footer_button(M, "Yes");
}

const Kind kKinds[] = {
    {"TextArea", MakeTextArea},         {"Button", MakeButton},
    {"Checkbox", MakeCheckbox},         {"Slider", MakeSlider},
    {"Dropdown", MakeDropdown},         {"ListButton", MakeListButton},
    {"ButtonMatrix", MakeButtonMatrix}, {"Table", MakeTable},
    {"TabButton", MakeTabButton},       {"MsgboxButton", MakeMsgboxButton},
};

uint32_t TimerCount() {
  uint32_t N = 0;
  for (lv_timer_t *T = lv_timer_get_next(nullptr); T; T = lv_timer_get_next(T)) N++;
  return N;
}

// A container laid out in a column, as a window's content is.
lv_obj_t *Column(lv_obj_t *Parent) {
  lv_obj_t *C = lv_obj_create(Parent);
  lv_obj_set_size(C, LV_PCT(100), LV_SIZE_CONTENT);
  lv_obj_set_flex_flow(C, LV_FLEX_FLOW_COLUMN);
  return C;
}

void Count(lv_event_t *E) { (*static_cast<int *>(lv_event_get_user_data(E)))++; }

// The ancestor of Obj (or Obj) that was made on Parent: what a kind's maker made there.
lv_obj_t *TopOf(lv_obj_t *Obj, lv_obj_t *Parent) {
  while (lv_obj_get_parent(Obj) != Parent) Obj = lv_obj_get_parent(Obj);
  return Obj;
}

int32_t GroupIndex(lv_group_t *G, lv_obj_t *Obj) {
  for (uint32_t I = 0; I < lv_group_get_obj_count(G); I++)
    if (lv_group_get_obj_by_index(G, I) == Obj) return static_cast<int32_t>(I);
  return -1;
}

// Adds Cb for Code to every group member but Skip.
void HookMembers(lv_group_t *G, lv_obj_t *Skip, lv_event_cb_t Cb, lv_event_code_t Code, void *UserData) {
  for (uint32_t I = 0; I < lv_group_get_obj_count(G); I++) {
    lv_obj_t *M = lv_group_get_obj_by_index(G, I);
    if (M != Skip) lv_obj_add_event_cb(M, Cb, Code, UserData);
  }
}

// Each test starts from a screen laid out in a column holding one widget of the kind, "Other",
// focused, laid out and drawn; the heap and the timers are counted there.
class DeleteSafety : public ::testing::TestWithParam<Kind> {
 protected:
  void SetUp() override {
    U = new lvtest::Ui(480, 800, 40);
    Scr = lv_screen_active();
    lv_obj_set_flex_flow(Scr, LV_FLEX_FLOW_COLUMN);
    Other = GetParam().Make(Scr);
    lv_obj_set_width(Other, 200);  // so that a test can change it without allocating
    lv_obj_add_event_cb(Other, Count, LV_EVENT_FOCUSED, &OtherFocused);
    lv_obj_add_event_cb(Other, Count, LV_EVENT_CLICKED, &OtherClicked);
    lv_group_focus_obj(Other);
    Settle();
    Blocks = lvtest::HeapState().LiveBlocks;
    Timers = TimerCount();
    OtherFocused = 0;
  }
  void TearDown() override { delete U; }
  void Settle() {
    U->Run(60);
    U->Refresh();
  }
  // What is left once everything made after SetUp is gone.
  void ExpectBackToStart() {
    Settle();
    EXPECT_EQ(lv_group_get_focused(U->Group), Other);
    EXPECT_TRUE(lv_obj_has_state(Other, LV_STATE_FOCUSED));
    EXPECT_EQ(TimerCount(), Timers);
    EXPECT_EQ(lvtest::HeapState().LiveBlocks, Blocks);
  }

  lvtest::Ui *U = nullptr;
  lv_obj_t *Scr = nullptr;
  lv_obj_t *Other = nullptr;
  int OtherFocused = 0;
  int OtherClicked = 0;
  size_t Blocks = 0;
  uint32_t Timers = 0;
};

TEST_P(DeleteSafety, TheFocusedWidgetHandsTheFocusToTheNextMemberWhileTheLayoutIsDue) {
  lv_obj_t *First = GetParam().Make(Scr);
  lv_obj_t *FirstTop = TopOf(First, Scr);
  lv_group_focus_obj(First);
  Settle();
  uint32_t N = lv_group_get_obj_count(U->Group);
  lv_obj_t *Next = lv_group_get_obj_by_index(U->Group, (GroupIndex(U->Group, First) + 1) % N);
  int NextFocused = 0;
  lv_obj_add_event_cb(Next, Count, LV_EVENT_FOCUSED, &NextFocused);
  lv_obj_set_width(Other, 300);  // the screen's layout is due again
  lv_obj_delete(First);
  EXPECT_EQ(lv_group_get_focused(U->Group), Next);
  EXPECT_EQ(NextFocused, 1);
  EXPECT_EQ(lv_group_get_obj_count(U->Group), N - 1);
  lv_obj_remove_event_cb_with_user_data(Next, Count, &NextFocused);
  Settle();
  if (FirstTop != First) lv_obj_delete(FirstTop);
  ExpectBackToStart();
}

TEST_P(DeleteSafety, DeletingAContainerPassesOverTheMembersInsideIt) {
  // Which widget in the container has the focus, and whether the one outside comes first in the
  // group (the hand-over wraps) or after it.
  const struct {
    int Focused;
    bool OtherFirst;
  } Cases[] = {{0, true}, {1, true}, {0, false}, {1, false}};
  for (const auto &C : Cases) {
    SCOPED_TRACE(std::to_string(C.Focused) + (C.OtherFirst ? " other first" : " other last"));
    if (!C.OtherFirst) lv_group_remove_obj(Other);
    lv_obj_t *Box = Column(Scr);
    lv_obj_t *In[2] = {GetParam().Make(Box), GetParam().Make(Box)};
    if (!C.OtherFirst) lv_group_add_obj(U->Group, Other);
    int InsideFocused = 0;
    for (lv_obj_t *W : In) lv_obj_add_event_cb(W, Count, LV_EVENT_FOCUSED, &InsideFocused);
    lv_group_focus_obj(In[C.Focused]);
    Settle();
    InsideFocused = 0;
    lv_obj_delete(Box);
    EXPECT_EQ(InsideFocused, 0);
    EXPECT_FALSE(lv_obj_is_valid(Box));
    ExpectBackToStart();
  }
}

// Layouts, refreshes and pointer searches run from the DELETE handler of every object in the
// subtree being deleted, so each finds some of it freed and the rest on its way.
struct Busy {
  lv_obj_t *Scr;
  int Hooked = 0, Deleted = 0;
};
void RelayoutAndRedraw(lv_event_t *E) {
  Busy *B = static_cast<Busy *>(lv_event_get_user_data(E));
  B->Deleted++;
  lv_obj_mark_layout_as_dirty(B->Scr);
  lv_obj_update_layout(B->Scr);
  lv_obj_invalidate(B->Scr);
  lv_refr_now(nullptr);
  lv_point_t P = lvtest::Ui::Centre(B->Scr);
  lv_indev_search_obj(B->Scr, &P);
}
void HookTree(lv_obj_t *Obj, Busy *B) {
  lv_obj_add_event_cb(Obj, RelayoutAndRedraw, LV_EVENT_DELETE, B);
  B->Hooked++;
  for (uint32_t I = 0; I < lv_obj_get_child_count(Obj); I++) HookTree(lv_obj_get_child(Obj, I), B);
}

TEST_P(DeleteSafety, LayoutRefreshAndInputRunDuringADeletionSkipWhatIsBeingDeleted) {
  lv_obj_t *Box = Column(Scr);
  lv_obj_t *W = GetParam().Make(Box);
  GetParam().Make(Box);
  // A child of the user's after the widget's own parts: its DELETE handler runs when those parts
  // are already gone and the widget itself is not yet.
  lv_obj_t *Badge = lv_obj_create(W);
  lv_obj_set_size(Badge, 8, 8);
  if (lv_obj_check_type(W, &lv_dropdown_class)) lv_dropdown_open(W);
  lv_group_focus_obj(W);
  Settle();
  Busy B{Scr};
  HookTree(Box, &B);
  lv_obj_delete(Box);
  EXPECT_EQ(B.Deleted, B.Hooked);
  ExpectBackToStart();
}

// ---------------------------------------------------------------- from inside a callback
enum class Trigger { Click, Enter, FocusIn, FocusOut };
enum class Target { Self, Window, WindowsChildren };
enum class How { Now, Async, Clean };

struct CallbackCase {
  lv_event_code_t Code;
  Trigger By;
};
const CallbackCase kCallbackCases[] = {
    {LV_EVENT_PRESSED, Trigger::Click}, {LV_EVENT_RELEASED, Trigger::Click}, {LV_EVENT_CLICKED, Trigger::Click},
    {LV_EVENT_PRESSED, Trigger::Enter}, {LV_EVENT_KEY, Trigger::Enter},      {LV_EVENT_CLICKED, Trigger::Enter},
    {LV_EVENT_FOCUSED, Trigger::FocusIn}, {LV_EVENT_DEFOCUSED, Trigger::FocusOut},
};

struct Closer {
  lv_obj_t *Victim;
  How Mode;
  int Calls = 0;
};
void CloseFromCallback(lv_event_t *E) {
  Closer *C = static_cast<Closer *>(lv_event_get_user_data(E));
  if (C->Calls++) return;
  if (C->Mode == How::Now) lv_obj_delete(C->Victim);
  else if (C->Mode == How::Async) lv_obj_delete_async(C->Victim);
  else lv_obj_clean(TopOf(C->Victim, lv_screen_active()));
}

TEST_P(DeleteSafety, AWidgetDeletesItselfOrItsWindowFromItsOwnCallback) {
  for (const CallbackCase &C : kCallbackCases) {
    for (Target T : {Target::Self, Target::Window, Target::WindowsChildren}) {
      for (How H : {How::Now, How::Async}) {
        // The window's children go with lv_obj_clean, which has no async form.
        if (T == Target::WindowsChildren && H == How::Async) continue;
        SCOPED_TRACE(std::to_string(C.Code) + " by " + std::to_string(static_cast<int>(C.By)) + " target " +
                     std::to_string(static_cast<int>(T)) + (H == How::Now ? " now" : " async"));
        lv_obj_t *Win = Column(Scr);
        lv_obj_t *W = GetParam().Make(Win);
        Closer Cl{T == Target::Window ? Win : W, T == Target::WindowsChildren ? How::Clean : H};
        lv_obj_add_event_cb(W, CloseFromCallback, C.Code, &Cl);
        // Focusing in comes from the member before it.
        int32_t At = GroupIndex(U->Group, W);
        lv_group_focus_obj(C.By == Trigger::FocusIn ? lv_group_get_obj_by_index(U->Group, At - 1) : W);
        Settle();
        // No other member is clicked: not the one the focus goes to when W is deleted on a press.
        HookMembers(U->Group, W, Count, LV_EVENT_CLICKED, &OtherClicked);
        lv_obj_remove_event_cb_with_user_data(Other, Count, &OtherClicked);
        lv_obj_add_event_cb(Other, Count, LV_EVENT_CLICKED, &OtherClicked);
        OtherClicked = 0;
        if (C.By == Trigger::Click) {
          lv_point_t P = lvtest::Ui::Centre(W);
          U->Click(P.x, P.y);
        } else if (C.By == Trigger::Enter) {
          U->Key(LV_KEY_ENTER);
        } else {
          U->Key(LV_KEY_NEXT);
        }
        U->Run(20);
        EXPECT_EQ(Cl.Calls, 1);
        EXPECT_FALSE(lv_obj_is_valid(Cl.Victim));
        EXPECT_EQ(OtherClicked, 0);
        if (T == Target::WindowsChildren) {
          EXPECT_EQ(lv_obj_get_child_count(Win), 0u);
        }
        if (T != Target::Window) lv_obj_delete(Win);
        ExpectBackToStart();
      }
    }
  }
}

// ---------------------------------------------------------------- asked for, then gone
TEST_P(DeleteSafety, PendingAsyncAndDelayedDeletesOfAnObjectAlreadyGoneAreDropped) {
  const struct {
    bool Async, Delayed;
    bool WholeWindow;  // the window goes at once rather than the widget itself
  } Cases[] = {{true, false, false}, {false, true, false}, {true, true, false},
               {true, false, true},  {false, true, true},  {true, true, true}};
  for (const auto &C : Cases) {
    SCOPED_TRACE(std::to_string(C.Async) + std::to_string(C.Delayed) + std::to_string(C.WholeWindow));
    lv_obj_t *Win = Column(Scr);
    lv_obj_t *W = GetParam().Make(Win);
    if (C.Async) lv_obj_delete_async(W);
    if (C.Delayed) lv_obj_delete_delayed(W, 10);
    EXPECT_GT(TimerCount(), Timers);
    lv_obj_delete(C.WholeWindow ? Win : W);
    if (!C.WholeWindow) lv_obj_delete(Win);
    EXPECT_EQ(TimerCount(), Timers);
    ExpectBackToStart();
  }
}

TEST_P(DeleteSafety, AskingForAnAsyncDeleteTwiceDeletesOnce) {
  lv_obj_t *Victim = TopOf(GetParam().Make(Scr), Scr);
  lv_obj_delete_async(Victim);
  lv_obj_delete_async(Victim);
  EXPECT_TRUE(lv_obj_is_valid(Victim));
  ExpectBackToStart();
  EXPECT_FALSE(lv_obj_is_valid(Victim));
}

// ---------------------------------------------------------------- a deletion sets off another
void DeleteUserData(lv_event_t *E) {
  lv_obj_t *Victim = static_cast<lv_obj_t *>(lv_event_get_user_data(E));
  if (lv_obj_is_valid(Victim)) lv_obj_delete(Victim);
}
lv_obj_t *mFocusCbVictim = nullptr;
void DeleteOnGroupFocus(lv_group_t *) {
  if (mFocusCbVictim && lv_obj_is_valid(mFocusCbVictim)) lv_obj_delete(mFocusCbVictim);
  mFocusCbVictim = nullptr;
}

TEST_P(DeleteSafety, AWindowDeletedByWhatItsWidgetsDeletionSetOffGoesWithIt) {
  // The focused widget in the window is deleted; its window is deleted in turn from the widget's
  // own DELETE handler, from the FOCUSED handler of the widget the focus goes to, or from the
  // group's focus callback (a popup that closes when the focus leaves it).
  enum class From { DeleteHandler, FocusedHandler, GroupCallback };
  for (From F : {From::DeleteHandler, From::FocusedHandler, From::GroupCallback}) {
    SCOPED_TRACE(static_cast<int>(F));
    lv_obj_t *Win = Column(Scr);
    lv_obj_t *W = GetParam().Make(Win);
    GetParam().Make(Win);
    lv_group_focus_obj(W);
    Settle();
    if (F == From::DeleteHandler) lv_obj_add_event_cb(W, DeleteUserData, LV_EVENT_DELETE, Win);
    if (F == From::FocusedHandler) HookMembers(U->Group, W, DeleteUserData, LV_EVENT_FOCUSED, Win);
    if (F == From::GroupCallback) {
      mFocusCbVictim = Win;
      lv_group_set_focus_cb(U->Group, DeleteOnGroupFocus);
    }
    lv_obj_delete(W);
    EXPECT_FALSE(lv_obj_is_valid(Win));
    lv_group_set_focus_cb(U->Group, nullptr);
    lv_obj_remove_event_cb_with_user_data(Other, DeleteUserData, Win);
    ExpectBackToStart();
  }
}

// ---------------------------------------------------------------- windows with running timers
struct Ticker {
  lv_timer_t *Timer = nullptr;
  lv_obj_t *Label = nullptr;
  int Ticks = 0;
};
void Tick(lv_timer_t *T) {
  Ticker *K = static_cast<Ticker *>(lv_timer_get_user_data(T));
  K->Ticks++;
  lv_label_set_text_fmt(K->Label, "%d", K->Ticks);
}
void StopTicker(lv_event_t *E) {
  Ticker *K = static_cast<Ticker *>(lv_event_get_user_data(E));
  lv_timer_delete(K->Timer);
  K->Timer = nullptr;
}
void CloseWindow(lv_event_t *E) { lv_obj_delete(static_cast<lv_obj_t *>(lv_event_get_user_data(E))); }

TEST_P(DeleteSafety, AWindowWhoseTimersAndAnimationsStillRunIsDeletedSafely) {
  enum class By { Delayed, CloseButton, Async };
  for (By B : {By::Delayed, By::CloseButton, By::Async}) {
    SCOPED_TRACE(static_cast<int>(B));
    lv_obj_t *Win = lv_win_create(Scr);
    lv_win_add_title(Win, "Busy");
    lv_obj_t *Close = lv_win_add_button(Win, LV_SYMBOL_CLOSE, 40);
    lv_obj_add_event_cb(Close, CloseWindow, LV_EVENT_CLICKED, Win);
    lv_obj_t *Content = lv_win_get_content(Win);
    lv_obj_set_flex_flow(Content, LV_FLEX_FLOW_COLUMN);
    lv_obj_t *W = GetParam().Make(Content);
    lv_obj_t *Pwd = lv_textarea_create(Content);
    lv_textarea_set_password_mode(Pwd, true);
    lv_textarea_add_char(Pwd, 'x');  // its show-the-last-character timer runs
    lv_obj_t *Bar = lv_bar_create(Content);
    lv_obj_set_style_anim_duration(Bar, 1000, 0);
    lv_bar_set_value(Bar, 90, LV_ANIM_ON);
    lv_obj_t *Slider = lv_slider_create(Content);
    lv_obj_set_style_anim_duration(Slider, 1000, 0);
    lv_slider_set_value(Slider, 70, LV_ANIM_ON);
    Ticker K;
    K.Label = lv_label_create(Content);
    K.Timer = lv_timer_create(Tick, 5, &K);
    lv_obj_add_event_cb(Win, StopTicker, LV_EVENT_DELETE, &K);
    lv_group_focus_obj(W);
    U->Run(20);
    ASSERT_GT(K.Ticks, 0);
    if (B == By::Delayed) {
      lv_obj_delete_delayed(Win, 15);
    } else if (B == By::Async) {
      lv_obj_delete_async(Win);
    } else {
      U->Refresh();
      lv_point_t P = lvtest::Ui::Centre(Close);
      U->Click(P.x, P.y);
    }
    U->Run(60);
    EXPECT_FALSE(lv_obj_is_valid(Win));
    EXPECT_EQ(K.Timer, nullptr);
    ExpectBackToStart();
  }
}

INSTANTIATE_TEST_SUITE_P(Focusable, DeleteSafety, ::testing::ValuesIn(kKinds),
                         [](const ::testing::TestParamInfo<Kind> &I) { return std::string(I.param.Name); });

// ---------------------------------------------------------------- the case first seen
TEST(LvglDeleteSafety, DeletingTheFocusedOneLineTextAreaHandsTheFocusOn) {
  lvtest::Ui U;
  lv_obj_t *Scr = lv_screen_active();
  lv_obj_set_flex_flow(Scr, LV_FLEX_FLOW_COLUMN);
  lv_obj_t *First = lv_textarea_create(Scr);
  lv_obj_t *Second = lv_textarea_create(Scr);
  lv_textarea_set_one_line(First, true);
  lv_textarea_set_one_line(Second, true);
  lv_group_focus_obj(First);
  U.Run(20);
  lv_textarea_set_text(Second, "changed");  // the screen's layout is due again
  lv_obj_delete(First);
  EXPECT_EQ(lv_group_get_focused(U.Group), Second);
  U.Run(20);
}

TEST(LvglDeleteSafety, AMessageBoxsCloseButtonClosesItWithItsBackdrop) {
  for (bool ByKey : {false, true}) {
    SCOPED_TRACE(ByKey ? "Enter" : "click");
    lvtest::Ui U(480, 480, 40);
    lv_obj_t *Behind = lv_button_create(lv_screen_active());
    U.Refresh();
    size_t Blocks = lvtest::HeapState().LiveBlocks;
    lv_obj_t *Box = lv_msgbox_create(nullptr);
    lv_msgbox_add_title(Box, "Close me");
    lv_obj_t *Close = lv_msgbox_add_close_button(Box);
    lv_msgbox_add_footer_button(Box, "Stay");
    lv_obj_t *Backdrop = lv_obj_get_parent(Box);
    lv_group_focus_obj(Close);
    U.Refresh();
    if (ByKey) {
      U.Key(LV_KEY_ENTER);
    } else {
      lv_point_t P = lvtest::Ui::Centre(Close);
      U.Click(P.x, P.y);
    }
    EXPECT_FALSE(lv_obj_is_valid(Backdrop));
    EXPECT_EQ(lv_group_get_focused(U.Group), Behind);
    U.Run(40);
    U.Refresh();
    EXPECT_EQ(lvtest::HeapState().LiveBlocks, Blocks);
  }
}

// ---------------------------------------------------------------- drop-down
TEST(LvglDropdown, AClickOutsideTheOpenListClosesItAndKeepsTheSelection) {
  // Where the second click lands: the empty screen, a label (not clickable, so the screen
  // under it), a button in no group, a button in the drop-down's group.
  enum class Where { Screen, Label, LoneButton, GroupButton };
  for (Where Wh : {Where::Screen, Where::Label, Where::LoneButton, Where::GroupButton}) {
    SCOPED_TRACE(static_cast<int>(Wh));
    lvtest::Ui U(480, 480, 40);
    lv_obj_t *Dd = lv_dropdown_create(lv_screen_active());
    lv_obj_align(Dd, LV_ALIGN_TOP_LEFT, 10, 10);
    lv_dropdown_set_selected(Dd, 1);
    lv_obj_t *Spot = nullptr;
    if (Wh == Where::Label) {
      Spot = lv_label_create(lv_screen_active());
      lv_label_set_text(Spot, "Somewhere else");
    } else if (Wh != Where::Screen) {
      if (Wh == Where::LoneButton) lv_group_set_default(nullptr);
      Spot = lv_button_create(lv_screen_active());
      lv_obj_set_size(Spot, 100, 50);
      lv_group_set_default(U.Group);
    }
    if (Spot) lv_obj_align(Spot, LV_ALIGN_BOTTOM_RIGHT, -10, -10);
    U.Refresh();
    lv_point_t P = lvtest::Ui::Centre(Dd);
    U.Click(P.x, P.y);
    ASSERT_TRUE(lv_dropdown_is_open(Dd));
    U.Refresh();
    lv_point_t Q = Spot ? lvtest::Ui::Centre(Spot) : lv_point_t{400, 400};
    U.Click(Q.x, Q.y);
    EXPECT_FALSE(lv_dropdown_is_open(Dd));
    EXPECT_FALSE(lv_obj_has_state(Dd, LV_STATE_CHECKED));
    EXPECT_EQ(lv_dropdown_get_selected(Dd), 1u);
    // A click on it opens it again.
    U.Click(P.x, P.y);
    EXPECT_TRUE(lv_dropdown_is_open(Dd));
  }
}

TEST(LvglDropdown, ChoosingAnOptionCanDeleteTheDropDownsWindow) {
  for (bool ByKey : {false, true}) {
    SCOPED_TRACE(ByKey ? "keys" : "pointer");
    lvtest::Ui U(480, 480, 40);
    lv_obj_t *Behind = lv_button_create(lv_screen_active());
    U.Refresh();
    size_t Blocks = lvtest::HeapState().LiveBlocks;
    lv_obj_t *Win = lv_obj_create(lv_screen_active());
    lv_obj_set_size(Win, 300, 200);
    lv_obj_align(Win, LV_ALIGN_TOP_RIGHT, 0, 0);
    lv_obj_t *Dd = lv_dropdown_create(Win);
    lv_obj_add_event_cb(Dd, CloseWindow, LV_EVENT_VALUE_CHANGED, Win);
    lv_group_focus_obj(Dd);
    U.Refresh();
    if (ByKey) {
      U.Key(LV_KEY_DOWN);  // opens
      U.Key(LV_KEY_DOWN);  // the second option
      U.Key(LV_KEY_ENTER);
    } else {
      lv_point_t P = lvtest::Ui::Centre(Dd);
      U.Click(P.x, P.y);
      ASSERT_TRUE(lv_dropdown_is_open(Dd));
      U.Refresh();
      lv_obj_t *List = lv_dropdown_get_list(Dd);
      lv_area_t A;
      lv_obj_get_coords(List, &A);
      U.Click((A.x1 + A.x2) / 2, A.y2 - 8);  // the last option
    }
    EXPECT_FALSE(lv_obj_is_valid(Win));
    EXPECT_EQ(lv_group_get_focused(U.Group), Behind);
    U.Run(40);
    U.Refresh();
    EXPECT_EQ(lvtest::HeapState().LiveBlocks, Blocks);
  }
}

}  // namespace

// ---------------------------------------------------------------- a display deleted mid-deletion
void DeleteDisplay(lv_event_t *E) { lv_display_delete(static_cast<lv_display_t *>(lv_event_get_user_data(E))); }

// A display deleted from the DELETE handler of one of its screens, or of an object on one: that
// screen's deletion is under way or put off, so the display cannot wait for it (it used to ask
// again for ever). The screen goes when the running deletion is done, the display with it, and
// everything either held is given back. Asked again while it goes (by a second screen's handler,
// or by its own), the display is deleted once.
TEST(LvglDeleteSafety, ADisplayDeletedWhileOneOfItsScreensIsBeingDeletedGoesWithIt) {
  lvtest::Ui U(64, 48, 48);
  enum class From { ItsActiveScreen, AnotherScreen, AnObjectOnAScreen, AnObjectOnALayer, BothScreens, ItsOwnHandler };
  for (From F : {From::ItsActiveScreen, From::AnotherScreen, From::AnObjectOnAScreen, From::AnObjectOnALayer,
                 From::BothScreens, From::ItsOwnHandler}) {
    SCOPED_TRACE(static_cast<int>(F));
    // A spin would never end: the alarm ends the run instead.
    alarm(20);
    size_t Blocks = lvtest::HeapState().LiveBlocks;
    lv_display_t *D = lv_display_create(32, 24);
    ASSERT_NE(D, nullptr);
    lv_obj_t *Screen = lv_display_get_screen_active(D);
    lv_display_set_default(D);
    lv_obj_t *Other = lv_obj_create(NULL);
    lv_obj_t *Child = lv_obj_create(Other);
    lv_obj_create(Child);
    lv_obj_t *OnLayer = lv_obj_create(lv_display_get_layer_top(D));
    lv_display_set_default(U.Display);
    lv_obj_t *Victim = F == From::ItsActiveScreen || F == From::BothScreens ? Screen
                       : F == From::AnotherScreen                             ? Other
                       : F == From::AnObjectOnAScreen                         ? Child
                                                                              : OnLayer;
    if (F == From::ItsOwnHandler) {
      lv_display_add_event_cb(D, DeleteDisplay, LV_EVENT_DELETE, D);
      lv_display_delete(D);
    } else {
      if (F == From::BothScreens) lv_obj_add_event_cb(Other, DeleteDisplay, LV_EVENT_DELETE, D);
      lv_obj_add_event_cb(Victim, DeleteDisplay, LV_EVENT_DELETE, D);
      lv_obj_delete(Victim);
    }
    alarm(0);
    for (lv_display_t *Each = lv_display_get_next(NULL); Each; Each = lv_display_get_next(Each)) EXPECT_NE(Each, D);
    EXPECT_EQ(lv_display_get_next(lv_display_get_next(NULL)), nullptr);
    EXPECT_EQ(lv_display_get_default(), U.Display);
    EXPECT_EQ(lvtest::HeapState().LiveBlocks, Blocks) << "the display or its screens were not given back";
  }
  // The display still shown works on.
  lv_obj_t *Box = lvtest::Filled(lv_screen_active(), 0, 0, 10, 10, 0xFF0000);
  U.Refresh();
  EXPECT_EQ(U.Pixel(5, 5) & 0xFFFFFF, 0xFF0000u);
  lv_obj_delete(Box);
}

