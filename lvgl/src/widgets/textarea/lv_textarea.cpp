// Text area: a label with a cursor, keypad editing, one-line mode, password mode and filters.
#include "../lv_input_widgets_private.h"

// Milliseconds during which newly typed password text stays readable.
#define TA_DEF_PWD_SHOW_TIME 1500
// The code point is used to ask the font for the glyph, and the three bytes below are the same
// character in UTF-8 for the label. Change both together.
#define TA_PWD_BULLET_UNICODE 0x2022
#define TA_BULLET_UTF8 "\xE2\x80\xA2"

static void textarea_constructor(const lv_obj_class_t *class_p, lv_obj_t *obj);
static void textarea_destructor(const lv_obj_class_t *class_p, lv_obj_t *obj);
static void textarea_event(const lv_obj_class_t *class_p, lv_event_t *e);

// The fields are filled by position, so their order must follow lv_obj_class_t. The default size
// is two LV_DPI_DEF wide and one high, and the instance size covers lv_textarea_t, as the casts
// below need.
const lv_obj_class_t lv_textarea_class = {&lv_obj_class, textarea_constructor, textarea_destructor, textarea_event,
                                          NULL, "textarea", LV_DPI_DEF * 2, LV_DPI_DEF,
                                          LV_OBJ_CLASS_EDITABLE_TRUE, LV_OBJ_CLASS_GROUP_DEF_TRUE,
                                          sizeof(lv_textarea_t), 0};

// ---------------------------------------------------------------- UTF-8 helpers
static uint32_t byte_of_letter(const char *txt, uint32_t letter_id) {
  // Turns a letter index into a byte offset by decoding from the start. In "aéb" letter 2 starts
  // at byte 3, because é takes two bytes. An index past the end stops at the terminator and gives
  // the length of the text.
  uint32_t i = 0;
  for (uint32_t n = 0; n < letter_id && txt[i]; n++) lv_text_utf8_next(txt, &i);
  return i;
}

// A character arrives as its UTF-8 bytes packed little-endian into 32 bits, as LVGL's keys do.
static uint32_t packed_to_buf(uint32_t c, char *buf) {
  // The low byte comes first: é, the bytes C3 A9, arrives as 0xA9C3. The first zero byte ends the
  // character, so a value of 0 gives an empty string. The buffer needs room for four bytes and the
  // terminator.
  uint32_t n = 0;
  for (int k = 0; k < 4 && ((c >> (8 * k)) & 0xFF); k++) buf[n++] = (char)((c >> (8 * k)) & 0xFF);
  buf[n] = 0;
  return n;
}

// ---------------------------------------------------------------- label letter positions
// The label's text layout, read from its styles once per query.
typedef struct {
  // Points at the label's own text, so the metrics must not be used after that text is set again.
  const char *txt;
  const lv_font_t *font;
  int32_t letter_space;
  int32_t line_space;
  int32_t line_h;
  int32_t max_w;  // where lines wrap
  int32_t box_w;  // the width lines are aligned in
  lv_text_align_t align;
  lv_text_flag_t flags;
} text_metrics_t;

static void label_metrics(const lv_obj_t *label, text_metrics_t *m) {
  m->txt = lv_label_get_text(label);
  if (!m->txt) m->txt = "";
  m->font = lv_obj_get_style_text_font(label, 0);
  m->letter_space = lv_obj_get_style_text_letter_space(label, 0);
  m->line_space = lv_obj_get_style_text_line_space(label, 0);
  // The distance from one line to the next: a font height of 16 with a line space of 4 gives 20.
  m->line_h = m->font->line_height + m->line_space;
  m->align = lv_obj_get_style_text_align(label, 0);
  m->box_w = lv_obj_get_content_width(label);
  uint32_t f = lv_label_get_recolor(label) ? LV_TEXT_FLAG_RECOLOR : LV_TEXT_FLAG_NONE;
  // A content-sized label grows up to its maximum width before it wraps.
  m->max_w = m->box_w;
  if (lv_obj_get_style_width(label, 0) == LV_SIZE_CONTENT && label->layout_w < 0) {
    int32_t mw = lv_obj_get_style_max_width(label, 0);
    // Without a maximum width in pixels nothing wraps, and only line breaks end a line. Otherwise
    // the space on both sides comes off: a maximum of 200 with 10 on each side wraps at 180.
    if (!LV_COORD_IS_PX(mw) || mw >= LV_COORD_MAX) {
      f |= LV_TEXT_FLAG_EXPAND;
      m->max_w = LV_COORD_MAX;
    } else {
      m->max_w = mw - lv_obj_get_style_space_left(label, 0) - lv_obj_get_style_space_right(label, 0);
    }
  }
  m->flags = (lv_text_flag_t)f;
}

// Lines are aligned within the label's content box, as the renderer does.
static int32_t align_offset(const text_metrics_t *m, int32_t line_w) {
  // A 120 pixel line in a 200 pixel box starts at 40 when centred and at 80 when right aligned. A
  // line wider than the box gets a negative offset.
  if (m->align == LV_TEXT_ALIGN_CENTER) return (m->box_w - line_w) / 2;
  if (m->align == LV_TEXT_ALIGN_RIGHT) return m->box_w - line_w;
  return 0;
}

// Counts the letters in the first n bytes. Lines are measured in bytes while cursor positions
// count letters, and this converts between the two.
static uint32_t letter_count(const char *txt, uint32_t n) {
  uint32_t cnt = 0;
  for (uint32_t i = 0; i < n; cnt++) lv_text_utf8_next(txt, &i);
  return cnt;
}

// Walks the lines until `visit` returns true. Positions are relative to the label's content area.
typedef bool (*line_visit_t)(void *ctx, const text_metrics_t *m, uint32_t start, uint32_t n, int32_t x0,
                             int32_t y, uint32_t first_letter);
