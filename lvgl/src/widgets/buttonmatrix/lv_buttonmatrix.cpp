// Button matrix: rows of buttons drawn from a text map, one object for all of them.
#include "../lv_input_widgets_private.h"

// Shows many buttons inside one object and turns touches and keys into a selected button id. The
// text map gives rows and labels; the arrays button_areas and ctrl_bits run in parallel, indexed
// by an id that counts map entries without row breaks. calc_areas turns map, width bits and
// paddings into areas, which drawing and hit testing refresh before use. btnm_event moves
// btn_id_sel and reports a button by sending LV_EVENT_VALUE_CHANGED with its id. The map is kept
// by pointer, so it must stay alive while the object uses it.
static void btnm_constructor(const lv_obj_class_t *class_p, lv_obj_t *obj);
static void btnm_destructor(const lv_obj_class_t *class_p, lv_obj_t *obj);
static void btnm_event(const lv_obj_class_t *class_p, lv_event_t *e);

const lv_obj_class_t lv_buttonmatrix_class = {&lv_obj_class, btnm_constructor, btnm_destructor, btnm_event, NULL,
                                              "buttonmatrix", LV_DPI_DEF * 2, LV_DPI_DEF,
                                              LV_OBJ_CLASS_EDITABLE_TRUE, LV_OBJ_CLASS_GROUP_DEF_TRUE,
                                              sizeof(lv_buttonmatrix_t), 0};

// Three buttons, then two: the "\n" entry starts a new row and gets no id.
static const char *const default_map[] = {"Btn1", "Btn2", "Btn3", "\n", "Btn4", "Btn5", ""};

// Only an entry that is exactly one newline breaks a row; a label that merely contains one is
// still a button.
static bool is_row_break(const char *s) { return s[0] == '\n' && s[1] == 0; }
// The low four bits hold the button's share of its row. Zero counts as 1, so freshly zeroed
// control words give equal widths.
static uint32_t btn_width(lv_buttonmatrix_ctrl_t c) {
  uint32_t w = c & 0xF;
  return w ? w : 1;
}
// Hidden buttons are not drawn or selectable by input, but calc_areas still reserves their space.
static bool btn_hidden(lv_buttonmatrix_ctrl_t c) { return c & LV_BUTTONMATRIX_CTRL_HIDDEN; }
static bool btn_inactive(lv_buttonmatrix_ctrl_t c) { return c & LV_BUTTONMATRIX_CTRL_DISABLED; }
// Buttons with either flag report when released instead of when pressed.
static bool btn_click_trig(lv_buttonmatrix_ctrl_t c) {
  return c & (LV_BUTTONMATRIX_CTRL_CLICK_TRIG | LV_BUTTONMATRIX_CTRL_POPOVER);
}

lv_obj_t *lv_buttonmatrix_create(lv_obj_t *parent) {
  return lv_obj_create_from_class(&lv_buttonmatrix_class, parent);
}

static void btnm_constructor(const lv_obj_class_t *class_p, lv_obj_t *obj) {
  (void)class_p;
  lv_buttonmatrix_t *b = (lv_buttonmatrix_t *)obj;
  // Needed because 0 is a valid id: zeroed memory would mean that the first button is selected.
  b->btn_id_sel = LV_BUTTONMATRIX_BUTTON_NONE;
  lv_obj_remove_flag(obj, LV_OBJ_FLAG_SCROLLABLE);
  // On a failed allocation lv_buttonmatrix_set_map returns without storing anything, which the
  // check below detects.
  lv_buttonmatrix_set_map(obj, default_map);
  // The default map's buttons could not be allocated.
  if (!b->button_areas) obj->incomplete = 1;
}

static void btnm_destructor(const lv_obj_class_t *class_p, lv_obj_t *obj) {
  (void)class_p;
  lv_buttonmatrix_t *b = (lv_buttonmatrix_t *)obj;
  lv_free(b->button_areas);
  lv_free(b->ctrl_bits);
  b->button_areas = NULL;
  b->ctrl_bits = NULL;
  // A zero count makes calc_areas and draw_main return before they touch the freed arrays.
  b->btn_cnt = 0;
}

