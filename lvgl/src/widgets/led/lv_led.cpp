// LED: a round light whose colour is darkened and whose glow shrinks as the brightness falls.
#include "../lv_input_widgets_private.h"

static void led_constructor(const lv_obj_class_t *class_p, lv_obj_t *obj);
static void led_event(const lv_obj_class_t *class_p, lv_event_t *e);

// There is no destructor, as an LED holds just a colour and a brightness and owns no memory. It
// starts out square, a fifth of LV_DPI_DEF each way.
const lv_obj_class_t lv_led_class = {&lv_obj_class, led_constructor, NULL, led_event, NULL, "led",
                                     LV_DPI_DEF / 5, LV_DPI_DEF / 5, LV_OBJ_CLASS_EDITABLE_INHERIT,
                                     LV_OBJ_CLASS_GROUP_DEF_INHERIT, sizeof(lv_led_t), 0};

lv_obj_t *lv_led_create(lv_obj_t *parent) {
  return lv_obj_create_from_class(&lv_led_class, parent);
}

// A new LED is fully lit in the theme's primary colour.
static void led_constructor(const lv_obj_class_t *class_p, lv_obj_t *obj) {
  (void)class_p;
  lv_led_t *led = (lv_led_t *)obj;
  led->color = lv_theme_get_color_primary(obj);
  led->bright = LV_LED_BRIGHT_MAX;
}

// Colour doesn't affect the size, so a redraw is enough and layout is left alone.
void lv_led_set_color(lv_obj_t *obj, lv_color_t color) {
  ((lv_led_t *)obj)->color = color;
  lv_obj_invalidate(obj);
}

void lv_led_set_brightness(lv_obj_t *obj, uint8_t bright) {
  lv_led_t *led = (lv_led_t *)obj;
  // Values from 0 to 79 are raised to 80, so even an LED switched off stays dimly visible.
  if (bright < LV_LED_BRIGHT_MIN) bright = LV_LED_BRIGHT_MIN;
  // Compared after the raising: setting 10 on an LED that is already at 80 draws nothing anew.
  if (led->bright == bright) return;
  led->bright = bright;
  lv_obj_invalidate(obj);
}

void lv_led_on(lv_obj_t *led) { lv_led_set_brightness(led, LV_LED_BRIGHT_MAX); }
void lv_led_off(lv_obj_t *led) { lv_led_set_brightness(led, LV_LED_BRIGHT_MIN); }
void lv_led_toggle(lv_obj_t *obj) {
  uint8_t b = lv_led_get_brightness(obj);
  // The midpoint is (80 + 255) >> 1 = 167, so an LED at 168 or more goes off and one at 167 or
  // less goes fully on.
  if (b > (LV_LED_BRIGHT_MIN + LV_LED_BRIGHT_MAX) >> 1) lv_led_off(obj);
  else lv_led_on(obj);
}
uint8_t lv_led_get_brightness(const lv_obj_t *obj) { return ((const lv_led_t *)obj)->bright; }
lv_color_t lv_led_get_color(lv_obj_t *obj) { return ((lv_led_t *)obj)->color; }

// The style's colours only say how bright each element is; the hue is the LED's colour.
static lv_color_t tint(lv_color_t style_c, lv_color_t led_c, uint8_t bright) {
  // A white style colour keeps the LED's colour whole, a black one gives black, and a grey lies in
  // between.
  lv_color_t c = lv_color_mix(led_c, lv_color_black(), lv_color_brightness(style_c));
  // The second mix applies the LED's own brightness: 255 leaves the colour as it is, and 80 keeps
  // about 31 percent of it.
  return lv_color_mix(c, lv_color_black(), bright);
}

static void led_event(const lv_obj_class_t *class_p, lv_event_t *e) {
  (void)class_p;
  lv_event_code_t code = lv_event_get_code(e);
  // The LED draws its own main part.
  if (code != LV_EVENT_DRAW_MAIN && code != LV_EVENT_DRAW_MAIN_END) {
    if (lv_obj_event_base(&lv_led_class, e) != LV_RESULT_OK) return;
  }
  lv_obj_t *obj = lv_event_get_current_target_obj(e);
  lv_led_t *led = (lv_led_t *)obj;
  if (code == LV_EVENT_DRAW_MAIN) {
    lv_draw_rect_dsc_t d;
    lv_draw_rect_dsc_init(&d);
    lv_obj_init_draw_rect_dsc(obj, LV_PART_MAIN, &d);
    // The base class handler was skipped for this event, so this descriptor is what paints the
    // background, border, shadow and outline, each tinted alike.
    d.bg_color = tint(d.bg_color, led->color, led->bright);
    d.bg_grad.stops[0].color = tint(d.bg_grad.stops[0].color, led->color, led->bright);
    d.bg_grad.stops[1].color = tint(d.bg_grad.stops[1].color, led->color, led->bright);
    d.border_color = tint(d.border_color, led->color, led->bright);
    d.shadow_color = tint(d.shadow_color, led->color, led->bright);
    d.outline_color = tint(d.outline_color, led->color, led->bright);
    int32_t span = LV_LED_BRIGHT_MAX - LV_LED_BRIGHT_MIN;
    // Scales the glow over the 175 steps from dimmest to brightest, multiplying first to keep
    // precision. A shadow width of 20 becomes 0 at brightness 80, 87 * 20 / 175 = 9 at 167, and 20
    // at 255.
    d.shadow_width = ((led->bright - LV_LED_BRIGHT_MIN) * d.shadow_width) / span;
    d.shadow_spread = ((led->bright - LV_LED_BRIGHT_MIN) * d.shadow_spread) / span;
    lv_draw_rect(lv_event_get_layer(e), &d, &obj->coords);
  }
}
