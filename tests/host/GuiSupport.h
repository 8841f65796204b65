// What the graphical shell's host tests share: the simulated screen and tablet, and finding
// widgets by their text.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "lvgl/lvgl.h"
#include "tests/support/ReferenceFrame.h"

namespace gui_support {

// The screen a test runs the shell on.
struct DisplaySize {
  uint32_t Width, Height;
  bool operator==(const DisplaySize &Other) const { return Width == Other.Width && Height == Other.Height; }
};
// The size the reference frames are drawn at, and the screen of tests that do not sweep sizes.
constexpr DisplaySize kFrameDisplay{1024, 768};
// The sizes every tool is tried at: the smallest it must be whole at, the frames' and a large one.
inline auto ToolDisplays() {
  return ::testing::Values(DisplaySize{800, 600}, DisplaySize{1024, 768}, DisplaySize{1920, 1080});
}
inline std::string DisplayName(const ::testing::TestParamInfo<DisplaySize> &Info) {
  return std::to_string(Info.param.Width) + "x" + std::to_string(Info.param.Height);
}
inline void PrintTo(const DisplaySize &Size, std::ostream *Out) { *Out << Size.Width << "x" << Size.Height; }
constexpr uint64_t kScale = 64;  // tablet units per pixel

// Screen (rows of Size.Width pixels) against its reference frame, which is drawn at
// kFrameDisplay: at other sizes there is nothing to compare.
inline void ExpectFrame(const std::string &Name, const uint32_t *Screen, DisplaySize Size) {
  if (!(Size == kFrameDisplay)) return;
  EXPECT_TRUE(frames::MatchesReference(Name, Screen, Size.Width, Size.Height, Size.Width,
                                       frames::OutputDirFrom("VARNOLT_TEST_OUTPUT")));
}

// The first label in Root's tree (Root included) whose text is exactly Text, or null.
inline lv_obj_t *FindLabel(lv_obj_t *Root, const char *Text) {
  if (Root == nullptr) return nullptr;
  if (lv_obj_check_type(Root, &lv_label_class) && std::strcmp(lv_label_get_text(Root), Text) == 0) return Root;
  for (uint32_t Index = 0; Index < lv_obj_get_child_count(Root); Index++) {
    if (lv_obj_t *Found = FindLabel(lv_obj_get_child(Root, static_cast<int32_t>(Index)), Text)) return Found;
  }
  return nullptr;
}

// The windows on the active screen.
inline std::vector<lv_obj_t *> Windows() {
  std::vector<lv_obj_t *> Out;
  lv_obj_t *Screen = lv_screen_active();
  for (uint32_t Index = 0; Index < lv_obj_get_child_count(Screen); Index++) {
    lv_obj_t *Child = lv_obj_get_child(Screen, int32_t(Index));
    if (lv_obj_check_type(Child, &lv_win_class)) Out.push_back(Child);
  }
  return Out;
}

// The steps a test hands the shell's loop, each run Turns loop turns after the one before.
// The loop calls Tick once a turn; it is true on the turn the script has been idle for 300
// turns, when the test presses Esc: a script that forgot to leave must not hang the run.
struct Script {
  std::deque<std::pair<int, std::function<void()>>> Steps;
  bool RanDry = false;
  int Idle = 0;

  void After(int Turns, std::function<void()> Action) { Steps.push_back({Turns, std::move(Action)}); }
  bool Tick() {
    if (Steps.empty()) {
      if (++Idle != 300) return false;
      RanDry = true;
      return true;
    }
    if (--Steps.front().first > 0) return false;
    auto Action = std::move(Steps.front().second);
    Steps.pop_front();
    Action();
    return false;
  }
  // A new script, as if the shell were started afresh.
  void Forget() {
    Steps.clear();
    Idle = 0;
    RanDry = false;
  }
};

}  // namespace gui_support
