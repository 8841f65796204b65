// The Update Tool on the simulated board: the graphical update of a 16 MiB image with 64
// changed blocks beside the command-line -w of the same image (the explorer's folders are
// explorer_bench's). The simulated Stall returns at once, so the times are the programs' own
// work; the long stalls the graphical update makes the user wait through besides are counted,
// each named by the status text it follows. Prints medians, ranges and ratios; it passes or
// fails nothing.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "board/BoardContract.h"
#include "frontend/Entry.h"
#include "gui/MainWindow.h"
#include "gui/port/LvglPort.h"
#include "lvgl/src/lv_private.h"
#include "sim/SimMachine.h"
#include "tests/host/GuiSupport.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr uint32_t kFlashSize = 16u << 20;
constexpr uint32_t kChangedBlocks = 64;
constexpr int kRounds = 7;

double Ms(Clock::duration D) { return std::chrono::duration<double, std::milli>(D).count(); }

struct Folder {
  std::string Path;
  Folder() {
    char Template[] = "/tmp/varnolt-bench-XXXXXX";
    Path = mkdtemp(Template);
  }
  ~Folder() { std::filesystem::remove_all(Path); }
  void Write(const std::string &Name, const std::vector<uint8_t> &Bytes) const {
    std::ofstream Out(Path + "/" + Name, std::ios::binary);
    Out.write(reinterpret_cast<const char *>(Bytes.data()), static_cast<std::streamsize>(Bytes.size()));
  }
};

// A script of clicks played between turns of the run loop.
class Script {
 public:
  explicit Script(sim::Machine &Machine) : mMachine(Machine) {
    Machine.OnStall = [this] { Tick(); };
  }
  void After(int Turns, std::function<void()> Action) { mSteps.push_back({Turns, std::move(Action)}); }
  void Click(const char *Text, std::function<void()> OnRelease = nullptr) {
    After(6, [this, Text] {
      lv_obj_t *Label = gui_support::FindLabel(lv_layer_top(), Text);
      if (Label == nullptr) Label = gui_support::FindLabel(lv_screen_active(), Text);
      if (Label == nullptr) {
        std::fprintf(stderr, "no %s on the screen\n", Text);
        std::exit(1);
      }
      lv_area_t Area;
      lv_obj_get_coords(lv_obj_get_parent(Label), &Area);
      mX = (Area.x1 + Area.x2) / 2;
      mY = (Area.y1 + Area.y2) / 2;
      Point(true);
    });
    After(4, [this, OnRelease] {
      Point(false);
      if (OnRelease) OnRelease();
    });
  }
  void Esc() {
    After(6, [this] { mMachine.Keys.push_back({SCAN_ESC, 0}); });
  }

 private:
  void Point(bool Down) {
    mMachine.AbsoluteStates.push_back({uint64_t(mX) * gui_support::kScale, uint64_t(mY) * gui_support::kScale, 0,
                                       Down ? 1u : 0u});
  }
  void Tick() {
    if (mSteps.empty() || --mSteps.front().first > 0) return;
    auto Action = std::move(mSteps.front().second);
    mSteps.pop_front();
    Action();
  }
  sim::Machine &mMachine;
  std::deque<std::pair<int, std::function<void()>>> mSteps;
  int32_t mX = 0, mY = 0;
};

void SetUpBoard(sim::Machine &Machine, const Folder &Disk) {
  Machine.InstallFlashBoard(kFlashSize);
  Machine.InstallShell();
  Machine.InstallGop(gui_support::kFrameDisplay.Width, gui_support::kFrameDisplay.Height);
  Machine.InstallAbsolutePointer(0, gui_support::kFrameDisplay.Width * gui_support::kScale, 0,
                                 gui_support::kFrameDisplay.Height * gui_support::kScale);
  Machine.AddVolume(Disk.Path, "DISK");
}

// The flash of the default layout and an image that differs from it in 64 blocks spread
// over the part, none of them kept.
std::vector<uint8_t> MakeImage(const std::vector<uint8_t> &Flash) {
  std::vector<uint8_t> Image = Flash;
  for (uint32_t Index = 0; Index < kChangedBlocks; ++Index) {
    uint32_t Offset = (Index * 61 + 1) * 4096;
    Image[Offset + 200] ^= 0x3C;
  }
  return Image;
}

void TearDownShell() {
  if (!mPortInitialized) return;
  lv_global.event_head = nullptr;  // frames the simulated reset unwound
  LvglPortDeinit();
  FreeMainWindow();
}

struct Spread {
  double Median, Min, Max;
};

Spread SpreadOf(std::vector<double> V) {
  std::sort(V.begin(), V.end());
  return {V[V.size() / 2], V.front(), V.back()};
}

// The text of the status box: the window's one multi-line text area.
const char *StatusText(lv_obj_t *Root) {
  if (Root == nullptr) return nullptr;
  if (lv_obj_check_type(Root, &lv_textarea_class) && !lv_textarea_get_one_line(Root)) return lv_textarea_get_text(Root);
  for (uint32_t Index = 0; Index < lv_obj_get_child_count(Root); Index++) {
    if (const char *Text = StatusText(lv_obj_get_child(Root, static_cast<int32_t>(Index)))) return Text;
  }
  return nullptr;
}

// A stall a user waits through: what the status box had just been given, and how long.
struct LongStall {
  std::string After;
  double Seconds;
};
constexpr uint64_t kLongStallMicroseconds = 100000;