// Each visit gets the line's byte offset and length, its aligned x, its y and the index of its
// first letter. Empty text still gets one visit with length 0, so a visitor can give the position
// for a cursor in an empty box.
static void walk_lines(const text_metrics_t *m, line_visit_t visit, void *ctx) {
  const char *txt = m->txt;
  uint32_t len = (uint32_t)lv_strlen(txt);
  uint32_t pos = 0, letters = 0;
  int32_t y = 0;
  while (true) {
    int32_t w = 0;
    uint32_t n = pos < len ? lv_text_get_next_line(txt + pos, len - pos, m->font, m->letter_space, m->max_w, &w,
                                                   m->flags)
                           : 0;
    // If the line breaker takes nothing although text is left, the rest counts as one line;
    // otherwise pos would stand still and the loop would not end.
    if (n == 0 && pos < len) n = len - pos;
    if (visit(ctx, m, pos, n, align_offset(m, w), y, letters)) return;
    letters += letter_count(txt + pos, n);
    // For "ab\n" the first visit covers three bytes, and a second one follows with start 3, length
    // 0, first letter 3 and y one line lower. That is where a cursor after the break belongs.
    if (pos + n >= len) {
      // A trailing line break opens one more, empty line.
      if (len > 0 && txt[len - 1] == '\n' && n > 0) visit(ctx, m, len, 0, align_offset(m, 0), y + m->line_h, letters);
      return;
    }
    pos += n;
    y += m->line_h;
  }
}

// A line that reaches the terminator but ends in a break is not the last, since walk_lines opens
// an empty one after a final newline. The visitors use this to settle on a line when the wanted
// position lies beyond the text.
static bool is_last_line(const text_metrics_t *m, uint32_t start, uint32_t n) {
  bool ends_break = n > 0 && (m->txt[start + n - 1] == '\n' || m->txt[start + n - 1] == '\r');
  return m->txt[start + n] == 0 && !ends_break;
}

typedef struct {
  uint32_t char_id;
  lv_point_t res;
} letter_pos_ctx_t;

static bool letter_pos_visit(void *vctx, const text_metrics_t *m, uint32_t start, uint32_t n, int32_t x0, int32_t y,
                             uint32_t first_letter) {
  letter_pos_ctx_t *c = (letter_pos_ctx_t *)vctx;
  // The count includes the line break. In "ab\ncd" the first line holds letters 0 to 2, so
  // position 2 stays behind "ab", while position 3 moves on to the second line and lands at its
  // start.
  uint32_t cnt = letter_count(m->txt + start, n);
  // The letter is on this line, or the position is past the end of the last line.
  if (c->char_id >= first_letter + cnt && !is_last_line(m, start, n)) return false;
  uint32_t k = c->char_id > first_letter ? c->char_id - first_letter : 0;
  // On the last line a position past the end is held at the end of that line.
  if (k > cnt) k = cnt;
  uint32_t bytes = byte_of_letter(m->txt + start, k);
  int32_t w = bytes ? lv_text_get_width_with_flags(m->txt + start, bytes, m->font, m->letter_space, m->flags) : 0;
  // The position wanted is where the next letter starts, so the space after the last measured
  // letter is added: a width of 30 with a letter space of 2 gives 32.
  if (bytes && w > 0) w += m->letter_space;
  c->res.x = x0 + w;
  c->res.y = y;
  return true;
}

static lv_point_t letter_pos(const text_metrics_t *m, uint32_t char_id) {
  letter_pos_ctx_t c = {char_id, {0, 0}};
  walk_lines(m, letter_pos_visit, &c);
  return c.res;
}

// The result is relative to the label's content area, not to the screen; lv_label_get_letter_on
// takes a point in the same coordinates.
void lv_label_get_letter_pos(const lv_obj_t *obj, uint32_t char_id, lv_point_t *pos) {
  text_metrics_t m;
  label_metrics(obj, &m);
  *pos = letter_pos(&m, char_id);
}

typedef struct {
  lv_point_t p;
  uint32_t res;
} letter_on_ctx_t;

static bool letter_on_visit(void *vctx, const text_metrics_t *m, uint32_t start, uint32_t n, int32_t x0, int32_t y,
                            uint32_t first_letter) {
  letter_on_ctx_t *c = (letter_on_ctx_t *)vctx;
  // A point above the text falls on the first line and a point below it on the last, so every
  // click finds a line.
  if (c->p.y >= y + m->line_h && !is_last_line(m, start, n)) return false;
  const char *txt = m->txt + start;
  int32_t x = x0;
  uint32_t id = first_letter;
  for (uint32_t i = 0; i < n;) {
    uint32_t letter = lv_text_utf8_next(txt, &i);
    // Stopping at the break leaves the index in front of it, which keeps the cursor on the clicked
    // line.
    if (letter == '\n' || letter == '\r') break;
    uint32_t ni = i;
    // The following letter is passed along because kerning can change a glyph's width; ni is a
    // copy, so that looking ahead does not advance the loop.
    uint32_t next = txt[i] ? lv_text_utf8_next(txt, &ni) : 0;
    int32_t gw = lv_font_get_glyph_width(m->font, letter, next);
    // Left half of a letter: before it; right half: after it.
    if (c->p.x < x + gw / 2) break;
    // With letters 10 wide and no spacing, x = 14 is past the middle of the first (5) but left of
    // the middle of the second (15), so the result is 1.
    x += gw + m->letter_space;
    id++;
  }
  c->res = id;
  return true;
}

uint32_t lv_label_get_letter_on(const lv_obj_t *obj, lv_point_t *pos_in, bool bidi) {
  (void)bidi;
  text_metrics_t m;
  label_metrics(obj, &m);
  letter_on_ctx_t c = {*pos_in, 0};
  walk_lines(&m, letter_on_visit, &c);
  return c.res;
}

// ---------------------------------------------------------------- text storage
static const char *real_text(const lv_textarea_t *ta) {
  // In password mode the label holds bullets, so the text itself is kept in pwd_tmp. Editing code
  // reads through this function to work alike in both modes. The pointer stays valid only until
  // the text is stored again.
  if (ta->pwd_mode) return ta->pwd_tmp ? ta->pwd_tmp : "";
  const char *t = lv_label_get_text(ta->label);
  return t ? t : "";
}

