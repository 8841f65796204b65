// Themes.
#pragma once
#include "../core/lv_obj.h"
#include "../font/lv_font.h"

#ifdef __cplusplus
extern "C" {
#endif

// Declares how a theme styles objects: its callback receives the theme and one object,
// lv_theme_apply runs it after the parent theme's, and the getters read the theme's font and
// colours.
typedef void (*lv_theme_apply_cb_t)(lv_theme_t *, lv_obj_t *);

lv_theme_t *lv_theme_get_from_obj(lv_obj_t *obj);
void lv_theme_apply(lv_obj_t *obj);
void lv_theme_set_parent(lv_theme_t *new_theme, lv_theme_t *parent);
void lv_theme_set_apply_cb(lv_theme_t *theme, lv_theme_apply_cb_t apply_cb);
const lv_font_t *lv_theme_get_font_normal(lv_obj_t *obj);
lv_color_t lv_theme_get_color_primary(lv_obj_t *obj);
lv_color_t lv_theme_get_color_secondary(lv_obj_t *obj);

#ifdef __cplusplus
}
#endif
