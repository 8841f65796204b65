// Tab view.
#pragma once
#include "../../display/lv_display.h"
#include "../../font/lv_symbol_def.h"

#ifdef __cplusplus
extern "C" {
#endif

extern const lv_obj_class_t lv_tabview_class;
lv_obj_t *lv_tabview_create(lv_obj_t *parent);
// Returns the page to fill with the tab's widgets, or NULL if obj is NULL or a part could not be
// created.
lv_obj_t *lv_tabview_add_tab(lv_obj_t *obj, const char *name);
void lv_tabview_rename_tab(lv_obj_t *obj, uint32_t idx, const char *new_name);
// An index past the last tab is ignored, and the call itself sends no LV_EVENT_VALUE_CHANGED to
// the tab view.
void lv_tabview_set_active(lv_obj_t *obj, uint32_t idx, lv_anim_enable_t anim_en);
void lv_tabview_set_tab_bar_position(lv_obj_t *obj, lv_dir_t dir);
void lv_tabview_set_tab_bar_size(lv_obj_t *obj, int32_t size);
uint32_t lv_tabview_get_tab_count(lv_obj_t *obj);
uint32_t lv_tabview_get_tab_active(lv_obj_t *obj);
lv_obj_t *lv_tabview_get_content(lv_obj_t *obj);
lv_obj_t *lv_tabview_get_tab_bar(lv_obj_t *obj);

#ifdef __cplusplus
}
#endif
