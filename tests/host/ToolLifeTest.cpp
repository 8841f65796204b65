// Tool windows opened, closed and left the way a careless user and a failing board would: two at
// once, closed in either order, closed out of memory, on screens from 640x480 to 3840x2160.
// The keypads always end with the main window's group and every byte is given back.
#include <string>
#include <vector>

#include "GuiSupport.h"
#include "SmbiosToolSupport.h"
#include "TestSupport.h"
#include "frontend/Entry.h"
#include "gui/ToolWindow.h"
#include "gui/port/LvglPort.h"
#include "sim/SimDisks.h"
#include "sim/SimFileSystem.h"
#include "sim/SimIoBoard.h"
#include "sim/SimPci.h"
#include "sim/SimSmbios.h"
#include "Smbios/SmbiosTool.h"
#include "tools/hdd/HddDiagnostic.h"
#include "tools/io/IoInput.h"
#include "tools/io/IoTool.h"
#include "tools/update/UpdateTool.h"

namespace {

using gui_support::FindLabel;

// Goes through LVGL's input devices and returns the first one that is a keypad, or null when there
// is none. SetUp asserts that it is found, so the tests pass the result straight to
// lv_indev_get_group.
lv_indev_t *Keypad() {
  for (lv_indev_t *Indev = lv_indev_get_next(nullptr); Indev != nullptr; Indev = lv_indev_get_next(Indev)) {
    if (lv_indev_get_type(Indev) == LV_INDEV_TYPE_KEYPAD) return Indev;
  }
  return nullptr;
}

using gui_support::Windows;

// Runs the tools on the LVGL port alone, without the application's entry point, so a test opens
// and deletes windows by direct calls. MainGroup and Live are the two baselines: after a window
// has closed, the keypad's group and the number of live allocations must equal them again.
class ToolLife : public ::testing::TestWithParam<gui_support::DisplaySize> {
 protected:
  void SetUp() override {
    LibrarySetup(nullptr, Machine.SystemTable());
    Machine.InstallGop(GetParam().Width, GetParam().Height);
    Machine.InstallFlashBoard(1u << 20);
    Machine.InstallSmbios(sim::SmbiosFixtureBoard());
    Disks.AddAhci("WDC WD40EFRX-68N32N0", "WD-WCC7K1234567", 399);
    ASSERT_EQ(LvglPortInit(), EFI_SUCCESS);
    ASSERT_NE(Keypad(), nullptr);
    MainGroup = lv_indev_get_group(Keypad());
    ASSERT_NE(MainGroup, nullptr);
    // Taken after the port has made its own allocations, so a later match means that what a tool
    // took came back. The count reaches zero only after the port is shut down in TearDown.
    Live = Machine.LiveAllocations();
  }
  void TearDown() override {
    LvglPortDeinit();
    EXPECT_EQ(Machine.LiveAllocations(), 0u);
  }
  // Opens the tool and returns its window.
  lv_obj_t *Open(const ToolRegistration &Tool) {
    // Finds the new window by comparing the lists before and after, not by the tool's status. With
    // one window open, a second gives a list of two and its last entry is returned; a list that
    // did not grow gives null.
    std::vector<lv_obj_t *> Before = Windows();
    Tool.Open(nullptr);
    std::vector<lv_obj_t *> After = Windows();
    return After.size() > Before.size() ? After.back() : nullptr;
  }

