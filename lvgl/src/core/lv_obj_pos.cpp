// Position and size: setters, getters, the layout engine, invalidation and visibility.
#include "../layouts/lv_layout_private.h"

// ---------------------------------------------------------------- setters
void lv_obj_set_x(lv_obj_t *obj, int32_t x) { lv_obj_set_style_x(obj, x, 0); }
void lv_obj_set_y(lv_obj_t *obj, int32_t y) { lv_obj_set_style_y(obj, y, 0); }
void lv_obj_set_pos(lv_obj_t *obj, int32_t x, int32_t y) {
  lv_obj_set_x(obj, x);
  lv_obj_set_y(obj, y);
}
void lv_obj_set_width(lv_obj_t *obj, int32_t w) { lv_obj_set_style_width(obj, w, 0); }
void lv_obj_set_height(lv_obj_t *obj, int32_t h) { lv_obj_set_style_height(obj, h, 0); }
void lv_obj_set_size(lv_obj_t *obj, int32_t w, int32_t h) {
  lv_obj_set_width(obj, w);
  lv_obj_set_height(obj, h);
}
void lv_obj_set_content_width(lv_obj_t *obj, int32_t w) {
  lv_obj_set_width(obj, w + lv_obj_get_style_space_left(obj, 0) + lv_obj_get_style_space_right(obj, 0));
}
void lv_obj_set_content_height(lv_obj_t *obj, int32_t h) {
  lv_obj_set_height(obj, h + lv_obj_get_style_space_top(obj, 0) + lv_obj_get_style_space_bottom(obj, 0));
}
void lv_obj_set_layout(lv_obj_t *obj, uint32_t layout) { lv_obj_set_style_layout(obj, (uint16_t)layout, 0); }
void lv_obj_set_align(lv_obj_t *obj, lv_align_t align) { lv_obj_set_style_align(obj, align, 0); }
void lv_obj_align(lv_obj_t *obj, lv_align_t align, int32_t x_ofs, int32_t y_ofs) {
  lv_obj_set_style_align(obj, align, 0);
  lv_obj_set_pos(obj, x_ofs, y_ofs);
}
void lv_obj_center(lv_obj_t *obj) { lv_obj_align(obj, LV_ALIGN_CENTER, 0, 0); }

void lv_obj_set_flex_flow(lv_obj_t *obj, lv_flex_flow_t flow) {
  lv_obj_set_style_flex_flow(obj, flow, 0);
  lv_obj_set_style_layout(obj, LV_LAYOUT_FLEX, 0);
}
void lv_obj_set_flex_align(lv_obj_t *obj, lv_flex_align_t main_place, lv_flex_align_t cross_place,
                           lv_flex_align_t track_cross_place) {
  lv_obj_set_style_flex_main_place(obj, main_place, 0);
  lv_obj_set_style_flex_cross_place(obj, cross_place, 0);
  lv_obj_set_style_flex_track_place(obj, track_cross_place, 0);
  lv_obj_set_style_layout(obj, LV_LAYOUT_FLEX, 0);
}
void lv_obj_set_flex_grow(lv_obj_t *obj, uint8_t grow) {
  lv_obj_set_style_flex_grow(obj, grow, 0);
  if (obj && obj->parent) lv_obj_mark_layout_as_dirty(obj->parent);
}