// The label shows the text, or bullets in password mode with `visible` (bytes at `vis_at`) kept readable.
static void show_text(lv_obj_t *obj, const char *txt, uint32_t vis_at, uint32_t vis_len) {
  lv_textarea_t *ta = (lv_textarea_t *)obj;
  if (!ta->pwd_mode) {
    lv_label_set_text(ta->label, txt);
    return;
  }
  const char *bullet = lv_textarea_get_password_bullet(obj);
  size_t bl = lv_strlen(bullet);
  uint32_t letters = lv_text_get_encoded_length(txt);
  // This counts a bullet for every letter plus the readable bytes, so it is an upper bound. For
  // "abc" with a three-byte bullet and "c" readable it reserves 9 + 1 + 1 = 11 bytes, of which 8
  // are used.
  char *s = (char *)lv_malloc(letters * bl + vis_len + 1);
  if (!s) return;
  size_t o = 0;
  uint32_t i = 0;
  while (txt[i]) {
    // vis_at is a byte offset and must lie on the start of a letter, because i moves from letter
    // to letter and would otherwise skip past it.
    if (vis_len && i == vis_at) {
      lv_memcpy(s + o, txt + i, vis_len);
      o += vis_len;
      i += vis_len;
      continue;
    }
    lv_text_utf8_next(txt, &i);
    lv_memcpy(s + o, bullet, bl);
    o += bl;
  }
  s[o] = 0;
  lv_label_set_text(ta->label, s);
  lv_free(s);
}

// Replaces the real text; takes ownership of `txt` (allocated with lv_malloc).
static void store_text(lv_obj_t *obj, char *txt, uint32_t vis_at, uint32_t vis_len) {
  lv_textarea_t *ta = (lv_textarea_t *)obj;
  if (ta->pwd_mode) {
    // This frees the buffer that real_text returned before, so callers must build the new text
    // completely before they hand it over.
    lv_free(ta->pwd_tmp);
    ta->pwd_tmp = txt;
    show_text(obj, txt, vis_at, vis_len);
  } else {
    show_text(obj, txt, 0, 0);
    // The label has made its own copy by now, so the buffer is no longer needed.
    lv_free(txt);
  }
}

static void pwd_hide_cb(lv_timer_t *t) {
  lv_obj_t *obj = (lv_obj_t *)lv_timer_get_user_data(t);
  lv_textarea_t *ta = (lv_textarea_t *)obj;
  // Cleared first, so that neither pwd_start_hide_timer nor the destructor deletes this timer a
  // second time.
  ta->pwd_timer = NULL;
  lv_timer_delete(t);
  if (ta->pwd_mode) show_text(obj, real_text(ta), 0, 0);
}

static void pwd_start_hide_timer(lv_obj_t *obj) {
  lv_textarea_t *ta = (lv_textarea_t *)obj;
  // Each insertion starts the time anew. Earlier letters do not stay readable for longer, because
  // show_text has just redrawn them as bullets and left only the newest bytes plain.
  if (ta->pwd_timer) {
    lv_timer_delete(ta->pwd_timer);
    ta->pwd_timer = NULL;
  }
  if (ta->pwd_show_time == 0) {
    show_text(obj, real_text(ta), 0, 0);
    return;
  }
  ta->pwd_timer = lv_timer_create(pwd_hide_cb, ta->pwd_show_time, obj);
  // Without a timer nothing would hide the new letters later, so they are hidden at once.
  if (!ta->pwd_timer) show_text(obj, real_text(ta), 0, 0);
}

// ---------------------------------------------------------------- cursor
static uint32_t cursor_blink_time(lv_obj_t *obj) { return lv_obj_get_style_anim_duration(obj, LV_PART_CURSOR); }

static void invalidate_cursor(lv_obj_t *obj) {
  lv_textarea_t *ta = (lv_textarea_t *)obj;
  // An x2 left of x1 means that no cursor area has been worked out yet. The area is kept relative
  // to the label and moved to the label's coordinates on use, so it stays right when the text
  // scrolls.
  if (ta->cursor.area.x2 < ta->cursor.area.x1) return;
  lv_area_t a = ta->cursor.area;
  lv_area_move(&a, ta->label->coords.x1, ta->label->coords.y1);
  lv_obj_invalidate_area(obj, &a);
}

static void blink_cb(lv_timer_t *t) {
  lv_obj_t *obj = (lv_obj_t *)lv_timer_get_user_data(t);
  lv_textarea_t *ta = (lv_textarea_t *)obj;
  uint32_t period = cursor_blink_time(obj);
  if (period == 0) {
    // Not focused any more (the theme blinks only the focused cursor).
    ta->blink_timer = NULL;
    lv_timer_delete(t);
    ta->cursor.show = 1;
    return;
  }
  // The period is read from the style at every tick, so a changed duration takes effect without a
  // new timer.
  lv_timer_set_period(t, period);
  ta->cursor.show = !ta->cursor.show;
  invalidate_cursor(obj);
}

static void start_cursor_blink(lv_obj_t *obj) {
  lv_textarea_t *ta = (lv_textarea_t *)obj;
  ta->cursor.show = 1;
  uint32_t period = cursor_blink_time(obj);
  if (period == 0) return;
  // Restarting the period keeps the cursor solid while the user types or moves it, since each move
  // calls this function.
  if (ta->blink_timer) lv_timer_reset(ta->blink_timer);
  else ta->blink_timer = lv_timer_create(blink_cb, period, obj);
}

// The cursor's area relative to the label, from the cursor part's style.
static void calc_cursor_area(lv_obj_t *obj, lv_area_t *res) {
  lv_textarea_t *ta = (lv_textarea_t *)obj;
  text_metrics_t m;
  label_metrics(ta->label, &m);
  uint32_t byte_pos = byte_of_letter(m.txt, ta->cursor.pos);
  uint32_t bi = byte_pos;
  uint32_t letter = m.txt[byte_pos] ? lv_text_utf8_next(m.txt, &bi) : 0;
  int32_t letter_h = m.font->line_height;
  // At the end of the text, on a line break or on a tab there is no glyph to cover, so the cursor
  // takes the width of a space.
  uint32_t measured = (letter == 0 || letter == '\n' || letter == '\r' || letter == '\t') ? ' ' : letter;
  int32_t letter_w = lv_font_get_glyph_width(m.font, measured, 0);
  lv_point_t p = letter_pos(&m, ta->cursor.pos);
  // A cursor past the right edge of a wrapping text goes to the next line.
  if (!ta->one_line && p.x + letter_w > m.box_w && m.align != LV_TEXT_ALIGN_RIGHT) {
    p.x = 0;
    p.y += m.line_h;
  }
  int32_t bw = lv_obj_get_style_border_width(obj, LV_PART_CURSOR);
  res->x1 = p.x - lv_obj_get_style_pad_left(obj, LV_PART_CURSOR) - bw;
  res->y1 = p.y - lv_obj_get_style_pad_top(obj, LV_PART_CURSOR) - bw;
  // Area edges are inclusive, hence the -1: at x = 0 a letter 8 wide covers 0 to 7 without padding
  // or border.
  res->x2 = p.x + lv_obj_get_style_pad_right(obj, LV_PART_CURSOR) + bw + letter_w - 1;
  res->y2 = p.y + lv_obj_get_style_pad_bottom(obj, LV_PART_CURSOR) + bw + letter_h - 1;
}

