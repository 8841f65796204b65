// Table: rows and columns of text cells drawn by the table itself, one draw task set per cell.
#include "../lv_input_widgets_private.h"

static void table_constructor(const lv_obj_class_t *class_p, lv_obj_t *obj);
static void table_destructor(const lv_obj_class_t *class_p, lv_obj_t *obj);
static void table_event(const lv_obj_class_t *class_p, lv_event_t *e);

const lv_obj_class_t lv_table_class = {&lv_obj_class, table_constructor, table_destructor, table_event, NULL,
                                       "table", LV_SIZE_CONTENT, LV_SIZE_CONTENT, LV_OBJ_CLASS_EDITABLE_TRUE,
                                       LV_OBJ_CLASS_GROUP_DEF_TRUE, sizeof(lv_table_t), 0};

lv_obj_t *lv_table_create(lv_obj_t *parent) {
  return lv_obj_create_from_class(&lv_table_class, parent);
}

static void table_constructor(const lv_obj_class_t *class_p, lv_obj_t *obj) {
  (void)class_p;
  lv_table_t *t = (lv_table_t *)obj;
  t->col_cnt = 1;
  t->row_cnt = 1;
  t->col_w = (int32_t *)lv_malloc(sizeof(int32_t));
  t->row_h = (int32_t *)lv_malloc(sizeof(int32_t));
  t->cell_data = (lv_table_cell_t **)lv_malloc_zeroed(sizeof(lv_table_cell_t *));
  if (!t->col_w || !t->row_h || !t->cell_data) {
    lv_free(t->col_w);
    lv_free(t->row_h);
    lv_free(t->cell_data);
    t->col_w = NULL;
    t->row_h = NULL;
    t->cell_data = NULL;
    t->col_cnt = t->row_cnt = 0;
    obj->incomplete = 1;  // lv_table_create gives NULL rather than a table without its one cell
  } else {
    t->col_w[0] = LV_DPI_DEF;
    t->row_h[0] = 0;
  }
  t->col_act = LV_TABLE_CELL_NONE;
  t->row_act = LV_TABLE_CELL_NONE;
}

static void table_destructor(const lv_obj_class_t *class_p, lv_obj_t *obj) {
  (void)class_p;
  lv_table_t *t = (lv_table_t *)obj;
  if (t->cell_data) {
    for (uint32_t i = 0; i < t->row_cnt * t->col_cnt; i++) lv_free(t->cell_data[i]);
  }
  lv_free(t->cell_data);
  lv_free(t->row_h);
  lv_free(t->col_w);
  t->cell_data = NULL;
  t->row_h = NULL;
  t->col_w = NULL;
}

// ---------------------------------------------------------------- sizes
static int32_t cell_width(lv_table_t *t, uint32_t row, uint32_t col, uint32_t *merged) {
  int32_t w = t->col_w[col];
  uint32_t m = 0;
  for (uint32_t c = col; c + 1 < t->col_cnt; c++) {
    lv_table_cell_t *cd = t->cell_data[row * t->col_cnt + c];
    if (!cd || !(cd->ctrl & LV_TABLE_CELL_CTRL_MERGE_RIGHT)) break;
    w += t->col_w[c + 1];
    m++;
  }
  if (merged) *merged = m;
  return w;
}

// A row is as high as its tallest cell text, wrapped to the cell, plus the cell padding.
static int32_t calc_row_height(lv_obj_t *obj, uint32_t row) {
  lv_table_t *t = (lv_table_t *)obj;
  const lv_font_t *font = lv_obj_get_style_text_font(obj, LV_PART_ITEMS);
  int32_t ls = lv_obj_get_style_text_letter_space(obj, LV_PART_ITEMS);
  int32_t lsp = lv_obj_get_style_text_line_space(obj, LV_PART_ITEMS);
  int32_t top = lv_obj_get_style_pad_top(obj, LV_PART_ITEMS), bottom = lv_obj_get_style_pad_bottom(obj, LV_PART_ITEMS);
  int32_t left = lv_obj_get_style_pad_left(obj, LV_PART_ITEMS), right = lv_obj_get_style_pad_right(obj, LV_PART_ITEMS);
  int32_t h = font->line_height + top + bottom;
  for (uint32_t col = 0; col < t->col_cnt; col++) {
    lv_table_cell_t *cd = t->cell_data[row * t->col_cnt + col];
    if (!cd) continue;
    uint32_t merged;
    int32_t w = cell_width(t, row, col, &merged);
    if (!(cd->ctrl & LV_TABLE_CELL_CTRL_TEXT_CROP)) {
      lv_point_t s;
      lv_text_get_size(&s, cd->txt, font, ls, lsp, w - left - right, LV_TEXT_FLAG_NONE);
      h = LV_MAX(h, s.y + top + bottom);
    }
    col += merged;
  }
  int32_t mn = lv_obj_get_style_min_height(obj, LV_PART_ITEMS);
  int32_t mx = lv_obj_get_style_max_height(obj, LV_PART_ITEMS);
  if (LV_COORD_IS_PX(mn) && h < mn) h = mn;
  if (LV_COORD_IS_PX(mx) && h > mx) h = mx;
  return h;
}