// ---------------------------------------------------------------- getters
void lv_obj_get_coords(const lv_obj_t *obj, lv_area_t *coords) { *coords = obj->coords; }
int32_t lv_obj_get_x(const lv_obj_t *obj) {
  const lv_obj_t *p = obj->parent;
  if (!p) return obj->coords.x1;
  return obj->coords.x1 - p->coords.x1 + p->scroll.x - lv_obj_get_style_space_left(p, LV_PART_MAIN);
}
int32_t lv_obj_get_y(const lv_obj_t *obj) {
  const lv_obj_t *p = obj->parent;
  if (!p) return obj->coords.y1;
  return obj->coords.y1 - p->coords.y1 + p->scroll.y - lv_obj_get_style_space_top(p, LV_PART_MAIN);
}
int32_t lv_obj_get_x2(const lv_obj_t *obj) { return lv_obj_get_x(obj) + lv_obj_get_width(obj); }
int32_t lv_obj_get_y2(const lv_obj_t *obj) { return lv_obj_get_y(obj) + lv_obj_get_height(obj); }
int32_t lv_obj_get_x_aligned(const lv_obj_t *obj) { return lv_obj_get_style_x(obj, LV_PART_MAIN); }
int32_t lv_obj_get_y_aligned(const lv_obj_t *obj) { return lv_obj_get_style_y(obj, LV_PART_MAIN); }
int32_t lv_obj_get_width(const lv_obj_t *obj) { return lv_area_get_width(&obj->coords); }
int32_t lv_obj_get_height(const lv_obj_t *obj) { return lv_area_get_height(&obj->coords); }
int32_t lv_obj_get_content_width(const lv_obj_t *obj) {
  return lv_obj_get_width(obj) - lv_obj_get_style_space_left(obj, 0) - lv_obj_get_style_space_right(obj, 0);
}
int32_t lv_obj_get_content_height(const lv_obj_t *obj) {
  return lv_obj_get_height(obj) - lv_obj_get_style_space_top(obj, 0) - lv_obj_get_style_space_bottom(obj, 0);
}
void lv_obj_get_content_coords(const lv_obj_t *obj, lv_area_t *area) {
  *area = obj->coords;
  area->x1 += lv_obj_get_style_space_left(obj, 0);
  area->x2 -= lv_obj_get_style_space_right(obj, 0);
  area->y1 += lv_obj_get_style_space_top(obj, 0);
  area->y2 -= lv_obj_get_style_space_bottom(obj, 0);
}

int32_t lv_obj_get_self_width(const lv_obj_t *obj) {
  lv_point_t p = {0, 0};
  lv_obj_send_event((lv_obj_t *)obj, LV_EVENT_GET_SELF_SIZE, &p);
  return p.x;
}
int32_t lv_obj_get_self_height(const lv_obj_t *obj) {
  lv_point_t p = {0, 0};
  lv_obj_send_event((lv_obj_t *)obj, LV_EVENT_GET_SELF_SIZE, &p);
  return p.y;
}
bool lv_obj_refresh_self_size(lv_obj_t *obj) {
  lv_obj_mark_layout_as_dirty(obj);
  return true;
}

void lv_obj_set_ext_click_area(lv_obj_t *obj, int32_t size) { obj->ext_click_pad = size; }

// ---------------------------------------------------------------- layout engine
void lv_obj_mark_layout_as_dirty(lv_obj_t *obj) {
  obj->layout_inv = 1;
  obj->scroll_ext_dirty = 1;
  // Between layouts a marked object's ancestors are all marked, so the walk stops at the first
  // one. A layout running clears them from the top down: then the whole path is marked.
  lv_obj_t *p = obj->parent;
  if (lv_global.layout_running) {
    for (; p; p = p->parent) p->layout_sub_inv = 1;
    return;
  }
  for (; p && !p->layout_sub_inv; p = p->parent) p->layout_sub_inv = 1;
}

static void move_tree(lv_obj_t *obj, int32_t dx, int32_t dy) {
  lv_area_move(&obj->coords, dx, dy);
  for (uint32_t i = 0; i < obj->child_cnt; i++) move_tree(obj->children[i], dx, dy);
}

void lv_obj_move_children_by(lv_obj_t *obj, int32_t dx, int32_t dy, bool ignore_floating) {
  for (uint32_t i = 0; i < obj->child_cnt; i++) {
    lv_obj_t *c = obj->children[i];
    if (ignore_floating && lv_obj_has_flag(c, LV_OBJ_FLAG_FLOATING)) continue;
    move_tree(c, dx, dy);
  }
}

void lv_obj_layout_move_to(lv_obj_t *obj, int32_t x, int32_t y) {
  int32_t dx = x - obj->coords.x1, dy = y - obj->coords.y1;
  if (dx || dy) move_tree(obj, dx, dy);
}

bool lv_obj_is_on_layout(const lv_obj_t *c) {
  return !c->is_deleting && !(c->flags & (LV_OBJ_FLAG_HIDDEN | LV_OBJ_FLAG_IGNORE_LAYOUT | LV_OBJ_FLAG_FLOATING));
}

static int32_t clamp_size(const lv_obj_t *obj, int32_t v, bool hor, int32_t parent_content) {
  int32_t mn = hor ? lv_obj_get_style_min_width(obj, 0) : lv_obj_get_style_min_height(obj, 0);
  int32_t mx = hor ? lv_obj_get_style_max_width(obj, 0) : lv_obj_get_style_max_height(obj, 0);
  mn = LV_COORD_IS_PCT(mn) ? lv_pct_to_px(mn, parent_content) : (LV_COORD_IS_PX(mn) ? mn : 0);
  mx = LV_COORD_IS_PCT(mx) ? lv_pct_to_px(mx, parent_content) : (LV_COORD_IS_PX(mx) ? mx : LV_COORD_MAX);
  if (v > mx) v = mx;
  if (v < mn) v = mn;
  return v;
}

