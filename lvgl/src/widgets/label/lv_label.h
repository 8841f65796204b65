// Label.
#pragma once
#include "../../display/lv_display.h"
#include "../../font/lv_symbol_def.h"

#ifdef __cplusplus
extern "C" {
#endif

// WRAP and DOTS break long lines at the label's width; the other three keep each paragraph on one
// line.
typedef enum {
  LV_LABEL_LONG_MODE_WRAP,
  LV_LABEL_LONG_MODE_DOTS,
  LV_LABEL_LONG_MODE_SCROLL,
  LV_LABEL_LONG_MODE_SCROLL_CIRCULAR,
  LV_LABEL_LONG_MODE_CLIP,
} lv_label_long_mode_t;
// Second names for the same values, so either spelling can be passed to lv_label_set_long_mode.
#define LV_LABEL_LONG_WRAP LV_LABEL_LONG_MODE_WRAP
#define LV_LABEL_LONG_DOT LV_LABEL_LONG_MODE_DOTS
#define LV_LABEL_LONG_SCROLL LV_LABEL_LONG_MODE_SCROLL
#define LV_LABEL_LONG_SCROLL_CIRCULAR LV_LABEL_LONG_MODE_SCROLL_CIRCULAR
#define LV_LABEL_LONG_CLIP LV_LABEL_LONG_MODE_CLIP
// Also a threshold: a text of this many letters or fewer is drawn without being cut for dots.
#define LV_LABEL_DOT_NUM 3

extern const lv_obj_class_t lv_label_class;
lv_obj_t *lv_label_create(lv_obj_t *parent);
void lv_label_set_text(lv_obj_t *obj, const char *text);
void lv_label_set_text_fmt(lv_obj_t *obj, const char *fmt, ...) __attribute__((format(printf, 2, 3)));
void lv_label_set_text_static(lv_obj_t *obj, const char *text);
char *lv_label_get_text(const lv_obj_t *obj);
void lv_label_set_long_mode(lv_obj_t *obj, lv_label_long_mode_t long_mode);
lv_label_long_mode_t lv_label_get_long_mode(const lv_obj_t *obj);
void lv_label_set_recolor(lv_obj_t *obj, bool en);
bool lv_label_get_recolor(const lv_obj_t *obj);
void lv_label_ins_text(lv_obj_t *obj, uint32_t pos, const char *txt);
// pos and cnt are bytes, so both ends of the cut must fall between whole UTF-8 letters.
void lv_label_cut_text(lv_obj_t *obj, uint32_t pos, uint32_t cnt);

// lv_label_ins_text moves a position past the end back to the end, so this appends to texts of up
// to 65535 bytes.
#define LV_LABEL_POS_LAST 0xFFFF
void lv_label_get_letter_pos(const lv_obj_t *obj, uint32_t char_id, lv_point_t *pos);
uint32_t lv_label_get_letter_on(const lv_obj_t *obj, lv_point_t *pos_in, bool bidi);

#ifdef __cplusplus
}
#endif
