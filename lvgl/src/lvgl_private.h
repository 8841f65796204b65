// The instance structures, for widgets made outside the library (LVGL 9.3's name for this header).
#pragma once
#include "lv_private.h"
#include "widgets/lv_widgets_private.h"
#include "widgets/lv_input_widgets_private.h"