// Button areas relative to the object, from its current size and paddings.
static void calc_areas(lv_obj_t *obj) {
  lv_buttonmatrix_t *b = (lv_buttonmatrix_t *)obj;
  if (b->btn_cnt == 0 || !b->map_p) return;
  int32_t bw = lv_obj_get_style_border_width(obj, 0);
  int32_t pleft = lv_obj_get_style_pad_left(obj, 0) + bw, ptop = lv_obj_get_style_pad_top(obj, 0) + bw;
  int32_t prow = lv_obj_get_style_pad_row(obj, 0), pcol = lv_obj_get_style_pad_column(obj, 0);
  int32_t max_w = lv_obj_get_content_width(obj), max_h = lv_obj_get_content_height(obj);
  // The gaps between rows are taken out first, and each row's share of them is added back below.
  int32_t max_h_no_gap = max_h - prow * ((int32_t)b->row_cnt - 1);
  uint32_t txt_i = 0, btn_i = 0;
  for (uint32_t row = 0; row < b->row_cnt; row++) {
    // Edges are computed from the total height, not by adding up rounded row heights, so rounding
    // errors do not pile up. With 110 pixels, three rows and a gap of 5, 100 remain: row 1 starts
    // at 33 + 5 = 38 and ends at 66 + 5 - 1 = 70, both plus ptop.
    int32_t y1 = ptop + (max_h_no_gap * (int32_t)row) / (int32_t)b->row_cnt + (int32_t)row * prow;
    int32_t y2 = ptop + (max_h_no_gap * (int32_t)(row + 1)) / (int32_t)b->row_cnt + (int32_t)row * prow - 1;
    uint32_t units = 0, cnt = 0;
    // A first pass over the row, because the sum of its width units must be known before any
    // button can be placed.
    for (uint32_t k = txt_i; b->map_p[k][0] && !is_row_break(b->map_p[k]); k++, cnt++)
      units += btn_width(b->ctrl_bits[btn_i + cnt]);
    int32_t max_w_no_gap = max_w - pcol * ((int32_t)cnt - 1);
    // Gaps wider than the object would otherwise give negative widths.
    if (max_w_no_gap < 0) max_w_no_gap = 0;
    uint32_t unit_pos = 0;
    for (uint32_t k = 0; k < cnt; k++) {
      uint32_t u = btn_width(b->ctrl_bits[btn_i]);
      // Widths 1, 2, 1 in 210 pixels with a gap of 5 leave 200 for 4 units. The second button
      // starts at 50 + 5 = 55 and ends at 150 + 5 - 1 = 154, both plus pleft.
      int32_t x1 = pleft + (max_w_no_gap * (int32_t)unit_pos) / (int32_t)(units ? units : 1) + (int32_t)k * pcol;
      int32_t x2 = pleft + (max_w_no_gap * (int32_t)(unit_pos + u)) / (int32_t)(units ? units : 1) +
                   (int32_t)k * pcol - 1;
      lv_area_set(&b->button_areas[btn_i], x1, y1, x2, y2);
      unit_pos += u;
      btn_i++;
    }
    txt_i += cnt;
    // Steps over the row break. After the last row this entry is the end of the map, so the index
    // stays put.
    if (is_row_break(b->map_p[txt_i])) txt_i++;
  }
}

