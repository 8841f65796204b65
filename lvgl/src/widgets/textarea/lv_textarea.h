// Text area.
#pragma once
#include "../../display/lv_display.h"
#include "../../font/lv_symbol_def.h"
#include "../label/lv_label.h"

#ifdef __cplusplus
extern "C" {
#endif

// Declares the C interface of a text area. lv_textarea_create returns a plain lv_obj_t pointer,
// and the other functions take that pointer first, so edits, cursor moves and settings go through
// one handle. 0x7FFF (32767) is reserved as a cursor value meaning the end of the text.
#define LV_TEXTAREA_CURSOR_LAST (0x7FFF)
// Takes the first custom part value, so another part specific to this widget needs a different
// one.
#define LV_PART_TEXTAREA_PLACEHOLDER LV_PART_CUSTOM_FIRST
extern const lv_obj_class_t lv_textarea_class;
lv_obj_t *lv_textarea_create(lv_obj_t *parent);
// One character per call, passed as a 32-bit value wide enough for any Unicode code point;
// add_text takes a string.
void lv_textarea_add_char(lv_obj_t *obj, uint32_t c);
void lv_textarea_add_text(lv_obj_t *obj, const char *txt);
void lv_textarea_delete_char(lv_obj_t *obj);
void lv_textarea_delete_char_forward(lv_obj_t *obj);
void lv_textarea_set_text(lv_obj_t *obj, const char *txt);
void lv_textarea_set_placeholder_text(lv_obj_t *obj, const char *txt);
// Signed here, whereas lv_textarea_get_cursor_pos returns an unsigned value.
void lv_textarea_set_cursor_pos(lv_obj_t *obj, int32_t pos);
void lv_textarea_set_cursor_click_pos(lv_obj_t *obj, bool en);
void lv_textarea_set_password_mode(lv_obj_t *obj, bool en);
void lv_textarea_set_password_bullet(lv_obj_t *obj, const char *bullet);
void lv_textarea_set_one_line(lv_obj_t *obj, bool en);
void lv_textarea_set_accepted_chars(lv_obj_t *obj, const char *list);
void lv_textarea_set_max_length(lv_obj_t *obj, uint32_t num);
void lv_textarea_set_insert_replace(lv_obj_t *obj, const char *txt);
void lv_textarea_set_password_show_time(lv_obj_t *obj, uint32_t time);
const char *lv_textarea_get_text(const lv_obj_t *obj);
// Takes a non-const object, unlike lv_textarea_get_text, so a caller holding a const pointer can't
// use it.
const char *lv_textarea_get_placeholder_text(lv_obj_t *obj);
lv_obj_t *lv_textarea_get_label(const lv_obj_t *obj);
uint32_t lv_textarea_get_cursor_pos(const lv_obj_t *obj);
bool lv_textarea_get_cursor_click_pos(lv_obj_t *obj);
bool lv_textarea_get_password_mode(const lv_obj_t *obj);
const char *lv_textarea_get_password_bullet(lv_obj_t *obj);
bool lv_textarea_get_one_line(const lv_obj_t *obj);
const char *lv_textarea_get_accepted_chars(lv_obj_t *obj);
uint32_t lv_textarea_get_max_length(lv_obj_t *obj);
uint32_t lv_textarea_get_password_show_time(lv_obj_t *obj);
uint32_t lv_textarea_get_current_char(lv_obj_t *obj);
void lv_textarea_cursor_right(lv_obj_t *obj);
void lv_textarea_cursor_left(lv_obj_t *obj);
void lv_textarea_cursor_down(lv_obj_t *obj);
void lv_textarea_cursor_up(lv_obj_t *obj);

#ifdef __cplusplus
}
#endif
