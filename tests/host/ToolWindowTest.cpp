// The tool-window contract of gui/: a tool's window takes the keypads into a group of its own,
// gives them back after the tool's own clean-up, and a window that cannot be made is refused
// with a message and leaves nothing behind; every tool of the table opens that way.
#include <string>
#include <vector>

#include "GuiSupport.h"
#include "TestSupport.h"
#include "frontend/Entry.h"
#include "gui/ToolWindow.h"
#include "gui/port/LvglPort.h"
#include "sim/SimSmbios.h"

namespace {

lv_indev_t *Keypad() {
  for (lv_indev_t *Indev = lv_indev_get_next(nullptr); Indev != nullptr; Indev = lv_indev_get_next(Indev)) {
    if (lv_indev_get_type(Indev) == LV_INDEV_TYPE_KEYPAD) return Indev;
  }
  return nullptr;
}

// The text of the message box on the top layer, or "" when there is none.
std::string BoxText() {
  lv_obj_t *Backdrop = lv_obj_get_child(lv_layer_top(), -1);
  lv_obj_t *Box = Backdrop != nullptr ? lv_obj_get_child(Backdrop, 0) : nullptr;
  lv_obj_t *Content = Box != nullptr ? lv_msgbox_get_content(Box) : nullptr;
  lv_obj_t *Label = Content != nullptr ? lv_obj_get_child(Content, 0) : nullptr;
  return Label != nullptr && lv_obj_check_type(Label, &lv_label_class) ? lv_label_get_text(Label) : "";
}

using gui_support::Windows;

class ToolWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    LibrarySetup(nullptr, Machine.SystemTable());
    Machine.InstallGop(gui_support::kFrameDisplay.Width, gui_support::kFrameDisplay.Height);
    Machine.InstallFlashBoard(1u << 20);
    Machine.InstallSmbios(sim::SmbiosFixtureBoard());
    ASSERT_EQ(LvglPortInit(), EFI_SUCCESS);
    ASSERT_NE(Keypad(), nullptr);
    MainGroup = lv_indev_get_group(Keypad());
    ASSERT_NE(MainGroup, nullptr);
  }
  void TearDown() override {
    LvglPortDeinit();
    EXPECT_EQ(Machine.LiveAllocations(), 0u);
  }

  sim::Machine Machine;
  lv_group_t *MainGroup = nullptr;
};

lv_group_t *mKeysAtDelete = nullptr;
lv_group_t *mTestGroup = nullptr;
lv_obj_t *mTestWindow = nullptr;
void OnTestDelete(lv_event_t *) {
  mKeysAtDelete = lv_indev_get_group(Keypad());
  mTestWindow = nullptr;
}
void OnTestClose(lv_event_t *Event) { lv_obj_delete(static_cast<lv_obj_t *>(lv_event_get_user_data(Event))); }

TEST_F(ToolWindow, TakesTheKeypadsAndGivesThemBackAfterTheToolsCleanUp) {
  size_t Live = Machine.LiveAllocations();
  mKeysAtDelete = nullptr;
  mTestWindow = OpenToolWindow("Test Tool", "Test", 90, OnTestDelete, OnTestClose, &mTestGroup);
  ASSERT_NE(mTestWindow, nullptr);
  ASSERT_NE(mTestGroup, nullptr);
  EXPECT_NE(mTestGroup, MainGroup);
  EXPECT_EQ(lv_indev_get_group(Keypad()), mTestGroup) << "the keys go to the window";
  EXPECT_NE(gui_support::FindLabel(lv_win_get_header(mTestWindow), "Test"), nullptr) << "its title";
  lv_obj_t *Header = lv_win_get_header(mTestWindow);
  lv_obj_t *Close = lv_obj_get_child(Header, int32_t(lv_obj_get_child_count(Header)) - 1);
  ASSERT_TRUE(lv_obj_check_type(Close, &lv_button_class));
  lv_obj_send_event(Close, LV_EVENT_CLICKED, nullptr);
  EXPECT_EQ(mTestWindow, nullptr) << "the close button deleted the window";
  EXPECT_EQ(mKeysAtDelete, mTestGroup) << "the tool cleans up while its group still has the keys";
  EXPECT_EQ(lv_indev_get_group(Keypad()), MainGroup) << "then the keys go back";
  EXPECT_EQ(Machine.LiveAllocations(), Live) << "the group went with the window";
}

