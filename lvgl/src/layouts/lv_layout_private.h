// What the flex layout and the layout engine call of each other.
#pragma once
#include "../lv_private.h"

void lv_obj_layout_obj(lv_obj_t *obj);
// The same, with the parent's content width and height at hand.
void lv_obj_layout_obj_in(lv_obj_t *obj, int32_t parent_content_w, int32_t parent_content_h);
void lv_obj_layout_move_to(lv_obj_t *obj, int32_t x, int32_t y);
bool lv_obj_is_on_layout(const lv_obj_t *c);
void lv_flex_layout(lv_obj_t *obj, const lv_area_t *content, bool main_is_content, bool cross_is_content);
