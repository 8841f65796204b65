// The HDD diagnostic's write test on the simulated firmware (1280 x 800 GOP): the cost of one
// tick (read, pattern write, restore and the label update) beside one full-frame memcpy, the
// same tick with the redraw it causes, and the pool memory the tool holds while a test runs.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <tuple>
#include <vector>

#include "frontend/Entry.h"
#include "gui/port/LvglPort.h"
#include "sim/SimDisks.h"
#include "tools/hdd/HddDiagnostic.h"

namespace {

using Clock = std::chrono::steady_clock;

double Us(Clock::duration D) { return std::chrono::duration<double, std::micro>(D).count(); }

// Median, lowest and highest.
std::tuple<double, double, double> SpreadOf(std::vector<double> V) {
  std::sort(V.begin(), V.end());
  return {V[V.size() / 2], V.front(), V.back()};
}

void Collect(lv_obj_t *Root, const lv_obj_class_t *Class, std::vector<lv_obj_t *> &Out) {
  if (lv_obj_check_type(Root, Class)) Out.push_back(Root);
  for (uint32_t Index = 0; Index < lv_obj_get_child_count(Root); Index++) {
    Collect(lv_obj_get_child(Root, static_cast<int32_t>(Index)), Class, Out);
  }
}

lv_obj_t *ButtonLabelled(const char *Text) {
  std::vector<lv_obj_t *> Buttons;
  Collect(mHddWindow, &lv_button_class, Buttons);
  for (lv_obj_t *Button : Buttons) {
    lv_obj_t *Label = lv_obj_get_child(Button, 0);
    if (Label != nullptr && lv_obj_check_type(Label, &lv_label_class) && std::strcmp(lv_label_get_text(Label), Text) == 0) {
      return Button;
    }
  }
  return nullptr;
}

}  // namespace

int main() {
  constexpr uint32_t kWidth = 1280, kHeight = 800;
  constexpr int kTicks = 2000, kRounds = 5;
  sim::Machine Machine;
  sim::Disks Disks(Machine);
  sim::SimDisk &Disk = Disks.AddAhci("BENCH DISK", "B1", 199999);
  LibrarySetup(nullptr, Machine.SystemTable());
  Machine.InstallGop(kWidth, kHeight);
  LvglPortInit();
  size_t Before = Machine.LiveBytes();
  OpenHddDiagnostic(nullptr);
  std::vector<lv_obj_t *> Lists;
  Collect(mHddWindow, &lv_list_class, Lists);
  lv_obj_send_event(lv_obj_get_child(Lists.front(), 2), LV_EVENT_CLICKED, nullptr);
  std::vector<lv_obj_t *> Dropdowns;
  Collect(mHddWindow, &lv_dropdown_class, Dropdowns);
  lv_dropdown_set_selected(Dropdowns[1], 1);
  lv_obj_send_event(Dropdowns[1], LV_EVENT_VALUE_CHANGED, nullptr);
  std::vector<lv_obj_t *> Sliders;
  Collect(mHddWindow, &lv_slider_class, Sliders);
  lv_slider_set_left_value(Sliders.front(), 0, LV_ANIM_OFF);
  lv_slider_set_value(Sliders.front(), 100, LV_ANIM_OFF);
  lv_obj_send_event(ButtonLabelled("Diagnostic"), LV_EVENT_CLICKED, nullptr);
  lv_refr_now(nullptr);
  size_t Held = Machine.LiveBytes() - Before;
  size_t Peak = 0;
  Disk.OnIo = [&] {
    size_t Now = Machine.LiveBytes() - Before;
    if (Now > Peak) Peak = Now;
  };

  // Each round: the tick alone (what the timer callback does), the tick and the redraw of what
  // it changed (as the run loop would do it), and the frame copies beside them.
  std::vector<uint32_t> From(size_t(kWidth) * kHeight, 0x123456), To(size_t(kWidth) * kHeight);
  constexpr int kCopies = 40;
  std::vector<double> Ticks, Drawn, Copies;
  for (int Round = 0; Round < kRounds; Round++) {
    Clock::time_point Start = Clock::now();
    for (int Tick = 0; Tick < kTicks / kRounds; Tick++) HddWriteTick(mHddWriteTimer);
    Ticks.push_back(Us(Clock::now() - Start) / (kTicks / kRounds));
    Start = Clock::now();
    for (int Tick = 0; Tick < kTicks / kRounds; Tick++) {
      HddWriteTick(mHddWriteTimer);
      lv_refr_now(nullptr);
    }
    Drawn.push_back(Us(Clock::now() - Start) / (kTicks / kRounds));
    Start = Clock::now();
    for (int Copy = 0; Copy < kCopies; Copy++) {
      From[Copy] = uint32_t(Copy);
      std::memcpy(To.data(), From.data(), From.size() * 4);
    }
    Copies.push_back(Us(Clock::now() - Start) / kCopies);
    volatile uint32_t Sink = To[kCopies / 2];
    (void)Sink;
  }
  auto [TickUs, TickLow, TickHigh] = SpreadOf(Ticks);
  auto [DrawnUs, DrawnLow, DrawnHigh] = SpreadOf(Drawn);
  auto [CopyUs, CopyLow, CopyHigh] = SpreadOf(Copies);

  bool Intact = true;
  for (uint64_t Block = 0; Block < uint64_t(2 * kTicks); Block++) {
    Intact = Intact && Disk.Block(Block) == sim::SimDisk::Initial(Block, 512);
  }
  std::printf("HDD write test, one tick of a 512-byte block on the simulated board, 1280x800; median [range] of %d "
              "rounds\n",
              kRounds);
  std::printf("  full-frame memcpy (4000 KiB)          : %9.3f us = 1.000 frame copies  [%.3f - %.3f us]\n", CopyUs,
              CopyLow, CopyHigh);
  std::printf("  tick: read + write + restore + label  : %9.3f us = %.3f frame copies = %.6f of the 1 s period  "
              "[%.3f - %.3f us]\n",
              TickUs, TickUs / CopyUs, TickUs / 1e6, TickLow, TickHigh);
  std::printf("  tick and the redraw it causes         : %9.3f us = %.3f frame copies  [%.3f - %.3f us]\n", DrawnUs,
              DrawnUs / CopyUs, DrawnLow, DrawnHigh);
  std::printf("  pool held by the open tool and its test: %7zu bytes; during a tick: %zu bytes (%.2f x held)\n", Held,
              Peak, Held ? double(Peak) / double(Held) : 0.0);
  std::printf("  blocks written %zu times, every one restored: %s\n", Disk.WriteLog.size(), Intact ? "yes" : "NO");
  LvglPortDeinit();
  return 0;
}
