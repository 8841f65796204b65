// Drop-down: a button showing the selected option; a click opens the option list over the screen.
#include "../lv_input_widgets_private.h"

#define DROPDOWN_PR_NONE 0xFFFFFFFF

static void dropdown_constructor(const lv_obj_class_t *class_p, lv_obj_t *obj);
static void dropdown_destructor(const lv_obj_class_t *class_p, lv_obj_t *obj);
static void dropdown_event(const lv_obj_class_t *class_p, lv_event_t *e);
static void list_constructor(const lv_obj_class_t *class_p, lv_obj_t *obj);
static void list_destructor(const lv_obj_class_t *class_p, lv_obj_t *obj);
static void list_event(const lv_obj_class_t *class_p, lv_event_t *e);

const lv_obj_class_t lv_dropdown_class = {&lv_obj_class, dropdown_constructor, dropdown_destructor, dropdown_event,
                                          NULL, "dropdown", (LV_DPI_DEF * 5) / 4, LV_SIZE_CONTENT,
                                          LV_OBJ_CLASS_EDITABLE_TRUE, LV_OBJ_CLASS_GROUP_DEF_TRUE,
                                          sizeof(lv_dropdown_t), 0};
const lv_obj_class_t lv_dropdownlist_class = {&lv_obj_class, list_constructor, list_destructor, list_event, NULL,
                                              "dropdown-list", 0, 0, LV_OBJ_CLASS_EDITABLE_INHERIT,
                                              LV_OBJ_CLASS_GROUP_DEF_INHERIT, sizeof(lv_dropdown_list_t), 0};

static lv_obj_t *list_label(const lv_obj_t *obj) {
  const lv_dropdown_t *dd = (const lv_dropdown_t *)obj;
  return dd->list ? lv_obj_get_child(dd->list, 0) : NULL;
}

// Byte offset and length of option `id` in the '\n'-separated list.
static bool option_span(const char *opts, uint32_t id, uint32_t *start, uint32_t *len) {
  if (!opts) return false;
  uint32_t i = 0, n = 0;
  while (n < id) {
    while (opts[i] && opts[i] != '\n') i++;
    if (!opts[i]) return false;
    i++;
    n++;
  }
  uint32_t e = i;
  while (opts[e] && opts[e] != '\n') e++;
  *start = i;
  *len = e - i;
  return true;
}

static uint32_t count_options(const char *opts) {
  if (!opts) return 0;
  uint32_t n = 1;
  for (uint32_t i = 0; opts[i]; i++)
    if (opts[i] == '\n') n++;
  return n;
}

static void refresh_list_text(lv_obj_t *obj) {
  lv_dropdown_t *dd = (lv_dropdown_t *)obj;
  lv_obj_t *label = list_label(obj);
  if (label) lv_label_set_text_static(label, dd->options ? dd->options : "");
  lv_obj_invalidate(obj);
}

// ---------------------------------------------------------------- options
void lv_dropdown_set_options(lv_obj_t *obj, const char *options) {
  lv_dropdown_t *dd = (lv_dropdown_t *)obj;
  char *copy = lv_strdup(options ? options : "");
  if (!copy) return;
  if (!dd->static_txt) lv_free(dd->options);
  dd->options = copy;
  dd->static_txt = 0;
  dd->option_cnt = count_options(copy);
  dd->sel_opt_id = dd->sel_opt_id_orig = 0;
  refresh_list_text(obj);
}

void lv_dropdown_set_options_static(lv_obj_t *obj, const char *options) {
  lv_dropdown_t *dd = (lv_dropdown_t *)obj;
  if (!dd->static_txt) lv_free(dd->options);
  dd->options = (char *)(options ? options : "");
  dd->static_txt = 1;
  dd->option_cnt = count_options(dd->options);
  dd->sel_opt_id = dd->sel_opt_id_orig = 0;
  refresh_list_text(obj);
}

