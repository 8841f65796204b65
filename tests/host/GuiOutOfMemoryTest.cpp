// The graphical shell with the UEFI pool running dry from one of its allocations on (each of the
// first 200, then a stride), for good or for a few turns: each run must end on Esc with
// EFI_SUCCESS (or, refused at the start, with EFI_OUT_OF_RESOURCES and one line), give back
// every byte and show the text cursor again.
#include <climits>
#include <cstring>
#include <memory>
#include <string>

#include "GuiSupport.h"
#include "TestSupport.h"
#include "frontend/Entry.h"
#include "gui/port/LvglPort.h"

namespace {

using gui_support::FindLabel;
using gui_support::kScale;
constexpr int kPlentiful = INT_MAX / 2;

lv_point_t MiddleOfParent(lv_obj_t *Label) {
  lv_area_t Area;
  lv_obj_get_coords(lv_obj_get_parent(Label), &Area);
  return {(Area.x1 + Area.x2) / 2, (Area.y1 + Area.y2) / 2};
}

// Where the script clicks, measured on the screen a run with plenty of memory builds.
struct Targets {
  lv_point_t DebugTab = {0, 0};
  lv_point_t IoTool = {0, 0};
};

struct Outcome {
  EFI_STATUS Status = EFI_ABORTED;
  int Allocations = 0;  // pool allocations the run asked for while they were allowed
  int BeforeLoop = -1;  // of those, the ones made before the run loop's first turn
  bool Hung = false;    // Esc did not end the loop
  bool ToolOpened = false;
  size_t Live = 0;
  bool CursorVisible = false;
  std::string Console;
};

// FailAfter: this many allocations succeed, then all fail; from then on, RecoverAfterTurns
// loop turns later (when not negative) allocations succeed again.
Outcome RunScript(Targets &Where, int FailAfter, int RecoverAfterTurns = -1, bool Measure = false,
                  size_t FailAbove = SIZE_MAX, gui_support::DisplaySize Size = gui_support::kFrameDisplay) {
  auto Machine = std::make_unique<sim::Machine>();
  Machine->FailAllocationsAbove = FailAbove;
  Machine->InstallShell();
  Machine->InstallGop(Size.Width, Size.Height);
  Machine->InstallAbsolutePointer(0, Size.Width * kScale, 0, Size.Height * kScale);
  Outcome Result;
  int Turn = 0, FailingTurns = 0, EscTurn = -1;
  auto Point = [&](lv_point_t At, bool Down) {
    Machine->AbsoluteStates.push_back({uint64_t(At.x) * kScale, uint64_t(At.y) * kScale, 0, Down ? 1u : 0u});
  };
  Machine->OnStall = [&] {
    ++Turn;
    if (Result.BeforeLoop < 0 && Machine->ClearScreens > 0 && Machine->FailAllocationAfter > 0) {
      Result.BeforeLoop = FailAfter - Machine->FailAllocationAfter;
    }
    if (Machine->FailAllocationAfter == 0 && RecoverAfterTurns >= 0 && ++FailingTurns > RecoverAfterTurns) {
      Machine->FailAllocationAfter = -1;
    }
    // The IO Tool button is measured once the Debug page has come into view.
    if (Measure && (Turn == 10 || Turn == 18)) {
      lv_obj_t *Found = FindLabel(lv_screen_active(), Turn == 10 ? "Debug" : "IO Tool");
      ASSERT_NE(Found, nullptr) << Turn;
      (Turn == 10 ? Where.DebugTab : Where.IoTool) = MiddleOfParent(Found);
    }
    if (Turn == 10) Point(Where.DebugTab, true);
    if (Turn == 14) Point(Where.DebugTab, false);
    if (Turn == 19) Point(Where.IoTool, true);
    if (Turn == 23) Point(Where.IoTool, false);
    if (Turn == 28) {
      // The IO window is whole once its list ends with " Super IO".
      Result.ToolOpened = FindLabel(lv_screen_active(), " Super IO") != nullptr;
      Machine->Keys.push_back({SCAN_ESC, 0});
      EscTurn = Turn;
    }
    // The loop reads one key per turn; a shell that ignores Esc is stopped here, and reported.
    if (EscTurn > 0 && Turn - EscTurn > 50 && !Result.Hung) {
      Result.Hung = true;
      mExitRequested = TRUE;
    }
  };
  Machine->FailAllocationAfter = FailAfter;
  Result.Status = Machine->Run(ApplicationEntry, {"Varnolt.efi"});
  if (Machine->FailAllocationAfter > 0) Result.Allocations = FailAfter - Machine->FailAllocationAfter;
  Result.Live = Machine->LiveAllocations();
  Result.CursorVisible = Machine->CursorVisible();
  Result.Console = Machine->Console();
  return Result;
}

const char kOutOfMemory[] = "The graphical shell could not start: out of memory.\n";
const char kNoFrameBuffers[] =
    "The graphical shell needs a graphics output with memory for two frame buffers; none is available.\n";

void ExpectSurvived(const Outcome &Result, const std::string &Case) {
  EXPECT_EQ(Result.Status, Result.Console.empty() ? EFI_SUCCESS : EFI_OUT_OF_RESOURCES) << Case;
  EXPECT_FALSE(Result.Hung) << Case << ": Esc did not leave the shell";
  EXPECT_EQ(Result.Live, 0u) << Case << ": pool left allocated";
  EXPECT_TRUE(Result.CursorVisible) << Case;
  // Silence when the shell ran, one line when it could not start.
  EXPECT_TRUE(Result.Console.empty() || Result.Console == kOutOfMemory) << Case << ": said \"" << Result.Console << "\"";
}

// Every point below AllUpTo, then every Stride-th from there (starting at First) to Total.
std::vector<int> FailurePoints(int Total, int AllUpTo, int Stride, int First = 0) {
  std::vector<int> Points;
  for (int N = 0; N < AllUpTo && N <= Total; N++) Points.push_back(N);
  for (int N = AllUpTo + First; N <= Total; N += Stride) Points.push_back(N);
  return Points;
}

class GuiOutOfMemory : public ::testing::Test {
 protected:
  void SetUp() override {
    Outcome Plenty = RunScript(Where, kPlentiful, -1, true);
    ASSERT_NE(Where.IoTool.y, 0) << "the plentiful run found the buttons";
    ExpectSurvived(Plenty, "plentiful");
    ASSERT_TRUE(Plenty.ToolOpened) << "the script opens the IO window";
    EXPECT_EQ(Plenty.Console, "");
    Total = Plenty.Allocations;
    BeforeLoop = Plenty.BeforeLoop;
    ASSERT_GT(Total, 100);
  }
  Targets Where;
  int Total = 0;
  int BeforeLoop = 0;
};

TEST_F(GuiOutOfMemory, EveryFailurePointEndsCleanly) {
  int Refused = 0, Ran = 0;
  for (int N : FailurePoints(Total, 200, 3)) {
    Outcome Result = RunScript(Where, N);
    std::string Case = "allocations fail after " + std::to_string(N);
    ExpectSurvived(Result, Case);
    // Only the set-up refuses: once the shell has started, less memory never stops it.
    if (Result.Console.empty()) {
      Ran++;
    } else {
      Refused++;
      EXPECT_EQ(Ran, 0) << Case << ": refused after a run with less memory started";
      EXPECT_LT(N, BeforeLoop) << Case;
    }
    if (HasFailure()) break;
  }
  // Both outcomes occur: early failures refuse to start, late ones keep the shell running.
  EXPECT_GT(Refused, 0);
  EXPECT_GT(Ran, 0);
  Outcome Last = RunScript(Where, Total);
  EXPECT_TRUE(Last.ToolOpened) << "with exactly enough memory nothing is missing";
}

TEST_F(GuiOutOfMemory, WhatCannotBeMadeAtTheStartIsSaidInOneLine) {
  struct {
    const char *Why;
    int FailAfter;
    size_t FailAbove;
    const char *Says;
    EFI_STATUS Status;
  } Rows[] = {
      {"the first allocation fails", 0, SIZE_MAX, kOutOfMemory, EFI_OUT_OF_RESOURCES},
      {"from the main window's last allocation on: the shell runs with what it has", BeforeLoop - 1, SIZE_MAX, "",
       EFI_SUCCESS},
      {"no frame-sized block", kPlentiful, 1024 * 1024, kNoFrameBuffers, EFI_UNSUPPORTED},
  };
  for (const auto &Row : Rows) {
    SCOPED_TRACE(Row.Why);
    Outcome Result = RunScript(Where, Row.FailAfter, -1, false, Row.FailAbove);
    EXPECT_EQ(Result.Status, Row.Status);
    EXPECT_EQ(Result.Live, 0u);
    EXPECT_TRUE(Result.CursorVisible);
    EXPECT_EQ(Result.Console, Row.Says);
  }
}

TEST_F(GuiOutOfMemory, TransientExhaustionIsSurvivedAndTheShellGoesOn) {
  int OpenedAfterRecovery = 0;
  // Memory comes back at the next turn, or three turns later; the two visit different points.
  for (int Window : {0, 3}) {
    for (int N : FailurePoints(Total, 0, 4, Window == 0 ? 0 : 2)) {
      Outcome Result = RunScript(Where, N, Window);
      ExpectSurvived(Result, "allocations fail after " + std::to_string(N) + " for " + std::to_string(Window) +
                                 " turns");
      OpenedAfterRecovery += Result.ToolOpened;
      if (HasFailure()) return;
    }
  }
  EXPECT_GT(OpenedAfterRecovery, 0) << "memory that comes back lets the IO window open";
}

}  // namespace
