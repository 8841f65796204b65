/*
 * Shows a text that is either a heap copy owned by the label or a constant borrowed from the
 * caller, with static_txt telling the two apart. Text setters put the new text in place and then
 * go through label_refresh, which drops the cached size and asks for layout and redraw.
 * LV_EVENT_GET_SELF_SIZE is answered from that cache or by measuring, and LV_EVENT_DRAW_MAIN draws
 * the text, a dots label first finding where to cut it. Both take their flags from
 * label_flags_with, so measured and drawn lines follow the same wrapping rule.
 */
#include "../lv_widgets_private.h"

static void label_constructor(const lv_obj_class_t *class_p, lv_obj_t *obj);
static void label_destructor(const lv_obj_class_t *class_p, lv_obj_t *obj);
static void label_event(const lv_obj_class_t *class_p, lv_event_t *e);

// The instance size must be that of lv_label_t, as the functions here cast the object to it. Width
// and height default to content, so a new label follows the size that label_event reports.
const lv_obj_class_t lv_label_class = {&lv_obj_class, label_constructor, label_destructor, label_event, NULL,
                                       "label", LV_SIZE_CONTENT, LV_SIZE_CONTENT, LV_OBJ_CLASS_EDITABLE_INHERIT,
                                       LV_OBJ_CLASS_GROUP_DEF_FALSE, sizeof(lv_label_t), 0};

lv_obj_t *lv_label_create(lv_obj_t *parent) {
  return lv_obj_create_from_class(&lv_label_class, parent);
}

// The size cache compares font, spacing, width and flags but not the text, so a text change has to
// clear size_valid or the old size would be kept.
static void label_refresh(lv_obj_t *obj) {
  ((lv_label_t *)obj)->size_valid = 0;
  lv_obj_mark_layout_as_dirty(obj);
  lv_obj_invalidate(obj);
}

// Leaves text NULL, so a caller must store a new text right after, unless the label is being
// destroyed. A borrowed text is just let go.
static void free_text(lv_label_t *l) {
  if (l->text && !l->static_txt) lv_free(l->text);
  l->text = NULL;
}

// The setters take NULL, what a failed lv_label_create gives, and do nothing.
void lv_label_set_text(lv_obj_t *obj, const char *text) {
  lv_label_t *l = (lv_label_t *)obj;
  if (!l) return;
  // NULL keeps the present text; if that one is borrowed, the code below turns it into an owned
  // copy.
  if (text == NULL) text = l->text ? l->text : "";
  // Setting the label's own text again only refreshes it.
  if (text == l->text && !l->static_txt) {
    label_refresh(obj);
    return;
  }
  size_t n = lv_strlen(text) + 1;
  char *copy = (char *)lv_malloc(n);
  // Out of memory leaves the old text in place.
  if (!copy) return;
  lv_memcpy(copy, text, n);
  // The old text goes only after the copy is made, since text may point into the old buffer, for
  // instance at its third byte.
  free_text(l);
  l->text = copy;
  l->static_txt = 0;
  label_refresh(obj);
}

void lv_label_set_text_fmt(lv_obj_t *obj, const char *fmt, ...) {
  lv_label_t *l = (lv_label_t *)obj;
  if (!l) return;
  va_list va;
  va_start(va, fmt);
  // The measuring pass uses up va, so the writing pass needs its own copy of the arguments.
  va_list va2;
  va_copy(va2, va);
  // With no buffer this just counts: "%d" with 42 gives 2, so 3 bytes are allocated for the digits
  // and the terminator.
  int n = lv_vsnprintf(NULL, 0, fmt, va);
  va_end(va);
  char *buf = (char *)lv_malloc((size_t)n + 1);
  if (!buf) {
    va_end(va2);
    return;
  }
  lv_vsnprintf(buf, (size_t)n + 1, fmt, va2);
  va_end(va2);
  // Freed after formatting, as an argument may be the label's present text.
  free_text(l);
  l->text = buf;
  l->static_txt = 0;
  label_refresh(obj);
}