void lv_dropdown_add_option(lv_obj_t *obj, const char *option, uint32_t pos) {
  lv_dropdown_t *dd = (lv_dropdown_t *)obj;
  if (!option) return;
  const char *old = dd->options;
  size_t old_len = (old && dd->option_cnt) ? lv_strlen(old) : 0;
  size_t ins = lv_strlen(option);
  char *n = (char *)lv_malloc(old_len + ins + 2);
  if (!n) return;
  if (dd->option_cnt == 0) {
    lv_memcpy(n, option, ins + 1);
  } else {
    if (pos > dd->option_cnt) pos = dd->option_cnt;
    uint32_t at = (uint32_t)old_len;
    if (pos < dd->option_cnt) {
      uint32_t s, l;
      option_span(old, pos, &s, &l);
      at = s;
    }
    size_t o = 0;
    lv_memcpy(n, old, at);
    o = at;
    if (pos == dd->option_cnt) n[o++] = '\n';
    lv_memcpy(n + o, option, ins);
    o += ins;
    if (pos < dd->option_cnt) n[o++] = '\n';
    lv_memcpy(n + o, old + at, old_len - at);
    o += old_len - at;
    n[o] = 0;
  }
  if (!dd->static_txt) lv_free(dd->options);
  dd->options = n;
  dd->static_txt = 0;
  dd->option_cnt++;
  refresh_list_text(obj);
}

void lv_dropdown_clear_options(lv_obj_t *obj) {
  lv_dropdown_t *dd = (lv_dropdown_t *)obj;
  if (!dd->options) return;
  if (!dd->static_txt) lv_free(dd->options);
  dd->options = NULL;
  dd->static_txt = 0;
  dd->option_cnt = 0;
  refresh_list_text(obj);
}

void lv_dropdown_set_text(lv_obj_t *obj, const char *txt) {
  ((lv_dropdown_t *)obj)->text = txt;
  lv_obj_invalidate(obj);
}
void lv_dropdown_set_selected(lv_obj_t *obj, uint32_t sel_opt) {
  lv_dropdown_t *dd = (lv_dropdown_t *)obj;
  if (dd->option_cnt == 0) return;
  if (sel_opt >= dd->option_cnt) sel_opt = dd->option_cnt - 1;
  dd->sel_opt_id = dd->sel_opt_id_orig = sel_opt;
  lv_obj_invalidate(obj);
  if (dd->list) lv_obj_invalidate(dd->list);
}
void lv_dropdown_set_dir(lv_obj_t *obj, lv_dir_t dir) {
  ((lv_dropdown_t *)obj)->dir = dir;
  lv_obj_invalidate(obj);
}
void lv_dropdown_set_symbol(lv_obj_t *obj, const void *symbol) {
  ((lv_dropdown_t *)obj)->symbol = symbol;
  lv_obj_invalidate(obj);
}
void lv_dropdown_set_selected_highlight(lv_obj_t *obj, bool en) {
  ((lv_dropdown_t *)obj)->selected_highlight = en;
  lv_obj_t *list = ((lv_dropdown_t *)obj)->list;
  if (list) lv_obj_invalidate(list);
}

