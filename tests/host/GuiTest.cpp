// The graphical shell through the real entry point on the simulated firmware: a GOP, a tablet
// and a keyboard played by a script that runs between turns of the run loop.
#include <cstdlib>
#include <cstring>
#include <deque>
#include <functional>

#include <gtest/gtest-spi.h>

#include "GuiSupport.h"
#include "TestSupport.h"
#include "frontend/Entry.h"
#include "gui/MainWindow.h"
#include "gui/port/LvglPort.h"
#include "tests/support/ReferenceFrame.h"
#include "uefi/protocol/GraphicsOutput.h"

namespace {

using gui_support::FindLabel;
using gui_support::kScale;

lv_obj_t *FindOnScreen(const char *Text) {
  lv_obj_t *Found = FindLabel(lv_layer_top(), Text);
  return Found != nullptr ? Found : FindLabel(lv_screen_active(), Text);
}

lv_area_t CoordsOf(lv_obj_t *Obj) {
  lv_area_t Area;
  lv_obj_get_coords(Obj, &Area);
  return Area;
}

std::vector<std::string> ButtonLabels(lv_obj_t *Page) {
  std::vector<std::string> Out;
  for (uint32_t Index = 0; Index < lv_obj_get_child_count(Page); Index++) {
    lv_obj_t *Button = lv_obj_get_child(Page, static_cast<int32_t>(Index));
    Out.push_back(lv_label_get_text(lv_obj_get_child(Button, 0)));
  }
  return Out;
}

class Gui : public ::testing::TestWithParam<gui_support::DisplaySize> {
 protected:
  void SetUp() override {
    Machine.InstallShell();
    Machine.InstallGop(Width(), Height());
    Machine.InstallAbsolutePointer(0, Width() * kScale, 0, Height() * kScale);
    Machine.OnStall = [this] {
      if (Script.Tick()) Machine.Keys.push_back({SCAN_ESC, 0});
    };
  }

  // Runs Varnolt without arguments until the script presses Esc or the close button.
  EFI_STATUS RunShell() {
    EFI_STATUS Status = Machine.Run(ApplicationEntry, {"Varnolt.efi"});
    EXPECT_TRUE(Script.Steps.empty()) << Script.Steps.size() << " script steps never ran";
    EXPECT_FALSE(Script.RanDry) << "the script ended without leaving the shell";
    return Status;
  }

  // Action runs once Turns loop turns have passed since the previous step.
  void After(int Turns, std::function<void()> Action) { Script.After(Turns, std::move(Action)); }
  void PointAt(int32_t X, int32_t Y, bool Down) {
    Machine.AbsoluteStates.push_back({uint64_t(X) * kScale, uint64_t(Y) * kScale, 0, Down ? 1u : 0u});
  }
  // Clicks the middle of the object whose label reads Text, wherever it is at that moment.
  void ClickLabel(const char *Text, int Turns = 5) {
    After(Turns, [this, Text] {
      lv_obj_t *Label = FindOnScreen(Text);
      ASSERT_NE(Label, nullptr) << Text;
      lv_area_t Area = CoordsOf(lv_obj_get_parent(Label));
      Pressed = {(Area.x1 + Area.x2) / 2, (Area.y1 + Area.y2) / 2};
      PointAt(Pressed.x, Pressed.y, true);
    });
    After(4, [this] { PointAt(Pressed.x, Pressed.y, false); });
  }
  void PressEsc(int Turns = 3) {
    After(Turns, [this] { Machine.Keys.push_back({SCAN_ESC, 0}); });
  }
  // The whole screen against its reference frame; actual and diff PNGs go to $VARNOLT_TEST_OUTPUT.
  void ExpectFrame(const std::string &Name) {
    gui_support::ExpectFrame(Name, Machine.Screen.data(), GetParam());
  }

  uint32_t Width() const { return GetParam().Width; }
  uint32_t Height() const { return GetParam().Height; }