static void refresh_rows(lv_obj_t *obj, uint32_t from, uint32_t to) {
  lv_table_t *t = (lv_table_t *)obj;
  bool changed = false;
  for (uint32_t r = from; r < to && r < t->row_cnt; r++) {
    int32_t h = calc_row_height(obj, r);
    if (h != t->row_h[r]) changed = true;
    t->row_h[r] = h;
  }
  if (changed) lv_obj_refresh_self_size(obj);
  lv_obj_invalidate(obj);
}

static void refresh_all_rows(lv_obj_t *obj) { refresh_rows(obj, 0, ((lv_table_t *)obj)->row_cnt); }

// ---------------------------------------------------------------- rows, columns, cells
static bool resize(lv_obj_t *obj, uint32_t rows, uint32_t cols) {
  lv_table_t *t = (lv_table_t *)obj;
  if (rows == t->row_cnt && cols == t->col_cnt) return true;
  uint32_t n = rows * cols;
  lv_table_cell_t **cells = (lv_table_cell_t **)lv_malloc_zeroed(sizeof(lv_table_cell_t *) * (n ? n : 1));
  int32_t *row_h = (int32_t *)lv_malloc(sizeof(int32_t) * (rows ? rows : 1));
  int32_t *col_w = (int32_t *)lv_malloc(sizeof(int32_t) * (cols ? cols : 1));
  if (!cells || !row_h || !col_w) {
    lv_free(cells);
    lv_free(row_h);
    lv_free(col_w);
    return false;
  }
  for (uint32_t r = 0; r < t->row_cnt; r++) {
    for (uint32_t c = 0; c < t->col_cnt; c++) {
      lv_table_cell_t *cd = t->cell_data[r * t->col_cnt + c];
      if (r < rows && c < cols) cells[r * cols + c] = cd;
      else lv_free(cd);
    }
  }
  for (uint32_t r = 0; r < rows; r++) row_h[r] = r < t->row_cnt ? t->row_h[r] : 0;
  for (uint32_t c = 0; c < cols; c++) col_w[c] = c < t->col_cnt ? t->col_w[c] : LV_DPI_DEF;
  lv_free(t->cell_data);
  lv_free(t->row_h);
  lv_free(t->col_w);
  uint32_t old_rows = t->row_cnt;
  bool cols_changed = cols != t->col_cnt;
  t->cell_data = cells;
  t->row_h = row_h;
  t->col_w = col_w;
  t->row_cnt = rows;
  t->col_cnt = cols;
  if (t->row_act != LV_TABLE_CELL_NONE && t->row_act >= rows) t->row_act = t->col_act = LV_TABLE_CELL_NONE;
  if (t->col_act != LV_TABLE_CELL_NONE && t->col_act >= cols) t->row_act = t->col_act = LV_TABLE_CELL_NONE;
  // New rows need a height; a column change can re-wrap every row.
  if (cols_changed) refresh_all_rows(obj);
  else refresh_rows(obj, old_rows, rows);
  lv_obj_refresh_self_size(obj);
  return true;
}

void lv_table_set_row_count(lv_obj_t *obj, uint32_t row_cnt) { resize(obj, row_cnt, ((lv_table_t *)obj)->col_cnt); }
void lv_table_set_column_count(lv_obj_t *obj, uint32_t col_cnt) {
  resize(obj, ((lv_table_t *)obj)->row_cnt, col_cnt);
}

void lv_table_set_column_width(lv_obj_t *obj, uint32_t col, int32_t w) {
  lv_table_t *t = (lv_table_t *)obj;
  if (col >= t->col_cnt && !resize(obj, t->row_cnt, col + 1)) return;
  t->col_w[col] = w;
  refresh_all_rows(obj);
  lv_obj_refresh_self_size(obj);
}

