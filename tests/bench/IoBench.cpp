// The IO tool's auto refresh on the simulated board at 1280 x 800: one tick of a full MMIO grid
// (256 reads and the redraw) and one page step, each against one full-frame memcpy measured in
// the same run, with the pixels flushed beside the grid's own area. A benchmark: it prints, it
// does not pass or fail.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

#include "frontend/Entry.h"
#include "gui/port/LvglPort.h"
#include "sim/SimMachine.h"
#include "tools/io/IoTool.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr uint32_t kWidth = 1280, kHeight = 800;
constexpr int kRounds = 41;
constexpr uint64_t kBase = 0x10000000;

double Median(std::vector<double> Samples) {
  std::sort(Samples.begin(), Samples.end());
  return Samples[Samples.size() / 2];
}

template <typename F>
double TimeOnce(F &&Work) {
  Clock::time_point Start = Clock::now();
  Work();
  return std::chrono::duration<double, std::micro>(Clock::now() - Start).count();
}

lv_obj_t *FindType(lv_obj_t *Root, const lv_obj_class_t *Class) {
  if (Root == nullptr) return nullptr;
  if (lv_obj_check_type(Root, Class)) return Root;
  for (uint32_t Index = 0; Index < lv_obj_get_child_count(Root); Index++) {
    if (lv_obj_t *Found = FindType(lv_obj_get_child(Root, int32_t(Index)), Class)) return Found;
  }
  return nullptr;
}

uint64_t FlushedPixels(const sim::Machine &Machine) {
  uint64_t Sum = 0;
  for (const auto &Blt : Machine.Blts) Sum += uint64_t(Blt.Width) * Blt.Height;
  return Sum;
}

struct Row {
  const char *Name;
  const std::vector<double> *Samples;
  uint64_t Pixels;
};

}  // namespace