lv_obj_t *lv_dropdown_get_list(lv_obj_t *obj) { return ((lv_dropdown_t *)obj)->list; }
const char *lv_dropdown_get_text(lv_obj_t *obj) { return ((lv_dropdown_t *)obj)->text; }
const char *lv_dropdown_get_options(const lv_obj_t *obj) {
  const lv_dropdown_t *dd = (const lv_dropdown_t *)obj;
  return dd->options ? dd->options : "";
}
uint32_t lv_dropdown_get_selected(const lv_obj_t *obj) { return ((const lv_dropdown_t *)obj)->sel_opt_id; }
uint32_t lv_dropdown_get_option_count(const lv_obj_t *obj) { return ((const lv_dropdown_t *)obj)->option_cnt; }
void lv_dropdown_get_selected_str(const lv_obj_t *obj, char *buf, uint32_t buf_size) {
  const lv_dropdown_t *dd = (const lv_dropdown_t *)obj;
  if (!buf || buf_size == 0) return;
  buf[0] = 0;
  uint32_t s, l;
  if (!option_span(dd->options, dd->sel_opt_id, &s, &l)) return;
  if (l >= buf_size) l = buf_size - 1;
  lv_memcpy(buf, dd->options + s, l);
  buf[l] = 0;
}
int32_t lv_dropdown_get_option_index(lv_obj_t *obj, const char *option) {
  lv_dropdown_t *dd = (lv_dropdown_t *)obj;
  size_t ol = lv_strlen(option);
  for (uint32_t i = 0; i < dd->option_cnt; i++) {
    uint32_t s, l;
    if (option_span(dd->options, i, &s, &l) && l == ol && lv_memcmp(dd->options + s, option, l) == 0)
      return (int32_t)i;
  }
  return -1;
}
const char *lv_dropdown_get_symbol(lv_obj_t *obj) { return (const char *)((lv_dropdown_t *)obj)->symbol; }
bool lv_dropdown_get_selected_highlight(lv_obj_t *obj) { return ((lv_dropdown_t *)obj)->selected_highlight; }
lv_dir_t lv_dropdown_get_dir(const lv_obj_t *obj) { return ((const lv_dropdown_t *)obj)->dir; }

// ---------------------------------------------------------------- open and close
static int32_t option_height(lv_obj_t *label, int32_t *line_space) {
  const lv_font_t *font = lv_obj_get_style_text_font(label, 0);
  *line_space = lv_obj_get_style_text_line_space(label, 0);
  return font->line_height + *line_space;
}

static void position_to_selected(lv_obj_t *obj) {
  lv_dropdown_t *dd = (lv_dropdown_t *)obj;
  lv_obj_t *label = list_label(obj);
  if (!label || lv_obj_get_height(label) <= lv_obj_get_content_height(dd->list)) return;
  int32_t ls;
  int32_t h = option_height(label, &ls);
  lv_obj_scroll_to_y(dd->list, (int32_t)dd->sel_opt_id * h, LV_ANIM_OFF);
}

void lv_dropdown_open(lv_obj_t *obj) {
  lv_dropdown_t *dd = (lv_dropdown_t *)obj;
  lv_obj_t *list = dd->list;
  lv_obj_t *label = list_label(obj);
  if (!list || !label) return;
  lv_obj_add_state(obj, LV_STATE_CHECKED);
  lv_obj_set_parent(list, lv_obj_get_screen(obj));
  lv_obj_move_to_index(list, -1);
  lv_obj_remove_flag(list, LV_OBJ_FLAG_HIDDEN);
  lv_label_set_text_static(label, dd->options ? dd->options : "");
  lv_obj_set_width(list, LV_SIZE_CONTENT);
  lv_obj_update_layout(obj);
  // At least as wide as the drop-down.
  if (lv_obj_get_width(list) <= lv_obj_get_width(obj) && (dd->dir == LV_DIR_TOP || dd->dir == LV_DIR_BOTTOM))
    lv_obj_set_width(list, lv_obj_get_width(obj));
  int32_t bw = lv_obj_get_style_border_width(list, 0);
  int32_t fit_h = lv_obj_get_height(label) + lv_obj_get_style_pad_top(list, 0) +
                  lv_obj_get_style_pad_bottom(list, 0) + 2 * bw;
  int32_t list_h = fit_h;
  int32_t ver_res = lv_display_get_vertical_resolution(lv_obj_get_display(obj));
  lv_dir_t dir = dd->dir;
  // Open upwards when there is more room above.
  if (dir == LV_DIR_BOTTOM && obj->coords.y2 + list_h > ver_res) {
    if (obj->coords.y1 > ver_res - obj->coords.y2) {
      dir = LV_DIR_TOP;
      list_h = obj->coords.y1 - 1;
    } else {
      list_h = ver_res - obj->coords.y2 - 1;
    }
  } else if (dir == LV_DIR_TOP && obj->coords.y1 - list_h < 0) {
    if (obj->coords.y1 < ver_res - obj->coords.y2) {
      dir = LV_DIR_BOTTOM;
      list_h = ver_res - obj->coords.y2;
    } else {
      list_h = obj->coords.y1;
    }
  }
  if (list_h > fit_h) list_h = fit_h;
  lv_obj_set_height(list, list_h);
  if (dir == LV_DIR_TOP) lv_obj_align_to(list, obj, LV_ALIGN_OUT_TOP_LEFT, 0, 0);
  else if (dir == LV_DIR_LEFT) lv_obj_align_to(list, obj, LV_ALIGN_OUT_LEFT_TOP, 0, 0);
  else if (dir == LV_DIR_RIGHT) lv_obj_align_to(list, obj, LV_ALIGN_OUT_RIGHT_TOP, 0, 0);
  else lv_obj_align_to(list, obj, LV_ALIGN_OUT_BOTTOM_LEFT, 0, 0);
  lv_obj_update_layout(list);
  position_to_selected(obj);
  dd->pr_opt_id = DROPDOWN_PR_NONE;
  lv_obj_invalidate(list);
}