// Grows the table to hold (row, col), as LVGL does when a cell outside it is set.
static lv_table_cell_t **cell_slot(lv_obj_t *obj, uint32_t row, uint32_t col) {
  lv_table_t *t = (lv_table_t *)obj;
  if (row >= t->row_cnt || col >= t->col_cnt) {
    if (!resize(obj, LV_MAX(row + 1, t->row_cnt), LV_MAX(col + 1, t->col_cnt))) return NULL;
  }
  return &t->cell_data[row * t->col_cnt + col];
}

static void set_cell_text(lv_obj_t *obj, uint32_t row, uint32_t col, const char *txt, size_t len) {
  lv_table_cell_t **slot = cell_slot(obj, row, col);
  if (!slot) return;
  lv_table_cell_t *old = *slot;
  lv_table_cell_t *n = (lv_table_cell_t *)lv_malloc(sizeof(lv_table_cell_t) + len);
  if (!n) return;
  n->ctrl = old ? old->ctrl : LV_TABLE_CELL_CTRL_NONE;
  n->user_data = old ? old->user_data : NULL;
  lv_memcpy(n->txt, txt, len);
  n->txt[len] = 0;
  lv_free(old);
  *slot = n;
  refresh_rows(obj, row, row + 1);
}

void lv_table_set_cell_value(lv_obj_t *obj, uint32_t row, uint32_t col, const char *txt) {
  if (!txt) return;
  set_cell_text(obj, row, col, txt, lv_strlen(txt));
}

void lv_table_set_cell_value_fmt(lv_obj_t *obj, uint32_t row, uint32_t col, const char *fmt, ...) {
  va_list va;
  va_start(va, fmt);
  va_list va2;
  va_copy(va2, va);
  int n = lv_vsnprintf(NULL, 0, fmt, va);
  va_end(va);
  if (n < 0) {
    va_end(va2);
    return;
  }
  char *buf = (char *)lv_malloc((size_t)n + 1);
  if (!buf) {
    va_end(va2);
    return;
  }
  lv_vsnprintf(buf, (size_t)n + 1, fmt, va2);
  va_end(va2);
  set_cell_text(obj, row, col, buf, (size_t)n);
  lv_free(buf);
}

static lv_table_cell_t *cell_at(lv_obj_t *obj, uint32_t row, uint32_t col) {
  lv_table_t *t = (lv_table_t *)obj;
  if (row >= t->row_cnt || col >= t->col_cnt) return NULL;
  return t->cell_data[row * t->col_cnt + col];
}

// A cell that carries only control bits or user data still needs a (empty) text.
static lv_table_cell_t *ensure_cell(lv_obj_t *obj, uint32_t row, uint32_t col) {
  lv_table_cell_t *cd = cell_at(obj, row, col);
  if (cd) return cd;
  set_cell_text(obj, row, col, "", 0);
  return cell_at(obj, row, col);
}