// Watches the stalls once armed: Stall's hook runs before each stall is counted, so each call
// sees how long the one before it was, and what the status box said when it began.
class StallWatch {
 public:
  explicit StallWatch(sim::Machine &Machine) : mMachine(Machine) {}
  void Arm() {
    mArmed = true;
    Look();
  }
  void Look() {
    if (!mArmed) return;
    uint64_t Now = mMachine.StalledMicroseconds;
    if (mSeen && Now - mLast >= kLongStallMicroseconds) mLong.push_back({mAdded, (Now - mLast) / 1e6});
    mLast = Now;
    mSeen = true;
    const char *Text = StatusText(lv_screen_active());
    std::string Status = Text != nullptr ? Text : "";
    mAdded = Status.compare(0, mStatus.size(), mStatus) == 0 ? Status.substr(mStatus.size()) : Status;
    mStatus = Status;
  }
  const std::vector<LongStall> &Long() const { return mLong; }

 private:
  sim::Machine &mMachine;
  bool mArmed = false, mSeen = false;
  uint64_t mLast = 0;
  std::string mStatus, mAdded;
  std::vector<LongStall> mLong;
};

double GraphicalUpdate(const Folder &Disk, const std::vector<uint8_t> &Start, std::vector<LongStall> *Stalls) {
  sim::Machine Machine;
  SetUpBoard(Machine, Disk);
  Machine.Flash = Start;
  Script Play(Machine);
  StallWatch Watch(Machine);
  std::function<void()> Played = Machine.OnStall;
  Machine.OnStall = [&] {
    Watch.Look();
    Played();
  };
  Clock::time_point Began;
  Play.Click("Bios Update");
  Play.Click(LV_SYMBOL_FILE " File");
  Play.Click("new.bin");
  Play.Click(LV_SYMBOL_OK);
  Play.Click(LV_SYMBOL_DOWNLOAD " Prog");
  // From the release that confirms to the reset: the next loop turn takes the click.
  Play.Click("Yes", [&] {
    Began = Clock::now();
    Watch.Arm();
  });
  Machine.Run(ApplicationEntry, {"Varnolt.efi"});
  double Spent = Ms(Clock::now() - Began);
  Watch.Look();  // the stall before the reset
  *Stalls = Watch.Long();
  if (!Machine.WasReset || Machine.Board.Count.Writes != kChangedBlocks || Machine.Flash != MakeImage(Start)) {
    std::fprintf(stderr, "the graphical update did not run as meant (%u writes)\n", Machine.Board.Count.Writes);
    std::exit(1);
  }
  TearDownShell();
  return Spent;
}

double CommandLineUpdate(const Folder &Disk, const std::vector<uint8_t> &Start) {
  sim::Machine Machine;
  SetUpBoard(Machine, Disk);
  Machine.Flash = Start;
  Clock::time_point Began = Clock::now();
  Machine.Run(ApplicationEntry, {"Varnolt.efi", "-w", "new.bin"});
  double Spent = Ms(Clock::now() - Began);
  if (Machine.Board.Count.Writes != kChangedBlocks || Machine.Flash != MakeImage(Start)) {
    std::fprintf(stderr, "the command-line update did not run as meant (%u writes)\n", Machine.Board.Count.Writes);
    std::exit(1);
  }
  return Spent;
}

}  // namespace

int main() {
  Folder Disk;
  std::vector<uint8_t> Start;
  {
    sim::Machine Machine;
    Machine.InstallFlashBoard(kFlashSize);
    Start = Machine.Flash;
  }
  Disk.Write("new.bin", MakeImage(Start));
  std::vector<double> Graphicals, CommandLines;
  std::vector<LongStall> Stalls;
  for (int Round = 0; Round < kRounds; ++Round) {
    Graphicals.push_back(GraphicalUpdate(Disk, Start, &Stalls));
    CommandLines.push_back(CommandLineUpdate(Disk, Start));
  }
  Spread Graphical = SpreadOf(Graphicals), CommandLine = SpreadOf(CommandLines);
  double Waited = 0;
  for (const LongStall &Stall : Stalls) Waited += Stall.Seconds;

  std::printf("Update Tool on the simulated board (1024x768, 16 MiB part)\n");
  std::printf("  (median [range] of %d rounds; the stalls are not in the times)\n", kRounds);
  std::printf("  graphical update, 64 changed blocks : %9.2f ms [%.2f - %.2f]\n", Graphical.Median, Graphical.Min,
              Graphical.Max);
  std::printf("  command-line -w of the same image   : %9.2f ms [%.2f - %.2f]\n", CommandLine.Median, CommandLine.Min,
              CommandLine.Max);
  std::printf("  ratio graphical / command line      : %9.2f x   (goal <= 1.2 x)\n", Graphical.Median / CommandLine.Median);
  std::printf("  stalls the graphical update waits   : %9.2f s in %zu\n", Waited, Stalls.size());
  for (const LongStall &Stall : Stalls) {
    std::string After = Stall.After;
    for (char &C : After) {
      if (C == '\n') C = ' ';
    }
    while (!After.empty() && After.back() == ' ') After.pop_back();
    std::printf("    %.2f s after \"%s\"\n", Stall.Seconds, After.c_str());
  }
  std::printf("  a user waits, graphical update      : %9.2f ms = the update's %.2f ms + %.0f ms of stalls\n",
              Graphical.Median + Waited * 1000, Graphical.Median, Waited * 1000);
  return 0;
}
