// Checkbox: a tick box (the indicator part) with a text; a click toggles LV_STATE_CHECKED.
#include "../lv_input_widgets_private.h"

static void checkbox_constructor(const lv_obj_class_t *class_p, lv_obj_t *obj);
static void checkbox_destructor(const lv_obj_class_t *class_p, lv_obj_t *obj);
static void checkbox_event(const lv_obj_class_t *class_p, lv_event_t *e);

const lv_obj_class_t lv_checkbox_class = {&lv_obj_class, checkbox_constructor, checkbox_destructor, checkbox_event,
                                          NULL, "checkbox", LV_SIZE_CONTENT, LV_SIZE_CONTENT,
                                          LV_OBJ_CLASS_EDITABLE_INHERIT, LV_OBJ_CLASS_GROUP_DEF_TRUE,
                                          sizeof(lv_checkbox_t), 0};

lv_obj_t *lv_checkbox_create(lv_obj_t *parent) {
  return lv_obj_create_from_class(&lv_checkbox_class, parent);
}

static void free_txt(lv_checkbox_t *cb) {
  if (!cb->static_txt) lv_free(cb->txt);
  cb->txt = NULL;
}

void lv_checkbox_set_text(lv_obj_t *obj, const char *txt) {
  lv_checkbox_t *cb = (lv_checkbox_t *)obj;
  char *copy = lv_strdup(txt ? txt : "");
  if (!copy) return;
  free_txt(cb);
  cb->txt = copy;
  cb->static_txt = 0;
  lv_obj_refresh_self_size(obj);
  lv_obj_invalidate(obj);
}

void lv_checkbox_set_text_static(lv_obj_t *obj, const char *txt) {
  lv_checkbox_t *cb = (lv_checkbox_t *)obj;
  free_txt(cb);
  cb->txt = (char *)(txt ? txt : "");
  cb->static_txt = 1;
  lv_obj_refresh_self_size(obj);
  lv_obj_invalidate(obj);
}

const char *lv_checkbox_get_text(const lv_obj_t *obj) {
  const lv_checkbox_t *cb = (const lv_checkbox_t *)obj;
  return cb->txt ? cb->txt : "";
}

static void checkbox_constructor(const lv_obj_class_t *class_p, lv_obj_t *obj) {
  (void)class_p;
  lv_checkbox_set_text_static(obj, "Check box");
  lv_obj_add_flag(obj, LV_OBJ_FLAG_CLICKABLE | LV_OBJ_FLAG_CHECKABLE | LV_OBJ_FLAG_SCROLL_ON_FOCUS);
  lv_obj_remove_flag(obj, LV_OBJ_FLAG_SCROLLABLE);
}

static void checkbox_destructor(const lv_obj_class_t *class_p, lv_obj_t *obj) {
  (void)class_p;
  free_txt((lv_checkbox_t *)obj);
}

// The indicator is a square as high as a text line, grown by the indicator's padding (its border
// is drawn inside that box).
static void marker_size(lv_obj_t *obj, int32_t *w, int32_t *h) {
  const lv_font_t *font = lv_obj_get_style_text_font(obj, LV_PART_MAIN);
  *w = font->line_height + lv_obj_get_style_pad_left(obj, LV_PART_INDICATOR) +
       lv_obj_get_style_pad_right(obj, LV_PART_INDICATOR);
  *h = font->line_height + lv_obj_get_style_pad_top(obj, LV_PART_INDICATOR) +
       lv_obj_get_style_pad_bottom(obj, LV_PART_INDICATOR);
}