void lv_table_set_cell_ctrl(lv_obj_t *obj, uint32_t row, uint32_t col, lv_table_cell_ctrl_t ctrl) {
  lv_table_cell_t *cd = ensure_cell(obj, row, col);
  if (!cd) return;
  cd->ctrl = (lv_table_cell_ctrl_t)(cd->ctrl | ctrl);
  refresh_rows(obj, row, row + 1);
}
void lv_table_clear_cell_ctrl(lv_obj_t *obj, uint32_t row, uint32_t col, lv_table_cell_ctrl_t ctrl) {
  lv_table_cell_t *cd = cell_at(obj, row, col);
  if (!cd) return;
  cd->ctrl = (lv_table_cell_ctrl_t)(cd->ctrl & ~ctrl);
  refresh_rows(obj, row, row + 1);
}
bool lv_table_has_cell_ctrl(lv_obj_t *obj, uint32_t row, uint32_t col, lv_table_cell_ctrl_t ctrl) {
  lv_table_cell_t *cd = cell_at(obj, row, col);
  return cd && (cd->ctrl & ctrl) == ctrl;
}
void lv_table_set_cell_user_data(lv_obj_t *obj, uint16_t row, uint16_t col, void *user_data) {
  lv_table_cell_t *cd = ensure_cell(obj, row, col);
  if (cd) cd->user_data = user_data;
}
void *lv_table_get_cell_user_data(lv_obj_t *obj, uint16_t row, uint16_t col) {
  lv_table_cell_t *cd = cell_at(obj, row, col);
  return cd ? cd->user_data : NULL;
}
const char *lv_table_get_cell_value(lv_obj_t *obj, uint32_t row, uint32_t col) {
  lv_table_cell_t *cd = cell_at(obj, row, col);
  return cd ? cd->txt : "";
}
uint32_t lv_table_get_row_count(lv_obj_t *obj) { return ((lv_table_t *)obj)->row_cnt; }
uint32_t lv_table_get_column_count(lv_obj_t *obj) { return ((lv_table_t *)obj)->col_cnt; }
int32_t lv_table_get_column_width(lv_obj_t *obj, uint32_t col) {
  lv_table_t *t = (lv_table_t *)obj;
  return col < t->col_cnt ? t->col_w[col] : 0;
}
void lv_table_set_selected_cell(lv_obj_t *obj, uint16_t row, uint16_t col) {
  lv_table_t *t = (lv_table_t *)obj;
  if (row >= t->row_cnt || col >= t->col_cnt) return;
  t->row_act = row;
  t->col_act = col;
  lv_obj_invalidate(obj);
}
void lv_table_get_selected_cell(lv_obj_t *obj, uint32_t *row, uint32_t *col) {
  lv_table_t *t = (lv_table_t *)obj;
  *row = t->row_act;
  *col = t->col_act;
}

