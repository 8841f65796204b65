// Colour lightening, darkening and brightness.
#include "../lv_private.h"

// Mixes a colour towards white or black and weighs its channels into one brightness.
lv_color_t lv_color_lighten(lv_color_t c, lv_opa_t lvl) { return lv_color_mix(lv_color_white(), c, lvl); }
lv_color_t lv_color_darken(lv_color_t c, lv_opa_t lvl) { return lv_color_mix(lv_color_black(), c, lvl); }
// The weights add up to 256, so white gives exactly 255.
uint8_t lv_color_brightness(lv_color_t c) {
  return (uint8_t)(((uint32_t)c.red * 77 + (uint32_t)c.green * 151 + (uint32_t)c.blue * 28) >> 8);
}