// Keeps the pointer without copying, so the text must stay alive and in place for as long as the
// label shows it.
void lv_label_set_text_static(lv_obj_t *obj, const char *text) {
  lv_label_t *l = (lv_label_t *)obj;
  if (!l) return;
  free_text(l);
  // Set after free_text, which reads the flag to judge the old text, not the new one.
  l->static_txt = 1;
  l->text = (char *)(text ? text : "");
  label_refresh(obj);
}

// Hands out the label's own pointer, not a copy; the next text change may free it.
char *lv_label_get_text(const lv_obj_t *obj) { return ((const lv_label_t *)obj)->text; }

// The mode decides whether lines wrap, so a change calls for a new measurement as well as a
// redraw.
void lv_label_set_long_mode(lv_obj_t *obj, lv_label_long_mode_t long_mode) {
  lv_label_t *l = (lv_label_t *)obj;
  if (!l) return;
  l->long_mode = long_mode;
  label_refresh(obj);
}
lv_label_long_mode_t lv_label_get_long_mode(const lv_obj_t *obj) {
  return (lv_label_long_mode_t)((const lv_label_t *)obj)->long_mode;
}
void lv_label_set_recolor(lv_obj_t *obj, bool en) {
  ((lv_label_t *)obj)->recolor = en;
  label_refresh(obj);
}
bool lv_label_get_recolor(const lv_obj_t *obj) { return ((const lv_label_t *)obj)->recolor; }

// pos counts bytes, not letters, so it has to fall on a letter boundary in UTF-8 text.
void lv_label_ins_text(lv_obj_t *obj, uint32_t pos, const char *txt) {
  lv_label_t *l = (lv_label_t *)obj;
  const char *old = l->text ? l->text : "";
  size_t old_len = lv_strlen(old), ins = lv_strlen(txt);
  // A position past the end appends.
  if (pos > old_len) pos = (uint32_t)old_len;
  char *n = (char *)lv_malloc(old_len + ins + 1);
  if (!n) return;
  lv_memcpy(n, old, pos);
  lv_memcpy(n + pos, txt, ins);
  // The extra byte brings the terminator along. Inserting "b" at 1 in "ac" allocates 4 bytes and
  // copies "a", then "b", then "c" with its zero.
  lv_memcpy(n + pos + ins, old + pos, old_len - pos + 1);
  free_text(l);
  l->text = n;
  l->static_txt = 0;
  label_refresh(obj);
}

void lv_label_cut_text(lv_obj_t *obj, uint32_t pos, uint32_t cnt) {
  lv_label_t *l = (lv_label_t *)obj;
  if (!l->text) return;
  if (l->static_txt) lv_label_set_text(obj, l->text);
  size_t len = lv_strlen(l->text);
  // Nothing lies at or after the end to cut, so the label isn't refreshed either.
  if (pos >= len) return;
  if (pos + cnt > len) cnt = (uint32_t)(len - pos);
  // The ranges may overlap, hence memmove. Cutting 2 bytes at 1 from "abcdef" moves 4 bytes, "def"
  // and its zero, down to index 1 and leaves "adef".
  lv_memmove(l->text + pos, l->text + pos + cnt, len - pos - cnt + 1);
  label_refresh(obj);
}

static void label_constructor(const lv_obj_class_t *class_p, lv_obj_t *obj) {
  (void)class_p;
  lv_label_t *l = (lv_label_t *)obj;
  l->long_mode = LV_LABEL_LONG_MODE_WRAP;
  // The default text is kept as a constant: it is copied once something edits it in place,
  // and most labels get their own text at once. A label's text is never NULL.
  l->text = (char *)"Text";
  l->static_txt = 1;
  // A plain label takes no clicks and does not scroll unless these flags are added again.
  lv_obj_remove_flag(obj, LV_OBJ_FLAG_CLICKABLE | LV_OBJ_FLAG_SCROLLABLE);
  label_refresh(obj);
}

static void label_destructor(const lv_obj_class_t *class_p, lv_obj_t *obj) {
  (void)class_p;
  free_text((lv_label_t *)obj);
}