void lv_dropdown_close(lv_obj_t *obj) {
  lv_dropdown_t *dd = (lv_dropdown_t *)obj;
  lv_obj_remove_state(obj, LV_STATE_CHECKED);
  dd->pr_opt_id = DROPDOWN_PR_NONE;
  if (dd->list && !lv_obj_has_flag(dd->list, LV_OBJ_FLAG_HIDDEN)) lv_obj_add_flag(dd->list, LV_OBJ_FLAG_HIDDEN);
}

bool lv_dropdown_is_open(lv_obj_t *obj) {
  lv_dropdown_t *dd = (lv_dropdown_t *)obj;
  return dd->list && !lv_obj_has_flag(dd->list, LV_OBJ_FLAG_HIDDEN);
}

// ---------------------------------------------------------------- drop-down class
lv_obj_t *lv_dropdown_create(lv_obj_t *parent) {
  return lv_obj_create_from_class(&lv_dropdown_class, parent);
}

static void dropdown_constructor(const lv_obj_class_t *class_p, lv_obj_t *obj) {
  (void)class_p;
  lv_dropdown_t *dd = (lv_dropdown_t *)obj;
  dd->symbol = LV_SYMBOL_DOWN;
  dd->dir = LV_DIR_BOTTOM;
  dd->pr_opt_id = DROPDOWN_PR_NONE;
  dd->selected_highlight = 1;
  lv_obj_add_flag(obj, LV_OBJ_FLAG_SCROLL_ON_FOCUS);
  lv_obj_remove_flag(obj, LV_OBJ_FLAG_SCROLLABLE);
  // The list lives on the screen so that it opens over every other widget.
  lv_obj_t *list = lv_obj_class_create_obj(&lv_dropdownlist_class, lv_obj_get_screen(obj));
  if (list) {
    ((lv_dropdown_list_t *)list)->dropdown = obj;
    dd->list = list;
    lv_obj_class_init_obj(list);
  }
  // A drop-down that cannot open is not made; its destructor deletes a list without a label.
  if (!list || !list_label(obj)) {
    obj->incomplete = 1;
    return;
  }
  lv_dropdown_set_options_static(obj, "Option 1\nOption 2\nOption 3");
}

static void dropdown_destructor(const lv_obj_class_t *class_p, lv_obj_t *obj) {
  (void)class_p;
  lv_dropdown_t *dd = (lv_dropdown_t *)obj;
  if (dd->list) {
    lv_obj_t *list = dd->list;
    ((lv_dropdown_list_t *)list)->dropdown = NULL;
    dd->list = NULL;
    lv_obj_delete(list);
  }
  if (!dd->static_txt) lv_free(dd->options);
  dd->options = NULL;
}