// Each allocation the opening makes fails in turn, alone: refused with the message, or opened.
TEST_F(ToolWindow, AWindowThatCannotBeMadeIsRefusedWithAMessageAndLeavesNothing) {
  size_t Live = Machine.LiveAllocations();
  int Refused = 0;
  for (int Fail = 0;; Fail++) {
    SCOPED_TRACE("allocation " + std::to_string(Fail));
    Machine.FailOneAllocationAfter = Fail;
    mTestWindow = OpenToolWindow("Test Tool", "Test", 90, OnTestDelete, OnTestClose, &mTestGroup);
    bool Failed = Machine.FailOneAllocationAfter < 0;
    Machine.FailOneAllocationAfter = -1;
    if (mTestWindow != nullptr) {
      EXPECT_EQ(lv_indev_get_group(Keypad()), mTestGroup);
      lv_obj_delete(mTestWindow);
      EXPECT_EQ(lv_indev_get_group(Keypad()), MainGroup);
      EXPECT_EQ(Machine.LiveAllocations(), Live);
      if (!Failed) break;  // nothing failed: every allocation of the opening has had its turn
      continue;
    }
    Refused++;
    EXPECT_EQ(mTestGroup, nullptr);
    EXPECT_EQ(lv_indev_get_group(Keypad()), MainGroup) << "the keys stay where they were";
    EXPECT_TRUE(Windows().empty());
    EXPECT_EQ(BoxText(), "Not enough memory to open Test Tool.");
    lv_obj_clean(lv_layer_top());
    EXPECT_EQ(Machine.LiveAllocations(), Live);
  }
  EXPECT_GE(Refused, 3) << "the group, the window and its hand-back can each be missing";
}

// Every tool of the table: whenever its window could not be made, the same message names it,
// and the keys stay with the main window; opened or refused, closing gives every byte back.
TEST_F(ToolWindow, EveryToolIsRefusedTheSameWay) {
  for (UINTN Index = 0; Index < mToolTableCount; Index++) {
    const ToolRegistration &Tool = mToolTable[Index];
    SCOPED_TRACE(Tool.Name);
    size_t Live = Machine.LiveAllocations();
    // How many allocations a whole opening makes.
    Machine.FailAllocationAfter = INT32_MAX;
    Tool.Open(nullptr);
    int Allocations = INT32_MAX - Machine.FailAllocationAfter;
    Machine.FailAllocationAfter = -1;
    std::vector<lv_obj_t *> Opened = Windows();
    for (lv_obj_t *Window : Opened) lv_obj_delete(Window);
    lv_obj_clean(lv_layer_top());
    ASSERT_EQ(Machine.LiveAllocations(), Live);
    if (Opened.empty()) continue;  // a tool without a window
    const std::string Refusal = std::string("Not enough memory to open ") + Tool.Name + ".";
    int Refused = 0;
    for (int Fail = 0; Fail < Allocations; Fail++) {
      SCOPED_TRACE("allocation " + std::to_string(Fail));
      Machine.FailOneAllocationAfter = Fail;
      EFI_STATUS Status = Tool.Open(nullptr);
      Machine.FailOneAllocationAfter = -1;
      std::vector<lv_obj_t *> Shown = Windows();
      if (Shown.empty()) {
        Refused++;
        EXPECT_EQ(BoxText(), Refusal);
        EXPECT_EQ(Status, EFI_OUT_OF_RESOURCES) << "a refused window is not a success";
        EXPECT_EQ(lv_indev_get_group(Keypad()), MainGroup);
      } else {
        EXPECT_NE(lv_indev_get_group(Keypad()), MainGroup) << "an open window has the keys";
        EXPECT_EQ(Status, EFI_SUCCESS);
      }
      for (lv_obj_t *Window : Shown) lv_obj_delete(Window);
      lv_obj_clean(lv_layer_top());
      EXPECT_EQ(lv_indev_get_group(Keypad()), MainGroup);
      EXPECT_EQ(Machine.LiveAllocations(), Live);
    }
    EXPECT_GE(Refused, 3);
  }
}

}  // namespace