// self: the object's own content size, as LV_EVENT_GET_SELF_SIZE gives it.
static int32_t content_extent(lv_obj_t *obj, bool hor, const lv_point_t *self_size) {
  int32_t self = hor ? self_size->x : self_size->y;
  int32_t origin = hor ? obj->coords.x1 + lv_obj_get_style_space_left(obj, 0) - obj->scroll.x
                       : obj->coords.y1 + lv_obj_get_style_space_top(obj, 0) - obj->scroll.y;
  int32_t ext = self;
  for (uint32_t i = 0; i < obj->child_cnt; i++) {
    lv_obj_t *c = obj->children[i];
    if (c->is_deleting || (c->flags & (LV_OBJ_FLAG_HIDDEN | LV_OBJ_FLAG_FLOATING))) continue;
    int32_t cs = hor ? lv_obj_get_style_width(c, 0) : lv_obj_get_style_height(c, 0);
    // A percentage child of a content-sized parent would be circular; LVGL skips it too.
    if (LV_COORD_IS_PCT(cs) && c->layout_w < 0 && hor) continue;
    if (LV_COORD_IS_PCT(cs) && c->layout_h < 0 && !hor) continue;
    lv_align_t al = lv_obj_get_style_align(c, 0);
    bool start = hor ? (al == LV_ALIGN_DEFAULT || al == LV_ALIGN_TOP_LEFT || al == LV_ALIGN_LEFT_MID ||
                        al == LV_ALIGN_BOTTOM_LEFT)
                     : (al == LV_ALIGN_DEFAULT || al == LV_ALIGN_TOP_LEFT || al == LV_ALIGN_TOP_MID ||
                        al == LV_ALIGN_TOP_RIGHT);
    int32_t e;
    if (start || lv_obj_get_style_layout(obj, 0) == LV_LAYOUT_FLEX) {
      e = (hor ? c->coords.x2 : c->coords.y2) - origin + 1;
    } else {
      int32_t ofs = hor ? lv_obj_get_style_x(c, 0) : lv_obj_get_style_y(c, 0);
      e = (hor ? lv_obj_get_width(c) : lv_obj_get_height(c)) + LV_ABS(ofs);
    }
    if (e > ext) ext = e;
  }
  int32_t pads = hor ? lv_obj_get_style_space_left(obj, 0) + lv_obj_get_style_space_right(obj, 0)
                     : lv_obj_get_style_space_top(obj, 0) + lv_obj_get_style_space_bottom(obj, 0);
  return ext + pads;
}

static int32_t resolve_size(lv_obj_t *obj, bool hor, int32_t parent_content, bool *is_content);
static void set_coords_size(lv_obj_t *obj, int32_t w, int32_t h);