static void draw_main(lv_obj_t *obj, lv_layer_t *layer) {
  lv_dropdown_t *dd = (lv_dropdown_t *)obj;
  lv_area_t c;
  lv_obj_get_content_coords(obj, &c);
  int32_t sym_w = 0;
  if (dd->symbol && lv_image_src_get_type(dd->symbol) == LV_IMAGE_SRC_SYMBOL) {
    lv_draw_label_dsc_t sd;
    lv_draw_label_dsc_init(&sd);
    lv_obj_init_draw_label_dsc(obj, LV_PART_INDICATOR, &sd);
    sd.text = (const char *)dd->symbol;
    sd.flag = LV_TEXT_FLAG_EXPAND;
    lv_point_t ss;
    lv_text_get_size(&ss, sd.text, sd.font, sd.letter_space, 0, LV_COORD_MAX, LV_TEXT_FLAG_EXPAND);
    lv_area_t sa = {c.x2 - ss.x + 1, c.y1 + (lv_area_get_height(&c) - ss.y) / 2, c.x2, 0};
    sa.y2 = sa.y1 + ss.y - 1;
    sd.align = LV_TEXT_ALIGN_LEFT;
    lv_draw_label(layer, &sd, &sa);
    sym_w = ss.x + lv_obj_get_style_pad_column(obj, 0);
  }
  lv_draw_label_dsc_t ld;
  lv_draw_label_dsc_init(&ld);
  lv_obj_init_draw_label_dsc(obj, LV_PART_MAIN, &ld);
  ld.flag = LV_TEXT_FLAG_EXPAND;
  uint32_t s = 0, l = 0;
  if (dd->text) {
    ld.text = dd->text;
  } else if (option_span(dd->options, dd->sel_opt_id, &s, &l) && l > 0) {
    ld.text = dd->options + s;
    ld.text_length = l;
  } else {
    return;
  }
  const lv_font_t *font = ld.font;
  lv_area_t ta = {c.x1, c.y1 + (lv_area_get_height(&c) - font->line_height) / 2, c.x2 - sym_w, 0};
  ta.y2 = ta.y1 + font->line_height - 1;
  lv_area_t clip_ori = layer->_clip_area, clip;
  if (!lv_area_intersect(&clip, &clip_ori, &ta)) return;
  layer->_clip_area = clip;
  lv_draw_label(layer, &ld, &ta);
  layer->_clip_area = clip_ori;
}

static lv_result_t button_released(lv_obj_t *obj, lv_indev_t *indev) {
  lv_dropdown_t *dd = (lv_dropdown_t *)obj;
  if (indev && lv_indev_get_scroll_obj(indev)) return LV_RESULT_OK;
  if (!lv_dropdown_is_open(obj)) {
    lv_dropdown_open(obj);
    return LV_RESULT_OK;
  }
  lv_dropdown_close(obj);
  if (dd->sel_opt_id_orig != dd->sel_opt_id) {
    dd->sel_opt_id_orig = dd->sel_opt_id;
    uint32_t id = dd->sel_opt_id;
    lv_obj_invalidate(obj);
    return lv_obj_send_event(obj, LV_EVENT_VALUE_CHANGED, &id);
  }
  return LV_RESULT_OK;
}

