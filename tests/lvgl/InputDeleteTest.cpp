// Objects deleted while an input device still refers to them: whatever the press or key was
// doing, the devices, the groups and the displays let go of every object that went, and the next
// press works on what is left.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "lvgl/src/lvgl_private.h"
#include "tests/lvgl/LvglTestSupport.h"

namespace {

void Collect(lv_obj_t *Obj, std::set<const void *> &Out) {
  Out.insert(Obj);
  for (uint32_t I = 0; I < lv_obj_get_child_count(Obj); I++) Collect(lv_obj_get_child(Obj, I), Out);
}

// Every object reference the library keeps outside the object tree itself.
std::vector<const void *> HeldReferences() {
  std::vector<const void *> R;
  for (lv_indev_t *I = lv_indev_get_next(nullptr); I; I = lv_indev_get_next(I)) {
    R.insert(R.end(), {I->act_obj, I->last_obj, I->scroll_obj, I->last_pressed, I->cursor});
  }
  R.push_back(lv_global.indev_obj_act);
  for (lv_group_t *G = lv_global.group_head; G; G = G->next) {
    R.push_back(G->obj_focus);
    for (uint32_t I = 0; I < G->obj_cnt; I++) R.push_back(G->objs[I]);
  }
  for (lv_display_t *D = lv_global.disp_head; D; D = D->next) {
    R.insert(R.end(), {D->act_scr, D->top_layer, D->sys_layer, D->bottom_layer});
    for (uint32_t I = 0; I < D->screen_cnt; I++) R.push_back(D->screens[I]);
  }
  return R;
}

void ExpectNothingHeldOf(const std::set<const void *> &Freed) {
  for (const void *P : HeldReferences()) EXPECT_EQ(Freed.count(P), 0u) << "a reference to a freed object is kept";
}

void Count(lv_event_t *E) { (*static_cast<int *>(lv_event_get_user_data(E)))++; }

// What the pointer or the keypad does, one step at a time.
enum class Step {
  PressA,      // press on the box's first button (no press lock)
  PressW,      // press on the window's first button (press lock, the window scrolls)
  ToA,         // slide to the first button
  ToB,         // slide to the box's second button
  Up,          // 40 px up: past the scroll limit, the window scrolls
  Out,         // slide out of the window and the box, over the text area behind them
  Hold,        // 600 ms without moving: long press, then its repeats
  Release,
  Delete,      // the victim is deleted from outside any callback (a timer's doing)
  FocusA,      // the keypad's focus on the first button
  EnterDown,   // Enter pressed and held
  EnterUp,
};

enum class Who { A, B, WinButton, Win, Box, None };

struct Case {
  const char *Name;
  std::vector<Step> Steps;
  Who HookOn;              // the object whose event deletes the victim (None: a Delete step does)
  lv_event_code_t Code;
  Who Victim;
};

const Case kCases[] = {
    {"PressOnARelesedOnBWhichClosesTheBox", {Step::PressA, Step::ToB, Step::Release}, Who::B, LV_EVENT_CLICKED, Who::Box},
    {"PressOnARelesedOnBWhichDeletesA", {Step::PressA, Step::ToB, Step::Release}, Who::B, LV_EVENT_CLICKED, Who::A},
    {"PressOnABackAndForth", {Step::PressA, Step::ToB, Step::ToA, Step::Release}, Who::A, LV_EVENT_CLICKED, Who::Box},
    {"ClickOnAClosesTheBox", {Step::PressA, Step::Release}, Who::A, LV_EVENT_CLICKED, Who::Box},
    {"ReleaseOnAClosesTheBox", {Step::PressA, Step::Release}, Who::A, LV_EVENT_RELEASED, Who::Box},
    {"TheSlidesNewPressClosesTheBox", {Step::PressA, Step::ToB, Step::Out, Step::Release}, Who::B, LV_EVENT_PRESSED, Who::Box},
    {"ThePressLostDeletesWhatSlidesUnder", {Step::PressA, Step::ToB, Step::Release}, Who::A, LV_EVENT_PRESS_LOST, Who::B},
    {"ThePressLostClosesTheBox", {Step::PressA, Step::ToB, Step::Out, Step::Release}, Who::A, LV_EVENT_PRESS_LOST, Who::Box},
    {"ALongPressClosesTheBox", {Step::PressA, Step::Hold, Step::Out, Step::Release}, Who::A, LV_EVENT_LONG_PRESSED, Who::Box},
    {"ALongPressRepeatClosesTheBox", {Step::PressA, Step::Hold, Step::ToB, Step::Release}, Who::A, LV_EVENT_LONG_PRESSED_REPEAT, Who::Box},
    {"TheBoxGoesDuringALongPress", {Step::PressA, Step::Hold, Step::Delete, Step::Hold, Step::Out, Step::Release}, Who::None, LV_EVENT_ALL, Who::Box},
    {"TheBoxGoesAfterThePressEnded", {Step::PressA, Step::ToB, Step::Release, Step::Delete}, Who::None, LV_EVENT_ALL, Who::Box},
    {"TheWindowClosesDuringADrag", {Step::PressW, Step::Up, Step::Up, Step::Delete, Step::Out, Step::Release}, Who::None, LV_EVENT_ALL, Who::Win},
    {"TheScrollBeginClosesTheWindow", {Step::PressW, Step::Up, Step::Out, Step::Release}, Who::Win, LV_EVENT_SCROLL_BEGIN, Who::Win},
    {"TheDragsPressLostClosesTheWindow", {Step::PressW, Step::Up, Step::Out, Step::Release}, Who::WinButton, LV_EVENT_PRESS_LOST, Who::Win},
    {"TheDragsReleaseClosesTheWindow", {Step::PressW, Step::Up, Step::Out, Step::Release}, Who::WinButton, LV_EVENT_RELEASED, Who::Win},
    {"TheScrollEndClosesTheWindow", {Step::PressW, Step::Up, Step::Release}, Who::Win, LV_EVENT_SCROLL_END, Who::Win},
    {"ALongPressInTheWindowClosesIt", {Step::PressW, Step::Hold, Step::Out, Step::Release}, Who::WinButton, LV_EVENT_LONG_PRESSED, Who::Win},
    {"EnterClosesTheBox", {Step::FocusA, Step::EnterDown, Step::EnterUp}, Who::A, LV_EVENT_CLICKED, Who::Box},
    {"AHeldEntersLongPressClosesTheBox", {Step::FocusA, Step::EnterDown, Step::Hold, Step::EnterUp}, Who::A, LV_EVENT_LONG_PRESSED, Who::Box},
    {"TheBoxGoesWhileEnterIsHeld", {Step::FocusA, Step::EnterDown, Step::Hold, Step::Delete, Step::Hold, Step::EnterUp}, Who::None, LV_EVENT_ALL, Who::Box},
};

struct Deleter {
  lv_obj_t *Victim;
  int Calls = 0;
};
void DeleteVictim(lv_event_t *E) {
  Deleter *D = static_cast<Deleter *>(lv_event_get_user_data(E));
  if (D->Calls++ == 0) lv_obj_delete(D->Victim);
}

class InputDeletion : public ::testing::TestWithParam<Case> {
 protected:
  void SetUp() override {
    U = new lvtest::Ui(640, 480, 40);
    // Behind everything a text area the whole screen wide, as a tool's output area is: whatever
    // a press that ended with a deletion slides onto is this.
    Behind = lv_textarea_create(lv_screen_active());
    lv_obj_set_size(Behind, 640, 480);
    lv_obj_add_event_cb(Behind, Count, LV_EVENT_PRESSED, &BehindPressed);
    lv_obj_add_event_cb(Behind, Count, LV_EVENT_CLICKED, &BehindClicked);
    U->Refresh();
    Blocks = lvtest::HeapState().LiveBlocks;

    // A window on the left whose content scrolls.
    Win = lv_obj_create(lv_screen_active());
    lv_obj_set_pos(Win, 10, 10);
    lv_obj_set_size(Win, 200, 200);
    lv_obj_set_flex_flow(Win, LV_FLEX_FLOW_COLUMN);
    for (int I = 0; I < 8; I++) {
      lv_obj_t *B = lv_button_create(Win);
      lv_obj_set_size(B, LV_PCT(100), 60);
      if (I == 0) WinButton = B;
    }
    // A modal box with two buttons the press follows, as the tools' confirmations are.
    Box = lv_msgbox_create(nullptr);
    lv_msgbox_add_text(Box, "Sure?");
    A = lv_msgbox_add_footer_button(Box, "Yes");
    B = lv_msgbox_add_footer_button(Box, "Cancel");
    lv_obj_remove_flag(A, LV_OBJ_FLAG_PRESS_LOCK);
    lv_obj_remove_flag(B, LV_OBJ_FLAG_PRESS_LOCK);
    U->Run(40);
    U->Refresh();
    PA = lvtest::Ui::Centre(A);
    PB = lvtest::Ui::Centre(B);
    PW = lvtest::Ui::Centre(WinButton);
  }
  void TearDown() override { delete U; }