static void align_child(lv_obj_t *obj, lv_obj_t *c, const lv_area_t *content) {
  int32_t cw = lv_area_get_width(content), ch = lv_area_get_height(content);
  int32_t x = lv_obj_get_style_x(c, 0), y = lv_obj_get_style_y(c, 0);
  x = lv_pct_to_px(x, cw);
  y = lv_pct_to_px(y, ch);
  x += lv_obj_get_style_translate_x(c, 0);
  y += lv_obj_get_style_translate_y(c, 0);
  int32_t w = lv_obj_get_width(c), h = lv_obj_get_height(c);
  int32_t bx = content->x1, by = content->y1;
  // Out-aligns refer to the parent's border box, in-aligns to its content box.
  int32_t ow = lv_obj_get_width(obj), oh = lv_obj_get_height(obj);
  int32_t ox = obj->coords.x1, oy = obj->coords.y1;
  // Halves taken apart (pw / 2 - w / 2) round as LVGL does.
  switch (lv_obj_get_style_align(c, 0)) {
    case LV_ALIGN_DEFAULT:
    case LV_ALIGN_TOP_LEFT: break;
    case LV_ALIGN_TOP_MID: x += cw / 2 - w / 2; break;
    case LV_ALIGN_TOP_RIGHT: x += cw - w; break;
    case LV_ALIGN_BOTTOM_LEFT: y += ch - h; break;
    case LV_ALIGN_BOTTOM_MID: x += cw / 2 - w / 2; y += ch - h; break;
    case LV_ALIGN_BOTTOM_RIGHT: x += cw - w; y += ch - h; break;
    case LV_ALIGN_LEFT_MID: y += ch / 2 - h / 2; break;
    case LV_ALIGN_RIGHT_MID: x += cw - w; y += ch / 2 - h / 2; break;
    case LV_ALIGN_CENTER: x += cw / 2 - w / 2; y += ch / 2 - h / 2; break;
    default:
      bx = ox;
      by = oy;
      switch (lv_obj_get_style_align(c, 0)) {
        case LV_ALIGN_OUT_TOP_LEFT: y -= h; break;
        case LV_ALIGN_OUT_TOP_MID: x += ow / 2 - w / 2; y -= h; break;
        case LV_ALIGN_OUT_TOP_RIGHT: x += ow - w; y -= h; break;
        case LV_ALIGN_OUT_BOTTOM_LEFT: y += oh; break;
        case LV_ALIGN_OUT_BOTTOM_MID: x += ow / 2 - w / 2; y += oh; break;
        case LV_ALIGN_OUT_BOTTOM_RIGHT: x += ow - w; y += oh; break;
        case LV_ALIGN_OUT_LEFT_TOP: x -= w; break;
        case LV_ALIGN_OUT_LEFT_MID: x -= w; y += oh / 2 - h / 2; break;
        case LV_ALIGN_OUT_LEFT_BOTTOM: x -= w; y += oh - h; break;
        case LV_ALIGN_OUT_RIGHT_TOP: x += ow; break;
        case LV_ALIGN_OUT_RIGHT_MID: x += ow; y += oh / 2 - h / 2; break;
        case LV_ALIGN_OUT_RIGHT_BOTTOM: x += ow; y += oh - h; break;
        default: break;
      }
      break;
  }
  bool floating = lv_obj_has_flag(c, LV_OBJ_FLAG_FLOATING);
  int32_t sx = floating ? 0 : obj->scroll.x, sy = floating ? 0 : obj->scroll.y;
  lv_obj_layout_move_to(c, bx + x - sx, by + y - sy);
}

typedef enum {
  LAYOUT_ALL,        // lay out every child, except those whose size waits for this object's
  LAYOUT_FOLLOWERS,  // lay out again the children whose size follows this object's
  LAYOUT_NONE,       // only place the children
} layout_pass_t;

static bool is_pct(int32_t v) { return LV_COORD_IS_PCT(v); }

// Flex lays out its grown items itself, with the size it gives them.
static bool grown_by_flex(const lv_obj_t *obj, const lv_obj_t *c, bool w_content, bool h_content) {
  if (lv_obj_get_style_layout(obj, 0) != LV_LAYOUT_FLEX || !lv_obj_is_on_layout(c) || !lv_obj_get_style_flex_grow(c, 0))
    return false;
  bool row = !(lv_obj_get_style_flex_flow(obj, 0) & LV_FLEX_COLUMN);
  return !(row ? w_content : h_content);
}

// Each subtree is laid out once per size of its parent rather than once per pass of every
// ancestor, which would grow exponentially with nested content-sized objects.
static void layout_children(lv_obj_t *obj, bool w_content, bool h_content, layout_pass_t pass) {
  lv_area_t content;
  lv_obj_get_content_coords(obj, &content);
  // The same for every child: the children do not change obj's size or paddings.
  int32_t cw = lv_area_get_width(&content), ch = lv_area_get_height(&content);
  bool flex = lv_obj_get_style_layout(obj, 0) == LV_LAYOUT_FLEX;
  for (uint32_t i = 0; i < obj->child_cnt; i++) {
    lv_obj_t *c = obj->children[i];
    // Objects being deleted take no part in layout: their parts may be gone already.
    if (c->is_deleting) continue;
    bool pw = is_pct(lv_obj_get_style_width(c, 0)), ph = is_pct(lv_obj_get_style_height(c, 0));
    bool grown = grown_by_flex(obj, c, w_content, h_content);
    if (pass == LAYOUT_ALL) {
      c->layout_w = -1;
      c->layout_h = -1;
      if (grown) {
      } else if ((w_content && pw) || (h_content && ph)) {
        // Sized by a percentage of a side still being measured: nothing yet, as the side is.
        bool dummy;
        int32_t w = w_content && pw ? resolve_size(c, true, lv_area_get_width(&content), &dummy) : lv_obj_get_width(c);
        int32_t h = h_content && ph ? resolve_size(c, false, lv_area_get_height(&content), &dummy)
                                    : lv_obj_get_height(c);
        set_coords_size(c, w, h);
      } else {
        lv_obj_layout_obj_in(c, cw, ch);
      }
    } else if (pass == LAYOUT_FOLLOWERS && !grown && (pw || ph)) {
      c->layout_w = -1;
      c->layout_h = -1;
      lv_obj_layout_obj_in(c, cw, ch);
    }
    if (!flex || !lv_obj_is_on_layout(c)) align_child(obj, c, &content);
  }
  if (flex) {
    uint32_t flow = lv_obj_get_style_flex_flow(obj, 0);
    bool row = !(flow & LV_FLEX_COLUMN);
    lv_flex_layout(obj, &content, row ? w_content : h_content, row ? h_content : w_content);
  }
}

