// Scrolling.
#include "../lv_private.h"

// Moves an object's children against a stored offset, so a positive offset means content hidden
// above or to the left. The edge queries measure how much content lies past the edges, and a
// negative bottom or right value means empty space there. The scroll-to and into-view calls turn a
// target into a delta for lv_obj_scroll_by_bounded, which updates the layout, clamps the delta
// against those queries and passes it to lv_obj_scroll_by, where the offset changes. Scrollbar
// geometry comes from the same queries, and scrollbars_shown remembers which bars the last refresh
// found.
void lv_obj_set_scrollbar_mode(lv_obj_t *obj, lv_scrollbar_mode_t mode) {
  obj->scrollbar_mode = mode;
  lv_obj_invalidate(obj);
}
lv_scrollbar_mode_t lv_obj_get_scrollbar_mode(const lv_obj_t *obj) { return (lv_scrollbar_mode_t)obj->scrollbar_mode; }
void lv_obj_set_scroll_dir(lv_obj_t *obj, lv_dir_t dir) { obj->scroll_dir = dir; }
lv_dir_t lv_obj_get_scroll_dir(const lv_obj_t *obj) { return (lv_dir_t)obj->scroll_dir; }
void lv_obj_set_scroll_snap_x(lv_obj_t *obj, lv_scroll_snap_t a) { obj->scroll_snap_x = a; }
void lv_obj_set_scroll_snap_y(lv_obj_t *obj, lv_scroll_snap_t a) { obj->scroll_snap_y = a; }
void lv_obj_update_snap(lv_obj_t *obj, lv_anim_enable_t anim_en) { (void)obj, (void)anim_en; }
int32_t lv_obj_get_scroll_x(const lv_obj_t *obj) { return obj->scroll.x; }
int32_t lv_obj_get_scroll_y(const lv_obj_t *obj) { return obj->scroll.y; }
int32_t lv_obj_get_scroll_top(lv_obj_t *obj) { return obj->scroll.y; }
int32_t lv_obj_get_scroll_left(lv_obj_t *obj) { return obj->scroll.x; }

// Takes the larger of two overhangs: the lowest child edge past the content area, and the object's
// own content height past it. With the content area ending at y 99 and a child ending at 149, the
// child part is 50.
int32_t lv_obj_get_scroll_bottom(lv_obj_t *obj) {
  int32_t child_res = LV_COORD_MIN;
  for (uint32_t i = 0; i < obj->child_cnt; i++) {
    lv_obj_t *c = obj->children[i];
    // Children that are hidden, floating or being deleted must not extend the scroll range.
    if (c->is_deleting || (c->flags & (LV_OBJ_FLAG_HIDDEN | LV_OBJ_FLAG_FLOATING))) continue;
    child_res = LV_MAX(child_res, c->coords.y2);
  }
  int32_t pad_top = lv_obj_get_style_pad_top(obj, 0), pad_bottom = lv_obj_get_style_pad_bottom(obj, 0);
  int32_t bw = lv_obj_get_style_border_width(obj, 0);
  // With no counted child the marker stays at the minimum, so the object's own content decides the
  // result.
  if (child_res != LV_COORD_MIN) child_res -= (obj->coords.y2 - pad_bottom - bw);
  int32_t self_h = lv_obj_get_self_height(obj);
  self_h = self_h - (lv_obj_get_height(obj) - pad_top - pad_bottom - 2 * bw);
  // Child coordinates already include the scroll, but the object's own content height does not, so
  // the offset is taken off here: 150 of content in a 100 high area scrolled by 20 leaves 30
  // below.
  self_h -= obj->scroll.y;
  return LV_MAX(child_res, self_h);
}

int32_t lv_obj_get_scroll_right(lv_obj_t *obj) {
  int32_t child_res = LV_COORD_MIN;
  for (uint32_t i = 0; i < obj->child_cnt; i++) {
    lv_obj_t *c = obj->children[i];
    if (c->is_deleting || (c->flags & (LV_OBJ_FLAG_HIDDEN | LV_OBJ_FLAG_FLOATING))) continue;
    child_res = LV_MAX(child_res, c->coords.x2);
  }
  int32_t pad_left = lv_obj_get_style_pad_left(obj, 0), pad_right = lv_obj_get_style_pad_right(obj, 0);
  int32_t bw = lv_obj_get_style_border_width(obj, 0);
  if (child_res != LV_COORD_MIN) child_res -= (obj->coords.x2 - pad_right - bw);
  int32_t self_w = lv_obj_get_self_width(obj);
  self_w = self_w - (lv_obj_get_width(obj) - pad_left - pad_right - 2 * bw);
  self_w -= obj->scroll.x;
  return LV_MAX(child_res, self_w);
}

