// Widgets: label, button, image, window, tab view, list, message box.
#pragma once
#include "../lv_display.h"
#include "../lv_symbol_def.h"

#ifdef __cplusplus
extern "C" {
#endif

// ---- Label ----
typedef enum {
  LV_LABEL_LONG_MODE_WRAP,
  LV_LABEL_LONG_MODE_DOTS,
  LV_LABEL_LONG_MODE_SCROLL,
  LV_LABEL_LONG_MODE_SCROLL_CIRCULAR,
  LV_LABEL_LONG_MODE_CLIP,
} lv_label_long_mode_t;
#define LV_LABEL_LONG_WRAP LV_LABEL_LONG_MODE_WRAP
#define LV_LABEL_LONG_DOT LV_LABEL_LONG_MODE_DOTS
#define LV_LABEL_LONG_SCROLL LV_LABEL_LONG_MODE_SCROLL
#define LV_LABEL_LONG_SCROLL_CIRCULAR LV_LABEL_LONG_MODE_SCROLL_CIRCULAR
#define LV_LABEL_LONG_CLIP LV_LABEL_LONG_MODE_CLIP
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
void lv_label_cut_text(lv_obj_t *obj, uint32_t pos, uint32_t cnt);

// ---- Button ----
extern const lv_obj_class_t lv_button_class;
lv_obj_t *lv_button_create(lv_obj_t *parent);

// ---- Image ----
typedef enum {
  LV_IMAGE_ALIGN_DEFAULT = 0,
  LV_IMAGE_ALIGN_TOP_LEFT,
  LV_IMAGE_ALIGN_TOP_MID,
  LV_IMAGE_ALIGN_TOP_RIGHT,
  LV_IMAGE_ALIGN_BOTTOM_LEFT,
  LV_IMAGE_ALIGN_BOTTOM_MID,
  LV_IMAGE_ALIGN_BOTTOM_RIGHT,
  LV_IMAGE_ALIGN_LEFT_MID,
  LV_IMAGE_ALIGN_RIGHT_MID,
  LV_IMAGE_ALIGN_CENTER,
  LV_IMAGE_ALIGN_STRETCH = 11,
  LV_IMAGE_ALIGN_TILE,
} lv_image_align_t;
extern const lv_obj_class_t lv_image_class;
lv_obj_t *lv_image_create(lv_obj_t *parent);
void lv_image_set_src(lv_obj_t *obj, const void *src);
const void *lv_image_get_src(lv_obj_t *obj);
void lv_image_set_inner_align(lv_obj_t *obj, lv_image_align_t align);

// ---- Window ----
extern const lv_obj_class_t lv_win_class;
lv_obj_t *lv_win_create(lv_obj_t *parent);
lv_obj_t *lv_win_add_title(lv_obj_t *win, const char *txt);
lv_obj_t *lv_win_add_button(lv_obj_t *win, const void *icon, int32_t btn_w);
lv_obj_t *lv_win_get_header(lv_obj_t *win);
lv_obj_t *lv_win_get_content(lv_obj_t *win);

// ---- Tab view ----
extern const lv_obj_class_t lv_tabview_class;
lv_obj_t *lv_tabview_create(lv_obj_t *parent);
lv_obj_t *lv_tabview_add_tab(lv_obj_t *obj, const char *name);
void lv_tabview_rename_tab(lv_obj_t *obj, uint32_t idx, const char *new_name);
void lv_tabview_set_active(lv_obj_t *obj, uint32_t idx, lv_anim_enable_t anim_en);
void lv_tabview_set_tab_bar_position(lv_obj_t *obj, lv_dir_t dir);
void lv_tabview_set_tab_bar_size(lv_obj_t *obj, int32_t size);
uint32_t lv_tabview_get_tab_count(lv_obj_t *obj);
uint32_t lv_tabview_get_tab_active(lv_obj_t *obj);
lv_obj_t *lv_tabview_get_content(lv_obj_t *obj);
lv_obj_t *lv_tabview_get_tab_bar(lv_obj_t *obj);

// ---- List ----
extern const lv_obj_class_t lv_list_class;
extern const lv_obj_class_t lv_list_text_class;
extern const lv_obj_class_t lv_list_button_class;
lv_obj_t *lv_list_create(lv_obj_t *parent);
lv_obj_t *lv_list_add_text(lv_obj_t *list, const char *txt);
lv_obj_t *lv_list_add_button(lv_obj_t *list, const void *icon, const char *txt);
const char *lv_list_get_button_text(lv_obj_t *list, lv_obj_t *btn);
void lv_list_set_button_text(lv_obj_t *list, lv_obj_t *btn, const char *txt);

// ---- Message box ----
extern const lv_obj_class_t lv_msgbox_class;
extern const lv_obj_class_t lv_msgbox_header_class;
extern const lv_obj_class_t lv_msgbox_content_class;
extern const lv_obj_class_t lv_msgbox_footer_class;
extern const lv_obj_class_t lv_msgbox_header_button_class;
extern const lv_obj_class_t lv_msgbox_footer_button_class;
extern const lv_obj_class_t lv_msgbox_backdrop_class;
lv_obj_t *lv_msgbox_create(lv_obj_t *parent);
lv_obj_t *lv_msgbox_add_title(lv_obj_t *obj, const char *title);
lv_obj_t *lv_msgbox_add_header_button(lv_obj_t *obj, const void *icon);
lv_obj_t *lv_msgbox_add_text(lv_obj_t *obj, const char *text);
lv_obj_t *lv_msgbox_add_footer_button(lv_obj_t *obj, const char *text);
lv_obj_t *lv_msgbox_add_close_button(lv_obj_t *obj);
lv_obj_t *lv_msgbox_get_header(lv_obj_t *obj);
lv_obj_t *lv_msgbox_get_footer(lv_obj_t *obj);
lv_obj_t *lv_msgbox_get_content(lv_obj_t *obj);
lv_obj_t *lv_msgbox_get_title(lv_obj_t *obj);
void lv_msgbox_close(lv_obj_t *mbox);
void lv_msgbox_close_async(lv_obj_t *mbox);

#ifdef __cplusplus
}
#endif