// A null map is ignored and the current one stays.
void lv_buttonmatrix_set_map(lv_obj_t *obj, const char *const map[]) {
  lv_buttonmatrix_t *b = (lv_buttonmatrix_t *)obj;
  if (!map) return;
  // Breaks separate rows, so there is one row more than there are breaks.
  uint32_t btn_cnt = 0, row_cnt = 1;
  for (uint32_t i = 0; map[i][0]; i++) {
    if (is_row_break(map[i])) row_cnt++;
    else btn_cnt++;
  }
  // With an unchanged button count the control bits survive, so labels can be swapped without
  // losing flags. A different count starts again with all bits zero.
  if (btn_cnt != b->btn_cnt) {
    // At least one element is requested, so a map without buttons still gets non-null arrays.
    lv_area_t *areas = (lv_area_t *)lv_malloc_zeroed(sizeof(lv_area_t) * (btn_cnt ? btn_cnt : 1));
    lv_buttonmatrix_ctrl_t *ctrl =
        (lv_buttonmatrix_ctrl_t *)lv_malloc_zeroed(sizeof(lv_buttonmatrix_ctrl_t) * (btn_cnt ? btn_cnt : 1));
    // Both new arrays must exist before the old ones are freed. On failure the old map, arrays and
    // count stay together.
    if (!areas || !ctrl) {
      lv_free(areas);
      lv_free(ctrl);
      return;
    }
    lv_free(b->button_areas);
    lv_free(b->ctrl_bits);
    b->button_areas = areas;
    b->ctrl_bits = ctrl;
    b->btn_cnt = btn_cnt;
  }
  b->map_p = map;
  b->row_cnt = row_cnt;
  // A selection past the new end is dropped, as it would index outside the new arrays.
  if (b->btn_id_sel != LV_BUTTONMATRIX_BUTTON_NONE && b->btn_id_sel >= btn_cnt)
    b->btn_id_sel = LV_BUTTONMATRIX_BUTTON_NONE;
  calc_areas(obj);
  lv_obj_invalidate(obj);
}

// ctrl_map needs one entry per button, with none for row breaks. Set it after the map, because a
// map with another button count clears the bits. The entries are copied.
void lv_buttonmatrix_set_ctrl_map(lv_obj_t *obj, const lv_buttonmatrix_ctrl_t ctrl_map[]) {
  lv_buttonmatrix_t *b = (lv_buttonmatrix_t *)obj;
  lv_memcpy(b->ctrl_bits, ctrl_map, sizeof(lv_buttonmatrix_ctrl_t) * b->btn_cnt);
  calc_areas(obj);
  lv_obj_invalidate(obj);
}

static void invalidate_button(lv_obj_t *obj, uint32_t id) {
  lv_buttonmatrix_t *b = (lv_buttonmatrix_t *)obj;
  if (id == LV_BUTTONMATRIX_BUTTON_NONE || id >= b->btn_cnt) return;
  lv_area_t a = b->button_areas[id];
  // Stored areas are relative to the object, while invalidation needs absolute coordinates.
  lv_area_move(&a, obj->coords.x1, obj->coords.y1);
  // Shadows and outlines of a button reach past its area and must be redrawn with it.
  int32_t ext = lv_obj_calculate_ext_draw_size(obj, LV_PART_ITEMS);
  lv_area_increase(&a, ext, ext);
  lv_obj_invalidate_area(obj, &a);
}

// Passing LV_BUTTONMATRIX_BUTTON_NONE clears the selection; other ids out of range are ignored.
// Both the old and the new button are redrawn, and no event is sent.
void lv_buttonmatrix_set_selected_button(lv_obj_t *obj, uint32_t btn_id) {
  lv_buttonmatrix_t *b = (lv_buttonmatrix_t *)obj;
  if (btn_id >= b->btn_cnt && btn_id != LV_BUTTONMATRIX_BUTTON_NONE) return;
  invalidate_button(obj, b->btn_id_sel);
  b->btn_id_sel = btn_id;
  invalidate_button(obj, btn_id);
}

// Clears the checked flag everywhere except on id, which keeps its own state. If id was not
// checked, no button ends up checked, so callers check it first. The id must be in range.
static void make_one_checked(lv_obj_t *obj, uint32_t id) {
  lv_buttonmatrix_t *b = (lv_buttonmatrix_t *)obj;
  bool was = b->ctrl_bits[id] & LV_BUTTONMATRIX_CTRL_CHECKED;
  for (uint32_t i = 0; i < b->btn_cnt; i++)
    b->ctrl_bits[i] = (lv_buttonmatrix_ctrl_t)(b->ctrl_bits[i] & ~LV_BUTTONMATRIX_CTRL_CHECKED);
  if (was) b->ctrl_bits[id] = (lv_buttonmatrix_ctrl_t)(b->ctrl_bits[id] | LV_BUTTONMATRIX_CTRL_CHECKED);
  lv_obj_invalidate(obj);
}