int main() {
  sim::Machine Machine;
  LibrarySetup(nullptr, Machine.SystemTable());
  Machine.InstallGop(kWidth, kHeight);
  for (uint64_t Offset = 0; Offset < 0x1000; Offset++) Machine.Memory[kBase + Offset] = uint8_t(Offset);
  // Keep the access log from growing over the rounds.
  Machine.OnMmioRead = [&Machine](uint64_t Address, uint8_t) -> uint32_t {
    Machine.MmioLog.clear();
    auto It = Machine.Memory.find(Address);
    return It == Machine.Memory.end() ? 0xFF : It->second;
  };
  if (EFI_ERROR(LvglPortInit()) || EFI_ERROR(io_tool_open(nullptr))) {
    std::printf("the IO window could not be built\n");
    return 1;
  }
  lv_obj_send_event(mIoMenuButtons[IO_TOOL_MMIO], LV_EVENT_CLICKED, nullptr);
  lv_obj_t *Container = lv_obj_get_child(mIoViews[IO_TOOL_MMIO], 0);
  lv_obj_t *Field = FindType(Container, &lv_textarea_class);
  lv_textarea_set_text(Field, "10000000");
  lv_obj_t *Go = nullptr;
  for (uint32_t Index = 0; Index < lv_obj_get_child_count(Container); Index++) {
    lv_obj_t *Child = lv_obj_get_child(Container, int32_t(Index));
    if (lv_obj_check_type(Child, &lv_button_class)) Go = Child;
  }
  lv_obj_send_event(Go, LV_EVENT_CLICKED, nullptr);
  lv_obj_t *Matrix = FindType(Container, &lv_buttonmatrix_class);
  lv_obj_t *GridContainer = lv_obj_get_parent(lv_obj_get_parent(Matrix));
  lv_area_t GridArea;
  lv_obj_get_coords(GridContainer, &GridArea);
  uint64_t GridPixels = uint64_t(lv_area_get_width(&GridArea)) * lv_area_get_height(&GridArea);
  mCurrentIoTool = IO_TOOL_MMIO;
  mIoAutoRefresh = TRUE;
  lv_refr_now(nullptr);

  std::vector<uint32_t> Frame(size_t(kWidth) * kHeight, 0x123456), Copy(Frame.size());
  std::vector<double> Memcpy, AllChanged, RowChanged, NoneChanged, PageStep;
  uint64_t AllPixels = 0, RowPixels = 0, NonePixels = 0, PagePixels = 0;
  for (int Round = 0; Round < kRounds; Round++) {
    Frame[size_t(Round)] = uint32_t(Round);
    Memcpy.push_back(TimeOnce([&] { std::memcpy(Copy.data(), Frame.data(), Frame.size() * 4); }));
    if (Copy[size_t(Round)] != uint32_t(Round)) return 2;

    // Every byte of the page moves: all 256 texts change.
    for (uint64_t Offset = 0; Offset < 0x100; Offset++) Machine.Memory[kBase + Offset] += 1;
    Machine.Blts.clear();
    AllChanged.push_back(TimeOnce([] { io_refresh_timer_cb(nullptr); }));
    AllPixels = std::max(AllPixels, FlushedPixels(Machine));

    // A status register or counter or two: one row of 16 moves.
    for (uint64_t Offset = 0x40; Offset < 0x50; Offset++) Machine.Memory[kBase + Offset] += 1;
    Machine.Blts.clear();
    RowChanged.push_back(TimeOnce([] { io_refresh_timer_cb(nullptr); }));
    RowPixels = std::max(RowPixels, FlushedPixels(Machine));

    Machine.Blts.clear();
    NoneChanged.push_back(TimeOnce([] { io_refresh_timer_cb(nullptr); }));
    NonePixels = std::max(NonePixels, FlushedPixels(Machine));

    // Down and back up: each is one page step (labels and cells change).
    Machine.Blts.clear();
    lv_buttonmatrix_set_selected_button(Matrix, Round % 2 == 0 ? 1 : 0);
    PageStep.push_back(TimeOnce([&] { lv_obj_send_event(Matrix, LV_EVENT_VALUE_CHANGED, nullptr); }));
    PagePixels = std::max(PagePixels, FlushedPixels(Machine));
  }
  // The project's yardstick (lvgl_bench): back-to-back copies, the frame warm in the caches.
  std::vector<double> Warm;
  for (int Round = 0; Round < kRounds; Round++) {
    Warm.push_back(TimeOnce([&] { std::memcpy(Copy.data(), Frame.data(), Frame.size() * 4); }));
    asm volatile("" : : "r"(Copy.data()) : "memory");
  }
  double Base = Median(Warm), Cold = Median(Memcpy);
  Row Rows[] = {{"refresh tick, all 256 bytes changed", &AllChanged, AllPixels},
                {"refresh tick, 16 bytes (one row) changed", &RowChanged, RowPixels},
                {"refresh tick, no byte changed", &NoneChanged, NonePixels},
                {"page step (labels and cells)", &PageStep, PagePixels}};
  std::printf("IO tool, MMIO grid on the simulated board, %ux%u; medians [range] of %d rounds\n", kWidth, kHeight,
              kRounds);
  std::printf("one full-frame memcpy (%u bytes): %.1f us back to back, %.1f us between the rounds' work (x cold);\n"
              "grid area %llu pixels\n",
              kWidth * kHeight * 4, Base, Cold, (unsigned long long)GridPixels);
  std::printf("%-42s %10s %17s %10s %8s %14s %12s  %s\n", "", "us", "range us", "x memcpy", "x cold",
              "pixels flushed", "x grid area", "goal <= 2x memcpy, <= grid area");
  for (const Row &Each : Rows) {
    double Micros = Median(*Each.Samples);
    auto [Least, Most] = std::minmax_element(Each.Samples->begin(), Each.Samples->end());
    char Range[40];
    std::snprintf(Range, sizeof Range, "%.1f - %.1f", *Least, *Most);
    double Ratio = Micros / Base;
    double Area = double(Each.Pixels) / double(GridPixels);
    char Verdict[96];
    if (Ratio <= 2.0 && Area <= 1.0) {
      std::snprintf(Verdict, sizeof(Verdict), "meets");
    } else if (Ratio > 2.0 && Area <= 1.0) {
      std::snprintf(Verdict, sizeof(Verdict), "misses: %.2fx the time allowed", Ratio / 2.0);
    } else if (Ratio <= 2.0) {
      std::snprintf(Verdict, sizeof(Verdict), "misses: flushes %.2fx the grid", Area);
    } else {
      std::snprintf(Verdict, sizeof(Verdict), "misses: %.2fx the time, %.2fx the grid", Ratio / 2.0, Area);
    }
    std::printf("%-42s %10.1f %17s %10.2f %8.2f %14llu %12.2f  %s\n", Each.Name, Micros, Range, Ratio, Micros / Cold,
                (unsigned long long)Each.Pixels, Area, Verdict);
  }
  lv_obj_delete(mIoWindow);
  LvglPortDeinit();
  return 0;
}