// Whether a child's size follows this object's content-sized side, so a size change needs a
// relayout of it. A flex-grown child does not: flex grows nothing along a content-sized main
// axis, and the cross axis is not the one it grows along.
static bool children_follow_size(const lv_obj_t *obj, bool hor) {
  for (uint32_t i = 0; i < obj->child_cnt; i++) {
    const lv_obj_t *c = obj->children[i];
    int32_t v = hor ? lv_obj_get_style_width(c, 0) : lv_obj_get_style_height(c, 0);
    if (LV_COORD_IS_PCT(v)) return true;
  }
  return false;
}

static int32_t resolve_size(lv_obj_t *obj, bool hor, int32_t parent_content, bool *is_content) {
  int32_t imposed = hor ? obj->layout_w : obj->layout_h;
  *is_content = false;
  if (imposed >= 0) return imposed;
  int32_t v = hor ? lv_obj_get_style_width(obj, 0) : lv_obj_get_style_height(obj, 0);
  if (v == LV_SIZE_CONTENT) {
    *is_content = true;
    return 0;
  }
  if (LV_COORD_IS_PCT(v)) return clamp_size(obj, lv_pct_to_px(v, parent_content), hor, parent_content);
  return clamp_size(obj, v, hor, parent_content);
}

static void set_coords_size(lv_obj_t *obj, int32_t w, int32_t h) {
  obj->coords.x2 = obj->coords.x1 + w - 1;
  obj->coords.y2 = obj->coords.y1 + h - 1;
}

void lv_obj_layout_obj(lv_obj_t *obj) {
  lv_obj_t *p = obj->parent;
  if (p) lv_obj_layout_obj_in(obj, lv_obj_get_content_width(p), lv_obj_get_content_height(p));
  else lv_obj_layout_obj_in(obj, 0, 0);
}

void lv_obj_layout_obj_in(lv_obj_t *obj, int32_t pcw, int32_t pch) {
  lv_obj_t *p = obj->parent;
  bool wc = false, hc = false;
  int32_t w, h;
  if (p) {
    w = resolve_size(obj, true, pcw, &wc);
    h = resolve_size(obj, false, pch, &hc);
  } else {
    lv_display_t *d = lv_obj_get_display(obj);
    pcw = d ? d->hor_res : lv_obj_get_width(obj);
    pch = d ? d->ver_res : lv_obj_get_height(obj);
    w = pcw;
    h = pch;
    lv_area_set(&obj->coords, 0, 0, w - 1, h - 1);
  }
  if (wc) w = lv_obj_get_style_space_left(obj, 0) + lv_obj_get_style_space_right(obj, 0);
  if (hc) h = lv_obj_get_style_space_top(obj, 0) + lv_obj_get_style_space_bottom(obj, 0);
  set_coords_size(obj, w, h);
  // Cleared first, so that what marks the tree dirty while it is laid out is laid out again.
  obj->layout_inv = 0;
  obj->layout_sub_inv = 0;
  layout_children(obj, wc, hc, LAYOUT_ALL);
  if (wc || hc) {
    // Both sides from one query: a label measures its text for it.
    lv_point_t self = {0, 0};
    lv_obj_send_event(obj, LV_EVENT_GET_SELF_SIZE, &self);
    if (wc) w = clamp_size(obj, content_extent(obj, true, &self), true, pcw);
    if (hc) h = clamp_size(obj, content_extent(obj, false, &self), false, pch);
    set_coords_size(obj, w, h);
    bool resize = (wc && children_follow_size(obj, true)) || (hc && children_follow_size(obj, false));
    layout_children(obj, wc, hc, resize ? LAYOUT_FOLLOWERS : LAYOUT_NONE);
    if (resize && hc) {
      // The width changed: a wrapped text's height may have too.
      self.x = self.y = 0;
      lv_obj_send_event(obj, LV_EVENT_GET_SELF_SIZE, &self);
      h = clamp_size(obj, content_extent(obj, false, &self), false, pch);
      set_coords_size(obj, w, h);
      layout_children(obj, wc, hc, LAYOUT_NONE);
    }
  }
}

