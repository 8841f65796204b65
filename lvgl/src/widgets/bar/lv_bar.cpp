// Bar: a value in a range, optionally animated.
#include "../lv_input_widgets_private.h"

// Draws a value as a filled strip inside a range. The setters clamp a new value and store it at
// once in lv_bar_t; with animation on they also record a start, an end and a start tick. One timer
// per bar then keeps invalidating it, and each draw works out the position to show from the
// elapsed time. The stored values are therefore targets, which the drawn strip may still be moving
// towards.
#define BAR_ANIM_PERIOD 10

static void bar_constructor(const lv_obj_class_t *class_p, lv_obj_t *obj);
static void bar_destructor(const lv_obj_class_t *class_p, lv_obj_t *obj);
static void bar_event(const lv_obj_class_t *class_p, lv_event_t *e);

// The entries are positional. sizeof(lv_bar_t) sets how much memory each instance gets, which is
// what makes the casts from lv_obj_t to lv_bar_t valid.
const lv_obj_class_t lv_bar_class = {&lv_obj_class, bar_constructor, bar_destructor, bar_event, NULL, "bar",
                                     LV_DPI_DEF * 2, LV_DPI_DEF / 10, LV_OBJ_CLASS_EDITABLE_INHERIT,
                                     LV_OBJ_CLASS_GROUP_DEF_INHERIT, sizeof(lv_bar_t), 0};

lv_obj_t *lv_bar_create(lv_obj_t *parent) {
  return lv_obj_create_from_class(&lv_bar_class, parent);
}

// The timer pointer and the animation records are not set here, so they depend on LVGL handing
// over zeroed object memory.
static void bar_constructor(const lv_obj_class_t *class_p, lv_obj_t *obj) {
  (void)class_p;
  lv_bar_t *bar = (lv_bar_t *)obj;
  bar->min_value = 0;
  bar->max_value = 100;
  bar->start_value = 0;
  bar->cur_value = 0;
  bar->mode = LV_BAR_MODE_NORMAL;
  bar->orientation = LV_BAR_ORIENTATION_AUTO;
  lv_obj_remove_flag(obj, LV_OBJ_FLAG_CHECKABLE | LV_OBJ_FLAG_SCROLL_CHAIN | LV_OBJ_FLAG_SCROLLABLE);
}

static void bar_destructor(const lv_obj_class_t *class_p, lv_obj_t *obj) {
  (void)class_p;
  lv_bar_t *bar = (lv_bar_t *)obj;
  // The timer carries the object as user data, so it must go first or its callback would run on a
  // deleted bar.
  if (bar->anim_timer) lv_timer_delete(bar->anim_timer);
  bar->anim_timer = NULL;
}

// The value drawn now: between the animation's ends, by elapsed time (linear).
static int32_t shown_value(const lv_bar_anim_t *a, int32_t value) {
  // With no animation running, the stored value is already the one to draw.
  if (!a->running) return value;
  uint32_t el = lv_tick_elaps(a->start_tick);
  // Draws can come later than the planned end, so this caps the result at the target.
  if (el >= a->duration) return a->anim_end;
  // From 20 to 80 over 200 ms, 50 ms in: 20 + 60 * 50 / 200 = 35. The product is 64-bit because a
  // wide range times the elapsed time can exceed 32 bits. The duration is not zero here, as
  // set_value_anim starts no animation without one.
  return a->anim_start + (int32_t)(((int64_t)(a->anim_end - a->anim_start) * el) / a->duration);
}

// Only the flag needs clearing: the target was stored when the animation began, so shown_value
// simply falls back to it.
static void anim_finish_if_done(lv_bar_anim_t *a) {
  if (a->running && lv_tick_elaps(a->start_tick) >= a->duration) a->running = 0;
}

static void anim_timer_cb(lv_timer_t *t) {
  lv_obj_t *obj = (lv_obj_t *)lv_timer_get_user_data(t);
  lv_bar_t *bar = (lv_bar_t *)obj;
  // Invalidating comes before the end check, so the tick that ends an animation still asks for the
  // final frame.
  lv_obj_invalidate(obj);
  anim_finish_if_done(&bar->cur_value_anim);
  anim_finish_if_done(&bar->start_value_anim);
  // Both animations share this timer, so it may stop only when neither is running.
  if (!bar->cur_value_anim.running && !bar->start_value_anim.running) {
    // The pointer is cleared so that the next animation creates a new timer and the destructor
    // does not delete this one again.
    bar->anim_timer = NULL;
    lv_timer_delete(t);
  }
}

