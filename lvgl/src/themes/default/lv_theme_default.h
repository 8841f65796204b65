// The default theme.
#pragma once
#include "../lv_theme.h"

#ifdef __cplusplus
extern "C" {
#endif

// Declares the single built-in theme: init creates or rebuilds it, get returns NULL without it,
// and deinit frees it.
lv_theme_t *lv_theme_default_init(lv_display_t *disp, lv_color_t color_primary, lv_color_t color_secondary,
                                  bool dark, const lv_font_t *font);
lv_theme_t *lv_theme_default_get(void);
bool lv_theme_default_is_inited(void);
void lv_theme_default_deinit(void);

#ifdef __cplusplus
}
#endif
