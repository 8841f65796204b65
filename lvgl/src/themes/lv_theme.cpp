// Themes: finding and applying the display's theme.
#include "../widgets/lv_widgets_private.h"

// Finds the theme of an object's display and applies it. Lookup falls back to the default display,
// and the getters use built-in values when there is no theme.
lv_theme_t *lv_theme_get_from_obj(lv_obj_t *obj) {
  lv_display_t *d = obj ? lv_obj_get_display(obj) : lv_display_get_default();
  if (!d) d = lv_display_get_default();
  return d ? d->theme : NULL;
}

// Applies the ancestors first, so the styles of the derived theme are added last and win. A parent
// chain must not form a loop, or this would not end.
static void apply_theme_recursive(lv_theme_t *th, lv_obj_t *obj) {
  if (th->parent) apply_theme_recursive(th->parent, obj);
  if (th->apply_cb) th->apply_cb(th, obj);
}

void lv_theme_apply(lv_obj_t *obj) {
  lv_theme_t *th = lv_theme_get_from_obj(obj);
  if (!th) th = lv_global.theme_default;
  if (!th) return;
  // Clears earlier styles, local ones included, so applying again does not stack duplicates.
  lv_obj_remove_style_all(obj);
  apply_theme_recursive(th, obj);
}

void lv_theme_set_parent(lv_theme_t *new_theme, lv_theme_t *parent) { new_theme->parent = parent; }
void lv_theme_set_apply_cb(lv_theme_t *theme, lv_theme_apply_cb_t apply_cb) { theme->apply_cb = apply_cb; }
const lv_font_t *lv_theme_get_font_normal(lv_obj_t *obj) {
  lv_theme_t *th = lv_theme_get_from_obj(obj);
  return th ? th->font_normal : LV_FONT_DEFAULT;
}
lv_color_t lv_theme_get_color_primary(lv_obj_t *obj) {
  lv_theme_t *th = lv_theme_get_from_obj(obj);
  return th ? th->color_primary : lv_palette_main(LV_PALETTE_BLUE);
}
lv_color_t lv_theme_get_color_secondary(lv_obj_t *obj) {
  lv_theme_t *th = lv_theme_get_from_obj(obj);
  return th ? th->color_secondary : lv_palette_main(LV_PALETTE_RED);
}