// Scrolls so that the cursor at `cur` (relative to the label) is visible.
static void scroll_to_cursor_at(lv_obj_t *obj, const text_metrics_t *m, lv_point_t cur) {
  lv_textarea_t *ta = (lv_textarea_t *)obj;
  int32_t font_h = m->font->line_height;
  int32_t h = lv_obj_get_content_height(obj), w = lv_obj_get_content_width(obj);
  int32_t sy = lv_obj_get_scroll_y(obj), sx = lv_obj_get_scroll_x(obj);
  int32_t ty = sy, tx = sx;
  if (cur.y < sy) ty = cur.y;
  // Compares with ty, which the line before may have changed. With a height of 60, a font height
  // of 16 and the cursor at y = 80, the view moves from 0 to 80 - 60 + 16 = 36, so the line ends
  // exactly at the bottom edge.
  if (cur.y + font_h - ty > h) ty = cur.y - h + font_h;
  if (cur.x < sx) tx = cur.x;
  // The font height stands in for the room the cursor needs to its right, as the exact letter
  // width is not known here.
  if (cur.x + font_h - tx > w) tx = cur.x - w + font_h;
  if (ty == sy && tx == sx) return;
  // Scrolling is bounded by the content; skip the layout pass when nothing would move.
  lv_point_t ext;
  lv_text_get_size(&ext, m->txt, m->font, m->letter_space, m->line_space, m->max_w, m->flags);
  // The label may not have been laid out since its text changed, so the larger of the measured
  // text and the present label width counts.
  int32_t lw = LV_MAX(ext.x, lv_obj_get_width(ta->label));
  int32_t max_y = LV_MAX(0, ext.y - h), max_x = LV_MAX(0, lw - w);
  ty = LV_CLAMP(0, ty, max_y);
  tx = LV_CLAMP(0, tx, max_x);
  if (ty != sy) lv_obj_scroll_to_y(obj, ty, LV_ANIM_OFF);
  if (tx != sx) lv_obj_scroll_to_x(obj, tx, LV_ANIM_OFF);
}

static void scroll_to_cursor(lv_obj_t *obj) {
  lv_textarea_t *ta = (lv_textarea_t *)obj;
  text_metrics_t m;
  label_metrics(ta->label, &m);
  scroll_to_cursor_at(obj, &m, letter_pos(&m, ta->cursor.pos));
}

static bool laid_out(const lv_obj_t *obj) { return obj->last_coords.x2 >= obj->last_coords.x1; }

static void cursor_moved(lv_obj_t *obj) {
  lv_textarea_t *ta = (lv_textarea_t *)obj;
  // Comes first so that the area where the cursor was drawn last is redrawn too; without it the
  // old cursor would stay on the screen.
  invalidate_cursor(obj);
  text_metrics_t m;
  label_metrics(ta->label, &m);
  lv_point_t p = letter_pos(&m, ta->cursor.pos);
  bool placed = laid_out(obj) && laid_out(ta->label);
  if (placed) scroll_to_cursor_at(obj, &m, p);
  if (placed && !ta->one_line) {
    // A wrapping label keeps its place and width whatever its text, so its letters tell where
    // the cursor goes now; the text itself redraws the label.
    lv_area_t a;
    calc_cursor_area(obj, &a);
    lv_area_move(&a, ta->label->coords.x1, ta->label->coords.y1);
    lv_obj_invalidate_area(obj, &a);
  } else {
    // A one-line label grows with its text: the cursor's new place is known after the next
    // layout, so the whole box is redrawn.
    lv_obj_invalidate(obj);
  }
  // Remembers the column for moving up and down; cursor_vertical puts its own value back after a
  // vertical move.
  ta->cursor.valid_x = p.x;
  start_cursor_blink(obj);
}

void lv_textarea_set_cursor_pos(lv_obj_t *obj, int32_t pos) {
  lv_textarea_t *ta = (lv_textarea_t *)obj;
  // An unchanged number returns early, with no redraw or scrolling. Code that changes the text but
  // keeps the cursor's number must call cursor_moved itself, as lv_textarea_delete_char_forward
  // does.
  if ((uint32_t)pos == ta->cursor.pos) return;
  int32_t len = (int32_t)lv_text_get_encoded_length(real_text(ta));
  // Negative positions count back from the end: with 5 letters -1 gives 4, while -9 gives -4 and
  // is then raised to 0.
  if (pos < 0) pos = len + pos;
  if (pos < 0) pos = 0;
  if (pos > len || pos == LV_TEXTAREA_CURSOR_LAST) pos = len;
  ta->cursor.pos = (uint32_t)pos;
  cursor_moved(obj);
}

uint32_t lv_textarea_get_cursor_pos(const lv_obj_t *obj) { return ((const lv_textarea_t *)obj)->cursor.pos; }

void lv_textarea_cursor_right(lv_obj_t *obj) {
  lv_textarea_set_cursor_pos(obj, (int32_t)lv_textarea_get_cursor_pos(obj) + 1);
}
void lv_textarea_cursor_left(lv_obj_t *obj) {
  uint32_t p = lv_textarea_get_cursor_pos(obj);
  // The check matters because position -1 would mean one letter before the end and send the cursor
  // there from the start.
  if (p > 0) lv_textarea_set_cursor_pos(obj, (int32_t)p - 1);
}