// ---------------------------------------------------------------- drawing
static void draw_main(lv_obj_t *obj, lv_layer_t *layer) {
  lv_table_t *t = (lv_table_t *)obj;
  lv_area_t clip;
  if (!lv_area_intersect(&clip, &obj->coords, &layer->_clip_area)) return;
  lv_area_t clip_ori = layer->_clip_area;
  layer->_clip_area = clip;
  int32_t bw = lv_obj_get_style_border_width(obj, LV_PART_MAIN);
  int32_t bg_top = lv_obj_get_style_pad_top(obj, LV_PART_MAIN) + bw;
  int32_t bg_bottom = lv_obj_get_style_pad_bottom(obj, LV_PART_MAIN) + bw;
  int32_t bg_left = lv_obj_get_style_pad_left(obj, LV_PART_MAIN) + bw;
  int32_t bg_right = lv_obj_get_style_pad_right(obj, LV_PART_MAIN) + bw;
  int32_t cell_left = lv_obj_get_style_pad_left(obj, LV_PART_ITEMS);
  int32_t cell_right = lv_obj_get_style_pad_right(obj, LV_PART_ITEMS);
  int32_t cell_top = lv_obj_get_style_pad_top(obj, LV_PART_ITEMS);
  int32_t cell_bottom = lv_obj_get_style_pad_bottom(obj, LV_PART_ITEMS);

  // The default look of a cell, read once; cells in another state read their own.
  lv_state_t state_ori = obj->state;
  lv_obj_set_state_for_look(obj, LV_STATE_DEFAULT);
  lv_draw_rect_dsc_t rect_def;
  lv_draw_rect_dsc_init(&rect_def);
  lv_obj_init_draw_rect_dsc(obj, LV_PART_ITEMS, &rect_def);
  lv_draw_label_dsc_t label_def;
  lv_draw_label_dsc_init(&label_def);
  lv_obj_init_draw_label_dsc(obj, LV_PART_ITEMS, &label_def);
  lv_obj_set_state_for_look(obj, state_ori);

  int32_t y = obj->coords.y1 + bg_top - lv_obj_get_scroll_y(obj);
  int32_t x0 = obj->coords.x1 + bg_left - lv_obj_get_scroll_x(obj);
  for (uint32_t row = 0; row < t->row_cnt; row++) {
    int32_t h = t->row_h[row];
    lv_area_t cell;
    cell.y1 = y;
    cell.y2 = y + h - 1;
    y += h;
    if (cell.y1 > clip.y2) break;
    // Rows above the clip area cost only their height.
    if (cell.y2 < clip.y1) continue;
    int32_t x = x0;
    for (uint32_t col = 0; col < t->col_cnt; col++) {
      lv_table_cell_t *cd = t->cell_data[row * t->col_cnt + col];
      uint32_t merged;
      int32_t w = cell_width(t, row, col, &merged);
      cell.x1 = x;
      cell.x2 = x + w - 1;
      x += w;
      if (cell.x1 > clip.x2) break;
      if (cell.x2 < clip.x1) {
        col += merged;
        continue;
      }
      // Cells share their borders: grow by half a border towards the neighbours.
      lv_area_t ba = cell;
      int32_t half = rect_def.border_width / 2, rest = rect_def.border_width - half;
      if ((rect_def.border_side & LV_BORDER_SIDE_LEFT) && ba.x1 > obj->coords.x1 + bg_left) ba.x1 -= half;
      if ((rect_def.border_side & LV_BORDER_SIDE_TOP) && ba.y1 > obj->coords.y1 + bg_top) ba.y1 -= half;
      if ((rect_def.border_side & LV_BORDER_SIDE_RIGHT) && ba.x2 < obj->coords.x2 - bg_right - 1) ba.x2 += rest;
      if ((rect_def.border_side & LV_BORDER_SIDE_BOTTOM) && ba.y2 < obj->coords.y2 - bg_bottom - 1) ba.y2 += rest;

      lv_state_t cs = LV_STATE_DEFAULT;
      if (row == t->row_act && col == t->col_act) {
        if (!(state_ori & LV_STATE_SCROLLED) && (state_ori & LV_STATE_PRESSED)) cs |= LV_STATE_PRESSED;
        cs |= state_ori & (LV_STATE_FOCUSED | LV_STATE_FOCUS_KEY | LV_STATE_EDITED);
      }
      lv_draw_rect_dsc_t rd;
      lv_draw_label_dsc_t ld;
      if (cs == LV_STATE_DEFAULT) {
        rd = rect_def;
        ld = label_def;
      } else {
        lv_obj_set_state_for_look(obj, cs);
        lv_draw_rect_dsc_init(&rd);
        lv_obj_init_draw_rect_dsc(obj, LV_PART_ITEMS, &rd);
        lv_draw_label_dsc_init(&ld);
        lv_obj_init_draw_label_dsc(obj, LV_PART_ITEMS, &ld);
        lv_obj_set_state_for_look(obj, state_ori);
      }
      rd.base.id1 = row;
      rd.base.id2 = col;
      ld.base.id1 = row;
      ld.base.id2 = col;
      lv_draw_rect(layer, &rd, &ba);
      if (cd && cd->txt[0]) {
        lv_area_t ta = {cell.x1 + cell_left, cell.y1 + cell_top, cell.x2 - cell_right, cell.y2 - cell_bottom};
        bool crop = cd->ctrl & LV_TABLE_CELL_CTRL_TEXT_CROP;
        lv_text_flag_t flags = crop ? LV_TEXT_FLAG_EXPAND : LV_TEXT_FLAG_NONE;
        ld.flag = (lv_text_flag_t)(ld.flag | flags);
        if (!crop) {
          lv_point_t ts;
          lv_text_get_size(&ts, cd->txt, ld.font, ld.letter_space, ld.line_space, lv_area_get_width(&ta), flags);
          ta.y1 = cell.y1 + h / 2 - ts.y / 2;
          ta.y2 = cell.y1 + h / 2 + ts.y / 2;
        }
        lv_area_t lclip;
        if (lv_area_intersect(&lclip, &clip, &cell)) {
          layer->_clip_area = lclip;
          ld.text = cd->txt;
          lv_draw_label(layer, &ld, &ta);
          layer->_clip_area = clip;
        }
      }
      col += merged;
    }
  }
  layer->_clip_area = clip_ori;
}

// ---------------------------------------------------------------- events
static bool pressed_cell(lv_obj_t *obj, lv_indev_t *indev, uint32_t *row, uint32_t *col) {
  lv_table_t *t = (lv_table_t *)obj;
  if (!indev || lv_indev_get_type(indev) != LV_INDEV_TYPE_POINTER) return false;
  lv_point_t p;
  lv_indev_get_point(indev, &p);
  int32_t x = p.x + lv_obj_get_scroll_x(obj) - obj->coords.x1 - lv_obj_get_style_space_left(obj, 0);
  int32_t y = p.y + lv_obj_get_scroll_y(obj) - obj->coords.y1 - lv_obj_get_style_space_top(obj, 0);
  int32_t acc = 0;
  uint32_t c = 0;
  for (; c < t->col_cnt; c++) {
    acc += t->col_w[c];
    if (x < acc) break;
  }
  acc = 0;
  uint32_t r = 0;
  for (; r < t->row_cnt; r++) {
    acc += t->row_h[r];
    if (y < acc) break;
  }
  *row = r;
  *col = c;
  return r < t->row_cnt && c < t->col_cnt && x >= 0 && y >= 0;
}