// Scrolling and clipping labels keep each paragraph on one line; wrap and dots labels wrap.
static bool mode_expands(const lv_label_t *l) {
  return l->long_mode == LV_LABEL_LONG_MODE_SCROLL || l->long_mode == LV_LABEL_LONG_MODE_SCROLL_CIRCULAR ||
         l->long_mode == LV_LABEL_LONG_MODE_CLIP;
}

// style_w: the label's width style, which the caller may need as well.
static lv_text_flag_t label_flags_with(const lv_label_t *l, int32_t style_w) {
  uint32_t f = LV_TEXT_FLAG_NONE;
  if (l->recolor) f |= LV_TEXT_FLAG_RECOLOR;
  if (mode_expands(l)) f |= LV_TEXT_FLAG_EXPAND;
  // A content-sized label with no width from the layout and no maximum in pixels has nothing to
  // wrap against, so its paragraphs stay on one line.
  if (style_w == LV_SIZE_CONTENT && l->obj.layout_w < 0 && !LV_COORD_IS_PX(lv_obj_get_style_max_width(&l->obj, 0)))
    f |= LV_TEXT_FLAG_EXPAND;
  return (lv_text_flag_t)f;
}
static lv_text_flag_t label_flags(const lv_label_t *l) {
  return label_flags_with(l, lv_obj_get_style_width(&l->obj, 0));
}

// Where a dots label cuts its text: the bytes drawn before "..." on its last visible line, or
// the whole length when everything fits. *dot_x, *dot_y: where the dots go.
static uint32_t dots_cut(lv_obj_t *obj, const lv_draw_label_dsc_t *d, const lv_area_t *txt_area, int32_t *dot_x,
                         int32_t *dot_y) {
  lv_label_t *l = (lv_label_t *)obj;
  const char *txt = l->text;
  uint32_t len = (uint32_t)lv_strlen(txt);
  int32_t max_w = lv_area_get_width(txt_area), max_h = lv_area_get_height(txt_area);
  int32_t line_h = d->font->line_height + d->line_space;
  lv_point_t size;
  lv_text_get_size(&size, txt, d->font, d->letter_space, d->line_space, max_w, d->flag);
  // As in LVGL: no dots when all lines fit, for one-line texts, or for three letters or fewer.
  if (size.y <= max_h || size.y <= d->font->line_height || lv_text_get_encoded_length(txt) <= LV_LABEL_DOT_NUM)
    return len;
  // At least one line counts as visible, however low the area. A height of 45 with a line_h of 20
  // gives 2, and the dots then go 20 below the top.
  int32_t visible = LV_MAX(max_h / line_h, 1);
  uint32_t pos = 0, line_start = 0;
  // Afterwards line_start and pos enclose the last visible line.
  for (int32_t i = 0; i < visible && pos < len; i++) {
    line_start = pos;
    pos += lv_text_get_next_line(txt + pos, len - pos, d->font, d->letter_space, max_w, NULL, d->flag);
  }
  int32_t dots_w = lv_text_get_width("...", 3, d->font, d->letter_space);
  // Keep as much of the last line as leaves room for the dots.
  uint32_t cut = line_start, i = line_start;
  while (i < pos) {
    uint32_t next = i;
    lv_text_utf8_next(txt, &next);
    // Measures the line from its start each time rather than adding up letters. With max_w 100 and
    // dots 12 wide, text up to 88 wide is kept.
    int32_t w = lv_text_get_width_with_flags(txt + line_start, next - line_start, d->font, d->letter_space, d->flag);
    if (w + dots_w > max_w || txt[i] == '\n') break;
    cut = next;
    i = next;
  }
  *dot_x = txt_area->x1 + lv_text_get_width_with_flags(txt + line_start, cut - line_start, d->font, d->letter_space,
                                                       d->flag);
  *dot_y = txt_area->y1 + (visible - 1) * line_h;
  return cut;
}