  sim::Machine Machine;
  // Built with a reference to Machine, so it has to stay declared after it.
  sim::Disks Disks{Machine};
  lv_group_t *MainGroup = nullptr;
  size_t Live = 0;
};

// Only the tools with a window.
std::vector<const ToolRegistration *> WindowTools() {
  std::vector<const ToolRegistration *> Out;
  for (UINTN Index = 0; Index < mToolTableCount; Index++) {
    // The CPU Tool is left out by its name in the table. The pointers kept for the others point
    // into mToolTable itself, which lets the tests tell tools apart by address.
    if (std::string(mToolTable[Index].Name) != "CPU Tool") Out.push_back(&mToolTable[Index]);
  }
  return Out;
}

// Covers every ordered pair of different tools in both closing orders; three tools would make 3 *
// 2 * 2 = 12 rounds. All rounds of one display size share one port, so each must end at the
// baselines for the next to start clean.
TEST_P(ToolLife, TwoToolsOpenAtOnceClosedInEitherOrderGiveTheKeysBackToTheMainWindow) {
  std::vector<const ToolRegistration *> Tools = WindowTools();
  for (const ToolRegistration *First : Tools) {
    for (const ToolRegistration *Second : Tools) {
      // A tool that is open already gets no second window, so Open would return null for the same
      // tool twice.
      if (First == Second) continue;
      for (bool FirstClosesFirst : {true, false}) {
        SCOPED_TRACE(std::string(First->Name) + " then " + Second->Name + (FirstClosesFirst ? ", first closed first" : ""));
        lv_obj_t *A = Open(*First);
        lv_obj_t *B = Open(*Second);
        ASSERT_NE(A, nullptr);
        ASSERT_NE(B, nullptr);
        // Read while both windows are open, this is the group of the one opened last. It is the
        // value the keypad must still have if the older window goes first.
        lv_group_t *BGroup = lv_indev_get_group(Keypad());
        EXPECT_NE(BGroup, MainGroup);
        lv_obj_delete(FirstClosesFirst ? A : B);
        if (FirstClosesFirst) EXPECT_EQ(lv_indev_get_group(Keypad()), BGroup) << "the open window keeps the keys";
        lv_obj_delete(FirstClosesFirst ? B : A);
        EXPECT_EQ(lv_indev_get_group(Keypad()), MainGroup);
        // Message boxes live on the top layer and not in the window. Clearing the layer keeps a
        // box a tool may have put up from counting as a lost allocation.
        lv_obj_clean(lv_layer_top());
        EXPECT_EQ(Machine.LiveAllocations(), Live);
      }
    }
  }
}

TEST_P(ToolLife, ATwiceOpenedToolHasOneWindow) {
  for (const ToolRegistration *Tool : WindowTools()) {
    SCOPED_TRACE(Tool->Name);
    Tool->Open(nullptr);
    Tool->Open(nullptr);
    std::vector<lv_obj_t *> Shown = Windows();
    EXPECT_EQ(Shown.size(), 1u);
    // Deletes whatever is shown, even if the count above was wrong, so the next tool starts
    // without windows.
    for (lv_obj_t *Window : Shown) lv_obj_delete(Window);
    EXPECT_EQ(lv_indev_get_group(Keypad()), MainGroup);
    lv_obj_clean(lv_layer_top());
    EXPECT_EQ(Machine.LiveAllocations(), Live);
  }
}

// Closing runs with no memory left: nothing may be lost or left pointing at what went.
TEST_P(ToolLife, AToolClosedWithTheMemoryGoneGivesEverythingBack) {
  for (const ToolRegistration *Tool : WindowTools()) {
    SCOPED_TRACE(Tool->Name);
    lv_obj_t *Window = Open(*Tool);
    ASSERT_NE(Window, nullptr);
    // Draws the window while memory is still there, so the refusals below fall on the closing and
    // the redraw after it, not on the window's first drawing.
    lv_refr_now(nullptr);
    // With 0 no further allocation succeeds; -1 turns the failures off again.
    Machine.FailAllocationAfter = 0;
    lv_obj_delete(Window);
    // Redraws with the window gone and the pool still dry: a reference left to a deleted object
    // would be met here.
    lv_refr_now(nullptr);
    Machine.FailAllocationAfter = -1;
    EXPECT_EQ(lv_indev_get_group(Keypad()), MainGroup);
    lv_obj_clean(lv_layer_top());
    EXPECT_EQ(Machine.LiveAllocations(), Live);
  }
}

// The update's confirmation is on the screen beside the window, whose close button stays in
// reach: it goes with the window, so that no "Yes" outlives the window it was asked in.
TEST_P(ToolLife, TheUpdatesConfirmationGoesWithItsWindow) {
  // The window and its confirmation are both under the active screen, so its child count must
  // return to this number once the window is deleted.
  uint32_t Before = lv_obj_get_child_count(lv_screen_active());
  update_tool_open(nullptr);
  lv_obj_t *Window = Windows().empty() ? nullptr : Windows().back();
  ASSERT_NE(Window, nullptr);
  lv_obj_t *Prog = FindLabel(Window, LV_SYMBOL_DOWNLOAD " Prog");
  ASSERT_NE(Prog, nullptr);
  // The label's parent is the button. The event is sent directly and handled before the call
  // returns, so the box can be looked for on the next line. No image was chosen, hence the text
  // asking for one.
  lv_obj_send_event(lv_obj_get_parent(Prog), LV_EVENT_CLICKED, nullptr);
  ASSERT_NE(FindLabel(lv_screen_active(), "Please select BIOS image file first!"), nullptr);
  lv_obj_delete(Window);
  EXPECT_EQ(FindLabel(lv_screen_active(), "Please select BIOS image file first!"), nullptr);
  EXPECT_EQ(lv_obj_get_child_count(lv_screen_active()), Before);
  EXPECT_EQ(Machine.LiveAllocations(), Live);
}

// The keys walk every field of every open tab: the one they land on is shown, in the tab the bar
// marks, whichever tab was in front.
TEST_P(ToolLife, KeyFocusInAnotherTabBringsThatTabToTheFront) {
  io_tool_open(nullptr);
  ASSERT_NE(mIoWindow, nullptr);
  // A click on each menu button opens that tool's tab, so the group walked below holds the fields
  // of three tabs.
  for (int Kind : {IO_TOOL_PCI, IO_TOOL_INDEX_IO, IO_TOOL_SUPER_IO}) {
    lv_obj_send_event(mIoMenuButtons[Kind], LV_EVENT_CLICKED, nullptr);
    ASSERT_NE(mIoViews[Kind], nullptr);
  }
  lv_obj_t *Content = lv_tabview_get_content(mIoTabView);
  uint32_t Fields = lv_group_get_obj_count(mIoGroup);
  ASSERT_GT(Fields, 3u);
  int Checked = 0;
  // Two steps more than there are fields: the walk goes round once and also crosses from the last
  // field back to the first. With 10 fields it takes 12 steps.
  for (uint32_t Step = 0; Step < Fields + 2; Step++) {
    lv_group_focus_next(mIoGroup);
    lv_refr_now(nullptr);
    lv_obj_t *Focused = lv_group_get_focused(mIoGroup);
    ASSERT_NE(Focused, nullptr);
    // Climbs from the focused field to the ancestor directly below the tab view's content, which
    // is the field's page. The page's index there is the tab number compared below. A field
    // outside the tabs ends the climb at null.
    lv_obj_t *Page = Focused;
    while (Page != nullptr && lv_obj_get_parent(Page) != Content) Page = lv_obj_get_parent(Page);
    ASSERT_NE(Page, nullptr);
    SCOPED_TRACE("field " + std::to_string(Step));
    EXPECT_EQ(lv_tabview_get_tab_active(mIoTabView), uint32_t(lv_obj_get_index(Page))) << "the bar marks its tab";
    lv_area_t Shown, Field;
    lv_obj_get_coords(Content, &Shown);
    lv_obj_get_coords(Focused, &Field);
    // Below 800x600 the grid is wider than its tab: only the tab is asked for there.
    if (GetParam().Width >= 800) EXPECT_TRUE(Field.x1 >= Shown.x1 && Field.x2 <= Shown.x2) << "the field is in view";
    Checked++;
  }
  EXPECT_GT(Checked, 3);
  lv_obj_delete(mIoWindow);
  EXPECT_EQ(lv_indev_get_group(Keypad()), MainGroup);
}

INSTANTIATE_TEST_SUITE_P(Displays, ToolLife,
                         ::testing::Values(gui_support::DisplaySize{640, 480}, gui_support::DisplaySize{800, 600},
                                           gui_support::DisplaySize{1024, 768}, gui_support::DisplaySize{3840, 2160}),
                         gui_support::DisplayName);

// The button whose label reads Text in Root, or null.
lv_obj_t *ButtonIn(lv_obj_t *Root, const char *Text) {
  lv_obj_t *Label = FindLabel(Root, Text);
  return Label != nullptr ? lv_obj_get_parent(Label) : nullptr;
}
// A failed assertion leaves this helper but not its caller, which goes on to its own check; the
// test then sees the fatal failure.
void Click(lv_obj_t *Obj) {
  ASSERT_NE(Obj, nullptr);
  lv_obj_send_event(Obj, LV_EVENT_CLICKED, nullptr);
}
// Searches depth first, Root itself before its children, for an object of exactly this class. A
// null Root gives null, so a window that did not open ends at the caller's assertion.
lv_obj_t *FirstOfType(lv_obj_t *Root, const lv_obj_class_t *Class) {
  if (Root == nullptr) return nullptr;
  if (lv_obj_check_type(Root, Class)) return Root;
  for (uint32_t Index = 0; Index < lv_obj_get_child_count(Root); Index++)
    if (lv_obj_t *Found = FirstOfType(lv_obj_get_child(Root, int32_t(Index)), Class)) return Found;
  return nullptr;
}
lv_obj_t *LastWindow() {
  std::vector<lv_obj_t *> Shown = Windows();
  return Shown.empty() ? nullptr : Shown.back();
}

// A state of a tool that Esc may meet: what brings it about.
struct EscState {
  const char *Name;
  // Runs inside the shell's loop, from the stall hook of the EscIn test, and asserts that the
  // state was really reached.
  void (*Reach)();
};

// Takes two clicks with the same text: the one in the window's body selects the view, the one in
// the bar then starts the test. The read timer exists once it runs.
void HddTestRunning() {
  OpenHddDiagnostic(nullptr);
  lv_obj_t *Window = LastWindow();
  ASSERT_NE(Window, nullptr);
  // The view list's "Diagnostic" comes after the bar's.
  lv_obj_t *Body = lv_obj_get_child(lv_win_get_content(Window), 1);
  Click(ButtonIn(Body, "Diagnostic"));
  Click(ButtonIn(lv_obj_get_child(lv_win_get_content(Window), 0), "Diagnostic"));
  ASSERT_NE(mHddReadTimer, nullptr) << "the test runs";
}
void HddDropDownOpen() {
  OpenHddDiagnostic(nullptr);
  lv_obj_t *Dropdown = FirstOfType(LastWindow(), &lv_dropdown_class);
  ASSERT_NE(Dropdown, nullptr);
  lv_dropdown_open(Dropdown);
  ASSERT_TRUE(lv_dropdown_is_open(Dropdown));
}
// The bar's button without the view selected first: a message box comes up on the top layer
// instead of a running test.
void HddMessageBoxUp() {
  OpenHddDiagnostic(nullptr);
  Click(ButtonIn(lv_obj_get_child(lv_win_get_content(LastWindow()), 0), "Diagnostic"));
  ASSERT_GT(lv_obj_get_child_count(lv_layer_top()), 0u);
}
void SuperIoAutoRefresh() {
  io_tool_open(nullptr);
  Click(mIoMenuButtons[IO_TOOL_SUPER_IO]);
  lv_obj_t *Refresh = lv_obj_get_child(lv_obj_get_child(lv_win_get_content(mIoWindow), 0), 0);
  // A CLICKED event sent by hand does not toggle the control as a real press and release would, so
  // the checked state is set before the handler reads it.
  lv_obj_add_state(Refresh, LV_STATE_CHECKED);
  Click(Refresh);
  ASSERT_TRUE(mIoAutoRefresh);
}
void PciDropDownOpen() {
  io_tool_open(nullptr);
  Click(mIoMenuButtons[IO_TOOL_PCI]);
  lv_obj_t *Dropdown = FirstOfType(mIoViews[IO_TOOL_PCI], &lv_dropdown_class);
  ASSERT_NE(Dropdown, nullptr);
  lv_dropdown_open(Dropdown);
  ASSERT_TRUE(lv_dropdown_is_open(Dropdown));
}
void IoMessageBoxUp() {
  io_tool_open(nullptr);
  Click(mIoMenuButtons[IO_TOOL_INDEX_IO]);
  Click(ButtonIn(mIoViews[IO_TOOL_INDEX_IO], "Go"));
  ASSERT_GT(lv_obj_get_child_count(lv_layer_top()), 0u);
}
void UpdateConfirmUp() {
  update_tool_open(nullptr);
  Click(ButtonIn(LastWindow(), LV_SYMBOL_DOWNLOAD " Prog"));
  ASSERT_NE(FindLabel(lv_screen_active(), "Please select BIOS image file first!"), nullptr);
}
void UpdateSelectFileUp() {
  update_tool_open(nullptr);
  Click(ButtonIn(LastWindow(), LV_SYMBOL_FILE " File"));
  ASSERT_NE(FindLabel(lv_screen_active(), "Select File"), nullptr);
}
void UpdateBackupNameUp() {
  update_tool_open(nullptr);
  Click(ButtonIn(LastWindow(), LV_SYMBOL_SAVE " Save"));
  ASSERT_NE(FindLabel(lv_screen_active(), "Select FilePath"), nullptr);
}
void SmbiosFormUp() {
  smbios_tool_open(nullptr);
  Click(smbios_support::TypeButton(1));
  Click(smbios_support::ModifyButton());
  ASSERT_NE(SmbiosToolForm(), nullptr);
}

// Each row becomes one EscIn test, named after its first field.
const EscState kEscStates[] = {
    {"HddTestRunning", HddTestRunning},     {"HddDropDownOpen", HddDropDownOpen},
    {"HddMessageBoxUp", HddMessageBoxUp},   {"SuperIoAutoRefresh", SuperIoAutoRefresh},
    {"PciDropDownOpen", PciDropDownOpen},   {"IoMessageBoxUp", IoMessageBoxUp},
    {"UpdateConfirmUp", UpdateConfirmUp},   {"UpdateSelectFileUp", UpdateSelectFileUp},
    {"UpdateBackupNameUp", UpdateBackupNameUp}, {"SmbiosFormUp", SmbiosFormUp},
};

// Only prepares the machine. The display port is started by ApplicationEntry inside the test, so
// the whole life of the shell falls within the run.
class EscIn : public ::testing::TestWithParam<EscState> {
 protected:
  void SetUp() override {
    Machine.InstallShell();
    Machine.InstallGop(gui_support::kFrameDisplay.Width, gui_support::kFrameDisplay.Height);
    Machine.InstallAbsolutePointer(0, 1024 * gui_support::kScale, 0, 768 * gui_support::kScale);
    Machine.InstallFlashBoard(1u << 20);
    Machine.InstallSmbios(sim::SmbiosFixtureBoard());
    Machine.AddVolume(Disk.Path(), "DISK");
    Disk.Write("image.bin", std::string(4096, 'x'));
    Io.Attach(Machine);
    Pci.AddStandardFunctions();
    Pci.Install(Machine);
    Disks.AddAhci("WDC WD40EFRX-68N32N0", "WD-WCC7K1234567", 399);
  }
  sim::Machine Machine;
  testing_support::TempDir Disk;
  sim::IoBoard Io;
  sim::PciBus Pci;
  sim::Disks Disks{Machine};
};

// Esc in the state, a few seconds in: the shell ends, every byte and file is given back.
TEST_P(EscIn, EndsTheShellAndGivesEverythingBack) {
  int Turn = 0;
  bool Reached = false;
  // Called at the shell's waits, which makes Turn a clock: the state is brought about on turn 5,
  // keys follow, and Esc comes on turn 400.
  Machine.OnStall = [&] {
    ++Turn;
    if (Turn == 5) {
      GetParam().Reach();
      // Reach cannot return a failure, so a fatal one recorded during it is what keeps Reached
      // false.
      Reached = !::testing::Test::HasFatalFailure();
    }
    // Key presses into the state: Tab, arrows, Enter, typed digits.
    static const EFI_INPUT_KEY kKeys[] = {{0, 0x09}, {SCAN_DOWN, 0}, {0, '1'}, {SCAN_RIGHT, 0}, {0, 0x0D}, {0, 0x09}};
    // Fires on turns 20, 40, 60, 80, 100 and 120. The index (Turn / 20) % 6 runs 1, 2, 3, 4, 5, 0,
    // so the keys are Down, '1', Right, Enter, Tab and Tab.
    if (Turn > 5 && Turn < 5 + 6 * 20 && Turn % 20 == 0) Machine.Keys.push_back(kKeys[(Turn / 20) % 6]);
    if (Turn == 400) Machine.Keys.push_back({SCAN_ESC, 0});
  };
  EXPECT_EQ(Machine.Run(ApplicationEntry, {"Varnolt.efi"}), EFI_SUCCESS);
  EXPECT_TRUE(Reached);
  // Shows that the shell was still running when Esc was sent and had not ended on an earlier key.
  EXPECT_GE(Turn, 400);
  EXPECT_EQ(Machine.LiveAllocations(), 0u);
  for (size_t Index = 0; Index < Machine.VolumeCount(); ++Index) EXPECT_EQ(Machine.VolumeAt(Index)->OpenFiles, 0u);
}

INSTANTIATE_TEST_SUITE_P(States, EscIn, ::testing::ValuesIn(kEscStates),
                         [](const ::testing::TestParamInfo<EscState> &Info) { return std::string(Info.param.Name); });

}  // namespace