  lv_obj_t *Of(Who W) {
    switch (W) {
      case Who::A: return A;
      case Who::B: return B;
      case Who::WinButton: return WinButton;
      case Who::Win: return Win;
      case Who::Box: return lv_obj_get_parent(Box);  // the backdrop, as closing it does
      case Who::None: break;
    }
    return nullptr;
  }

  void Do(Step S, lv_obj_t *Victim) {
    switch (S) {
      case Step::PressA: U->Press(PA.x, PA.y); break;
      case Step::PressW: U->Press(PW.x, PW.y); break;
      case Step::ToA: U->MoveTo(PA.x, PA.y); break;
      case Step::ToB: U->MoveTo(PB.x, PB.y); break;
      case Step::Up: U->MoveTo(U->PointerAt.x, U->PointerAt.y - 40); break;
      case Step::Out: U->MoveTo(600, 460); break;
      case Step::Hold: U->Run(600); break;
      case Step::Release: U->Release(); break;
      case Step::Delete: lv_obj_delete(Victim); break;
      case Step::FocusA: lv_group_focus_obj(A); break;
      case Step::EnterDown: U->HeldKey = LV_KEY_ENTER; U->Run(40); break;
      case Step::EnterUp: U->HeldKey = 0; U->Run(40); break;
    }
  }

