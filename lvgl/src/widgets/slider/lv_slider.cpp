// Slider: a bar with one or two draggable knobs.
#include "../lv_input_widgets_private.h"

static void slider_constructor(const lv_obj_class_t *class_p, lv_obj_t *obj);
static void slider_event(const lv_obj_class_t *class_p, lv_event_t *e);

const lv_obj_class_t lv_slider_class = {&lv_bar_class, slider_constructor, NULL, slider_event, NULL, "slider",
                                        LV_DPI_DEF * 2, LV_DPI_DEF / 10, LV_OBJ_CLASS_EDITABLE_TRUE,
                                        LV_OBJ_CLASS_GROUP_DEF_TRUE, sizeof(lv_slider_t), 0};

lv_obj_t *lv_slider_create(lv_obj_t *parent) {
  return lv_obj_create_from_class(&lv_slider_class, parent);
}

static void slider_constructor(const lv_obj_class_t *class_p, lv_obj_t *obj) {
  (void)class_p;
  lv_slider_t *s = (lv_slider_t *)obj;
  s->value_to_set = NULL;
  s->dragging = 0;
  s->left_knob_focus = 0;
  lv_area_set(&s->left_knob_area, 0, 0, -1, -1);
  lv_area_set(&s->right_knob_area, 0, 0, -1, -1);
  lv_obj_remove_flag(obj, LV_OBJ_FLAG_SCROLL_CHAIN | LV_OBJ_FLAG_SCROLLABLE);
  lv_obj_add_flag(obj, LV_OBJ_FLAG_SCROLL_ON_FOCUS);
  lv_obj_set_ext_click_area(obj, LV_DPX(8));
}

void lv_slider_set_value(lv_obj_t *obj, int32_t value, lv_anim_enable_t anim) { lv_bar_set_value(obj, value, anim); }
void lv_slider_set_start_value(lv_obj_t *obj, int32_t value, lv_anim_enable_t anim) {
  lv_bar_set_start_value(obj, value, anim);
}
void lv_slider_set_left_value(lv_obj_t *obj, int32_t value, lv_anim_enable_t anim) {
  lv_bar_set_start_value(obj, value, anim);
}
void lv_slider_set_range(lv_obj_t *obj, int32_t min, int32_t max) { lv_bar_set_range(obj, min, max); }
void lv_slider_set_min_value(lv_obj_t *obj, int32_t min) { lv_bar_set_min_value(obj, min); }
void lv_slider_set_max_value(lv_obj_t *obj, int32_t max) { lv_bar_set_max_value(obj, max); }
void lv_slider_set_mode(lv_obj_t *obj, lv_slider_mode_t mode) { lv_bar_set_mode(obj, (lv_bar_mode_t)mode); }
void lv_slider_set_orientation(lv_obj_t *obj, lv_slider_orientation_t o) {
  lv_bar_set_orientation(obj, (lv_bar_orientation_t)o);
}
int32_t lv_slider_get_value(const lv_obj_t *obj) { return lv_bar_get_value(obj); }
int32_t lv_slider_get_left_value(const lv_obj_t *obj) { return lv_bar_get_start_value(obj); }
int32_t lv_slider_get_min_value(const lv_obj_t *obj) { return lv_bar_get_min_value(obj); }
int32_t lv_slider_get_max_value(const lv_obj_t *obj) { return lv_bar_get_max_value(obj); }
bool lv_slider_is_dragged(const lv_obj_t *obj) { return ((const lv_slider_t *)obj)->dragging; }
lv_slider_mode_t lv_slider_get_mode(lv_obj_t *obj) { return (lv_slider_mode_t)lv_bar_get_mode(obj); }
bool lv_slider_is_symmetrical(lv_obj_t *obj) { return lv_bar_is_symmetrical(obj); }

// A knob centred on an indicator end, as high as the slider, grown by the knob's padding.
static void knob_area_at(lv_obj_t *obj, int32_t pos, bool hor, lv_area_t *a) {
  int32_t size = hor ? lv_obj_get_height(obj) : lv_obj_get_width(obj);
  if (hor) {
    a->x1 = pos - size / 2;
    a->x2 = a->x1 + size - 1;
    a->y1 = obj->coords.y1;
    a->y2 = obj->coords.y2;
  } else {
    a->y1 = pos - size / 2;
    a->y2 = a->y1 + size - 1;
    a->x1 = obj->coords.x1;
    a->x2 = obj->coords.x2;
  }
  int32_t tw = lv_obj_get_style_transform_width(obj, LV_PART_KNOB);
  int32_t th = lv_obj_get_style_transform_height(obj, LV_PART_KNOB);
  a->x1 -= lv_obj_get_style_pad_left(obj, LV_PART_KNOB) + tw;
  a->x2 += lv_obj_get_style_pad_right(obj, LV_PART_KNOB) + tw;
  a->y1 -= lv_obj_get_style_pad_top(obj, LV_PART_KNOB) + th;
  a->y2 += lv_obj_get_style_pad_bottom(obj, LV_PART_KNOB) + th;
}