// Returns whether obj's coords changed, which changes what its parent scrolls over.
static bool post_layout(lv_obj_t *obj) {
  int32_t ext = lv_obj_calculate_ext_draw_size(obj, LV_PART_MAIN);
  lv_obj_send_event(obj, LV_EVENT_REFR_EXT_DRAW_SIZE, &ext);
  lv_area_t old = obj->last_coords;
  bool moved = old.x1 != obj->coords.x1 || old.y1 != obj->coords.y1 || old.x2 != obj->coords.x2 ||
               old.y2 != obj->coords.y2;
  bool resized = lv_area_get_width(&old) != lv_obj_get_width(obj) || lv_area_get_height(&old) != lv_obj_get_height(obj);
  bool whole = moved || ext != obj->ext_draw_size;
  if (whole) {
    if (old.x2 >= old.x1 && old.y2 >= old.y1) {
      lv_area_increase(&old, obj->ext_draw_size, obj->ext_draw_size);
      lv_obj_invalidate_area(obj, &old);
    }
    obj->ext_draw_size = ext;
    obj->last_coords = obj->coords;
    obj->placed = 1;
    lv_obj_invalidate(obj);
    if (resized) lv_obj_send_event(obj, LV_EVENT_SIZE_CHANGED, &old);
  }
  bool child_moved = false;
  for (uint32_t i = 0; i < obj->child_cnt; i++)
    if (!obj->children[i]->is_deleting && post_layout(obj->children[i])) child_moved = true;
  // Invalidated whole when it moved; drawing it records its scrollbars then.
  if ((child_moved || obj->scroll_ext_dirty) && !whole) lv_obj_scrollbar_refresh(obj);
  obj->scroll_ext_dirty = 0;
  if (obj->readjust_scroll) {
    obj->readjust_scroll = 0;
    lv_obj_readjust_scroll(obj, LV_ANIM_OFF);
  }
  return moved;
}

// Whether obj's layout depends on its children's sizes: then a child laid out again moves or
// resizes obj or its siblings.
static bool depends_on_children(const lv_obj_t *obj) {
  return lv_obj_get_style_width(obj, 0) == LV_SIZE_CONTENT || lv_obj_get_style_height(obj, 0) == LV_SIZE_CONTENT ||
         lv_obj_get_style_layout(obj, 0) == LV_LAYOUT_FLEX;
}

// Lays out again what an object marked dirty affects: the object itself, or the nearest
// ancestor whose size and place do not depend on its children, and that one's subtree.
static void layout_from(lv_obj_t *obj) {
  lv_obj_t *a = obj;
  while (a->parent && depends_on_children(a->parent)) a = a->parent;
  lv_obj_layout_obj(a);
  if (a->parent) {
    lv_area_t content;
    lv_obj_get_content_coords(a->parent, &content);
    align_child(a->parent, a, &content);
  }
  if (post_layout(a) && a->parent) lv_obj_scrollbar_refresh(a->parent);
}

// Visits the paths to the objects marked dirty; the rest of the tree keeps its layout.
static void layout_dirty(lv_obj_t *obj) {
  if (obj->layout_inv) {
    layout_from(obj);
    return;
  }
  obj->layout_sub_inv = 0;
  for (uint32_t i = 0; i < obj->child_cnt; i++) {
    lv_obj_t *c = obj->children[i];
    if (!c->is_deleting && (c->layout_inv || c->layout_sub_inv)) layout_dirty(c);
  }
}

void lv_obj_layout_screen(lv_obj_t *scr) {
  if (!scr || scr->is_deleting || lv_global.layout_running) return;
  lv_global.layout_running = true;
  for (int round = 0; round < 4 && (scr->layout_inv || scr->layout_sub_inv); round++) layout_dirty(scr);
  if (lv_global.layout_incomplete) scr->layout_inv = 1;
  lv_global.layout_incomplete = false;
  lv_global.layout_running = false;
}