// Only the scrollbars drawn now: one that the change takes away is repainted when the object is
// laid out again (lv_obj_scrollbar_refresh), so a deleted child costs no redraw of its parent.
void lv_obj_scrollbar_invalidate(lv_obj_t *obj) {
  lv_area_t hor, ver;
  lv_obj_get_scrollbar_area(obj, &hor, &ver);
  if (lv_area_get_size(&hor) > 0) lv_obj_invalidate_area(obj, &hor);
  if (lv_area_get_size(&ver) > 0) lv_obj_invalidate_area(obj, &ver);
}

// The strips along the right and bottom edges cover every place a scrollbar of the current
// styles can take, however long the content, so the old ones need not be kept.
void lv_obj_scrollbar_refresh(lv_obj_t *obj) {
  uint8_t was = obj->scrollbars_shown;
  // An object that showed no bar and cannot show one now skips the area computation.
  if (!was && (!lv_obj_has_flag(obj, LV_OBJ_FLAG_SCROLLABLE) || obj->scrollbar_mode == LV_SCROLLBAR_MODE_OFF)) return;
  lv_area_t hor, ver;
  lv_obj_get_scrollbar_area(obj, &hor, &ver);
  uint8_t now = lv_obj_scrollbars_in(&hor, &ver);
  // Stored before the early return, so the next refresh compares against the current state even
  // when no bar is left.
  obj->scrollbars_shown = now;
  if (!(was | now)) return;
  int32_t tickness = lv_obj_get_style_width(obj, LV_PART_SCROLLBAR);
  if (!LV_COORD_IS_PX(tickness) || tickness <= 0) return;
  int32_t grow = lv_obj_calculate_ext_draw_size(obj, LV_PART_SCROLLBAR);
  // Drawn clipped to the object and its extra draw size.
  lv_area_t bound = obj->coords;
  lv_area_increase(&bound, obj->ext_draw_size, obj->ext_draw_size);
  // Bit 2 stands for the vertical bar and bit 1 for the horizontal one. Old and new are combined
  // so that a bar that vanished is repainted too.
  if ((was | now) & 2) {
    int32_t x2 = obj->coords.x2 - lv_obj_get_style_pad_right(obj, LV_PART_SCROLLBAR);
    lv_area_t a = {x2 - tickness + 1 - grow, bound.y1, x2 + grow, bound.y2};
    if (lv_area_intersect(&a, &a, &bound)) lv_obj_invalidate_area(obj, &a);
  }
  if ((was | now) & 1) {
    int32_t y2 = obj->coords.y2 - lv_obj_get_style_pad_bottom(obj, LV_PART_SCROLLBAR);
    lv_area_t a = {bound.x1, y2 - tickness + 1 - grow, bound.x2, y2 + grow};
    if (lv_area_intersect(&a, &a, &bound)) lv_obj_invalidate_area(obj, &a);
  }
}

// Applies the delta without any range check; callers that need limits go through
// lv_obj_scroll_by_bounded. A positive dy moves the children down and so lowers scroll.y. A zero
// delta sends no event.
void lv_obj_scroll_by(lv_obj_t *obj, int32_t dx, int32_t dy, lv_anim_enable_t anim_en) {
  (void)anim_en;
  if (dx == 0 && dy == 0) return;
  obj->scroll.x -= dx;
  obj->scroll.y -= dy;
  lv_obj_move_children_by(obj, dx, dy, true);
  lv_obj_invalidate(obj);
  // Children moved without a relayout; record where they are drawn now.
  lv_obj_mark_layout_as_dirty(obj);
  // Sent last, so a handler reads the new offset and the moved children.
  lv_obj_send_event(obj, LV_EVENT_SCROLL, NULL);
}

void lv_obj_scroll_by_bounded(lv_obj_t *obj, int32_t dx, int32_t dy, lv_anim_enable_t anim_en) {
  // The limits below are read from coordinates, which must be up to date first.
  lv_obj_update_layout(obj);
  if (dy < 0) {
    // A negative overhang counts as zero, otherwise the clamp would turn the move around: with -30
    // below, a dy of -10 would become +30. With 50 below, a dy of -80 becomes -50.
    int32_t sb = LV_MAX(lv_obj_get_scroll_bottom(obj), 0);
    if (-dy > sb) dy = -sb;
  } else if (dy > 0) {
    int32_t st = LV_MAX(lv_obj_get_scroll_top(obj), 0);
    if (dy > st) dy = st;
  }
  if (dx < 0) {
    int32_t sr = LV_MAX(lv_obj_get_scroll_right(obj), 0);
    if (-dx > sr) dx = -sr;
  } else if (dx > 0) {
    int32_t sl = LV_MAX(lv_obj_get_scroll_left(obj), 0);
    if (dx > sl) dx = sl;
  }
  lv_obj_scroll_by(obj, dx, dy, anim_en);
}

