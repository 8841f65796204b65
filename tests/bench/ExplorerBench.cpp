// The "Select File" explorer of the Update Tool on the simulated board, entering and leaving
// folders of 500, 2,000 and 10,000 files. Entering is the listing, its layout and the first
// frame that shows it; leaving is going back to the volume's root, which deletes the listing,
// lays out and draws the root. The simulated Stall returns at once, so the times are the
// program's own work. Prints medians, ranges and ratios; it passes or fails nothing.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "frontend/Entry.h"
#include "sim/SimMachine.h"
#include "tests/host/GuiSupport.h"
#include "tools/update/FileExplorer.h"

namespace {

using Clock = std::chrono::steady_clock;
int kRuns = 7;  // explorer_bench N: N runs, for a profile
constexpr int kCounts[] = {500, 2000, 10000};
constexpr size_t kSizes = sizeof(kCounts) / sizeof(kCounts[0]);

double Ms(Clock::duration D) { return std::chrono::duration<double, std::milli>(D).count(); }

struct Folder {
  std::string Path;
  Folder() {
    char Template[] = "/tmp/varnolt-explorer-XXXXXX";
    Path = mkdtemp(Template);
  }
  ~Folder() { std::filesystem::remove_all(Path); }
  void Write(const std::string &Name) const { std::ofstream(Path + "/" + Name, std::ios::binary).put(0); }
};

std::string FolderName(int Count) { return "files" + std::to_string(Count); }

lv_obj_t *FindExplorer(lv_obj_t *Root) {
  if (Root == nullptr) return nullptr;
  if (lv_obj_check_type(Root, &uefi_file_explorer_class)) return Root;
  for (uint32_t Index = 0; Index < lv_obj_get_child_count(Root); Index++) {
    if (lv_obj_t *Found = FindExplorer(lv_obj_get_child(Root, static_cast<int32_t>(Index)))) return Found;
  }
  return nullptr;
}

// Clicks on labels, played between turns of the run loop.
class Script {
 public:
  explicit Script(sim::Machine &Machine) : mMachine(Machine) {
    Machine.OnStall = [this] { Tick(); };
  }
  void After(int Turns, std::function<void()> Action) { mSteps.push_back({Turns, std::move(Action)}); }
  void Click(const char *Text) {
    After(6, [this, Text] {
      lv_obj_t *Label = gui_support::FindLabel(lv_screen_active(), Text);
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
    After(4, [this] { Point(false); });
  }
  void Esc() {
    After(6, [this] { mMachine.Keys.push_back({SCAN_ESC, 0}); });
  }

 private:
  void Point(bool Down) {
    mMachine.AbsoluteStates.push_back(
        {uint64_t(mX) * gui_support::kScale, uint64_t(mY) * gui_support::kScale, 0, Down ? 1u : 0u});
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

struct Figures {
  std::vector<double> Enter[kSizes], Leave[kSizes];        // wall clock
  std::vector<double> EnterCpu[kSizes], LeaveCpu[kSizes];  // this thread's processor time
  double BytesPerEntry[kSizes] = {};
};

// The explorer's entry list, as many buttons as the folder has entries once it is shown.
uint32_t Shown(lv_obj_t *Explorer) {
  auto *Self = reinterpret_cast<uefi_file_explorer_t *>(Explorer);
  return Self->entry_list != nullptr ? lv_obj_get_child_count(Self->entry_list) : 0;
}

double CpuMs() {
  timespec T;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &T);
  return T.tv_sec * 1e3 + T.tv_nsec / 1e6;
}

// Shows Path and draws the frame that shows it: what the user waits for. The processor time
// beside it is what a busy host's other work does not stretch.
double Show(lv_obj_t *Explorer, const char *Path, std::vector<double> &Cpu) {
  double CpuBegan = CpuMs();
  Clock::time_point Began = Clock::now();
  OpenUefiFilePath(Explorer, Path);
  lv_refr_now(nullptr);
  double Spent = Ms(Clock::now() - Began);
  Cpu.push_back(CpuMs() - CpuBegan);
  return Spent;
}

Figures Measure(const Folder &Disk) {
  sim::Machine Machine;
  Machine.InstallFlashBoard(1u << 20);
  Machine.InstallShell();
  Machine.InstallGop(gui_support::kFrameDisplay.Width, gui_support::kFrameDisplay.Height);
  Machine.InstallAbsolutePointer(0, gui_support::kFrameDisplay.Width * gui_support::kScale, 0,
                                 gui_support::kFrameDisplay.Height * gui_support::kScale);
  Machine.AddVolume(Disk.Path, "DISK");
  Script Play(Machine);
  Figures Out;
  Play.Click("Bios Update");
  Play.Click(LV_SYMBOL_FILE " File");
  Play.After(6, [&] {
    lv_obj_t *Explorer = FindExplorer(lv_screen_active());
    if (Explorer == nullptr) {
      std::fprintf(stderr, "no file explorer on the screen\n");
      std::exit(1);
    }
    std::vector<double> Warm;
    Show(Explorer, "\\", Warm);
    uint32_t AtRoot = Shown(Explorer);
    for (int Run = 0; Run < kRuns; ++Run) {
      for (size_t Size = 0; Size < kSizes; ++Size) {
        std::string Path = "\\" + FolderName(kCounts[Size]);
        size_t Before = Machine.LiveBytes();
        Out.Enter[Size].push_back(Show(Explorer, Path.c_str(), Out.EnterCpu[Size]));
        // Its files, and the folder's own "." and ".." entries.
        uint32_t Entries = Shown(Explorer);
        if (Entries < static_cast<uint32_t>(kCounts[Size])) {
          std::fprintf(stderr, "%s shows %u entries\n", Path.c_str(), Entries);
          std::exit(1);
        }
        Out.BytesPerEntry[Size] = double(Machine.LiveBytes() - Before) / Entries;
        Out.Leave[Size].push_back(Show(Explorer, "\\", Out.LeaveCpu[Size]));
        if (Shown(Explorer) != AtRoot) std::exit(1);
      }
    }
  });
  Play.Esc();
  Machine.Run(ApplicationEntry, {"Varnolt.efi"});
  return Out;
}

struct Spread {
  double Median, Low, High;
};
Spread Of(std::vector<double> Values) {
  std::sort(Values.begin(), Values.end());
  return {Values[Values.size() / 2], Values.front(), Values.back()};
}

}  // namespace

int main(int argc, char **argv) {
  if (argc > 1) kRuns = std::max(1, std::atoi(argv[1]));
  Folder Disk;
  for (int Count : kCounts) {
    std::filesystem::create_directories(Disk.Path + "/" + FolderName(Count));
    for (int Index = 0; Index < Count; ++Index) {
      char File[32];
      std::snprintf(File, sizeof(File), "/f%05d.bin", Index);
      Disk.Write(FolderName(Count) + File);
    }
  }
  Figures Got = Measure(Disk);
  if (Got.Enter[0].size() != static_cast<size_t>(kRuns)) {
    std::fprintf(stderr, "the explorer was not measured\n");
    return 1;
  }

  std::printf("File explorer on the simulated board (%ux%u), median and range of %d runs\n", gui_support::kFrameDisplay.Width,
              gui_support::kFrameDisplay.Height, kRuns);
  Spread Enter[kSizes], Leave[kSizes], EnterCpu[kSizes], LeaveCpu[kSizes];
  for (size_t Size = 0; Size < kSizes; ++Size) {
    Enter[Size] = Of(Got.Enter[Size]);
    Leave[Size] = Of(Got.Leave[Size]);
    EnterCpu[Size] = Of(Got.EnterCpu[Size]);
    LeaveCpu[Size] = Of(Got.LeaveCpu[Size]);
    std::printf("  enter a %6d-file folder (list, layout, frame) : %8.2f ms (%.2f - %.2f), processor %.2f ms\n",
                kCounts[Size], Enter[Size].Median, Enter[Size].Low, Enter[Size].High, EnterCpu[Size].Median);
    std::printf("  leave a %6d-file folder (delete, layout, frame): %8.2f ms (%.2f - %.2f), processor %.2f ms\n",
                kCounts[Size], Leave[Size].Median, Leave[Size].Low, Leave[Size].High, LeaveCpu[Size].Median);
    std::printf("  memory held per entry, %6d files              : %8.0f bytes\n", kCounts[Size],
                Got.BytesPerEntry[Size]);
  }
  for (size_t Size = 1; Size < kSizes; ++Size) {
    double Linear = double(kCounts[Size]) / kCounts[Size - 1];
    for (auto [What, Wall, Cpu] : {std::tuple<const char *, Spread *, Spread *>{"enter", Enter, EnterCpu},
                                   {"leave", Leave, LeaveCpu}}) {
      std::printf("  ratio %s %d / %d files: %5.2f x, processor %5.2f x   (linear is %.0f x)\n", What, kCounts[Size],
                  kCounts[Size - 1], Wall[Size].Median / Wall[Size - 1].Median, Cpu[Size].Median / Cpu[Size - 1].Median,
                  Linear);
    }
  }
  return 0;
}
