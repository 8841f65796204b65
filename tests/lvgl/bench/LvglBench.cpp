// Full-screen redraw cost of LVGL screens against copying one frame with memcpy, measured side
// by side in one run, and the bytes the library holds for each screen.
// Add a screen: write a builder and append it to kCases.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

#include "tests/lvgl/DemoScreen.h"
#include "tests/lvgl/LvglTestSupport.h"

namespace {

constexpr int32_t kWidth = 1024, kHeight = 768;
constexpr int kRounds = 30;
constexpr int32_t kBufferLines = kHeight;  // the port's two draw buffers are full-screen

struct BenchCase {
  const char *Name;
  void (*Build)();
};

void DemoWithMessageBox() {
  lvtest::BuildDemoScreen();
  lvtest::OpenDemoMessageBox();
}

const BenchCase kCases[] = {
    {"demo window", [] { lvtest::BuildDemoScreen(); }},
    {"demo + msgbox", DemoWithMessageBox},
};

double Median(std::vector<double> V) {
  std::sort(V.begin(), V.end());
  return V[V.size() / 2];
}

template <typename F>
double MedianMs(F Body) {
  std::vector<double> Samples;
  for (int I = 0; I < kRounds; I++) {
    auto T0 = std::chrono::steady_clock::now();
    Body();
    auto T1 = std::chrono::steady_clock::now();
    Samples.push_back(std::chrono::duration<double, std::milli>(T1 - T0).count());
  }
  return Median(Samples);
}

// One frame copied the way a port would blit it: 1024 x 768 x 4 bytes.
double MemcpyMs() {
  std::vector<uint32_t> Src(static_cast<size_t>(kWidth) * kHeight, 0x00336699u), Dst(Src.size());
  double Ms = MedianMs([&] {
    std::memcpy(Dst.data(), Src.data(), Src.size() * sizeof(uint32_t));
    asm volatile("" : : "r"(Dst.data()) : "memory");  // keep the copy
  });
  return Ms;
}

}  // namespace

int main() {
  std::printf("%-16s %12s %12s %9s %14s %14s %8s\n", "screen", "redraw ms", "memcpy ms", "ratio", "held bytes",
              "peak bytes", "objects");
  for (const BenchCase &C : kCases) {
    size_t Base = lvtest::HeapState().LiveBytes;
    lvtest::Ui U(kWidth, kHeight, kBufferLines);
    lvtest::HeapState().PeakBytes = lvtest::HeapState().LiveBytes;
    C.Build();
    U.Run(50);
    U.Refresh();
    // Redraw and memcpy interleave so both see the same machine state.
    std::vector<double> Redraw, Copy;
    for (int Round = 0; Round < 5; Round++) {
      Redraw.push_back(MedianMs([] {
        lv_obj_invalidate(lv_screen_active());
        lv_refr_now(nullptr);
      }));
      Copy.push_back(MemcpyMs());
    }
    double R = Median(Redraw), M = Median(Copy);
    size_t Objects = 0;
    std::vector<lv_obj_t *> Stack = {lv_screen_active(), lv_layer_top()};
    while (!Stack.empty()) {
      lv_obj_t *O = Stack.back();
      Stack.pop_back();
      Objects++;
      for (uint32_t I = 0; I < lv_obj_get_child_count(O); I++) Stack.push_back(lv_obj_get_child(O, I));
    }
    std::printf("%-16s %12.3f %12.3f %8.1fx %14zu %14zu %8zu\n", C.Name, R, M, R / M,
                lvtest::HeapState().LiveBytes - Base, lvtest::HeapState().PeakBytes - Base, Objects);
  }
  std::printf("(held: library heap after building and drawing, not counting the two %d-line draw buffers of "
              "%zu bytes each; partial rendering, %dx%d)\n",
              kBufferLines, static_cast<size_t>(kWidth) * kBufferLines * 4, kWidth, kHeight);
  return 0;
}