void lv_obj_update_layout(const lv_obj_t *obj) {
  if (!obj) return;
  lv_obj_layout_screen(lv_obj_get_screen(obj));
}

void lv_obj_layout_all(lv_display_t *d) {
  for (uint32_t i = 0; i < d->screen_cnt; i++) lv_obj_layout_screen(d->screens[i]);
  lv_obj_layout_screen(d->bottom_layer);
  lv_obj_layout_screen(d->top_layer);
  lv_obj_layout_screen(d->sys_layer);
}

// Like the setters, a missing object (one that could not be made) is left alone.
void lv_obj_align_to(lv_obj_t *obj, const lv_obj_t *base, lv_align_t align, int32_t x_ofs, int32_t y_ofs) {
  if (obj == NULL) return;
  lv_obj_update_layout(obj);
  if (base == NULL) base = obj->parent;
  if (!base || !obj->parent) return;
  lv_obj_update_layout(base);
  // Inner alignments refer to the base's content box, outer ones to its whole box; halves are
  // taken apart (bw / 2 - w / 2) as LVGL does.
  int32_t bw = lv_obj_get_width(base), bh = lv_obj_get_height(base);
  int32_t cw = lv_obj_get_content_width(base), ch = lv_obj_get_content_height(base);
  int32_t bl = lv_obj_get_style_space_left(base, 0), bt = lv_obj_get_style_space_top(base, 0);
  int32_t w = lv_obj_get_width(obj), h = lv_obj_get_height(obj);
  int32_t x = 0, y = 0;
  switch (align) {
    case LV_ALIGN_CENTER: x = bl + cw / 2 - w / 2; y = bt + ch / 2 - h / 2; break;
    case LV_ALIGN_DEFAULT:
    case LV_ALIGN_TOP_LEFT: x = bl; y = bt; break;
    case LV_ALIGN_TOP_MID: x = bl + cw / 2 - w / 2; y = bt; break;
    case LV_ALIGN_TOP_RIGHT: x = bl + cw - w; y = bt; break;
    case LV_ALIGN_BOTTOM_LEFT: x = bl; y = bt + ch - h; break;
    case LV_ALIGN_BOTTOM_MID: x = bl + cw / 2 - w / 2; y = bt + ch - h; break;
    case LV_ALIGN_BOTTOM_RIGHT: x = bl + cw - w; y = bt + ch - h; break;
    case LV_ALIGN_LEFT_MID: x = bl; y = bt + ch / 2 - h / 2; break;
    case LV_ALIGN_RIGHT_MID: x = bl + cw - w; y = bt + ch / 2 - h / 2; break;
    case LV_ALIGN_OUT_TOP_LEFT: y = -h; break;
    case LV_ALIGN_OUT_TOP_MID: x = bw / 2 - w / 2; y = -h; break;
    case LV_ALIGN_OUT_TOP_RIGHT: x = bw - w; y = -h; break;
    case LV_ALIGN_OUT_BOTTOM_LEFT: y = bh; break;
    case LV_ALIGN_OUT_BOTTOM_MID: x = bw / 2 - w / 2; y = bh; break;
    case LV_ALIGN_OUT_BOTTOM_RIGHT: x = bw - w; y = bh; break;
    case LV_ALIGN_OUT_LEFT_TOP: x = -w; break;
    case LV_ALIGN_OUT_LEFT_MID: x = -w; y = bh / 2 - h / 2; break;
    case LV_ALIGN_OUT_LEFT_BOTTOM: x = -w; y = bh - h; break;
    case LV_ALIGN_OUT_RIGHT_TOP: x = bw; break;
    case LV_ALIGN_OUT_RIGHT_MID: x = bw; y = bh / 2 - h / 2; break;
    case LV_ALIGN_OUT_RIGHT_BOTTOM: x = bw; y = bh - h; break;
  }
  const lv_obj_t *p = obj->parent;
  // Stored relative to the parent's content origin, as a plain top-left position.
  int32_t px = p->coords.x1 + lv_obj_get_style_space_left(p, 0) - p->scroll.x;
  int32_t py = p->coords.y1 + lv_obj_get_style_space_top(p, 0) - p->scroll.y;
  lv_obj_set_style_align(obj, LV_ALIGN_TOP_LEFT, 0);
  lv_obj_set_pos(obj, base->coords.x1 + x + x_ofs - px, base->coords.y1 + y + y_ofs - py);
}