void lv_obj_scroll_to(lv_obj_t *obj, int32_t x, int32_t y, lv_anim_enable_t anim_en) {
  // The axes scroll separately, so a move on both sends two scroll events.
  lv_obj_scroll_to_x(obj, x, anim_en);
  lv_obj_scroll_to_y(obj, y, anim_en);
}
void lv_obj_scroll_to_x(lv_obj_t *obj, int32_t x, lv_anim_enable_t anim_en) {
  // Going from offset 30 to 50 gives a delta of -20, which lv_obj_scroll_by subtracts again.
  lv_obj_scroll_by_bounded(obj, obj->scroll.x - x, 0, anim_en);
}
void lv_obj_scroll_to_y(lv_obj_t *obj, int32_t y, lv_anim_enable_t anim_en) {
  lv_obj_scroll_by_bounded(obj, 0, obj->scroll.y - y, anim_en);
}

// Content that shrank leaves empty space past its end in view: scroll back by that much, but
// never before the start.
void lv_obj_readjust_scroll(lv_obj_t *obj, lv_anim_enable_t anim_en) {
  if (!obj || obj->is_deleting) return;
  int32_t dy = 0, dx = 0;
  int32_t st = lv_obj_get_scroll_top(obj), sb = lv_obj_get_scroll_bottom(obj);
  // With 40 hidden above and 25 empty below, the content moves down by 25; with 10 hidden above,
  // by 10.
  if (sb < 0 && st > 0) dy = LV_MIN(st, -sb);
  int32_t sl = lv_obj_get_scroll_left(obj), sr = lv_obj_get_scroll_right(obj);
  if (sr < 0 && sl > 0) dx = LV_MIN(sl, -sr);
  lv_obj_scroll_by(obj, dx, dy, anim_en);
}

static void scroll_area_into_view(lv_obj_t *child, lv_obj_t *p, const lv_area_t *a) {
  if (!lv_obj_has_flag(p, LV_OBJ_FLAG_SCROLLABLE)) return;
  lv_area_t c;
  lv_obj_get_content_coords(p, &c);
  int32_t dx = 0, dy = 0;
  if (p->scroll_dir & LV_DIR_VER) {
    // An area taller than the view is aligned by its top, so its beginning is what shows.
    // Otherwise the shortest move is used: for a view of 0 to 99 and an area of 120 to 159, dy is
    // -60.
    if (a->y1 < c.y1 || lv_area_get_height(a) > lv_area_get_height(&c)) dy = c.y1 - a->y1;
    else if (a->y2 > c.y2) dy = c.y2 - a->y2;
  }
  if (p->scroll_dir & LV_DIR_HOR) {
    bool outside = a->x1 < c.x1 || a->x2 > c.x2;
    // A parent that snaps its children to its centre brings a hidden area to its centre, so
    // that the snap lands on the child that holds it; an area in view stays where it is.
    if (outside && p->scroll_snap_x == LV_SCROLL_SNAP_CENTER) dx = (c.x1 + c.x2) / 2 - (a->x1 + a->x2) / 2;
    else if (a->x1 < c.x1 || lv_area_get_width(a) > lv_area_get_width(&c)) dx = c.x1 - a->x1;
    else if (a->x2 > c.x2) dx = c.x2 - a->x2;
  }
  (void)child;
  // The area may be the child's own coordinates, which this call shifts, so both deltas must be
  // finished before it.
  lv_obj_scroll_by_bounded(p, dx, dy, LV_ANIM_OFF);
}

void lv_obj_scroll_to_view(lv_obj_t *obj, lv_anim_enable_t anim_en) {
  (void)anim_en;
  if (obj->is_deleting) return;
  lv_obj_update_layout(obj);
  if (obj->parent) scroll_area_into_view(obj, obj->parent, &obj->coords);
}