void lv_buttonmatrix_set_button_ctrl(lv_obj_t *obj, uint32_t id, lv_buttonmatrix_ctrl_t ctrl) {
  lv_buttonmatrix_t *b = (lv_buttonmatrix_t *)obj;
  if (id >= b->btn_cnt) return;
  // The other buttons are cleared before this one is set, so one at most stays checked.
  if (b->one_check && (ctrl & LV_BUTTONMATRIX_CTRL_CHECKED))
    lv_buttonmatrix_clear_button_ctrl_all(obj, LV_BUTTONMATRIX_CTRL_CHECKED);
  // Bits are added, not replaced: width 2 on a button of width 1 gives 3.
  // lv_buttonmatrix_set_button_width replaces the width instead.
  b->ctrl_bits[id] = (lv_buttonmatrix_ctrl_t)(b->ctrl_bits[id] | ctrl);
  // Only the width bits affect the layout, so other flags need just a redraw.
  if (ctrl & 0xF) calc_areas(obj);
  lv_obj_invalidate(obj);
}
void lv_buttonmatrix_clear_button_ctrl(lv_obj_t *obj, uint32_t id, lv_buttonmatrix_ctrl_t ctrl) {
  lv_buttonmatrix_t *b = (lv_buttonmatrix_t *)obj;
  if (id >= b->btn_cnt) return;
  b->ctrl_bits[id] = (lv_buttonmatrix_ctrl_t)(b->ctrl_bits[id] & ~ctrl);
  if (ctrl & 0xF) calc_areas(obj);
  lv_obj_invalidate(obj);
}
void lv_buttonmatrix_set_button_ctrl_all(lv_obj_t *obj, lv_buttonmatrix_ctrl_t ctrl) {
  lv_buttonmatrix_t *b = (lv_buttonmatrix_t *)obj;
  // With one-check on, setting the checked flag this way leaves only the last button checked,
  // since each call clears the ones before.
  for (uint32_t i = 0; i < b->btn_cnt; i++) lv_buttonmatrix_set_button_ctrl(obj, i, ctrl);
}
void lv_buttonmatrix_clear_button_ctrl_all(lv_obj_t *obj, lv_buttonmatrix_ctrl_t ctrl) {
  lv_buttonmatrix_t *b = (lv_buttonmatrix_t *)obj;
  for (uint32_t i = 0; i < b->btn_cnt; i++) b->ctrl_bits[i] = (lv_buttonmatrix_ctrl_t)(b->ctrl_bits[i] & ~ctrl);
  if (ctrl & 0xF) calc_areas(obj);
  lv_obj_invalidate(obj);
}
void lv_buttonmatrix_set_button_width(lv_obj_t *obj, uint32_t id, uint32_t width) {
  lv_buttonmatrix_t *b = (lv_buttonmatrix_t *)obj;
  if (id >= b->btn_cnt) return;
  // Only four bits are kept: a width of 16 is stored as 0, which btn_width reads as 1.
  b->ctrl_bits[id] = (lv_buttonmatrix_ctrl_t)((b->ctrl_bits[id] & ~0xF) | (width & 0xF));
  calc_areas(obj);
  lv_obj_invalidate(obj);
}
void lv_buttonmatrix_set_one_checked(lv_obj_t *obj, bool en) {
  lv_buttonmatrix_t *b = (lv_buttonmatrix_t *)obj;
  b->one_check = en;
  // Switching the mode off leaves the checked flags as they are.
  if (!en) return;
  for (uint32_t i = 0; i < b->btn_cnt; i++) {
    if (b->ctrl_bits[i] & LV_BUTTONMATRIX_CTRL_CHECKED) {
      // The lowest checked id wins; this call clears the rest, so the search can stop.
      make_one_checked(obj, i);
      break;
    }
  }
}