static void table_event(const lv_obj_class_t *class_p, lv_event_t *e) {
  (void)class_p;
  if (lv_obj_event_base(&lv_table_class, e) != LV_RESULT_OK) return;
  lv_event_code_t code = lv_event_get_code(e);
  lv_obj_t *obj = lv_event_get_current_target_obj(e);
  if (lv_event_get_target_obj(e) != obj) return;
  lv_table_t *t = (lv_table_t *)obj;
  lv_indev_t *indev = lv_event_get_indev(e);
  if (code == LV_EVENT_STYLE_CHANGED) {
    refresh_all_rows(obj);
  } else if (code == LV_EVENT_GET_SELF_SIZE) {
    lv_point_t *p = (lv_point_t *)lv_event_get_param(e);
    int32_t w = 0, h = 0;
    for (uint32_t c = 0; c < t->col_cnt; c++) w += t->col_w[c];
    for (uint32_t r = 0; r < t->row_cnt; r++) h += t->row_h[r];
    p->x = LV_MAX(p->x, w);
    p->y = LV_MAX(p->y, h);
  } else if (code == LV_EVENT_PRESSED || code == LV_EVENT_PRESSING) {
    uint32_t r, c;
    if (pressed_cell(obj, indev, &r, &c) && (r != t->row_act || c != t->col_act)) {
      t->row_act = r;
      t->col_act = c;
      lv_obj_invalidate(obj);
    }
  } else if (code == LV_EVENT_RELEASED) {
    lv_obj_invalidate(obj);
    bool scrolled = indev && lv_indev_get_scroll_obj(indev);
    if (t->col_act != LV_TABLE_CELL_NONE && t->row_act != LV_TABLE_CELL_NONE && !scrolled) {
      if (lv_obj_send_event(obj, LV_EVENT_VALUE_CHANGED, NULL) != LV_RESULT_OK) return;
    }
    if (indev && lv_indev_get_type(indev) == LV_INDEV_TYPE_POINTER) t->col_act = t->row_act = LV_TABLE_CELL_NONE;
  } else if (code == LV_EVENT_FOCUSED) {
    lv_obj_invalidate(obj);
  } else if (code == LV_EVENT_KEY) {
    uint32_t k = lv_event_get_key(e);
    if (t->row_cnt == 0 || t->col_cnt == 0) return;
    int32_t r = (int32_t)t->row_act, c = (int32_t)t->col_act;
    if (t->row_act == LV_TABLE_CELL_NONE || t->col_act == LV_TABLE_CELL_NONE) {
      r = 0;
      c = 0;
    } else if (k == LV_KEY_RIGHT) {
      if (++c >= (int32_t)t->col_cnt) {
        c = 0;
        r = (r + 1) % (int32_t)t->row_cnt;
      }
    } else if (k == LV_KEY_LEFT) {
      if (--c < 0) {
        c = (int32_t)t->col_cnt - 1;
        r = r > 0 ? r - 1 : (int32_t)t->row_cnt - 1;
      }
    } else if (k == LV_KEY_DOWN) {
      if (++r >= (int32_t)t->row_cnt) r = 0;
    } else if (k == LV_KEY_UP) {
      if (--r < 0) r = (int32_t)t->row_cnt - 1;
    } else {
      return;
    }
    if ((uint32_t)r != t->row_act || (uint32_t)c != t->col_act) {
      t->row_act = (uint32_t)r;
      t->col_act = (uint32_t)c;
      lv_obj_invalidate(obj);
      // Keep the selected cell in view.
      int32_t top = 0;
      for (int32_t i = 0; i < r; i++) top += t->row_h[i];
      int32_t ch = lv_obj_get_content_height(obj), sy = lv_obj_get_scroll_y(obj);
      if (top < sy) lv_obj_scroll_to_y(obj, top, LV_ANIM_OFF);
      else if (top + t->row_h[r] > sy + ch) lv_obj_scroll_to_y(obj, top + t->row_h[r] - ch, LV_ANIM_OFF);
      lv_obj_send_event(obj, LV_EVENT_VALUE_CHANGED, NULL);
    }
  } else if (code == LV_EVENT_DRAW_MAIN) {
    draw_main(obj, lv_event_get_layer(e));
  }
}
