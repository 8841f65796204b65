// Our implementation of the LVGL 9.3 API subset used by the tools.
#pragma once
#include "src/lv_types.h"
#include "src/lv_misc.h"
#include "src/lv_style.h"
#include "src/lv_font.h"
#include "src/lv_symbol_def.h"
#include "src/lv_obj.h"
#include "src/lv_draw.h"
#include "src/lv_display.h"
#include "src/widgets/lv_widgets.h"