const char *const *lv_buttonmatrix_get_map(const lv_obj_t *obj) { return ((const lv_buttonmatrix_t *)obj)->map_p; }
uint32_t lv_buttonmatrix_get_selected_button(const lv_obj_t *obj) {
  return ((const lv_buttonmatrix_t *)obj)->btn_id_sel;
}
const char *lv_buttonmatrix_get_button_text(const lv_obj_t *obj, uint32_t btn_id) {
  const lv_buttonmatrix_t *b = (const lv_buttonmatrix_t *)obj;
  if (btn_id == LV_BUTTONMATRIX_BUTTON_NONE || btn_id >= b->btn_cnt) return NULL;
  uint32_t n = 0;
  for (uint32_t i = 0; b->map_p[i][0]; i++) {
    // Ids skip row breaks, so an id is not a map index: in the default map, id 3 is entry 4,
    // "Btn4".
    if (is_row_break(b->map_p[i])) continue;
    if (n++ == btn_id) return b->map_p[i];
  }
  return NULL;
}
bool lv_buttonmatrix_has_button_ctrl(lv_obj_t *obj, uint32_t btn_id, lv_buttonmatrix_ctrl_t ctrl) {
  lv_buttonmatrix_t *b = (lv_buttonmatrix_t *)obj;
  if (btn_id >= b->btn_cnt) return false;
  // True only if every bit asked for is set. For widths this is a bit test, not a comparison: a
  // button of width 7 also passes for width 3.
  return (b->ctrl_bits[btn_id] & ctrl) == ctrl;
}
bool lv_buttonmatrix_get_one_checked(const lv_obj_t *obj) { return ((const lv_buttonmatrix_t *)obj)->one_check; }

// Takes a point in absolute coordinates. Hidden and disabled buttons are returned too, so callers
// have to filter them.
static uint32_t button_at(lv_obj_t *obj, const lv_point_t *p) {
  lv_buttonmatrix_t *b = (lv_buttonmatrix_t *)obj;
  calc_areas(obj);
  int32_t pcol = lv_obj_get_style_pad_column(obj, 0), prow = lv_obj_get_style_pad_row(obj, 0);
  // Half of the gap around each button counts as the button.
  for (uint32_t i = 0; i < b->btn_cnt; i++) {
    lv_area_t a = b->button_areas[i];
    lv_area_move(&a, obj->coords.x1, obj->coords.y1);
    a.x1 -= pcol / 2;
    a.x2 += pcol / 2;
    a.y1 -= prow / 2;
    a.y2 += prow / 2;
    if (lv_area_is_point_on(&a, p, 0)) return i;
  }
  return LV_BUTTONMATRIX_BUTTON_NONE;
}

