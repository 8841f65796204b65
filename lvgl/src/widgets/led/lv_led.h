// LED.
#pragma once
#include "../../display/lv_display.h"
#include "../../font/lv_symbol_def.h"

#ifdef __cplusplus
extern "C" {
#endif

// The brightness of an LED that is off, and the lowest one that can be set; lower values are
// raised to it.
#define LV_LED_BRIGHT_MIN 80
#define LV_LED_BRIGHT_MAX 255
extern const lv_obj_class_t lv_led_class;
lv_obj_t *lv_led_create(lv_obj_t *parent);
void lv_led_set_color(lv_obj_t *led, lv_color_t color);
void lv_led_set_brightness(lv_obj_t *led, uint8_t bright);
void lv_led_on(lv_obj_t *led);
void lv_led_off(lv_obj_t *led);
// Goes fully on or off, so a brightness in between isn't remembered.
void lv_led_toggle(lv_obj_t *led);
uint8_t lv_led_get_brightness(const lv_obj_t *obj);
lv_color_t lv_led_get_color(lv_obj_t *obj);

#ifdef __cplusplus
}
#endif