static void dropdown_event(const lv_obj_class_t *class_p, lv_event_t *e) {
  (void)class_p;
  if (lv_obj_event_base(&lv_dropdown_class, e) != LV_RESULT_OK) return;
  lv_event_code_t code = lv_event_get_code(e);
  lv_obj_t *obj = lv_event_get_current_target_obj(e);
  if (lv_event_get_target_obj(e) != obj) return;
  lv_dropdown_t *dd = (lv_dropdown_t *)obj;
  if (code == LV_EVENT_RELEASED) {
    button_released(obj, lv_event_get_indev(e));
  } else if (code == LV_EVENT_DEFOCUSED || code == LV_EVENT_LEAVE) {
    lv_dropdown_close(obj);
  } else if (code == LV_EVENT_KEY) {
    uint32_t c = lv_event_get_key(e);
    if (c == LV_KEY_RIGHT || c == LV_KEY_DOWN) {
      if (!lv_dropdown_is_open(obj)) {
        lv_dropdown_open(obj);
      } else if (dd->sel_opt_id + 1 < dd->option_cnt) {
        dd->sel_opt_id++;
        position_to_selected(obj);
        lv_obj_invalidate(dd->list);
      }
    } else if (c == LV_KEY_LEFT || c == LV_KEY_UP) {
      if (!lv_dropdown_is_open(obj)) {
        lv_dropdown_open(obj);
      } else if (dd->sel_opt_id > 0) {
        dd->sel_opt_id--;
        position_to_selected(obj);
        lv_obj_invalidate(dd->list);
      }
    } else if (c == LV_KEY_ESC) {
      dd->sel_opt_id = dd->sel_opt_id_orig;
      lv_dropdown_close(obj);
    }
  } else if (code == LV_EVENT_GET_SELF_SIZE) {
    lv_point_t *p = (lv_point_t *)lv_event_get_param(e);
    const lv_font_t *font = lv_obj_get_style_text_font(obj, LV_PART_MAIN);
    p->y = LV_MAX(p->y, font->line_height);
  } else if (code == LV_EVENT_DRAW_MAIN) {
    draw_main(obj, lv_event_get_layer(e));
  }
}

// ---------------------------------------------------------------- list class
static void list_constructor(const lv_obj_class_t *class_p, lv_obj_t *obj) {
  (void)class_p;
  lv_obj_remove_flag(obj, LV_OBJ_FLAG_CLICK_FOCUSABLE);
  lv_obj_add_flag(obj, LV_OBJ_FLAG_IGNORE_LAYOUT | LV_OBJ_FLAG_HIDDEN);
  lv_obj_set_size(obj, LV_SIZE_CONTENT, LV_SIZE_CONTENT);
  lv_label_create(obj);
}

static void list_destructor(const lv_obj_class_t *class_p, lv_obj_t *obj) {
  (void)class_p;
  lv_obj_t *dd_obj = ((lv_dropdown_list_t *)obj)->dropdown;
  if (dd_obj) ((lv_dropdown_t *)dd_obj)->list = NULL;
}

static uint32_t id_on_point(lv_obj_t *dd_obj, int32_t y) {
  lv_dropdown_t *dd = (lv_dropdown_t *)dd_obj;
  lv_obj_t *label = list_label(dd_obj);
  if (!label || dd->option_cnt == 0) return 0;
  int32_t ls;
  int32_t h = option_height(label, &ls);
  y -= label->coords.y1;
  y += ls / 2;
  if (y < 0) return 0;
  uint32_t id = (uint32_t)(y / h);
  return id >= dd->option_cnt ? dd->option_cnt - 1 : id;
}

// Draws option `id`'s highlight and its text in the selected part's style for `state`.
static void draw_box(lv_obj_t *dd_obj, lv_layer_t *layer, uint32_t id, lv_state_t state) {
  lv_dropdown_t *dd = (lv_dropdown_t *)dd_obj;
  lv_obj_t *list = dd->list;
  lv_obj_t *label = list_label(dd_obj);
  if (!label || id >= dd->option_cnt) return;
  lv_state_t ori = list->state;
  lv_obj_set_state_for_look(list, state);
  int32_t ls;
  int32_t h = option_height(label, &ls);
  lv_area_t box = {list->coords.x1, label->coords.y1 + (int32_t)id * h - ls / 2, list->coords.x2, 0};
  box.y2 = box.y1 + h - 1;
  lv_draw_rect_dsc_t rd;
  lv_draw_rect_dsc_init(&rd);
  lv_obj_init_draw_rect_dsc(list, LV_PART_SELECTED, &rd);
  rd.base.id1 = id;
  lv_draw_rect(layer, &rd, &box);
  uint32_t s, l;
  if (option_span(dd->options, id, &s, &l) && l > 0) {
    lv_draw_label_dsc_t ld;
    lv_draw_label_dsc_init(&ld);
    lv_obj_init_draw_label_dsc(list, LV_PART_SELECTED, &ld);
    ld.text = dd->options + s;
    ld.text_length = l;
    ld.flag = LV_TEXT_FLAG_EXPAND;
    ld.base.id1 = id;
    lv_area_t ta = {label->coords.x1, label->coords.y1 + (int32_t)id * h, label->coords.x2, 0};
    ta.y2 = ta.y1 + h - 1;
    lv_area_t clip_ori = layer->_clip_area, clip;
    if (lv_area_intersect(&clip, &clip_ori, &box)) {
      layer->_clip_area = clip;
      lv_draw_label(layer, &ld, &ta);
      layer->_clip_area = clip_ori;
    }
  }
  lv_obj_set_state_for_look(list, ori);
}

