// The cost of a redraw at OVMF's 1280 x 800, scene by scene, as a ratio to copying one frame
// with memcpy, measured side by side in one run; with the flushes and pixels one refresh sends
// to the display and the bytes the library holds. Beside each ratio, recorded and not measured
// here: the ratio of the same scene under LVGL 9.3's own software renderer, as recorded with the
// scenes when they were set (commit c6323cb, on another machine), and the figure we aim for.
// Add a scene: write a builder (and a step, if a refresh redraws less than the screen) and
// append it to kScenes.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

#include "tests/lvgl/LvglTestSupport.h"

namespace {

constexpr int32_t kWidth = 1280, kHeight = 800;
constexpr int kRounds = 30;
constexpr int32_t kBufferLines = kHeight;  // the port's two draw buffers are full-screen

// ---- The graphical shell's "Toolset" main window, built as gui/MainWindow.cpp builds it.
lv_style_t mTabPageStyle, mToolButtonStyle;
lv_obj_t *mFirstToolLabel = nullptr;
uint32_t mLabelRound = 0;

void BuildMainWindow() {
  static const struct {
    const char *Name;
    int Category;
  } Tools[] = {{"Bios Update", 0}, {"Smbios Tool", 0}, {"IO Tool", 1}, {"CPU Tool", 1}, {"HDD Diagnostic", 2}};
  lv_style_reset(&mTabPageStyle);
  lv_style_init(&mTabPageStyle);
  lv_style_set_radius(&mTabPageStyle, 0);
  lv_style_set_border_width(&mTabPageStyle, 0);
  lv_style_set_pad_left(&mTabPageStyle, 1);
  lv_style_set_pad_right(&mTabPageStyle, 1);
  lv_style_set_pad_top(&mTabPageStyle, 1);
  lv_style_set_pad_bottom(&mTabPageStyle, 1);
  lv_style_reset(&mToolButtonStyle);
  lv_style_init(&mToolButtonStyle);
  lv_style_set_radius(&mToolButtonStyle, 10);
  lv_style_set_bg_opa(&mToolButtonStyle, LV_OPA_COVER);
  lv_style_set_border_opa(&mToolButtonStyle, LV_OPA_20);
  lv_style_set_bg_color(&mToolButtonStyle, lv_palette_main(LV_PALETTE_BLUE));
  lv_style_set_border_width(&mToolButtonStyle, 1);

  lv_obj_t *Screen = lv_screen_active();
  lv_obj_set_style_bg_color(Screen, lv_color_hex(0x000000), 0);
  lv_obj_t *Window = lv_win_create(Screen);
  lv_obj_set_size(Window, lv_pct(90), lv_pct(90));
  lv_obj_set_height(lv_win_get_header(Window), 40);
  lv_obj_set_style_radius(Window, 8, 0);
  lv_obj_set_style_shadow_width(Window, 24, 0);
  lv_obj_set_style_shadow_offset_x(Window, 2, 0);
  lv_obj_set_style_shadow_offset_y(Window, 3, 0);
  lv_obj_set_style_shadow_color(Window, lv_color_hex3(0x888), 0);
  lv_obj_set_style_border_color(Window, lv_color_black(), 0);
  lv_obj_set_style_border_width(Window, 1, 0);
  lv_win_add_title(Window, "Toolset");
  lv_win_add_button(Window, LV_SYMBOL_CLOSE, 40);
  lv_obj_center(Window);
  lv_obj_t *Content = lv_win_get_content(Window);
  lv_obj_set_style_bg_color(Content, lv_color_hex(0xffffff), 0);
  lv_obj_set_style_pad_all(Content, 0, 0);
  lv_obj_t *Tabview = lv_tabview_create(Content);
  lv_obj_set_size(Tabview, lv_pct(100), lv_pct(100));
  lv_tabview_set_tab_bar_position(Tabview, LV_DIR_LEFT);
  lv_tabview_set_tab_bar_size(Tabview, 100);
  lv_obj_set_style_pad_all(Tabview, 0, 0);
  static const char *const TabNames[] = {"Factory", "Debug", "Diagnostic"};
  lv_obj_t *Pages[3];
  for (int Index = 0; Index < 3; ++Index) {
    lv_obj_t *Tab = lv_tabview_add_tab(Tabview, TabNames[Index]);
    lv_obj_set_size(Tab, lv_pct(100), lv_pct(100));
    lv_obj_set_style_pad_all(Tab, 1, 0);
    Pages[Index] = lv_obj_create(Tab);
  }
  lv_obj_t *TabBar = lv_tabview_get_tab_bar(Tabview);
  lv_obj_set_style_bg_color(TabBar, lv_palette_darken(LV_PALETTE_GREY, 3), 0);
  lv_obj_set_style_text_color(TabBar, lv_palette_lighten(LV_PALETTE_GREY, 5), 0);
  lv_obj_set_style_border_side(TabBar, LV_BORDER_SIDE_RIGHT, LV_PART_ITEMS | LV_STATE_CHECKED);
  for (lv_obj_t *Page : Pages) {
    lv_obj_set_size(Page, lv_pct(100), lv_pct(100));
    lv_obj_align(Page, LV_ALIGN_CENTER, 0, 0);
    lv_obj_set_flex_flow(Page, LV_FLEX_FLOW_COLUMN);
    lv_obj_set_style_border_width(Page, 0, 0);
    lv_obj_add_style(Page, &mTabPageStyle, 0);
  }
  mFirstToolLabel = nullptr;
  for (const auto &Tool : Tools) {
    lv_obj_t *Button = lv_button_create(Pages[Tool.Category]);
    lv_obj_add_style(Button, &mToolButtonStyle, 0);
    lv_obj_set_size(Button, lv_pct(100), LV_SIZE_CONTENT);
    lv_obj_align(Button, LV_ALIGN_LEFT_MID, 0, 0);
    lv_obj_remove_flag(Button, LV_OBJ_FLAG_PRESS_LOCK);
    lv_obj_t *Label = lv_label_create(Button);
    lv_label_set_text(Label, Tool.Name);
    lv_obj_center(Label);
    if (mFirstToolLabel == nullptr) mFirstToolLabel = Label;
  }
}

// What a tool button that is not built yet opens: the modal message box.
void BuildMainWindowWithMessageBox() {
  BuildMainWindow();
  lv_obj_t *Box = lv_msgbox_create(nullptr);
  lv_msgbox_add_title(Box, "Not available");
  lv_msgbox_add_text(Box, "Bios Update is not available in this build.");
  lv_msgbox_add_close_button(Box);
}

// The same length each time, so the label keeps its size and only its text is redrawn.
void ChangeToolLabel() { lv_label_set_text(mFirstToolLabel, (++mLabelRound & 1) ? "Bios Updat_" : "Bios Update"); }

// ---- A register grid of the tool windows: 16 x 16 one-line text areas of two hex digits.
constexpr int32_t kCells = 16;
std::vector<lv_obj_t *> mGridCells;
uint32_t mGridRound = 0;

void BuildGrid() {
  mGridCells.clear();
  mGridRound = 0;
  lv_obj_t *Grid = lv_obj_create(lv_screen_active());
  lv_obj_set_size(Grid, 660, 560);
  lv_obj_center(Grid);
  lv_obj_set_scrollbar_mode(Grid, LV_SCROLLBAR_MODE_OFF);
  for (int32_t R = 0; R < kCells; R++) {
    for (int32_t C = 0; C < kCells; C++) {
      lv_obj_t *Cell = lv_textarea_create(Grid);
      lv_textarea_set_one_line(Cell, true);
      lv_textarea_set_max_length(Cell, 2);
      lv_obj_set_style_pad_all(Cell, 4, 0);
      lv_obj_set_size(Cell, 36, 30);
      lv_obj_set_pos(Cell, C * 36, R * 30);
      lv_textarea_set_text(Cell, "00");
      mGridCells.push_back(Cell);
    }
  }
}

void SetCell(size_t Index) {
  static const char kHex[] = "0123456789ABCDEF";
  uint32_t V = (static_cast<uint32_t>(Index) * 7 + mGridRound) & 0xFF;
  char Text[3] = {kHex[V >> 4], kHex[V & 0xF], 0};
  lv_textarea_set_text(mGridCells[Index], Text);
}

// The once-a-second refresh of a register dump: every cell gets a new value.
void ChangeAllCells() {
  mGridRound++;
  for (size_t I = 0; I < mGridCells.size(); I++) SetCell(I);
}

// One register row written: its 16 cells change, a different row each time.
void ChangeOneRow() {
  mGridRound++;
  size_t Row = mGridRound % kCells;
  for (size_t C = 0; C < kCells; C++) SetCell(Row * kCells + C);
}

struct Scene {
  const char *Name;
  void (*Build)();
  void (*Step)();      // what one measured refresh changes; null: the whole screen is invalidated
  double Lvgl93Ratio;  // recorded: LVGL 9.3's software renderer on the same scene, another machine
  double GoalRatio;    // recorded: the ratio asked for
};

const Scene kScenes[] = {
    {"(a) main window", BuildMainWindow, nullptr, 9, 8},
    {"(b) + msgbox", BuildMainWindowWithMessageBox, nullptr, 29, 25},
    {"(c) 1 label", BuildMainWindow, ChangeToolLabel, 0.37, 0.35},
    {"(d) grid 256", BuildGrid, ChangeAllCells, 39, 15},
    {"(e) grid row", BuildGrid, ChangeOneRow, 6, 5},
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

// One frame copied the way a port would blit it: 1280 x 800 x 4 bytes.
double MemcpyMs() {
  static std::vector<uint32_t> Src(static_cast<size_t>(kWidth) * kHeight, 0x00336699u), Dst(Src.size());
  return MedianMs([&] {
    std::memcpy(Dst.data(), Src.data(), Src.size() * sizeof(uint32_t));
    asm volatile("" : : "r"(Dst.data()) : "memory");  // keep the copy
  });
}

size_t CountObjects() {
  size_t Objects = 0;
  std::vector<lv_obj_t *> Stack = {lv_screen_active(), lv_layer_top()};
  while (!Stack.empty()) {
    lv_obj_t *O = Stack.back();
    Stack.pop_back();
    Objects++;
    for (uint32_t I = 0; I < lv_obj_get_child_count(O); I++) Stack.push_back(lv_obj_get_child(O, I));
  }
  return Objects;
}

// One measured refresh (a function of its own, for a profiler to single out).
__attribute__((noinline)) void RefreshOnce(const Scene &S) {
  if (S.Step) S.Step();
  else lv_obj_invalidate(lv_screen_active());
  lv_refr_now(nullptr);
}

// Builds the scene on a fresh library and display, and prints its row.
void RunScene(const Scene &S) {
  size_t Base = lvtest::HeapState().LiveBytes;
  lvtest::Ui U(kWidth, kHeight, kBufferLines);
  lvtest::HeapState().PeakBytes = lvtest::HeapState().LiveBytes;
  S.Build();
  U.Run(50);
  U.Refresh();
  auto Step = [&S] { RefreshOnce(S); };
  // What one refresh sends to the display.
  U.Flushed.clear();
  Step();
  size_t Flushes = U.Flushed.size(), Pixels = 0;
  for (const lv_area_t &A : U.Flushed) Pixels += static_cast<size_t>(lv_area_get_size(&A));
  // Redraw and memcpy interleave so both see the same machine state.
  std::vector<double> Redraw, Copy;
  for (int Round = 0; Round < 5; Round++) {
    Redraw.push_back(MedianMs(Step));
    Copy.push_back(MemcpyMs());
    U.Flushed.clear();
  }
  double R = Median(Redraw), M = Median(Copy);
  auto [Least, Most] = std::minmax_element(Redraw.begin(), Redraw.end());
  std::printf("%-16s %9.3f %9.3f %7.2fx %7.2fx %7.2fx %8zu %8zu %10zu %10zu %8zu  %.3f - %.3f\n", S.Name, R, M, R / M,
              S.Lvgl93Ratio, S.GoalRatio, Flushes, Pixels, lvtest::HeapState().LiveBytes - Base,
              lvtest::HeapState().PeakBytes - Base, CountObjects(), *Least, *Most);
}

}  // namespace

// lvgl_bench [LETTERS]: only the scenes named, e.g. "lvgl_bench bd" for a profile of (b) and (d).
int main(int argc, char **argv) {
  const char *Only = argc > 1 ? argv[1] : nullptr;
  std::printf("%-16s %9s %9s %8s %8s %8s %8s %8s %10s %10s %8s  %s\n", "scene", "redraw ms", "memcpy ms", "ratio",
              "9.3 rec.", "goal rec", "flushes", "pixels", "held bytes", "peak bytes", "objects", "redraw range ms");
  for (const Scene &S : kScenes) {
    if (Only != nullptr && std::strchr(Only, S.Name[1]) == nullptr) continue;
    RunScene(S);
    // The styles outlive the objects that use them: the library is gone by now.
    lv_style_reset(&mTabPageStyle);
    lv_style_reset(&mToolButtonStyle);
  }
  std::printf("(ratio: one refresh against one %dx%dx4 memcpy, the median of 5 medians of %d, with their range;\n"
              " recorded, not measured in this run: \"9.3 rec.\", the ratios of LVGL 9.3's software renderer on the "
              "same scenes,\n on another machine, recorded with the scenes in commit c6323cb, and \"goal rec\", the "
              "ratios asked for;\n pixels: flushed by one refresh, of %d on the screen)\n",
              kWidth, kHeight, kRounds, kWidth * kHeight);
  std::printf("(a) the \"Toolset\" main window redrawn whole; (b) with the modal message box; (c) one tool button's "
              "text changed;\n(d) a 660x560 grid of 16x16 one-line text areas (36x30, padding 4) with all 256 texts "
              "changed (the grid is %d pixels); (e) one row of 16 changed\n",
              660 * 560);
  std::printf("(held: library heap after building and drawing, not counting the two %d-line draw buffers of %zu bytes "
              "each; partial rendering)\n",
              kBufferLines, static_cast<size_t>(kWidth) * kBufferLines * 4);
  return 0;
}