void lv_obj_scroll_to_view_recursive(lv_obj_t *obj, lv_anim_enable_t anim_en) {
  (void)anim_en;
  if (obj->is_deleting) return;
  lv_obj_update_layout(obj);
  for (lv_obj_t *p = obj->parent; p; p = p->parent) {
    // Read again for every ancestor, from the inside out, because scrolling the previous one moved
    // the object.
    lv_area_t a = obj->coords;
    scroll_area_into_view(obj, p, &a);
  }
}

void lv_obj_get_scrollbar_area(lv_obj_t *obj, lv_area_t *hor, lv_area_t *ver) {
  // Both areas start out empty, with size 0, so the early returns leave a valid "no bar" answer
  // for callers that test the size.
  lv_area_set(hor, 0, 0, -1, -1);
  lv_area_set(ver, 0, 0, -1, -1);
  if (!lv_obj_has_flag(obj, LV_OBJ_FLAG_SCROLLABLE)) return;
  lv_scrollbar_mode_t mode = (lv_scrollbar_mode_t)obj->scrollbar_mode;
  if (mode == LV_SCROLLBAR_MODE_OFF) return;
  if (mode == LV_SCROLLBAR_MODE_ACTIVE && !lv_obj_has_state(obj, LV_STATE_SCROLLED)) return;
  int32_t st = LV_MAX(lv_obj_get_scroll_top(obj), 0), sb = LV_MAX(lv_obj_get_scroll_bottom(obj), 0);
  int32_t sl = LV_MAX(lv_obj_get_scroll_left(obj), 0), sr = LV_MAX(lv_obj_get_scroll_right(obj), 0);
  bool ver_draw = (obj->scroll_dir & LV_DIR_VER) && (mode == LV_SCROLLBAR_MODE_ON || st > 0 || sb > 0);
  bool hor_draw = (obj->scroll_dir & LV_DIR_HOR) && (mode == LV_SCROLLBAR_MODE_ON || sl > 0 || sr > 0);
  if (!ver_draw && !hor_draw) return;
  int32_t tickness = lv_obj_get_style_width(obj, LV_PART_SCROLLBAR);
  if (!LV_COORD_IS_PX(tickness) || tickness <= 0) return;
  int32_t top = lv_obj_get_style_pad_top(obj, LV_PART_SCROLLBAR);
  int32_t bottom = lv_obj_get_style_pad_bottom(obj, LV_PART_SCROLLBAR);
  int32_t left = lv_obj_get_style_pad_left(obj, LV_PART_SCROLLBAR);
  int32_t right = lv_obj_get_style_pad_right(obj, LV_PART_SCROLLBAR);
  int32_t obj_h = lv_obj_get_height(obj), obj_w = lv_obj_get_width(obj);
  // When both bars show, each track gives up the other's thickness plus this gap, which keeps them
  // apart in the corner.
  int32_t end_space = LV_MAX(bottom, right);
  if (ver_draw) {
    int32_t track_h = obj_h - top - bottom - (hor_draw ? tickness + end_space : 0);
    int32_t content_h = obj_h + st + sb;
    // The bar takes the visible share of the track: height 200 with 100 hidden on either side and
    // no padding gives 200 * 200 / 400 = 100.
    int32_t sb_h = content_h > 0 ? (track_h * obj_h) / content_h : track_h;
    // Raised to the minimum before the position is computed, so the bar still ends at the track's
    // end when fully scrolled.
    sb_h = LV_MAX(sb_h, LV_DPX(10));
    int32_t range = st + sb;
    // The free track is split by the share hidden above: (200 - 100) * 100 / 200 puts that bar 50
    // below the top. In the always-on mode the range can be 0, and the bar then starts at the top
    // without a division.
    int32_t y1 = obj->coords.y1 + top + (range > 0 ? ((track_h - sb_h) * st) / range : 0);
    ver->x2 = obj->coords.x2 - right;
    ver->x1 = ver->x2 - tickness + 1;
    ver->y1 = y1;
    ver->y2 = y1 + sb_h - 1;
  }
  if (hor_draw) {
    int32_t track_w = obj_w - left - right - (ver_draw ? tickness + end_space : 0);
    int32_t content_w = obj_w + sl + sr;
    int32_t sb_w = content_w > 0 ? (track_w * obj_w) / content_w : track_w;
    sb_w = LV_MAX(sb_w, LV_DPX(10));
    int32_t range = sl + sr;
    int32_t x1 = obj->coords.x1 + left + (range > 0 ? ((track_w - sb_w) * sl) / range : 0);
    hor->y2 = obj->coords.y2 - bottom;
    hor->y1 = hor->y2 - tickness + 1;
    hor->x1 = x1;
    hor->x2 = x1 + sb_w - 1;
  }
}