static void draw_list(lv_obj_t *list, lv_layer_t *layer) {
  lv_obj_t *dd_obj = ((lv_dropdown_list_t *)list)->dropdown;
  if (!dd_obj) return;
  lv_dropdown_t *dd = (lv_dropdown_t *)dd_obj;
  lv_area_t clip_ori = layer->_clip_area, clip;
  if (!lv_area_intersect(&clip, &clip_ori, &list->coords)) return;
  layer->_clip_area = clip;
  if (dd->selected_highlight) {
    if (dd->pr_opt_id == dd->sel_opt_id) {
      draw_box(dd_obj, layer, dd->sel_opt_id, LV_STATE_CHECKED | LV_STATE_PRESSED);
    } else {
      draw_box(dd_obj, layer, dd->pr_opt_id, LV_STATE_PRESSED);
      draw_box(dd_obj, layer, dd->sel_opt_id, LV_STATE_CHECKED);
    }
  } else {
    draw_box(dd_obj, layer, dd->pr_opt_id, LV_STATE_PRESSED);
  }
  layer->_clip_area = clip_ori;
}

static void list_event(const lv_obj_class_t *class_p, lv_event_t *e) {
  (void)class_p;
  lv_event_code_t code = lv_event_get_code(e);
  lv_obj_t *list = lv_event_get_current_target_obj(e);
  // The highlight goes over the option label, before the scrollbar.
  if (code == LV_EVENT_DRAW_POST) draw_list(list, lv_event_get_layer(e));
  if (lv_obj_event_base(&lv_dropdownlist_class, e) != LV_RESULT_OK) return;
  lv_obj_t *dd_obj = ((lv_dropdown_list_t *)list)->dropdown;
  if (!dd_obj) return;
  lv_dropdown_t *dd = (lv_dropdown_t *)dd_obj;
  lv_indev_t *indev = lv_event_get_indev(e);
  bool pointer = indev && lv_indev_get_type(indev) == LV_INDEV_TYPE_POINTER;
  if (code == LV_EVENT_PRESSED || code == LV_EVENT_PRESSING) {
    if (!pointer) return;
    lv_point_t p;
    lv_indev_get_point(indev, &p);
    uint32_t id = id_on_point(dd_obj, p.y);
    if (id != dd->pr_opt_id) {
      dd->pr_opt_id = id;
      lv_obj_invalidate(list);
    }
  } else if (code == LV_EVENT_RELEASED) {
    if (indev && lv_indev_get_scroll_obj(indev)) return;
    if (pointer) {
      lv_point_t p;
      lv_indev_get_point(indev, &p);
      dd->sel_opt_id = id_on_point(dd_obj, p.y);
      dd->sel_opt_id_orig = dd->sel_opt_id;
    }
    lv_dropdown_close(dd_obj);
    lv_obj_invalidate(dd_obj);
    uint32_t id = dd->sel_opt_id;
    lv_obj_send_event(dd_obj, LV_EVENT_VALUE_CHANGED, &id);
  } else if (code == LV_EVENT_SCROLL_BEGIN || code == LV_EVENT_PRESS_LOST) {
    dd->pr_opt_id = DROPDOWN_PR_NONE;
    lv_obj_invalidate(list);
  }
}