static void draw_main(lv_obj_t *obj, lv_layer_t *layer) {
  lv_checkbox_t *cb = (lv_checkbox_t *)obj;
  const lv_font_t *font = lv_obj_get_style_text_font(obj, LV_PART_MAIN);
  int32_t mw, mh;
  marker_size(obj, &mw, &mh);
  lv_area_t c;
  lv_obj_get_content_coords(obj, &c);
  lv_area_t marker = {c.x1, c.y1, c.x1 + mw - 1, c.y1 + mh - 1};
  lv_draw_rect_dsc_t rd;
  lv_draw_rect_dsc_init(&rd);
  lv_obj_init_draw_rect_dsc(obj, LV_PART_INDICATOR, &rd);
  lv_draw_rect(layer, &rd, &marker);
  if (lv_obj_has_state(obj, LV_STATE_CHECKED)) {
    // The tick, in the indicator's text style.
    lv_draw_label_dsc_t tick;
    lv_draw_label_dsc_init(&tick);
    lv_obj_init_draw_label_dsc(obj, LV_PART_INDICATOR, &tick);
    tick.text = LV_SYMBOL_OK;
    tick.flag = LV_TEXT_FLAG_EXPAND;
    lv_point_t ts;
    lv_text_get_size(&ts, LV_SYMBOL_OK, tick.font, 0, 0, LV_COORD_MAX, LV_TEXT_FLAG_EXPAND);
    lv_area_t ta = {marker.x1 + (mw - ts.x) / 2, marker.y1 + (mh - ts.y) / 2, 0, 0};
    ta.x2 = ta.x1 + ts.x - 1;
    ta.y2 = ta.y1 + ts.y - 1;
    lv_draw_label(layer, &tick, &ta);
  }
  lv_draw_label_dsc_t ld;
  lv_draw_label_dsc_init(&ld);
  lv_obj_init_draw_label_dsc(obj, LV_PART_MAIN, &ld);
  ld.text = lv_checkbox_get_text(obj);
  ld.align = LV_TEXT_ALIGN_LEFT;
  lv_point_t ts;
  lv_text_get_size(&ts, ld.text, font, ld.letter_space, ld.line_space, LV_COORD_MAX, LV_TEXT_FLAG_NONE);
  int32_t gap = lv_obj_get_style_pad_column(obj, LV_PART_MAIN);
  int32_t y_ofs = (mh - font->line_height) / 2;
  lv_area_t txt = {marker.x2 + gap, c.y1 + LV_MAX(y_ofs, 0), 0, 0};
  txt.x2 = txt.x1 + ts.x - 1;
  txt.y2 = txt.y1 + ts.y - 1;
  if (cb->txt && cb->txt[0]) lv_draw_label(layer, &ld, &txt);
}

static void checkbox_event(const lv_obj_class_t *class_p, lv_event_t *e) {
  (void)class_p;
  if (lv_obj_event_base(&lv_checkbox_class, e) != LV_RESULT_OK) return;
  lv_event_code_t code = lv_event_get_code(e);
  lv_obj_t *obj = lv_event_get_current_target_obj(e);
  if (code == LV_EVENT_GET_SELF_SIZE) {
    lv_point_t *p = (lv_point_t *)lv_event_get_param(e);
    const lv_font_t *font = lv_obj_get_style_text_font(obj, LV_PART_MAIN);
    lv_point_t ts;
    lv_text_get_size(&ts, lv_checkbox_get_text(obj), font, lv_obj_get_style_text_letter_space(obj, 0),
                     lv_obj_get_style_text_line_space(obj, 0), LV_COORD_MAX, LV_TEXT_FLAG_NONE);
    int32_t mw, mh;
    marker_size(obj, &mw, &mh);
    int32_t gap = ts.x > 0 ? lv_obj_get_style_pad_column(obj, LV_PART_MAIN) : 0;
    p->x = LV_MAX(p->x, mw + gap + ts.x);
    p->y = LV_MAX(p->y, LV_MAX(mh, ts.y));
  } else if (code == LV_EVENT_REFR_EXT_DRAW_SIZE) {
    int32_t *s = (int32_t *)lv_event_get_param(e);
    *s = LV_MAX(*s, lv_obj_calculate_ext_draw_size(obj, LV_PART_INDICATOR));
  } else if (code == LV_EVENT_DRAW_MAIN) {
    draw_main(obj, lv_event_get_layer(e));
  }
}
