// What the graphical shell's host tests share: the simulated screen and tablet, and finding
// widgets by their text.
#pragma once

#include <cstring>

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

}  // namespace gui_support