static void cursor_vertical(lv_obj_t *obj, int dir) {
  lv_textarea_t *ta = (lv_textarea_t *)obj;
  lv_point_t p;
  lv_label_get_letter_pos(ta->label, ta->cursor.pos, &p);
  const lv_font_t *font = lv_obj_get_style_text_font(ta->label, 0);
  int32_t line_h = font->line_height + lv_obj_get_style_text_line_space(ta->label, 0);
  // On the first line there is nothing above, so moving up leaves the cursor where it is.
  if (dir < 0 && p.y < line_h) return;
  int32_t valid_x = ta->cursor.valid_x;
  lv_point_t q = {valid_x, p.y + dir * line_h + line_h / 2};
  uint32_t id = lv_label_get_letter_on(ta->label, &q, false);
  lv_textarea_set_cursor_pos(obj, (int32_t)id);
  // lv_textarea_set_cursor_pos has replaced valid_x with the new letter's x. Restoring it lets the
  // cursor return to its column after passing through a short line.
  ta->cursor.valid_x = valid_x;
}
void lv_textarea_cursor_down(lv_obj_t *obj) { cursor_vertical(obj, 1); }
void lv_textarea_cursor_up(lv_obj_t *obj) { cursor_vertical(obj, -1); }

// ---------------------------------------------------------------- editing
static bool char_is_accepted(lv_obj_t *obj, uint32_t c) {
  lv_textarea_t *ta = (lv_textarea_t *)obj;
  // The limit counts letters, not bytes, and 0 means no limit. The test runs before the insertion,
  // so a text already at the limit takes no more.
  if (ta->max_length > 0 && lv_text_get_encoded_length(real_text(ta)) >= ta->max_length) return false;
  if (ta->accepted_chars) {
    uint32_t i = 0;
    while (ta->accepted_chars[i]) {
      // The list is decoded letter by letter, so c has to be a code point and not the packed bytes
      // that lv_textarea_add_char receives.
      if (lv_text_utf8_next(ta->accepted_chars, &i) == c) return true;
    }
    return false;
  }
  return true;
}

// The handler of LV_EVENT_INSERT may replace the text being inserted.
static const char *insert_replace_val;
// A flag of its own tells a replacement with NULL, which drops the insertion, from no replacement
// at all.
static bool insert_replace_set;

static const char *run_insert_event(lv_obj_t *obj, const char *txt, bool *deleted) {
  insert_replace_set = false;
  insert_replace_val = NULL;
  *deleted = lv_obj_send_event(obj, LV_EVENT_INSERT, (void *)txt) != LV_RESULT_OK;
  // A result other than OK means that the handler deleted the text area; the caller must then
  // return without touching obj again.
  if (*deleted) return NULL;
  if (insert_replace_set) {
    insert_replace_set = false;
    return insert_replace_val;
  }
  return txt;
}

void lv_textarea_set_insert_replace(lv_obj_t *obj, const char *txt) {
  (void)obj;
  insert_replace_set = true;
  // Only the pointer is kept, so the replacement must stay valid after the handler returns, until
  // the text has been inserted.
  insert_replace_val = txt;
}

static void insert_at_cursor(lv_obj_t *obj, const char *txt) {
  lv_textarea_t *ta = (lv_textarea_t *)obj;
  const char *old = real_text(ta);
  size_t old_len = lv_strlen(old), ins = lv_strlen(txt);
  if (ins == 0) return;
  // The cursor counts letters while the copies below work in bytes. Putting "XY" at position 1 of
  // "abc" copies 1 byte, then 2, then the remaining 2 with the terminator.
  uint32_t at = byte_of_letter(old, ta->cursor.pos);
  char *n = (char *)lv_malloc(old_len + ins + 1);
  if (!n) return;
  lv_memcpy(n, old, at);
  lv_memcpy(n + at, txt, ins);
  lv_memcpy(n + at + ins, old + at, old_len - at + 1);
  // The placeholder was visible until now and covers more than the cursor's surroundings, so the
  // whole box is redrawn.
  if (old_len == 0 && ta->placeholder_txt) lv_obj_invalidate(obj);
  // The offset and length mark the inserted bytes as the readable part in password mode. The old
  // text must not be used after this call.
  store_text(obj, n, at, (uint32_t)ins);
  if (ta->pwd_mode) pwd_start_hide_timer(obj);
  // Moves by the number of letters inserted: a single é moves the cursor by 1 although it adds two
  // bytes.
  lv_textarea_set_cursor_pos(obj, (int32_t)(ta->cursor.pos + lv_text_get_encoded_length(txt)));
}

void lv_textarea_add_char(lv_obj_t *obj, uint32_t c) {
  lv_textarea_t *ta = (lv_textarea_t *)obj;
  char buf[8];
  packed_to_buf(c, buf);
  // Drops line breaks before the handler is asked, so a one-line text area sends no
  // LV_EVENT_INSERT for them.
  if (ta->one_line && (buf[0] == '\n' || buf[0] == '\r')) return;
  if (buf[0] == 0) return;
  bool deleted;
  const char *txt = run_insert_event(obj, buf, &deleted);
  if (deleted || !txt || !txt[0]) return;
  // A replacement can hold several letters, so it goes through lv_textarea_add_text, which sends
  // LV_EVENT_INSERT again for it. A replacement equal to the typed letter carries on here.
  if (txt != buf && lv_strcmp(txt, buf) != 0) {
    lv_textarea_add_text(obj, txt);
    return;
  }
  uint32_t i = 0;
  uint32_t uni = lv_text_utf8_next(buf, &i);
  if (!char_is_accepted(obj, uni)) return;
  insert_at_cursor(obj, buf);
  lv_obj_send_event(obj, LV_EVENT_VALUE_CHANGED, NULL);
}

void lv_textarea_add_text(lv_obj_t *obj, const char *txt) {
  lv_textarea_t *ta = (lv_textarea_t *)obj;
  if (!txt) return;
  // Filters apply letter by letter.
  if (ta->accepted_chars || ta->max_length) {
    uint32_t i = 0;
    while (txt[i]) {
      uint32_t s = i;
      lv_text_utf8_next(txt, &i);
      uint32_t packed = 0;
      // Packs the bytes in the order packed_to_buf unpacks them. The cast to uint8_t keeps bytes
      // from 0x80 up from being sign-extended over the other bits.
      for (uint32_t k = s; k < i && k - s < 4; k++) packed |= (uint32_t)(uint8_t)txt[k] << (8 * (k - s));
      lv_textarea_add_char(obj, packed);
    }
    return;
  }
  bool deleted;
  // Without filters the handler sees the whole text in one event, and one LV_EVENT_VALUE_CHANGED
  // follows; on the filtered path both are sent per letter.
  const char *t = run_insert_event(obj, txt, &deleted);
  if (deleted || !t || !t[0]) return;
  insert_at_cursor(obj, t);
  lv_obj_send_event(obj, LV_EVENT_VALUE_CHANGED, NULL);
}