// value_ptr and a must belong together: either the current value and its animation, or the start
// value and its own.
static void set_value_anim(lv_obj_t *obj, int32_t new_value, int32_t *value_ptr, lv_bar_anim_t *a,
                           lv_anim_enable_t en) {
  lv_bar_t *bar = (lv_bar_t *)obj;
  uint32_t duration = lv_obj_get_style_anim_duration(obj, LV_PART_MAIN);
  // A zero duration also takes this path, which keeps shown_value from dividing by zero. A timer
  // left from an earlier animation removes itself on its next tick.
  if (en == LV_ANIM_OFF || duration == 0) {
    a->running = 0;
    *value_ptr = new_value;
    lv_obj_invalidate(obj);
    return;
  }
  // A running animation is restarted from its end value, as LVGL does.
  a->anim_start = a->running ? a->anim_end : *value_ptr;
  // Must follow the line above, which still reads the old end. If 0 to 50 is in progress and 80 is
  // set, the new animation runs from 50 to 80.
  a->anim_end = new_value;
  a->start_tick = lv_tick_get();
  a->duration = duration;
  a->running = 1;
  *value_ptr = new_value;
  // A timer already serving the other animation is reused.
  if (!bar->anim_timer) bar->anim_timer = lv_timer_create(anim_timer_cb, BAR_ANIM_PERIOD, obj);
  // Without a timer nothing would request the frames in between, so the bar goes straight to the
  // new value.
  if (!bar->anim_timer) a->running = 0;
  lv_obj_invalidate(obj);
}

// Setting the value already stored does nothing, even while an animation towards it is in
// progress.
void lv_bar_set_value(lv_obj_t *obj, int32_t value, lv_anim_enable_t anim) {
  lv_bar_t *bar = (lv_bar_t *)obj;
  if (bar->cur_value == value) return;
  value = LV_CLAMP(bar->min_value, value, bar->max_value);
  // In range mode the value cannot fall below the start value.
  if (bar->mode == LV_BAR_MODE_RANGE && value < bar->start_value) value = bar->start_value;
  // Compared again because clamping can bring the value back to the stored one: at 100 in 0..100,
  // a request for 150 becomes 100 and ends here.
  if (bar->cur_value == value) return;
  set_value_anim(obj, value, &bar->cur_value, &bar->cur_value_anim, anim);
}

// Works in range mode only, as the start is tied to the minimum otherwise. The start may not pass
// the current value, so raise the value first: going from 0..50 to 60..80, a start of 60 set first
// would be cut to 50.
void lv_bar_set_start_value(lv_obj_t *obj, int32_t value, lv_anim_enable_t anim) {
  lv_bar_t *bar = (lv_bar_t *)obj;
  if (bar->mode != LV_BAR_MODE_RANGE) return;
  value = LV_CLAMP(bar->min_value, value, bar->max_value);
  if (value > bar->cur_value) value = bar->cur_value;
  if (bar->start_value == value) return;
  set_value_anim(obj, value, &bar->start_value, &bar->start_value_anim, anim);
}

void lv_bar_set_range(lv_obj_t *obj, int32_t min, int32_t max) {
  lv_bar_t *bar = (lv_bar_t *)obj;
  // Reversed limits are swapped, so min_value <= max_value holds for the clamps and the drawing.
  if (min > max) {
    int32_t t = min;
    min = max;
    max = t;
  }
  if (bar->min_value == min && bar->max_value == max) return;
  bar->min_value = min;
  bar->max_value = max;
  // Outside range mode the start follows the minimum.
  if (bar->mode != LV_BAR_MODE_RANGE) bar->start_value = min;
  if (bar->start_value < min || bar->start_value > max) bar->start_value = LV_CLAMP(min, bar->start_value, max);
  // A value pushed out of the new range is clamped and its animation stopped, since the old
  // animation end would lie outside the range. Going from 0..100 to 0..50, a value of 80 becomes
  // 50 without animation. A value still inside keeps its animation.
  if (bar->cur_value > max || bar->cur_value < min) {
    bar->cur_value = LV_CLAMP(min, bar->cur_value, max);
    bar->cur_value_anim.running = 0;
  }
  lv_obj_invalidate(obj);
}
// A minimum above the current maximum swaps the two: 150 on a 0..100 bar gives 100..150.
void lv_bar_set_min_value(lv_obj_t *obj, int32_t min) { lv_bar_set_range(obj, min, ((lv_bar_t *)obj)->max_value); }
// The same swap applies here: -20 on a 0..100 bar gives -20..0.
void lv_bar_set_max_value(lv_obj_t *obj, int32_t max) { lv_bar_set_range(obj, ((lv_bar_t *)obj)->min_value, max); }