static void update_knob_areas(lv_obj_t *obj) {
  lv_slider_t *s = (lv_slider_t *)obj;
  lv_bar_calc_indic_area(obj);
  const lv_area_t *ia = &s->bar.indic_area;
  bool hor = lv_bar_is_horizontal(obj);
  bool sym_neg = lv_bar_is_symmetrical(obj) && s->bar.cur_value < 0;
  int32_t end_pos = hor ? (sym_neg ? ia->x1 : ia->x2 + 1) : (sym_neg ? ia->y2 : ia->y1);
  knob_area_at(obj, end_pos, hor, &s->right_knob_area);
  if (s->bar.mode == LV_BAR_MODE_RANGE) knob_area_at(obj, hor ? ia->x1 : ia->y2 + 1, hor, &s->left_knob_area);
  else lv_area_set(&s->left_knob_area, 0, 0, -1, -1);
}

static void draw_knobs(lv_obj_t *obj, lv_layer_t *layer) {
  lv_slider_t *s = (lv_slider_t *)obj;
  update_knob_areas(obj);
  lv_draw_rect_dsc_t d;
  lv_draw_rect_dsc_init(&d);
  lv_obj_init_draw_rect_dsc(obj, LV_PART_KNOB, &d);
  lv_draw_rect_dsc_t copy = d;
  d.base.id1 = 0;
  lv_draw_rect(layer, &d, &s->right_knob_area);
  if (s->bar.mode == LV_BAR_MODE_RANGE) {
    copy.base.id1 = 1;
    lv_draw_rect(layer, &copy, &s->left_knob_area);
  }
}

static int32_t area_mid(const lv_area_t *a, bool hor) { return hor ? (a->x1 + a->x2) / 2 : (a->y1 + a->y2) / 2; }

// Picks the knob the pointer drags: the one under it, else the nearer one.
static void choose_knob(lv_obj_t *obj, const lv_point_t *p) {
  lv_slider_t *s = (lv_slider_t *)obj;
  update_knob_areas(obj);
  if (s->bar.mode != LV_BAR_MODE_RANGE) {
    s->value_to_set = &s->bar.cur_value;
    return;
  }
  bool hor = lv_bar_is_horizontal(obj);
  if (lv_area_is_point_on(&s->right_knob_area, p, 0)) {
    s->value_to_set = &s->bar.cur_value;
  } else if (lv_area_is_point_on(&s->left_knob_area, p, 0)) {
    s->value_to_set = &s->bar.start_value;
  } else {
    int32_t v = hor ? p->x : p->y;
    int32_t dl = LV_ABS(area_mid(&s->left_knob_area, hor) - v);
    int32_t dr = LV_ABS(area_mid(&s->right_knob_area, hor) - v);
    s->value_to_set = dr < dl ? &s->bar.cur_value : &s->bar.start_value;
  }
  s->left_knob_focus = s->value_to_set == &s->bar.start_value;
}

static lv_result_t drag_to(lv_obj_t *obj, const lv_point_t *p) {
  lv_slider_t *s = (lv_slider_t *)obj;
  if (!s->value_to_set) return LV_RESULT_OK;
  bool hor = lv_bar_is_horizontal(obj);
  int32_t range = s->bar.max_value - s->bar.min_value;
  int32_t v;
  if (hor) {
    int32_t left = lv_obj_get_style_pad_left(obj, 0), right = lv_obj_get_style_pad_right(obj, 0);
    int32_t w = lv_obj_get_width(obj) - left - right;
    int32_t rel = p->x - (obj->coords.x1 + left);
    v = w > 0 ? (rel * range + w / 2) / w : 0;
  } else {
    int32_t top = lv_obj_get_style_pad_top(obj, 0), bottom = lv_obj_get_style_pad_bottom(obj, 0);
    int32_t h = lv_obj_get_height(obj) - top - bottom;
    int32_t rel = (obj->coords.y2 - bottom) - p->y;
    v = h > 0 ? (rel * range + h / 2) / h : 0;
  }
  v += s->bar.min_value;
  int32_t lo = s->bar.min_value, hi = s->bar.max_value;
  if (s->value_to_set == &s->bar.start_value) hi = s->bar.cur_value;
  else if (s->bar.mode == LV_BAR_MODE_RANGE) lo = s->bar.start_value;
  v = LV_CLAMP(lo, v, hi);
  if (*s->value_to_set == v) return LV_RESULT_OK;
  if (s->value_to_set == &s->bar.start_value) lv_bar_set_start_value(obj, v, LV_ANIM_ON);
  else lv_bar_set_value(obj, v, LV_ANIM_ON);
  return lv_obj_send_event(obj, LV_EVENT_VALUE_CHANGED, NULL);
}