static void delete_letters(lv_obj_t *obj, uint32_t letter, uint32_t cnt) {
  lv_textarea_t *ta = (lv_textarea_t *)obj;
  const char *old = real_text(ta);
  size_t len = lv_strlen(old);
  uint32_t b0 = byte_of_letter(old, letter);
  // Counts the letters on from b0. For letter 1 of "aéb" and a count of 1 the range is bytes 1 to
  // 3. A start at the end of the text gives an empty range, and nothing is deleted.
  uint32_t b1 = b0 + byte_of_letter(old + b0, cnt);
  if (b1 <= b0) return;
  char *n = (char *)lv_malloc(len - (b1 - b0) + 1);
  if (!n) return;
  lv_memcpy(n, old, b0);
  lv_memcpy(n + b0, old + b1, len - b1 + 1);
  // Has to be read before store_text, which takes the buffer over and may free it.
  bool now_empty = n[0] == 0;
  store_text(obj, n, 0, 0);
  if (now_empty && ta->placeholder_txt) lv_obj_invalidate(obj);
}

void lv_textarea_delete_char(lv_obj_t *obj) {
  lv_textarea_t *ta = (lv_textarea_t *)obj;
  uint32_t cur = ta->cursor.pos;
  if (cur == 0) return;
  // As in LVGL, the INSERT handler sees the deletion as LV_KEY_DEL and can drop it with "".
  char del_buf[2] = {(char)LV_KEY_DEL, 0};
  bool deleted;
  const char *t = run_insert_event(obj, del_buf, &deleted);
  if (deleted || !t || !t[0]) return;
  delete_letters(obj, cur - 1, 1);
  // The text is already shorter here, and cur is at least 1, so the result cannot become a
  // position counted from the end.
  lv_textarea_set_cursor_pos(obj, (int32_t)cur - 1);
  lv_obj_send_event(obj, LV_EVENT_VALUE_CHANGED, NULL);
}

void lv_textarea_delete_char_forward(lv_obj_t *obj) {
  lv_textarea_t *ta = (lv_textarea_t *)obj;
  uint32_t cur = ta->cursor.pos;
  if (cur >= lv_text_get_encoded_length(real_text(ta))) return;
  delete_letters(obj, cur, 1);
  // The cursor keeps its number while the text behind it moves up, so lv_textarea_set_cursor_pos
  // would return early and leave the old area on the screen.
  cursor_moved(obj);
  lv_obj_send_event(obj, LV_EVENT_VALUE_CHANGED, NULL);
}

void lv_textarea_set_text(lv_obj_t *obj, const char *txt) {
  lv_textarea_t *ta = (lv_textarea_t *)obj;
  if (!txt) return;
  if (ta->accepted_chars || ta->max_length) {
    // The first letter in moves the cursor, which redraws the whole box: asking for that first
    // makes the label's own redraw requests, one per letter, cost nothing.
    if (txt[0] && real_text(ta)[0]) lv_obj_invalidate(obj);
    char *empty = (char *)lv_malloc(1);
    if (!empty) return;
    empty[0] = 0;
    // With filters the text is emptied first and then filled through lv_textarea_add_text, so
    // letters that are not accepted or go past the limit are left out.
    store_text(obj, empty, 0, 0);
    ta->cursor.pos = 0;
    lv_textarea_add_text(obj, txt);
  } else {
    char *copy = lv_strdup(txt);
    if (!copy) return;
    store_text(obj, copy, 0, 0);
    // Moves the cursor behind the new text. This path stores the text as a whole and sends no
    // LV_EVENT_INSERT.
    lv_textarea_set_cursor_pos(obj, LV_TEXTAREA_CURSOR_LAST);
  }
  if (ta->pwd_mode) pwd_start_hide_timer(obj);
  if (ta->placeholder_txt && real_text(ta)[0] == 0) lv_obj_invalidate(obj);
  lv_obj_send_event(obj, LV_EVENT_VALUE_CHANGED, NULL);
}

const char *lv_textarea_get_text(const lv_obj_t *obj) { return real_text((const lv_textarea_t *)obj); }

// Returns the code point of the letter before the cursor, or 0 when the cursor is at the start.
uint32_t lv_textarea_get_current_char(lv_obj_t *obj) {
  lv_textarea_t *ta = (lv_textarea_t *)obj;
  const char *t = real_text(ta);
  if (ta->cursor.pos == 0) return 0;
  uint32_t b = byte_of_letter(t, ta->cursor.pos - 1);
  return lv_text_utf8_next(t, &b);
}

// ---------------------------------------------------------------- settings
void lv_textarea_set_placeholder_text(lv_obj_t *obj, const char *txt) {
  lv_textarea_t *ta = (lv_textarea_t *)obj;
  lv_free(ta->placeholder_txt);
  ta->placeholder_txt = NULL;
  if (txt && txt[0]) ta->placeholder_txt = lv_strdup(txt);
  lv_obj_invalidate(obj);
}
const char *lv_textarea_get_placeholder_text(lv_obj_t *obj) {
  lv_textarea_t *ta = (lv_textarea_t *)obj;
  return ta->placeholder_txt ? ta->placeholder_txt : "";
}

void lv_textarea_set_cursor_click_pos(lv_obj_t *obj, bool en) { ((lv_textarea_t *)obj)->cursor.click_pos = en; }
bool lv_textarea_get_cursor_click_pos(lv_obj_t *obj) { return ((lv_textarea_t *)obj)->cursor.click_pos; }

void lv_textarea_set_password_mode(lv_obj_t *obj, bool en) {
  lv_textarea_t *ta = (lv_textarea_t *)obj;
  if ((bool)ta->pwd_mode == en) return;
  if (en) {
    // The copy is taken while pwd_mode is still 0, because real_text would otherwise read pwd_tmp
    // and not the label.
    char *copy = lv_strdup(real_text(ta));
    if (!copy) return;
    ta->pwd_tmp = copy;
    ta->pwd_mode = 1;
    show_text(obj, copy, 0, 0);
  } else {
    if (ta->pwd_timer) {
      lv_timer_delete(ta->pwd_timer);
      ta->pwd_timer = NULL;
    }
    ta->pwd_mode = 0;
    // The stored text goes back into the label, which copies it, and is then freed. pwd_tmp is
    // cleared so that the destructor does not free it again.
    char *t = ta->pwd_tmp;
    ta->pwd_tmp = NULL;
    lv_label_set_text(ta->label, t ? t : "");
    lv_free(t);
  }
  // The cursor keeps its number, but bullets and letters differ in width, so its place has to be
  // worked out again.
  cursor_moved(obj);
}
bool lv_textarea_get_password_mode(const lv_obj_t *obj) { return ((const lv_textarea_t *)obj)->pwd_mode; }