void lv_bar_set_mode(lv_obj_t *obj, lv_bar_mode_t mode) {
  lv_bar_t *bar = (lv_bar_t *)obj;
  bar->mode = mode;
  // Leaving range mode discards the start value, so a later return to it begins from the minimum
  // again.
  if (mode != LV_BAR_MODE_RANGE) bar->start_value = bar->min_value;
  lv_obj_invalidate(obj);
}
void lv_bar_set_orientation(lv_obj_t *obj, lv_bar_orientation_t o) {
  ((lv_bar_t *)obj)->orientation = o;
  lv_obj_invalidate(obj);
}

// Returns the target, which may be ahead of what is drawn during an animation.
int32_t lv_bar_get_value(const lv_obj_t *obj) { return ((const lv_bar_t *)obj)->cur_value; }
int32_t lv_bar_get_start_value(const lv_obj_t *obj) {
  const lv_bar_t *bar = (const lv_bar_t *)obj;
  return bar->mode == LV_BAR_MODE_RANGE ? bar->start_value : bar->min_value;
}
int32_t lv_bar_get_min_value(const lv_obj_t *obj) { return ((const lv_bar_t *)obj)->min_value; }
int32_t lv_bar_get_max_value(const lv_obj_t *obj) { return ((const lv_bar_t *)obj)->max_value; }
lv_bar_mode_t lv_bar_get_mode(lv_obj_t *obj) { return (lv_bar_mode_t)((lv_bar_t *)obj)->mode; }
lv_bar_orientation_t lv_bar_get_orientation(lv_obj_t *obj) {
  return (lv_bar_orientation_t)((lv_bar_t *)obj)->orientation;
}
bool lv_bar_is_symmetrical(lv_obj_t *obj) {
  lv_bar_t *bar = (lv_bar_t *)obj;
  // Zero must lie strictly inside the range. With 0..100 this is false and the bar fills from its
  // minimum as in normal mode.
  return bar->mode == LV_BAR_MODE_SYMMETRICAL && bar->min_value < 0 && bar->max_value > 0;
}

bool lv_bar_is_horizontal(const lv_obj_t *obj) {
  const lv_bar_t *bar = (const lv_bar_t *)obj;
  if (bar->orientation == LV_BAR_ORIENTATION_HORIZONTAL) return true;
  if (bar->orientation == LV_BAR_ORIENTATION_VERTICAL) return false;
  // In automatic orientation a square bar counts as horizontal.
  return lv_obj_get_width(obj) >= lv_obj_get_height(obj);
}

// The indicator's area: the bar minus its padding, cut to the shown start and end values.
void lv_bar_calc_indic_area(lv_obj_t *obj) {
  lv_bar_t *bar = (lv_bar_t *)obj;
  lv_area_t a = obj->coords;
  a.x1 += lv_obj_get_style_pad_left(obj, LV_PART_MAIN);
  a.x2 -= lv_obj_get_style_pad_right(obj, LV_PART_MAIN);
  a.y1 += lv_obj_get_style_pad_top(obj, LV_PART_MAIN);
  a.y2 -= lv_obj_get_style_pad_bottom(obj, LV_PART_MAIN);
  int32_t range = bar->max_value - bar->min_value;
  int32_t end = shown_value(&bar->cur_value_anim, bar->cur_value);
  int32_t start = bar->mode == LV_BAR_MODE_RANGE ? shown_value(&bar->start_value_anim, bar->start_value)
                                                 : bar->min_value;
  // The strip spans from zero to the value, on either side. In -100..100, a value of -40 gives
  // start -40 and end 0. The start is set first because both lines read the old end.
  if (lv_bar_is_symmetrical(obj)) {
    start = end < 0 ? end : 0;
    end = end < 0 ? 0 : end;
  }
  bool hor = lv_bar_is_horizontal(obj);
  int32_t len = hor ? lv_area_get_width(&a) : lv_area_get_height(&a);
  // Offsets in pixels along the bar. With a length of 200 and the -40..0 strip above, p0 is 200 *
  // 60 / 200 = 60 and p1 is 100. Equal limits give 0 for both, so nothing is divided by zero.
  int32_t p0 = range > 0 ? (int32_t)(((int64_t)len * (start - bar->min_value)) / range) : 0;
  int32_t p1 = range > 0 ? (int32_t)(((int64_t)len * (end - bar->min_value)) / range) : 0;
  if (hor) {
    int32_t x0 = a.x1;
    a.x1 = x0 + p0;
    // Area edges are inclusive, hence the -1: offsets 60 and 100 cover pixels 60 to 99. Equal
    // offsets leave x2 below x1, an empty area that draw_indicator skips.
    a.x2 = x0 + p1 - 1;
  } else {
    // Vertical bars fill from the bottom.
    int32_t y0 = a.y2;
    a.y2 = y0 - p0;
    a.y1 = y0 - p1 + 1;
  }
  bar->indic_area = a;
}