  sim::Machine Machine;
  gui_support::Script Script;
  lv_point_t Pressed = {0, 0};
};

TEST_P(Gui, ToolsetWindowIsLaidOutAndEscGivesTheShellBack) {
  After(20, [this] {
    lv_obj_t *Screen = lv_screen_active();
    lv_obj_t *Window = lv_obj_get_child_by_type(Screen, 0, &lv_win_class);
    ASSERT_NE(Window, nullptr);
    lv_area_t Area = CoordsOf(Window);
    EXPECT_EQ(lv_area_get_width(&Area), int32_t(Width() * 90 / 100));
    EXPECT_EQ(lv_area_get_height(&Area), int32_t(Height() * 90 / 100));
    EXPECT_NEAR(Area.x1, int32_t(Width() - lv_area_get_width(&Area)) / 2, 1);
    EXPECT_NEAR(Area.y1, int32_t(Height() - lv_area_get_height(&Area)) / 2, 1);
    EXPECT_EQ(Machine.PixelAt(2, 2), 0x000000u) << "the screen behind the window is black";

    lv_obj_t *Tabview = lv_obj_get_child_by_type(lv_win_get_content(Window), 0, &lv_tabview_class);
    ASSERT_NE(Tabview, nullptr);
    EXPECT_EQ(ButtonLabels(lv_tabview_get_tab_bar(Tabview)),
              (std::vector<std::string>{"Factory", "Debug", "Diagnostic"}));
    lv_obj_t *Content = lv_tabview_get_content(Tabview);
    std::vector<std::vector<std::string>> Want = {
        {"Bios Update", "Smbios Tool"}, {"IO Tool", "CPU Tool"}, {"HDD Diagnostic"}};
    for (uint32_t Tab = 0; Tab < 3; Tab++) {
      lv_obj_t *Page = lv_obj_get_child(lv_obj_get_child(Content, int32_t(Tab)), 0);
      EXPECT_EQ(ButtonLabels(Page), Want[Tab]);
    }
    // Stacked full width, in registration order, in the window's blue.
    lv_obj_t *First = lv_obj_get_parent(FindOnScreen("Bios Update"));
    lv_obj_t *Second = lv_obj_get_parent(FindOnScreen("Smbios Tool"));
    lv_area_t A = CoordsOf(First), B = CoordsOf(Second);
    EXPECT_LT(A.y2, B.y1);
    EXPECT_EQ(A.x1, B.x1);
    EXPECT_EQ(lv_area_get_width(&A), lv_obj_get_content_width(lv_obj_get_parent(First)));
    EXPECT_EQ(Machine.PixelAt(uint32_t(A.x1 + 12), uint32_t((A.y1 + A.y2) / 2)), 0x2196F3u);
    // The cursor tip sits where the pointer is: the top-left corner until the tablet moves.
    EXPECT_EQ(Machine.PixelAt(0, 0), 0x000000u);
    EXPECT_EQ(Machine.PixelAt(1, 2), 0xFFFFFFu) << "white arrow fill below the tip";
    ExpectFrame("gui_toolset");
    for (const auto &Blt : Machine.Blts) {
      EXPECT_EQ(Blt.Operation, EfiBltBufferToVideo);
      EXPECT_LE(Blt.X + Blt.Width, Width());
      EXPECT_LE(Blt.Y + Blt.Height, Height());
    }
  });
  PressEsc();
  EXPECT_EQ(RunShell(), EFI_SUCCESS);
  EXPECT_FALSE(Machine.Exited);
  EXPECT_FALSE(Machine.Blts.empty());
  EXPECT_TRUE(Machine.CursorVisible());
  EXPECT_GE(Machine.ClearScreens, 2);
  EXPECT_EQ(Machine.LiveAllocations(), 0u) << "the shell gives back every byte";
  EXPECT_TRUE(IsListEmpty(&mToolList));
}

TEST_P(Gui, StartedAsABootLoaderItOpensTheWindowAndTurnsTheFirmwareWatchdogOff) {
  bool Shown = false;
  After(20, [&] { Shown = FindOnScreen("Bios Update") != nullptr; });
  PressEsc();
  EXPECT_EQ(Machine.Run(ApplicationEntry, {"Varnolt.efi"}, /*WithShellParameters=*/false), EFI_SUCCESS);
  EXPECT_TRUE(Shown);
  EXPECT_EQ(Machine.WatchdogSeconds, 0u);
  EXPECT_EQ(Machine.LiveAllocations(), 0u);
}

// A tool whose window is a message box.
EFI_STATUS OpenPlannedTool(lv_obj_t *) {
  ShowMessageBox("Not available", "Planned Tool is not available in this build.");
  return EFI_SUCCESS;
}

TEST_P(Gui, ToolButtonsOpenAModalMessageBoxAndTheCloseButtonEndsTheProgram) {
  LibrarySetup(nullptr, Machine.SystemTable());
  ASSERT_EQ(RegisterTool(OpenPlannedTool, "Planned Tool", TOOL_CATEGORY_DEBUG), EFI_SUCCESS);
  lv_obj_t *Tabview = nullptr;
  After(10, [&] { Tabview = lv_obj_get_parent(lv_obj_get_parent(lv_obj_get_parent(FindOnScreen("Debug")))); });
  ClickLabel("Debug");
  After(3, [&] {
    EXPECT_EQ(lv_tabview_get_tab_active(Tabview), 1u);
    EXPECT_TRUE(lv_obj_has_state(lv_obj_get_parent(FindOnScreen("Debug")), LV_STATE_CHECKED));
  });
  ClickLabel("CPU Tool");
  After(3, [] { EXPECT_EQ(lv_obj_get_child_count(lv_layer_top()), 0u) << "CPU Tool opens nothing"; });
  ClickLabel("Planned Tool");
  After(5, [this] {
    ASSERT_NE(FindLabel(lv_layer_top(), "Planned Tool is not available in this build."), nullptr);
    ExpectFrame("gui_message_box");
  });
  // The backdrop takes the clicks meant for the window below.
  ClickLabel("Factory");
  After(3, [&] {
    EXPECT_EQ(lv_tabview_get_tab_active(Tabview), 1u);
    lv_obj_t *Backdrop = lv_obj_get_child(lv_layer_top(), 0);
    ASSERT_NE(Backdrop, nullptr);
    lv_obj_t *Box = lv_obj_get_child(Backdrop, 0);
    lv_obj_t *Header = lv_obj_get_child(Box, 0);
    lv_obj_t *Close = lv_obj_get_child(Header, int32_t(lv_obj_get_child_count(Header)) - 1);
    lv_area_t Area = CoordsOf(Close);
    Pressed = {(Area.x1 + Area.x2) / 2, (Area.y1 + Area.y2) / 2};
    PointAt(Pressed.x, Pressed.y, true);
  });
  After(4, [this] { PointAt(Pressed.x, Pressed.y, false); });
  After(5, [] { EXPECT_EQ(lv_obj_get_child_count(lv_layer_top()), 0u) << "the message box closed"; });
  ClickLabel("Factory");
  After(3, [&] {
    EXPECT_EQ(lv_tabview_get_tab_active(Tabview), 0u);
    lv_obj_t *Window = lv_obj_get_child_by_type(lv_screen_active(), 0, &lv_win_class);
    lv_obj_t *Header = lv_win_get_header(Window);
    lv_obj_t *Close = lv_obj_get_child(Header, int32_t(lv_obj_get_child_count(Header)) - 1);
    lv_area_t Area = CoordsOf(Close);
    Pressed = {(Area.x1 + Area.x2) / 2, (Area.y1 + Area.y2) / 2};
    PointAt(Pressed.x, Pressed.y, true);
  });
  After(4, [this] { PointAt(Pressed.x, Pressed.y, false); });
  EXPECT_EQ(RunShell(), EFI_SUCCESS);
  EXPECT_TRUE(Machine.Exited) << "the close button ends the program with Exit";
  EXPECT_GE(Machine.ClearScreens, 2) << "the text console is cleared on the way out";
  EXPECT_TRUE(Machine.CursorVisible());
  EXPECT_EQ(Machine.LiveAllocations(), 0u) << "Exit does not free pool; the shell must";
}

EFI_STATUS OpenNothing(lv_obj_t *) { return EFI_SUCCESS; }
EFI_STATUS OpenNothingEither(lv_obj_t *) { return EFI_SUCCESS; }
EFI_STATUS OpenSomewhereElse(lv_obj_t *) { return EFI_SUCCESS; }

TEST_P(Gui, RegisteredNamesUpTo47CharactersAreShownAndOtherCategoriesGetNoButton) {
  const std::string Name47(47, 'N');
  const std::string Name48(48, 'M');
  LibrarySetup(nullptr, Machine.SystemTable());
  ASSERT_EQ(RegisterTool(OpenNothing, Name47.c_str(), TOOL_CATEGORY_FACTORY), EFI_SUCCESS);
  ASSERT_EQ(RegisterTool(OpenNothingEither, Name48.c_str(), TOOL_CATEGORY_FACTORY), EFI_SUCCESS);
  ASSERT_EQ(RegisterTool(OpenSomewhereElse, "Hidden", 7), EFI_SUCCESS);
  After(10, [&] {
    lv_obj_t *Page = lv_obj_get_parent(lv_obj_get_parent(FindOnScreen("Bios Update")));
    EXPECT_EQ(ButtonLabels(Page), (std::vector<std::string>{Name47, "", "Bios Update", "Smbios Tool"}));
    EXPECT_EQ(FindOnScreen("Hidden"), nullptr);
  });
  PressEsc();
  EXPECT_EQ(RunShell(), EFI_SUCCESS);
  EXPECT_EQ(Machine.LiveAllocations(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Displays, Gui, gui_support::ToolDisplays(), gui_support::DisplayName);

TEST(ToolRegistry, RefusesNullAndRepeatedCallbacksAndKeepsOrder) {
  sim::Machine Machine;
  LibrarySetup(nullptr, Machine.SystemTable());
  EXPECT_EQ(RegisterTool(nullptr, "None", 1), EFI_INVALID_PARAMETER);
  EXPECT_EQ(RegisterTool(OpenNothing, "First", 1), EFI_SUCCESS);
  EXPECT_EQ(RegisterTool(OpenNothing, "Same callback, other name", 2), EFI_ALREADY_STARTED);
  EXPECT_EQ(RegisterTool(OpenNothingEither, "First", 3), EFI_SUCCESS) << "names are not compared";
  Machine.FailAllocationAfter = 0;
  EXPECT_EQ(RegisterTool(OpenSomewhereElse, "No memory", 1), EFI_OUT_OF_RESOURCES);
  Machine.FailAllocationAfter = -1;

  std::vector<std::pair<std::string, INT32>> Seen;
  for (LIST_ENTRY *Link = GetFirstNode(&mToolList); !IsNull(&mToolList, Link); Link = GetNextNode(&mToolList, Link)) {
    ToolEntry *Entry = BASE_CR(Link, ToolEntry, Link);
    EXPECT_EQ(Entry->Signature, 0x65636874u);
    Seen.push_back({Entry->Name, Entry->Category});
  }
  EXPECT_EQ(Seen, (std::vector<std::pair<std::string, INT32>>{{"First", 1}, {"First", 3}}));
  ClearTools();
  EXPECT_EQ(Machine.LiveAllocations(), 0u);
}

TEST(GraphicalShell, WithoutAGraphicsOutputItSaysSoAndReturns) {
  sim::Machine Machine;
  Machine.InstallShell();
  EXPECT_EQ(Machine.Run(ApplicationEntry, {"Varnolt.efi"}), EFI_UNSUPPORTED);
  EXPECT_EQ(Machine.Console(),
            "The graphical shell needs a graphics output with memory for two frame buffers; none is available.\n");
  EXPECT_EQ(Machine.LiveAllocations(), 0u);
  EXPECT_TRUE(Machine.CursorVisible());
}

}  // namespace

namespace {

// Nobody ever presses Esc: without the simulator's limit this run would never return.
TEST(GraphicalShell, ARunWhoseEscIsNeverDeliveredIsCutOffAtTheTimeLimit) {
  sim::Machine Machine;
  Machine.InstallShell();
  Machine.InstallGop(gui_support::kFrameDisplay.Width, gui_support::kFrameDisplay.Height);
  int Turns = 0;
  Machine.OnStall = [&] { ++Turns; };
  // The failure every host test gets from such a run, caught here so that this test passes.
  EFI_STATUS Status = EFI_SUCCESS;
  EXPECT_NONFATAL_FAILURE(Status = Machine.Run(ApplicationEntry, {"Varnolt.efi"}),
                          "Varnolt.efi was still running after 120 simulated seconds and was stopped: a loop that "
                          "never ends (a lost Esc?)");
  EXPECT_EQ(Status, EFI_TIMEOUT);
  EXPECT_TRUE(Machine.TimedOut);
  EXPECT_FALSE(Machine.Exited);
  EXPECT_EQ(Machine.RunTimeLimitMicroseconds, 120000000u) << "every run has the limit unless a test lifts it";
  // Stopped at the first turn past the limit: the shell's own stalls are 10 ms each.
  EXPECT_GT(Machine.StalledMicroseconds, Machine.RunTimeLimitMicroseconds);
  EXPECT_LE(Machine.StalledMicroseconds, Machine.RunTimeLimitMicroseconds + 30000);
  EXPECT_GT(Turns, 11000);
  // The program never reached its own tear-down; the cut-off did it.
  EXPECT_FALSE(mPortInitialized);
  EXPECT_EQ(Machine.LiveAllocations(), 0u);
  EXPECT_TRUE(Machine.CursorVisible());
}

}  // namespace