static void slider_event(const lv_obj_class_t *class_p, lv_event_t *e) {
  (void)class_p;
  if (lv_obj_event_base(&lv_slider_class, e) != LV_RESULT_OK) return;
  lv_event_code_t code = lv_event_get_code(e);
  lv_obj_t *obj = lv_event_get_current_target_obj(e);
  lv_slider_t *s = (lv_slider_t *)obj;
  lv_indev_t *indev = lv_event_get_indev(e);
  bool pointer = indev && lv_indev_get_type(indev) == LV_INDEV_TYPE_POINTER;
  if (code == LV_EVENT_PRESSED) {
    if (!pointer) return;
    lv_indev_get_point(indev, &s->pressed_point);
    choose_knob(obj, &s->pressed_point);
    s->dragging = 0;
  } else if (code == LV_EVENT_PRESSING) {
    if (!pointer || lv_indev_get_scroll_obj(indev)) return;
    lv_point_t p;
    lv_indev_get_point(indev, &p);
    if (!s->dragging) {
      bool hor = lv_bar_is_horizontal(obj);
      int32_t ofs = hor ? p.x - s->pressed_point.x : p.y - s->pressed_point.y;
      // Small jitters do not move the knob.
      if (LV_ABS(ofs) < indev->scroll_limit) return;
      s->dragging = 1;
    }
    drag_to(obj, &p);
  } else if (code == LV_EVENT_RELEASED || code == LV_EVENT_PRESS_LOST) {
    if (pointer && code == LV_EVENT_RELEASED && !lv_indev_get_scroll_obj(indev)) {
      lv_point_t p;
      lv_indev_get_point(indev, &p);
      if (drag_to(obj, &p) != LV_RESULT_OK) return;
    }
    s->dragging = 0;
    s->value_to_set = NULL;
    lv_obj_invalidate(obj);
  } else if (code == LV_EVENT_FOCUSED) {
    s->left_knob_focus = 0;
  } else if (code == LV_EVENT_KEY) {
    uint32_t c = lv_event_get_key(e);
    int32_t d = 0;
    if (c == LV_KEY_RIGHT || c == LV_KEY_UP) d = 1;
    else if (c == LV_KEY_LEFT || c == LV_KEY_DOWN) d = -1;
    else return;
    if (s->left_knob_focus && s->bar.mode == LV_BAR_MODE_RANGE)
      lv_bar_set_start_value(obj, s->bar.start_value + d, LV_ANIM_ON);
    else
      lv_bar_set_value(obj, s->bar.cur_value + d, LV_ANIM_ON);
    lv_obj_send_event(obj, LV_EVENT_VALUE_CHANGED, NULL);
  } else if (code == LV_EVENT_REFR_EXT_DRAW_SIZE) {
    int32_t kl = lv_obj_get_style_pad_left(obj, LV_PART_KNOB), kr = lv_obj_get_style_pad_right(obj, LV_PART_KNOB);
    int32_t kt = lv_obj_get_style_pad_top(obj, LV_PART_KNOB), kb = lv_obj_get_style_pad_bottom(obj, LV_PART_KNOB);
    int32_t knob = LV_MIN(lv_obj_get_width(obj), lv_obj_get_height(obj)) / 2;
    knob += LV_MAX(LV_MAX(kl, kr), LV_MAX(kt, kb));
    knob += 2;
    knob += lv_obj_calculate_ext_draw_size(obj, LV_PART_KNOB);
    knob += LV_MAX(lv_obj_get_style_transform_width(obj, LV_PART_KNOB),
                   lv_obj_get_style_transform_height(obj, LV_PART_KNOB));
    int32_t *sz = (int32_t *)lv_event_get_param(e);
    *sz = LV_MAX(*sz, knob);
  } else if (code == LV_EVENT_DRAW_MAIN) {
    draw_knobs(obj, lv_event_get_layer(e));
  }
}
