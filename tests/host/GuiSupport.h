// What the graphical shell's host tests share: the simulated screen and tablet, and finding
// widgets by their text.
#pragma once

#include <cstring>
#include <deque>
#include <functional>
#include <utility>

#include "lvgl/lvgl.h"

namespace gui_support {

constexpr uint32_t kWidth = 1024;
constexpr uint32_t kHeight = 768;
constexpr uint64_t kScale = 64;  // tablet units per pixel

// The first label in Root's tree (Root included) whose text is exactly Text, or null.
inline lv_obj_t *FindLabel(lv_obj_t *Root, const char *Text) {
  if (Root == nullptr) return nullptr;
  if (lv_obj_check_type(Root, &lv_label_class) && std::strcmp(lv_label_get_text(Root), Text) == 0) return Root;
  for (uint32_t Index = 0; Index < lv_obj_get_child_count(Root); Index++) {
    if (lv_obj_t *Found = FindLabel(lv_obj_get_child(Root, static_cast<int32_t>(Index)), Text)) return Found;
  }
  return nullptr;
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