static void label_event(const lv_obj_class_t *class_p, lv_event_t *e) {
  // The base class goes first; any result but LV_RESULT_OK means the object may be gone, so it
  // isn't touched again.
  if (lv_obj_event_base(&lv_label_class, e) != LV_RESULT_OK) return;
  (void)class_p;
  lv_event_code_t code = lv_event_get_code(e);
  lv_obj_t *obj = lv_event_get_current_target_obj(e);
  lv_label_t *l = (lv_label_t *)obj;
  if (code == LV_EVENT_GET_SELF_SIZE) {
    lv_point_t *p = (lv_point_t *)lv_event_get_param(e);
    const lv_font_t *font = lv_obj_get_style_text_font(obj, 0);
    int32_t max_w;
    int32_t style_w = lv_obj_get_style_width(obj, 0);
    lv_text_flag_t flags = label_flags_with(l, style_w);
    if (flags & LV_TEXT_FLAG_EXPAND) {
      max_w = LV_COORD_MAX;
    } else if (style_w == LV_SIZE_CONTENT && l->obj.layout_w < 0) {
      int32_t mw = lv_obj_get_style_max_width(obj, 0);
      // The maximum applies to the whole object, so the space at both sides comes off: 200 with 10
      // on each side lets the text be 180 wide.
      max_w = mw - lv_obj_get_style_space_left(obj, 0) - lv_obj_get_style_space_right(obj, 0);
    } else {
      max_w = lv_obj_get_content_width(obj);
    }
    int32_t letter_space = lv_obj_get_style_text_letter_space(obj, 0);
    int32_t line_space = lv_obj_get_style_text_line_space(obj, 0);
    // Measuring walks the whole text, so it is repeated only when one of its inputs differs or
    // label_refresh has cleared size_valid.
    if (!l->size_valid || l->size_font != font || l->size_letter_space != letter_space ||
        l->size_line_space != line_space || l->size_max_w != max_w || l->size_flags != (uint8_t)flags) {
      lv_text_get_size(&l->size_cache, l->text, font, letter_space, line_space, max_w, flags);
      l->size_font = font;
      l->size_letter_space = letter_space;
      l->size_line_space = line_space;
      l->size_max_w = max_w;
      l->size_flags = (uint8_t)flags;
      l->size_valid = 1;
    }
    lv_point_t size = l->size_cache;
    // Only ever enlarges the answer, so a bigger size already in the parameter stands.
    p->x = LV_MAX(p->x, size.x);
    p->y = LV_MAX(p->y, size.y);
  } else if (code == LV_EVENT_DRAW_MAIN) {
    lv_layer_t *layer = lv_event_get_layer(e);
    lv_area_t txt_area;
    lv_obj_get_content_coords(obj, &txt_area);
    lv_draw_label_dsc_t d;
    lv_draw_label_dsc_init(&d);
    lv_obj_init_draw_label_dsc(obj, LV_PART_MAIN, &d);
    d.text = l->text;
    d.flag = label_flags(l);
    lv_area_t clip_ori = layer->_clip_area;
    lv_area_t clip;
    // Leaves before the layer's clip area is changed, so there is nothing to put back on this
    // path.
    if (!lv_area_intersect(&clip, &clip_ori, &obj->coords)) return;
    layer->_clip_area = clip;
    int32_t dot_x = 0, dot_y = 0;
    uint32_t cut = l->long_mode == LV_LABEL_LONG_MODE_DOTS && l->text ? dots_cut(obj, &d, &txt_area, &dot_x, &dot_y)
                                                                     : 0;
    if (cut && cut < lv_strlen(l->text)) {
      d.text_length = cut;
      lv_draw_label(layer, &d, &txt_area);
      lv_area_t dots = {dot_x, dot_y, txt_area.x2, txt_area.y2};
      d.text = "...";
      d.text_length = 0;
      // dot_x is already the exact place after the kept text; a centred or right alignment from
      // the style would shift the dots.
      d.align = LV_TEXT_ALIGN_LEFT;
      lv_draw_label(layer, &d, &dots);
    } else {
      lv_draw_label(layer, &d, &txt_area);
    }
    // Later drawing uses the same layer, so the narrowed clip area must not stay behind.
    layer->_clip_area = clip_ori;
  }
}