static void draw_main(lv_obj_t *obj, lv_layer_t *layer) {
  lv_buttonmatrix_t *b = (lv_buttonmatrix_t *)obj;
  if (b->btn_cnt == 0) return;
  // Paddings may have changed without a size change.
  calc_areas(obj);
  lv_area_t content;
  lv_obj_get_content_coords(obj, &content);
  lv_state_t state_ori = obj->state;
  uint32_t txt_i = 0;
  for (uint32_t i = 0; i < b->btn_cnt; i++, txt_i++) {
    while (is_row_break(b->map_p[txt_i])) txt_i++;
    lv_buttonmatrix_ctrl_t c = b->ctrl_bits[i];
    // The loop header still advances txt_i, so the labels after a hidden button stay matched to
    // their ids.
    if (btn_hidden(c)) continue;
    lv_area_t a = b->button_areas[i];
    lv_area_move(&a, obj->coords.x1, obj->coords.y1);
    lv_state_t st = LV_STATE_DEFAULT;
    if (c & LV_BUTTONMATRIX_CTRL_CHECKED) st |= LV_STATE_CHECKED;
    // A disabled button never takes the pressed or focused look, even when it is the selected one.
    if (btn_inactive(c)) {
      st |= LV_STATE_DISABLED;
    } else if (i == b->btn_id_sel) {
      // Only the selected button shows the object's pressed, focused or edited state.
      st |= state_ori & (LV_STATE_PRESSED | LV_STATE_FOCUSED | LV_STATE_FOCUS_KEY | LV_STATE_EDITED);
    }
    // Read the items' styles as if the whole object were in the button's state.
    lv_obj_set_state_for_look(obj, st);
    lv_draw_rect_dsc_t rd;
    lv_draw_rect_dsc_init(&rd);
    lv_obj_init_draw_rect_dsc(obj, LV_PART_ITEMS, &rd);
    lv_draw_label_dsc_t ld;
    lv_draw_label_dsc_init(&ld);
    lv_obj_init_draw_label_dsc(obj, LV_PART_ITEMS, &ld);
    // The real state returns as soon as both descriptors are filled, so the borrowed one does not
    // leak into later code.
    lv_obj_set_state_for_look(obj, state_ori);
    // For internal borders, sides on the edge of the content area are dropped, so lines appear
    // only between buttons.
    if (rd.border_side & LV_BORDER_SIDE_INTERNAL) {
      uint32_t side = LV_BORDER_SIDE_FULL;
      if (a.x1 <= content.x1) side &= ~LV_BORDER_SIDE_LEFT;
      if (a.x2 >= content.x2) side &= ~LV_BORDER_SIDE_RIGHT;
      if (a.y1 <= content.y1) side &= ~LV_BORDER_SIDE_TOP;
      if (a.y2 >= content.y2) side &= ~LV_BORDER_SIDE_BOTTOM;
      rd.border_side = (lv_border_side_t)side;
    }
    // The id lets draw event handlers tell which button a drawing belongs to.
    rd.base.id1 = i;
    ld.base.id1 = i;
    lv_draw_rect(layer, &rd, &a);
    const char *txt = b->map_p[txt_i];
    if (!txt || !txt[0]) continue;
    if (c & LV_BUTTONMATRIX_CTRL_RECOLOR) ld.flag = (lv_text_flag_t)(ld.flag | LV_TEXT_FLAG_RECOLOR);
    ld.flag = (lv_text_flag_t)(ld.flag | LV_TEXT_FLAG_EXPAND);
    ld.text = txt;
    ld.align = LV_TEXT_ALIGN_CENTER;
    lv_point_t ts;
    // With no practical width limit, the text breaks only at its own newlines.
    lv_text_get_size(&ts, txt, ld.font, ld.letter_space, ld.line_space, LV_COORD_MAX, ld.flag);
    lv_area_t ta;
    // The offset may be negative: a 60 pixel text in a 40 pixel button starts 10 pixels to its
    // left, and the clip below trims both ends.
    ta.x1 = a.x1 + (lv_area_get_width(&a) - ts.x) / 2;
    ta.x2 = ta.x1 + ts.x - 1;
    ta.y1 = a.y1 + (lv_area_get_height(&a) - ts.y) / 2;
    ta.y2 = ta.y1 + ts.y - 1;
    lv_area_t clip_ori = layer->_clip_area, clip;
    // Leaves before the layer's clip area is changed, so there is nothing to restore.
    if (!lv_area_intersect(&clip, &clip_ori, &a)) continue;
    layer->_clip_area = clip;
    lv_draw_label(layer, &ld, &ta);
    // Restored for the next button, whose area lies elsewhere.
    layer->_clip_area = clip_ori;
  }
}

// Searches from the given id in steps of dir (1 or -1) without wrapping around. The signed index
// lets a backward search end below zero, and a start equal to the button count simply finds
// nothing.
static uint32_t first_usable(lv_buttonmatrix_t *b, uint32_t from, int dir) {
  for (int32_t i = (int32_t)from; i >= 0 && i < (int32_t)b->btn_cnt; i += dir)
    if (!btn_hidden(b->ctrl_bits[i]) && !btn_inactive(b->ctrl_bits[i])) return (uint32_t)i;
  return LV_BUTTONMATRIX_BUTTON_NONE;
}

