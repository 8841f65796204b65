// The demo screen shared by the demo test and the benchmark: the main window's shape.
#pragma once

#include "lvgl/lvgl.h"

namespace lvtest {

// A window with a left tab bar of three tabs, each with two buttons and a list.
lv_obj_t *BuildDemoScreen();
// A modal message box with a title, a text, a close button and an OK button.
lv_obj_t *OpenDemoMessageBox();

}  // namespace lvtest
