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
  void (*Step)();  // what one measured refresh changes; null: the whole screen is invalidated
};

void DemoWithMessageBox() {
  lvtest::BuildDemoScreen();
  lvtest::OpenDemoMessageBox();
}

// ---- The IO tools' register grid: a page-button matrix, 16 row labels and 256 two-digit text areas.
std::vector<lv_obj_t *> mGridCells;
uint32_t mGridRound = 0;

void BuildIoGrid() {
  mGridCells.clear();
  mGridRound = 0;
  lv_obj_t *Grid = lv_obj_create(lv_screen_active());
  lv_obj_set_size(Grid, 545, 520);
  lv_obj_align(Grid, LV_ALIGN_TOP_LEFT, 10, 10);
  lv_obj_set_scrollbar_mode(Grid, LV_SCROLLBAR_MODE_OFF);
  lv_obj_set_style_pad_all(Grid, 0, 0);
  lv_obj_set_style_radius(Grid, 0, 0);
  lv_obj_t *Header = lv_obj_create(Grid);
  lv_obj_set_size(Header, 540, 30);
  lv_obj_set_scrollbar_mode(Header, LV_SCROLLBAR_MODE_OFF);
  lv_obj_set_style_pad_all(Header, 0, 0);
  lv_obj_set_style_border_width(Header, 1, 0);
  lv_obj_set_style_radius(Header, 0, 0);
  static const char *const Map[] = {LV_SYMBOL_UP, LV_SYMBOL_DOWN, "00", "01", "02", "03", "04", "05", "06", "07",
                                    "08", "09", "0A", "0B", "0C", "0D", "0E", "0F", ""};
  lv_obj_t *Pages = lv_buttonmatrix_create(Header);
  lv_obj_set_size(Pages, lv_pct(100), lv_pct(100));
  lv_obj_center(Pages);
  lv_buttonmatrix_set_map(Pages, Map);
  lv_obj_set_style_pad_all(Pages, 0, 0);
  lv_obj_set_style_pad_gap(Pages, 0, 0);
  lv_obj_set_style_radius(Pages, 0, LV_PART_ITEMS);
  lv_obj_t *Body = lv_obj_create(Grid);
  lv_obj_set_size(Body, 540, 482);
  lv_obj_set_pos(Body, 0, 32);
  lv_obj_set_style_pad_all(Body, 0, 0);
  lv_obj_set_style_radius(Body, 0, 0);
  static lv_style_t CellStyle, RowStyle;
  lv_style_reset(&CellStyle);
  lv_style_init(&CellStyle);
  lv_style_set_border_width(&CellStyle, 1);
  lv_style_set_pad_all(&CellStyle, 0);
  lv_style_set_radius(&CellStyle, 0);
  lv_style_set_text_align(&CellStyle, LV_TEXT_ALIGN_CENTER);
  lv_style_reset(&RowStyle);
  lv_style_init(&RowStyle);
  lv_style_set_border_width(&RowStyle, 1);
  lv_style_set_pad_all(&RowStyle, 0);
  lv_style_set_text_opa(&RowStyle, LV_OPA_30);
  lv_style_set_text_color(&RowStyle, lv_color_black());
  lv_style_set_text_align(&RowStyle, LV_TEXT_ALIGN_CENTER);
  char Buf[10];
  for (int32_t R = 0; R < 16; R++) {
    lv_obj_t *Row = lv_label_create(Body);
    lv_label_set_text_fmt(Row, "%02X", static_cast<unsigned>(R * 16));
    lv_obj_set_pos(Row, 0, R * 30);
    lv_obj_set_size(Row, 60, 30);
    lv_obj_add_style(Row, &RowStyle, 0);
    for (int32_t C = 0; C < 16; C++) {
      lv_obj_t *Cell = lv_textarea_create(Body);
      lv_textarea_set_accepted_chars(Cell, "0123456789ABCDEF");
      lv_textarea_set_max_length(Cell, 2);
      lv_textarea_set_one_line(Cell, true);
      lv_obj_set_style_text_color(lv_textarea_get_label(Cell), lv_color_hex(0xF0F0F0), 0);
      lv_snprintf(Buf, sizeof(Buf), "%02X", 0xFFu);
      lv_textarea_set_text(Cell, Buf);
      lv_obj_set_pos(Cell, 60 + 30 * C, R * 30);
      lv_obj_set_size(Cell, 30, 30);
      lv_obj_add_style(Cell, &CellStyle, 0);
      mGridCells.push_back(Cell);
    }
  }
}

// The once-a-second refresh: every cell gets a new value.
void RefreshIoGrid() {
  mGridRound++;
  char Buf[10];
  for (size_t I = 0; I < mGridCells.size(); I++) {
    uint32_t V = (static_cast<uint32_t>(I) + mGridRound) & 0xFF;
    lv_obj_set_style_text_color(lv_textarea_get_label(mGridCells[I]), lv_color_hex(V == 0xFF ? 0xF0F0F0 : 0), 0);
    lv_snprintf(Buf, sizeof(Buf), "%02X", V);
    lv_textarea_set_text(mGridCells[I], Buf);
  }
}

// One button's text changes on the demo screen: only its area is redrawn and flushed.
lv_obj_t *mDemoLabel = nullptr;
uint32_t mDemoRound = 0;
void BuildDemoForLabel() {
  lvtest::BuildDemoScreen();
  mDemoLabel = lvtest::FindLabel(lv_screen_active(), "Factory tool 1");
}
void ChangeDemoLabel() { lv_label_set_text_fmt(mDemoLabel, "Factory tool %u", static_cast<unsigned>(++mDemoRound)); }

const BenchCase kCases[] = {
    {"demo window", [] { lvtest::BuildDemoScreen(); }, nullptr},
    {"demo + msgbox", DemoWithMessageBox, nullptr},
    {"io grid 16x16", BuildIoGrid, RefreshIoGrid},
    {"demo: 1 label", BuildDemoForLabel, ChangeDemoLabel},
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
      Redraw.push_back(MedianMs([&C] {
        if (C.Step) C.Step();
        else lv_obj_invalidate(lv_screen_active());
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
  std::printf("(io grid: all 256 cell texts set to new values, then one refresh)\n");
  std::printf("(demo: 1 label: one button's text changed, then one refresh of what that invalidated)\n");
  std::printf("(held: library heap after building and drawing, not counting the two %d-line draw buffers of "
              "%zu bytes each; partial rendering, %dx%d)\n",
              kBufferLines, static_cast<size_t>(kWidth) * kBufferLines * 4, kWidth, kHeight);
  return 0;
}
