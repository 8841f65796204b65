// Window.
#pragma once
#include "../../display/lv_display.h"
#include "../../font/lv_symbol_def.h"

#ifdef __cplusplus
extern "C" {
#endif

// Declares the window interface: create a window, fill its header through the two add functions,
// and put other widgets into lv_win_get_content.
extern const lv_obj_class_t lv_win_class;
lv_obj_t *lv_win_create(lv_obj_t *parent);
lv_obj_t *lv_win_add_title(lv_obj_t *win, const char *txt);
lv_obj_t *lv_win_add_button(lv_obj_t *win, const void *icon, int32_t btn_w);
lv_obj_t *lv_win_get_header(lv_obj_t *win);
lv_obj_t *lv_win_get_content(lv_obj_t *win);

#ifdef __cplusplus
}
#endif