static void draw_indicator(lv_obj_t *obj, lv_layer_t *layer) {
  lv_bar_t *bar = (lv_bar_t *)obj;
  lv_bar_calc_indic_area(obj);
  // Works on a copy, so the widening below leaves the stored area at its true size.
  lv_area_t ia = bar->indic_area;
  if (ia.x2 < ia.x1 || ia.y2 < ia.y1) return;
  lv_draw_rect_dsc_t d;
  lv_draw_rect_dsc_init(&d);
  lv_obj_init_draw_rect_dsc(obj, LV_PART_INDICATOR, &d);
  // Keep the indicator inside the background's rounded shape when it is shorter than its radius.
  int32_t bg_r = lv_obj_get_style_radius(obj, LV_PART_MAIN);
  bool hor = lv_bar_is_horizontal(obj);
  int32_t short_side = hor ? lv_area_get_height(&ia) : lv_area_get_width(&ia);
  int32_t len = hor ? lv_area_get_width(&ia) : lv_area_get_height(&ia);
  int32_t ir = LV_MIN(d.radius, short_side / 2);
  bool masked = false;
  // A strip shorter than two corner radii cannot show its rounding, so a longer rectangle is drawn
  // and masked down. With a height of 20 and a radius of 10, a strip of 6 pixels is drawn 20 long
  // and cut to 6. The masks are pushed before ia is widened, because the first one needs the true
  // area.
  if (len < 2 * ir) {
    masked = lv_draw_layer_push_mask(layer, &ia, 0) && lv_draw_layer_push_mask(layer, &obj->coords, bg_r);
    if (hor) ia.x2 = ia.x1 + 2 * ir - 1;
    else ia.y1 = ia.y2 - 2 * ir + 1;
  }
  lv_draw_rect(layer, &d, &ia);
  // Set only when both pushes succeeded, so there are two masks to remove.
  if (masked) {
    lv_draw_layer_pop_mask(layer);
    lv_draw_layer_pop_mask(layer);
  }
}

static void bar_event(const lv_obj_class_t *class_p, lv_event_t *e) {
  (void)class_p;
  // The base class runs first. Any result but OK ends the handling, since in LVGL it can mean the
  // object was deleted.
  if (lv_obj_event_base(&lv_bar_class, e) != LV_RESULT_OK) return;
  lv_event_code_t code = lv_event_get_code(e);
  lv_obj_t *obj = lv_event_get_current_target_obj(e);
  if (code == LV_EVENT_REFR_EXT_DRAW_SIZE) {
    // An indicator larger than the background (negative padding) draws outside it.
    int32_t pad = LV_MIN(LV_MIN(lv_obj_get_style_pad_left(obj, 0), lv_obj_get_style_pad_right(obj, 0)),
                         LV_MIN(lv_obj_get_style_pad_top(obj, 0), lv_obj_get_style_pad_bottom(obj, 0)));
    // The parameter is a running maximum shared by the handlers, so it may only be raised. A
    // smallest padding of -5 with an indicator extent of 3 asks for 8.
    int32_t *s = (int32_t *)lv_event_get_param(e);
    int32_t ind = lv_obj_calculate_ext_draw_size(obj, LV_PART_INDICATOR);
    *s = LV_MAX(*s, (pad < 0 ? -pad : 0) + ind);
  } else if (code == LV_EVENT_DRAW_MAIN) {
    draw_indicator(obj, lv_event_get_layer(e));
  }
}