  lvtest::Ui *U = nullptr;
  lv_obj_t *Behind = nullptr, *Win = nullptr, *WinButton = nullptr, *Box = nullptr, *A = nullptr, *B = nullptr;
  lv_point_t PA{}, PB{}, PW{};
  int BehindPressed = 0, BehindClicked = 0;
  size_t Blocks = 0;
};

TEST_P(InputDeletion, NothingKeepsWhatWentAndTheNextPressWorks) {
  const Case &C = GetParam();
  lv_obj_t *Victim = Of(C.Victim);
  std::set<const void *> Freed;
  Collect(Victim, Freed);
  // The window is behind the modal box: a press in it comes once the box is gone.
  bool InWindow = std::find(C.Steps.begin(), C.Steps.end(), Step::PressW) != C.Steps.end();
  if (InWindow) {
    lv_msgbox_close(Box);
    U->Run(40);
  }
  Deleter D{Victim};
  if (C.HookOn != Who::None) lv_obj_add_event_cb(Of(C.HookOn), DeleteVictim, C.Code, &D);

  for (Step S : C.Steps) Do(S, Victim);

  if (C.HookOn != Who::None) {
    ASSERT_EQ(D.Calls, 1) << "the event that deletes never came";
  }
  EXPECT_FALSE(lv_obj_is_valid(Victim));
  ExpectNothingHeldOf(Freed);
  // The press or key that ended with the deletion reached nothing else.
  EXPECT_EQ(BehindPressed, 0);
  EXPECT_EQ(BehindClicked, 0);

  // The next press, and a key, go where they are meant to (the reported fault: this press
  // told a freed button it lost the focus).
  if (lv_obj_is_valid(Box)) lv_msgbox_close(Box);
  U->Click(600, 460);
  EXPECT_EQ(BehindPressed, 1);
  EXPECT_EQ(BehindClicked, 1);
  EXPECT_EQ(lv_group_get_focused(U->Group), Behind);
  EXPECT_TRUE(lv_obj_has_state(Behind, LV_STATE_FOCUSED));
  U->Key(LV_KEY_ENTER);
  EXPECT_EQ(BehindClicked, 2);

  if (lv_obj_is_valid(Win)) lv_obj_delete(Win);
  U->Run(40);
  U->Refresh();
  ExpectNothingHeldOf(Freed);
  EXPECT_EQ(lvtest::HeapState().LiveBlocks, Blocks);
}

INSTANTIATE_TEST_SUITE_P(Cases, InputDeletion, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case> &I) { return std::string(I.param.Name); });

// A key's callback that deletes the keypad's group (a window that owns it closing on Enter or
// Esc): the keypad stops handling that key instead of reading the group it had.
void DeleteGroup(lv_event_t *E) {
  lv_group_t **G = static_cast<lv_group_t **>(lv_event_get_user_data(E));
  if (*G == nullptr) return;
  lv_obj_delete(static_cast<lv_obj_t *>(lv_event_get_current_target(E)));
  lv_group_delete(*G);
  *G = nullptr;
}

TEST(LvglInputDeletion, AKeyWhoseCallbackDeletesTheKeypadsGroupEndsThere) {
  for (uint32_t Key : {static_cast<uint32_t>(LV_KEY_ENTER), static_cast<uint32_t>(LV_KEY_ESC)}) {
    SCOPED_TRACE(Key);
    lvtest::Ui U(320, 240, 40);
    lv_obj_t *Keep = lv_button_create(lv_screen_active());
    int KeepEvents = 0;
    for (lv_event_code_t Code : {LV_EVENT_KEY, LV_EVENT_PRESSED, LV_EVENT_CLICKED, LV_EVENT_CANCEL, LV_EVENT_FOCUSED})
      lv_obj_add_event_cb(Keep, Count, Code, &KeepEvents);
    lv_group_t *Own = lv_group_create();
    lv_obj_t *Field = lv_textarea_create(lv_screen_active());
    lv_group_remove_obj(Field);
    lv_group_add_obj(Own, Field);
    lv_indev_set_group(U.Keypad, Own);
    lv_group_t *Arg = Own;
    lv_obj_add_event_cb(Field, DeleteGroup, LV_EVENT_KEY, &Arg);
    U.Run(40);
    int Before = KeepEvents;
    U.Key(Key);
    EXPECT_EQ(Arg, nullptr);
    EXPECT_FALSE(lv_obj_is_valid(Field));
    EXPECT_EQ(lv_indev_get_group(U.Keypad), nullptr);
    EXPECT_EQ(KeepEvents, Before) << "the key reached an object of no group it was sent to";
    lv_indev_set_group(U.Keypad, U.Group);
    int Clicked = 0;
    lv_obj_add_event_cb(Keep, Count, LV_EVENT_CLICKED, &Clicked);
    lv_group_focus_obj(Keep);
    U.Key(LV_KEY_ENTER);
    EXPECT_EQ(Clicked, 1);
  }
}

}  // namespace