// ---------------------------------------------------------------- invalidation and visibility
int32_t lv_obj_calculate_ext_draw_size(lv_obj_t *obj, lv_part_t part) {
  int32_t s = 0;
  int32_t sw = lv_obj_get_style_shadow_width(obj, part);
  if (sw && lv_obj_get_style_shadow_opa(obj, part) > LV_OPA_MIN) {
    int32_t sp = lv_obj_get_style_shadow_spread(obj, part);
    int32_t ox = LV_ABS(lv_obj_get_style_shadow_offset_x(obj, part));
    int32_t oy = LV_ABS(lv_obj_get_style_shadow_offset_y(obj, part));
    s = LV_MAX(s, sw / 2 + 1 + sp + LV_MAX(ox, oy));
  }
  int32_t ow = lv_obj_get_style_outline_width(obj, part);
  if (ow && lv_obj_get_style_outline_opa(obj, part) > LV_OPA_MIN)
    s = LV_MAX(s, ow + lv_obj_get_style_outline_pad(obj, part));
  int32_t tw = LV_MAX(lv_obj_get_style_transform_width(obj, part), lv_obj_get_style_transform_height(obj, part));
  if (tw > 0) s += tw;
  return s;
}

void lv_obj_refresh_ext_draw_size(lv_obj_t *obj) {
  int32_t ext = lv_obj_calculate_ext_draw_size(obj, LV_PART_MAIN);
  lv_obj_send_event(obj, LV_EVENT_REFR_EXT_DRAW_SIZE, &ext);
  if (ext != obj->ext_draw_size) {
    lv_obj_invalidate(obj);
    obj->ext_draw_size = ext;
    lv_obj_invalidate(obj);
  }
}

static bool is_layer_or_active(lv_display_t *d, const lv_obj_t *scr) {
  return scr == d->act_scr || scr == d->top_layer || scr == d->sys_layer || scr == d->bottom_layer;
}

bool lv_obj_area_is_visible(const lv_obj_t *obj, lv_area_t *area) {
  lv_display_t *d = lv_obj_get_display(obj);
  if (!d) return false;
  if (obj->is_deleting) return false;
  lv_obj_t *scr = lv_obj_get_screen(obj);
  if (!is_layer_or_active(d, scr)) return false;
  lv_area_t disp_area = {0, 0, d->hor_res - 1, d->ver_res - 1};
  if (!lv_area_intersect(area, area, &disp_area)) return false;
  if (obj->flags & LV_OBJ_FLAG_HIDDEN) return false;
  for (const lv_obj_t *p = obj->parent; p; p = p->parent) {
    if (p->flags & LV_OBJ_FLAG_HIDDEN) return false;
    if (!lv_obj_has_flag(p, LV_OBJ_FLAG_OVERFLOW_VISIBLE)) {
      lv_area_t pa = p->coords;
      lv_area_increase(&pa, p->ext_draw_size, p->ext_draw_size);
      if (!lv_area_intersect(area, area, &pa)) return false;
    }
  }
  return true;
}

bool lv_obj_is_visible(const lv_obj_t *obj) {
  lv_area_t a = obj->coords;
  return lv_obj_area_is_visible(obj, &a);
}

void lv_obj_invalidate_area(const lv_obj_t *obj, const lv_area_t *area) {
  lv_display_t *d = lv_obj_get_display(obj);
  if (!d) return;
  // Inside the area invalidated last, clipped or not, it adds nothing: skip the ancestors.
  if (d->inv_last < d->inv_p) {
    const lv_area_t *l = &d->inv_areas[d->inv_last];
    if (area->x1 >= l->x1 && area->y1 >= l->y1 && area->x2 <= l->x2 && area->y2 <= l->y2) return;
  }
  lv_area_t a = *area;
  if (!lv_obj_area_is_visible(obj, &a)) return;
  lv_inv_area(d, &a);
}

void lv_obj_invalidate(const lv_obj_t *obj) {
  // Not laid out yet: where it stands now it was never drawn, and its first layout
  // invalidates where it goes. Building a list of many items invalidates nothing else.
  if (!obj || !obj->placed) return;
  lv_area_t a = obj->coords;
  lv_area_increase(&a, obj->ext_draw_size, obj->ext_draw_size);
  lv_obj_invalidate_area(obj, &a);
}

bool lv_obj_hit_test(lv_obj_t *obj, const lv_point_t *point) {
  lv_area_t a = obj->coords;
  lv_area_increase(&a, obj->ext_click_pad, obj->ext_click_pad);
  return lv_area_is_point_on(&a, point, 0);
}