void lv_textarea_set_password_bullet(lv_obj_t *obj, const char *bullet) {
  lv_textarea_t *ta = (lv_textarea_t *)obj;
  lv_free(ta->pwd_bullet);
  ta->pwd_bullet = NULL;
  if (bullet && bullet[0]) ta->pwd_bullet = lv_strdup(bullet);
  if (ta->pwd_mode) show_text(obj, real_text(ta), 0, 0);
}

const char *lv_textarea_get_password_bullet(lv_obj_t *obj) {
  lv_textarea_t *ta = (lv_textarea_t *)obj;
  if (ta->pwd_bullet) return ta->pwd_bullet;
  // The bullet glyph when the font has one, else an asterisk.
  lv_font_glyph_dsc_t g;
  const lv_font_t *font = lv_obj_get_style_text_font(obj, LV_PART_MAIN);
  // A font can answer with a placeholder glyph for a character it lacks, so that answer counts as
  // missing too.
  if (lv_font_get_glyph_dsc(font, &g, TA_PWD_BULLET_UNICODE, 0) && !g.is_placeholder) return TA_BULLET_UTF8;
  return "*";
}

void lv_textarea_set_password_show_time(lv_obj_t *obj, uint32_t time) { ((lv_textarea_t *)obj)->pwd_show_time = time; }
uint32_t lv_textarea_get_password_show_time(lv_obj_t *obj) { return ((lv_textarea_t *)obj)->pwd_show_time; }

void lv_textarea_set_one_line(lv_obj_t *obj, bool en) {
  lv_textarea_t *ta = (lv_textarea_t *)obj;
  if ((bool)ta->one_line == en) return;
  ta->one_line = en;
  // In one-line mode the label grows with its text and scrolls sideways in the box; the minimum
  // width of 100 percent keeps it filling the box when the text is short.
  lv_obj_set_width(ta->label, en ? LV_SIZE_CONTENT : LV_PCT(100));
  lv_obj_set_style_min_width(ta->label, en ? LV_PCT(100) : 0, 0);
  if (en) lv_obj_set_height(obj, LV_SIZE_CONTENT);
  else lv_obj_remove_local_style_prop(obj, LV_STYLE_HEIGHT, LV_PART_MAIN);
  // Scrolling waits for a layout pass; skip it when there is nothing to undo.
  if (lv_obj_get_scroll_x(obj) || lv_obj_get_scroll_y(obj)) lv_obj_scroll_to(obj, 0, 0, LV_ANIM_OFF);
}
bool lv_textarea_get_one_line(const lv_obj_t *obj) { return ((const lv_textarea_t *)obj)->one_line; }

// The list is not copied, so the caller must keep it alive as long as it is set. Text already
// entered is not checked against it.
void lv_textarea_set_accepted_chars(lv_obj_t *obj, const char *list) { ((lv_textarea_t *)obj)->accepted_chars = list; }
const char *lv_textarea_get_accepted_chars(lv_obj_t *obj) { return ((lv_textarea_t *)obj)->accepted_chars; }
void lv_textarea_set_max_length(lv_obj_t *obj, uint32_t num) { ((lv_textarea_t *)obj)->max_length = num; }
uint32_t lv_textarea_get_max_length(lv_obj_t *obj) { return ((lv_textarea_t *)obj)->max_length; }
lv_obj_t *lv_textarea_get_label(const lv_obj_t *obj) { return ((const lv_textarea_t *)obj)->label; }

// ---------------------------------------------------------------- class
lv_obj_t *lv_textarea_create(lv_obj_t *parent) {
  return lv_obj_create_from_class(&lv_textarea_class, parent);
}

static void textarea_constructor(const lv_obj_class_t *class_p, lv_obj_t *obj) {
  (void)class_p;
  lv_textarea_t *ta = (lv_textarea_t *)obj;
  ta->pwd_show_time = TA_DEF_PWD_SHOW_TIME;
  ta->cursor.show = 1;
  ta->cursor.click_pos = 1;
  // Marks the cursor area as empty, so invalidate_cursor does nothing until draw_cursor has
  // computed it.
  ta->cursor.area.x2 = -1;
  ta->label = lv_label_create(obj);
  // The text lives in the label: no label, no text area.
  if (!ta->label) {
    obj->incomplete = 1;
    return;
  }
  lv_obj_set_width(ta->label, LV_PCT(100));
  lv_label_set_text(ta->label, "");
  lv_obj_add_flag(obj, LV_OBJ_FLAG_SCROLL_ON_FOCUS);
}

static void textarea_destructor(const lv_obj_class_t *class_p, lv_obj_t *obj) {
  (void)class_p;
  lv_textarea_t *ta = (lv_textarea_t *)obj;
  // Both timers carry obj as user data and would call back into a deleted object if they were left
  // running.
  if (ta->pwd_timer) lv_timer_delete(ta->pwd_timer);
  if (ta->blink_timer) lv_timer_delete(ta->blink_timer);
  ta->pwd_timer = ta->blink_timer = NULL;
  lv_free(ta->pwd_tmp);
  lv_free(ta->pwd_bullet);
  lv_free(ta->placeholder_txt);
  ta->pwd_tmp = ta->pwd_bullet = ta->placeholder_txt = NULL;
}

static void click_to_cursor(lv_obj_t *obj, lv_event_t *e) {
  lv_textarea_t *ta = (lv_textarea_t *)obj;
  lv_indev_t *indev = lv_event_get_indev(e);
  if (!indev || lv_indev_get_type(indev) != LV_INDEV_TYPE_POINTER || !ta->cursor.click_pos) return;
  lv_point_t p;
  lv_indev_get_point(indev, &p);
  lv_area_t lc;
  lv_obj_get_content_coords(ta->label, &lc);
  // Makes the point relative to the label's content area, which is what lv_label_get_letter_on
  // expects.
  lv_point_t rel = {p.x - lc.x1, p.y - lc.y1};
  uint32_t id;
  // In one-line mode a click left of the label's content goes to the start and one to its right
  // goes to the end, whatever its height.
  if (rel.x < 0 && ta->one_line) id = 0;
  else if (rel.x >= lv_area_get_width(&lc) && ta->one_line) id = LV_TEXTAREA_CURSOR_LAST;
  else id = lv_label_get_letter_on(ta->label, &rel, false);
  lv_textarea_set_cursor_pos(obj, (int32_t)id);
}