static void btnm_event(const lv_obj_class_t *class_p, lv_event_t *e) {
  (void)class_p;
  if (lv_obj_event_base(&lv_buttonmatrix_class, e) != LV_RESULT_OK) return;
  lv_event_code_t code = lv_event_get_code(e);
  lv_obj_t *obj = lv_event_get_current_target_obj(e);
  // Events bubbling up from child objects are not about this object's buttons.
  if (lv_event_get_target_obj(e) != obj) return;
  lv_buttonmatrix_t *b = (lv_buttonmatrix_t *)obj;
  lv_indev_t *indev = lv_event_get_indev(e);
  bool pointer = indev && lv_indev_get_type(indev) == LV_INDEV_TYPE_POINTER;
  // A snapshot taken before the event is handled; branches that change the selection must read it
  // again.
  uint32_t sel = b->btn_id_sel;
  bool sel_ok = sel != LV_BUTTONMATRIX_BUTTON_NONE && sel < b->btn_cnt;
  if (code == LV_EVENT_SIZE_CHANGED || code == LV_EVENT_STYLE_CHANGED) {
    calc_areas(obj);
  } else if (code == LV_EVENT_REFR_EXT_DRAW_SIZE) {
    int32_t *s = (int32_t *)lv_event_get_param(e);
    *s = LV_MAX(*s, lv_obj_calculate_ext_draw_size(obj, LV_PART_ITEMS));
  } else if (code == LV_EVENT_PRESSED) {
    invalidate_button(obj, sel);
    // Only a pointer picks a button by position; a key press acts on the one already selected.
    if (pointer) {
      lv_point_t p;
      lv_indev_get_point(indev, &p);
      uint32_t id = button_at(obj, &p);
      // Cleared first, so a press outside the buttons, or on a hidden or disabled one, leaves
      // nothing selected.
      b->btn_id_sel = LV_BUTTONMATRIX_BUTTON_NONE;
      if (id != LV_BUTTONMATRIX_BUTTON_NONE && !btn_inactive(b->ctrl_bits[id]) && !btn_hidden(b->ctrl_bits[id]))
        b->btn_id_sel = id;
      invalidate_button(obj, b->btn_id_sel);
    }
    sel = b->btn_id_sel;
    if (sel != LV_BUTTONMATRIX_BUTTON_NONE && !btn_click_trig(b->ctrl_bits[sel])) {
      // The event parameter points to this local copy, so it is valid only during the call.
      uint32_t v = sel;
      lv_obj_send_event(obj, LV_EVENT_VALUE_CHANGED, &v);
    }
  } else if (code == LV_EVENT_PRESSING) {
    // While the press is scrolling something, the selection stays as it is.
    if (!pointer || lv_indev_get_scroll_obj(indev)) return;
    lv_point_t p;
    lv_indev_get_point(indev, &p);
    uint32_t id = button_at(obj, &p);
    // Sliding onto another button selects it and reports it.
    if (id != sel) {
      invalidate_button(obj, sel);
      b->btn_id_sel = LV_BUTTONMATRIX_BUTTON_NONE;
      if (id != LV_BUTTONMATRIX_BUTTON_NONE && !btn_inactive(b->ctrl_bits[id]) && !btn_hidden(b->ctrl_bits[id])) {
        b->btn_id_sel = id;
        invalidate_button(obj, id);
        if (!btn_click_trig(b->ctrl_bits[id])) {
          uint32_t v = id;
          lv_obj_send_event(obj, LV_EVENT_VALUE_CHANGED, &v);
        }
      }
    }
  } else if (code == LV_EVENT_RELEASED) {
    if (!sel_ok) return;
    lv_buttonmatrix_ctrl_t c = b->ctrl_bits[sel];
    // A checkable button toggles on release. In one-check mode a checked button stays checked, so
    // releasing on it again does not clear it.
    if ((c & LV_BUTTONMATRIX_CTRL_CHECKABLE) && !btn_inactive(c)) {
      if ((c & LV_BUTTONMATRIX_CTRL_CHECKED) && !b->one_check)
        b->ctrl_bits[sel] = (lv_buttonmatrix_ctrl_t)(c & ~LV_BUTTONMATRIX_CTRL_CHECKED);
      else
        b->ctrl_bits[sel] = (lv_buttonmatrix_ctrl_t)(c | LV_BUTTONMATRIX_CTRL_CHECKED);
      if (b->one_check) make_one_checked(obj, sel);
    }
    invalidate_button(obj, sel);
    // Sent after the checked flag was updated, so handlers read the new state.
    if (btn_click_trig(c) && !btn_inactive(c) && !btn_hidden(c)) {
      uint32_t v = sel;
      lv_obj_send_event(obj, LV_EVENT_VALUE_CHANGED, &v);
    }
  } else if (code == LV_EVENT_LONG_PRESSED_REPEAT) {
    if (!sel_ok) return;
    lv_buttonmatrix_ctrl_t c = b->ctrl_bits[sel];
    // Holding also repeats for buttons that otherwise report only on release.
    if (!(c & LV_BUTTONMATRIX_CTRL_NO_REPEAT) && !btn_inactive(c) && !btn_hidden(c)) {
      uint32_t v = sel;
      lv_obj_send_event(obj, LV_EVENT_VALUE_CHANGED, &v);
    }
  } else if (code == LV_EVENT_PRESS_LOST) {
    // Removes the pressed look but keeps the selection.
    invalidate_button(obj, sel);
  } else if (code == LV_EVENT_FOCUSED) {
    // A keypad needs a button to start from.
    if (indev && lv_indev_get_type(indev) == LV_INDEV_TYPE_KEYPAD && !sel_ok)
      lv_buttonmatrix_set_selected_button(obj, first_usable(b, 0, 1));
  } else if (code == LV_EVENT_DEFOCUSED || code == LV_EVENT_LEAVE) {
    invalidate_button(obj, sel);
    b->btn_id_sel = LV_BUTTONMATRIX_BUTTON_NONE;
  } else if (code == LV_EVENT_KEY) {
    uint32_t k = lv_event_get_key(e);
    uint32_t next = sel;
    // Without a valid selection, the arrow keys begin at the first usable button.
    if (k == LV_KEY_RIGHT) next = sel_ok ? first_usable(b, sel + 1, 1) : first_usable(b, 0, 1);
    else if (k == LV_KEY_LEFT) next = sel_ok && sel > 0 ? first_usable(b, sel - 1, -1) : first_usable(b, 0, 1);
    else if (k == LV_KEY_DOWN || k == LV_KEY_UP) {
      if (!sel_ok) {
        next = first_usable(b, 0, 1);
      } else {
        // The button of the next (previous) row below (above) the current one's centre.
        lv_area_t *cur = &b->button_areas[sel];
        // Rows may divide their width differently, so the vertical keys go by position and not by
        // id.
        int32_t cx = (cur->x1 + cur->x2) / 2;
        next = LV_BUTTONMATRIX_BUTTON_NONE;
        for (uint32_t i = 0; i < b->btn_cnt; i++) {
          lv_area_t *a = &b->button_areas[i];
          // A candidate must lie entirely below or above the current button, which rules out its
          // own row.
          bool row_ok = k == LV_KEY_DOWN ? a->y1 > cur->y2 : a->y2 < cur->y1;
          if (!row_ok || cx < a->x1 || cx > a->x2 || btn_hidden(b->ctrl_bits[i]) || btn_inactive(b->ctrl_bits[i]))
            continue;
          // Of the buttons that fit, the one in the nearest row wins, so a row with no usable
          // button at this position is skipped.
          if (next == LV_BUTTONMATRIX_BUTTON_NONE) next = i;
          else if (k == LV_KEY_DOWN ? a->y1 < b->button_areas[next].y1 : a->y1 > b->button_areas[next].y1) next = i;
        }
      }
    } else {
      return;
    }
    // No match means there is no usable button that way, and the selection stays.
    if (next != LV_BUTTONMATRIX_BUTTON_NONE) lv_buttonmatrix_set_selected_button(obj, next);
  } else if (code == LV_EVENT_DRAW_MAIN) {
    draw_main(obj, lv_event_get_layer(e));
  }
}