static void draw_placeholder(lv_obj_t *obj, lv_layer_t *layer) {
  lv_textarea_t *ta = (lv_textarea_t *)obj;
  if (!ta->placeholder_txt || real_text(ta)[0]) return;
  lv_draw_label_dsc_t d;
  lv_draw_label_dsc_init(&d);
  lv_obj_init_draw_label_dsc(obj, LV_PART_TEXTAREA_PLACEHOLDER, &d);
  // A one-line placeholder must not wrap, as the box has room for one line.
  if (ta->one_line) d.flag = (lv_text_flag_t)(d.flag | LV_TEXT_FLAG_EXPAND);
  d.text = ta->placeholder_txt;
  lv_area_t a;
  lv_obj_get_content_coords(ta->label, &a);
  lv_area_move(&a, -lv_obj_get_scroll_x(obj), -lv_obj_get_scroll_y(obj));
  // Drawing is limited to the text area's own box. The layer's clip area is put back afterwards,
  // since whatever is drawn next on this layer relies on it.
  lv_area_t clip_ori = layer->_clip_area, clip;
  if (!lv_area_intersect(&clip, &clip_ori, &obj->coords)) return;
  layer->_clip_area = clip;
  lv_draw_label(layer, &d, &a);
  layer->_clip_area = clip_ori;
}

static void draw_cursor(lv_obj_t *obj, lv_layer_t *layer) {
  lv_textarea_t *ta = (lv_textarea_t *)obj;
  if (cursor_blink_time(obj) > 0 && !ta->blink_timer) start_cursor_blink(obj);
  // Unfocused text areas have no cursor style; most cells of a grid cost nothing here.
  if (lv_obj_get_style_border_width(obj, LV_PART_CURSOR) == 0 &&
      lv_obj_get_style_bg_opa(obj, LV_PART_CURSOR) <= LV_OPA_MIN)
    return;
  lv_draw_rect_dsc_t d;
  lv_draw_rect_dsc_init(&d);
  // The defaults are cleared first, so only what the cursor part's style sets gets drawn.
  d.bg_opa = LV_OPA_TRANSP;
  d.border_opa = LV_OPA_TRANSP;
  d.border_width = 0;
  lv_obj_init_draw_rect_dsc(obj, LV_PART_CURSOR, &d);
  if (d.bg_opa <= LV_OPA_MIN && (d.border_width == 0 || d.border_opa <= LV_OPA_MIN)) return;
  // Stored even while the cursor is in its hidden phase, because invalidate_cursor needs the area
  // to redraw it at the next blink.
  calc_cursor_area(obj, &ta->cursor.area);
  if (!ta->cursor.show) return;
  lv_area_t a = ta->cursor.area;
  lv_area_move(&a, ta->label->coords.x1, ta->label->coords.y1);
  lv_area_t clip_ori = layer->_clip_area, clip;
  if (!lv_area_intersect(&clip, &clip_ori, &obj->coords)) return;
  layer->_clip_area = clip;
  lv_draw_rect(layer, &d, &a);
  layer->_clip_area = clip_ori;
}

static void textarea_event(const lv_obj_class_t *class_p, lv_event_t *e) {
  (void)class_p;
  // The base class handles the event first; a result other than OK means the object may be gone,
  // so nothing below may use it.
  if (lv_obj_event_base(&lv_textarea_class, e) != LV_RESULT_OK) return;
  lv_event_code_t code = lv_event_get_code(e);
  lv_obj_t *obj = lv_event_get_current_target_obj(e);
  if (lv_event_get_target_obj(e) != obj) return;
  lv_textarea_t *ta = (lv_textarea_t *)obj;
  if (code == LV_EVENT_FOCUSED) {
    start_cursor_blink(obj);
  } else if (code == LV_EVENT_DEFOCUSED) {
    // The blink timer is not stopped here; blink_cb ends it once the style gives no duration any
    // more.
    invalidate_cursor(obj);
  } else if (code == LV_EVENT_KEY) {
    // Control keys are sorted out first, and what is left is inserted as a character. Enter in a
    // multi-line text area takes that way too and becomes a line break.
    uint32_t c = lv_event_get_key(e);
    if (c == LV_KEY_RIGHT) lv_textarea_cursor_right(obj);
    else if (c == LV_KEY_LEFT) lv_textarea_cursor_left(obj);
    else if (c == LV_KEY_UP) lv_textarea_cursor_up(obj);
    else if (c == LV_KEY_DOWN) lv_textarea_cursor_down(obj);
    else if (c == LV_KEY_BACKSPACE) lv_textarea_delete_char(obj);
    else if (c == LV_KEY_DEL) lv_textarea_delete_char_forward(obj);
    else if (c == LV_KEY_HOME) lv_textarea_set_cursor_pos(obj, 0);
    else if (c == LV_KEY_END) lv_textarea_set_cursor_pos(obj, LV_TEXTAREA_CURSOR_LAST);
    else if (c == LV_KEY_ENTER && ta->one_line) lv_obj_send_event(obj, LV_EVENT_READY, NULL);
    else if (c == LV_KEY_ESC) return;  // a control key, not text
    else lv_textarea_add_char(obj, c);
  } else if (code == LV_EVENT_PRESSED) {
    click_to_cursor(obj, e);
  } else if (code == LV_EVENT_SIZE_CHANGED) {
    // A new width can wrap the text differently and move the cursor out of view.
    if (laid_out(ta->label)) scroll_to_cursor(obj);
  } else if (code == LV_EVENT_DRAW_MAIN) {
    draw_placeholder(obj, lv_event_get_layer(e));
  } else if (code == LV_EVENT_DRAW_POST) {
    // Drawn after the children, so the cursor lies on top of the label, while the placeholder is
    // drawn before them.
    draw_cursor(obj, lv_event_get_layer(e));
  }
}
