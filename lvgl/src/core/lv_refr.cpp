// Invalidated areas, the refresh timer and partial rendering.
#include "../widgets/lv_widgets_private.h"

// Pixels of a and b's bounding rectangle that neither of them holds (size_a, size_b: theirs).
// The areas are on the screen: their products fit in 32 bits.
static inline int32_t join_waste(const lv_area_t *a, int32_t size_a, const lv_area_t *b, int32_t size_b) {
  int32_t w = LV_MAX(a->x2, b->x2) - LV_MIN(a->x1, b->x1) + 1, h = LV_MAX(a->y2, b->y2) - LV_MIN(a->y1, b->y1) + 1;
  int32_t iw = LV_MIN(a->x2, b->x2) - LV_MAX(a->x1, b->x1) + 1, ih = LV_MIN(a->y2, b->y2) - LV_MAX(a->y1, b->y1) + 1;
  int32_t both = iw > 0 && ih > 0 ? iw * ih : 0;
  return w * h - (size_a + size_b - both);
}

static inline int32_t area_px(const lv_area_t *a) {
  return (a->x2 - a->x1 + 1) * (a->y2 - a->y1 + 1);
}

static inline bool area_in(const lv_area_t *a, const lv_area_t *holder) {
  return a->x1 >= holder->x1 && a->y1 >= holder->y1 && a->x2 <= holder->x2 && a->y2 <= holder->y2;
}

static void near_removed(lv_display_t *d, uint32_t k);

// Drops the areas that area i now holds.
static void drop_contained(lv_display_t *d, uint32_t i) {
  for (uint32_t k = 0; k < d->inv_p;) {
    if (k != i && area_in(&d->inv_areas[k], &d->inv_areas[i])) {
      d->inv_areas[k] = d->inv_areas[d->inv_p - 1];
      d->inv_px[k] = d->inv_px[d->inv_p - 1];
      near_removed(d, k);
      if (i == d->inv_p) i = k;
      continue;
    }
    k++;
  }
}

// Area t's cheapest partner among all the others (ties: the lowest index). Locals, not the
// display's fields, so that the stores do not make the compiler read them again.
static void near_find(lv_display_t *d, uint32_t t) {
  const lv_area_t at = d->inv_areas[t];
  int32_t st = d->inv_px[t], best = INT32_MAX;
  uint32_t best_u = d->inv_near[t];
  for (uint32_t u = 0, n = d->inv_p; u < n; u++) {
    if (u == t) continue;
    int32_t c = join_waste(&d->inv_areas[u], d->inv_px[u], &at, st);
    if (c < best) best = c, best_u = u;
  }
  d->inv_near_cost[t] = best;
  d->inv_near[t] = (uint8_t)best_u;
}

// Area s has changed: its partner, and those of the others that it now beats or no longer is.
static void near_changed(lv_display_t *d, uint32_t s) {
  const lv_area_t as = d->inv_areas[s];
  int32_t ss = d->inv_px[s], best = INT32_MAX;
  uint32_t best_t = d->inv_near[s];
  uint32_t lost[LV_INV_BUF_SIZE], lost_cnt = 0;
  int32_t *cost = d->inv_near_cost;
  uint8_t *near = d->inv_near;
  for (uint32_t t = 0, n = d->inv_p; t < n; t++) {
    if (t == s) continue;
    int32_t c = join_waste(&d->inv_areas[t], d->inv_px[t], &as, ss);
    if (c < best) best = c, best_t = t;
    if (near[t] == s) {
      // Still the cheapest if no dearer than before; otherwise another may be now.
      if (c <= cost[t]) cost[t] = c;
      else lost[lost_cnt++] = t;
    } else if (c < cost[t] || (c == cost[t] && s < near[t])) {
      cost[t] = c;
      near[t] = (uint8_t)s;
    }
  }
  cost[s] = best;
  near[s] = (uint8_t)best_t;
  for (uint32_t i = 0; i < lost_cnt; i++) near_find(d, lost[i]);
}

// Area k is gone, the last area moved into its slot (already copied there).
static void near_removed(lv_display_t *d, uint32_t k) {
  uint32_t last = --d->inv_p;
  if (!d->inv_near_valid) return;
  d->inv_near_cost[k] = d->inv_near_cost[last];
  d->inv_near[k] = d->inv_near[last];
  uint32_t lost[LV_INV_BUF_SIZE], lost_cnt = 0;
  for (uint32_t t = 0; t < d->inv_p; t++) {
    if (d->inv_near[t] == k) lost[lost_cnt++] = t;  // its partner was the area removed
    else if (d->inv_near[t] == last) d->inv_near[t] = (uint8_t)k;
  }
  for (uint32_t i = 0; i < lost_cnt; i++) near_find(d, lost[i]);
}

// Whether pair (cost, i, j) (i < j) comes before the best so far: cheaper, or as cheap and first
// in the order of a scan over all pairs.
static inline bool pair_before(int32_t cost, uint32_t i, uint32_t j, int32_t best, uint32_t bi, uint32_t bj) {
  if (cost != best) return cost < best;
  return i != bi ? i < bi : j < bj;
}

void lv_inv_area(lv_display_t *d, const lv_area_t *area_p) {
  if (!d || d->inv_en_cnt < 0) return;
  lv_area_t scr = {0, 0, d->hor_res - 1, d->ver_res - 1};
  if (area_p == NULL) {
    d->inv_p = 0;
    d->inv_px[0] = area_px(&scr);
    d->inv_areas[d->inv_p++] = scr;
    d->inv_near_cost[0] = INT32_MAX;
    d->inv_near_valid = true;
    return;
  }
  lv_area_t a;
  if (!lv_area_intersect(&a, area_p, &scr)) return;
  if (d->inv_last < d->inv_p && area_in(&a, &d->inv_areas[d->inv_last])) return;
  bool holds = false;
  for (uint32_t i = 0; i < d->inv_p; i++) {
    if (area_in(&a, &d->inv_areas[i])) return;
    holds = holds || area_in(&d->inv_areas[i], &a);
  }
  // Areas that the new one holds only take slots (a label's area, then its text area's): the
  // first of them becomes the new area, the others go.
  if (holds) {
    int32_t first = -1;
    for (uint32_t k = 0; k < d->inv_p;) {
      if (area_in(&d->inv_areas[k], &a)) {
        if (first < 0) {
          first = (int32_t)k++;
          continue;
        }
        d->inv_areas[k] = d->inv_areas[d->inv_p - 1];
        d->inv_px[k] = d->inv_px[d->inv_p - 1];
        near_removed(d, k);
        continue;
      }
      k++;
    }
    d->inv_areas[first] = a;
    d->inv_px[first] = area_px(&a);
    d->inv_last = (uint8_t)first;
    if (d->inv_near_valid) near_changed(d, (uint32_t)first);
    return;
  }
  if (d->inv_p < LV_INV_BUF_SIZE) {
    d->inv_last = (uint8_t)d->inv_p;
    d->inv_px[d->inv_p] = area_px(&a);
    d->inv_areas[d->inv_p++] = a;
    if (d->inv_near_valid) near_changed(d, d->inv_p - 1);
    return;
  }
  // The buffer is full: rather than redraw the whole screen, join the two areas (the new one
  // among them) whose bounding rectangle adds the fewest pixels to what is drawn anyway. A grid
  // of changed cells so becomes a few strips that cover about the grid. Each area's cheapest
  // partner is kept, so only the new area is measured against all the others.
  if (!d->inv_near_valid) {
    for (uint32_t t = 0; t < d->inv_p; t++) d->inv_px[t] = area_px(&d->inv_areas[t]);
    for (uint32_t t = 0; t < d->inv_p; t++) near_find(d, t);
    d->inv_near_valid = true;
  }
  const uint32_t fresh = LV_INV_BUF_SIZE;  // the new area, after all the others
  uint32_t best_i = 0, best_j = 0;
  int32_t best_cost = INT32_MAX;
  int32_t sa = area_px(&a);
  for (uint32_t i = 0; i < d->inv_p; i++) {
    uint32_t n = d->inv_near[i];
    uint32_t lo = LV_MIN(i, n), hi = LV_MAX(i, n);
    if (pair_before(d->inv_near_cost[i], lo, hi, best_cost, best_i, best_j))
      best_cost = d->inv_near_cost[i], best_i = lo, best_j = hi;
    int32_t c = join_waste(&d->inv_areas[i], d->inv_px[i], &a, sa);
    if (pair_before(c, i, fresh, best_cost, best_i, best_j)) best_cost = c, best_i = i, best_j = fresh;
  }
  lv_area_t *keep = &d->inv_areas[best_i];
  if (best_j == fresh) {
    lv_area_join(keep, keep, &a);
    d->inv_px[best_i] = area_px(keep);
    near_changed(d, best_i);
  } else {
    lv_area_join(keep, keep, &d->inv_areas[best_j]);
    d->inv_px[best_i] = area_px(keep);
    d->inv_areas[best_j] = a;  // the slot freed by the join takes the new area
    d->inv_px[best_j] = sa;
    near_changed(d, best_i);
    near_changed(d, best_j);
  }
  d->inv_last = (uint8_t)(best_j == fresh ? best_i : best_j);  // a hint: any slot would be right
  drop_contained(d, best_i);
}

// Joins two areas where their bounding rectangle is not larger than the two apart, until no
// such pair is left.
static void join_areas(lv_display_t *d) {
  lv_memset(d->inv_area_joined, 0, sizeof(d->inv_area_joined));
  bool again = true;
  while (again) {
    again = false;
    for (uint32_t j = 0; j < d->inv_p; j++) {
      if (d->inv_area_joined[j]) continue;
      for (uint32_t k = 0; k < d->inv_p; k++) {
        if (k == j || d->inv_area_joined[k]) continue;
        lv_area_t big = d->inv_areas[j];
        big.x1 -= 1, big.y1 -= 1, big.x2 += 1, big.y2 += 1;
        if (!lv_area_is_on(&big, &d->inv_areas[k])) continue;
        lv_area_t u;
        lv_area_join(&u, &d->inv_areas[j], &d->inv_areas[k]);
        if (lv_area_get_size(&u) <= lv_area_get_size(&d->inv_areas[j]) + lv_area_get_size(&d->inv_areas[k])) {
          d->inv_areas[j] = u;
          d->inv_area_joined[k] = 1;
          again = true;
        }
      }
    }
  }
}

// ---------------------------------------------------------------- rendering
static void wait_flush(lv_display_t *d) {
  // The port calls lv_display_flush_ready, possibly later from its own context.
  while (d->flushing) {
  }
}

static bool screen_is_opaque(lv_display_t *d) {
  lv_obj_t *s = d->act_scr;
  if (!s || (s->flags & LV_OBJ_FLAG_HIDDEN)) return false;
  if (lv_obj_get_style_opa(s, LV_PART_MAIN) < LV_OPA_MAX || lv_obj_get_style_bg_opa(s, LV_PART_MAIN) < LV_OPA_MAX)
    return false;
  return lv_obj_get_style_bg_grad_dir(s, LV_PART_MAIN) == LV_GRAD_DIR_NONE;
}

// Whether obj paints every pixel of a opaquely by its background. Only the library's plain
// object and button qualify: other classes may draw their main part their own way, and a
// draw-task handler may change the fill.
// The background is drawn over the box grown by the transform width and height, which may be
// negative; its radius is clipped to that box.
static lv_area_t bg_box(const lv_obj_t *obj, int32_t *r) {
  lv_area_t b = obj->coords;
  lv_area_increase(&b, lv_obj_get_style_transform_width(obj, 0), lv_obj_get_style_transform_height(obj, 0));
  int32_t short_side = LV_MIN(lv_area_get_width(&b), lv_area_get_height(&b));
  *r = LV_MAX(0, LV_MIN(lv_obj_get_style_radius(obj, LV_PART_MAIN), short_side / 2));
  return b;
}

static bool covers(const lv_obj_t *obj, const lv_area_t *a) {
  if (obj->class_p != &lv_obj_class && obj->class_p != &lv_button_class) return false;
  if (lv_obj_has_flag(obj, LV_OBJ_FLAG_SEND_DRAW_TASK_EVENTS)) return false;
  if (lv_obj_get_style_bg_opa(obj, LV_PART_MAIN) < LV_OPA_MAX) return false;
  if (lv_obj_get_style_bg_grad_dir(obj, LV_PART_MAIN) != LV_GRAD_DIR_NONE) return false;
  int32_t r;
  lv_area_t c = bg_box(obj, &r);
  if (!lv_area_is_in(a, &c, 0)) return false;
  bool in_cross = (a->x1 >= c.x1 + r && a->x2 <= c.x2 - r) || (a->y1 >= c.y1 + r && a->y2 <= c.y2 - r);
  return r <= 0 || in_cross;
}

// The topmost object under which nothing of a needs drawing, as LVGL's cover check finds it.
// It does not look inside clip-corner or translucent objects, whose children would need masks
// or the parent's opacity.
static lv_obj_t *find_cover(lv_obj_t *obj, const lv_area_t *a) {
  if ((obj->flags & LV_OBJ_FLAG_HIDDEN) || obj->is_deleting) return NULL;
  if (!lv_area_is_in(a, &obj->coords, 0)) return NULL;
  if (lv_obj_get_style_opa(obj, LV_PART_MAIN) < LV_OPA_MAX) return NULL;
  if (!lv_obj_get_style_clip_corner(obj, LV_PART_MAIN)) {
    for (int32_t i = (int32_t)obj->child_cnt - 1; i >= 0; i--) {
      lv_obj_t *found = find_cover(obj->children[i], a);
      if (found) return found;
    }
  }
  return covers(obj, a) ? obj : NULL;
}

// Draws top and everything above it: its younger siblings, then each ancestor's younger
// children and the ancestor's post-draw part (scrollbars, a post border).
static void redraw_from(lv_layer_t *layer, lv_obj_t *top, const lv_area_t *clip) {
  layer->_clip_area = *clip;
  lv_obj_redraw(layer, top);
  lv_obj_t *child = top;
  for (lv_obj_t *parent = top->parent; parent; child = parent, parent = parent->parent) {
    int32_t idx = lv_obj_get_index(child);
    for (uint32_t i = (uint32_t)idx + 1; i < parent->child_cnt; i++) {
      layer->_clip_area = *clip;
      lv_obj_redraw(layer, parent->children[i]);
    }
    layer->_clip_area = *clip;
    lv_obj_send_event(parent, LV_EVENT_DRAW_POST_BEGIN, layer);
    lv_obj_send_event(parent, LV_EVENT_DRAW_POST, layer);
    lv_obj_send_event(parent, LV_EVENT_DRAW_POST_END, layer);
  }
  layer->_clip_area = *clip;
}

static void render_area(lv_display_t *d, const lv_area_t *area, bool last_area) {
  int32_t w = lv_area_get_width(area);
  uint32_t px_size = 4;
  int32_t max_rows = (int32_t)(d->buf_size / (px_size * (uint32_t)w));
  if (max_rows <= 0) return;
  for (int32_t y = area->y1; y <= area->y2; y += max_rows) {
    lv_area_t sub = {area->x1, y, area->x2, LV_MIN(area->y2, y + max_rows - 1)};
    wait_flush(d);
    lv_layer_t layer;
    lv_memset(&layer, 0, sizeof(layer));
    layer.buf = (uint32_t *)d->buf_act;
    layer.stride_px = w;
    layer.buf_area = sub;
    layer._clip_area = sub;
    layer.color_format = LV_COLOR_FORMAT_XRGB8888;
    layer.opa = LV_OPA_COVER;
    // Drawing starts at the topmost object that covers the area; without one, on an opaque base
    // so that transparent screens show a defined colour.
    lv_obj_t *top = d->act_scr ? find_cover(d->act_scr, &sub) : NULL;
    if (top) {
      redraw_from(&layer, top, &sub);
    } else {
      if (!screen_is_opaque(d)) lv_draw_sw_blend_fill(&layer, &sub, lv_color_white(), LV_OPA_COVER);
      lv_obj_t *below[] = {d->bottom_layer, d->act_scr};
      for (lv_obj_t *o : below) {
        if (!o) continue;
        layer._clip_area = sub;
        lv_obj_redraw(&layer, o);
      }
    }
    lv_obj_t *above[] = {d->top_layer, d->sys_layer};
    for (lv_obj_t *o : above) {
      if (!o) continue;
      layer._clip_area = sub;
      lv_obj_redraw(&layer, o);
    }
    if (d->flush_cb) {
      d->flushing = 1;
      d->flushing_last = last_area && sub.y2 == area->y2;
      d->flush_cb(d, &sub, d->buf_act);
    }
    if (d->buf2) d->buf_act = d->buf_act == d->buf1 ? d->buf2 : d->buf1;
  }
}

static void refr_display(lv_display_t *d) {
  // A draw callback asking for a refresh would render into the buffer being drawn.
  if (d->rendering_in_progress) return;
  lv_global.disp_refresh = d;
  lv_display_send_event(d, LV_EVENT_REFR_START, NULL);
  lv_obj_layout_all(d);
  if (d->inv_p && d->buf1) {
    join_areas(d);
    d->rendering_in_progress = true;
    lv_display_send_event(d, LV_EVENT_RENDER_START, NULL);
    uint32_t last = 0;
    for (uint32_t i = 0; i < d->inv_p; i++)
      if (!d->inv_area_joined[i]) last = i;
    for (uint32_t i = 0; i < d->inv_p; i++) {
      if (d->inv_area_joined[i]) continue;
      render_area(d, &d->inv_areas[i], i == last);
    }
    wait_flush(d);
    d->rendering_in_progress = false;
    lv_display_send_event(d, LV_EVENT_RENDER_READY, NULL);
  }
  d->inv_p = 0;
  d->inv_near_valid = true;  // nothing to pair
  lv_display_send_event(d, LV_EVENT_REFR_READY, NULL);
  lv_global.disp_refresh = NULL;
}

void lv_display_refr_timer(lv_timer_t *timer) {
  lv_display_t *d = (lv_display_t *)lv_timer_get_user_data(timer);
  if (d) refr_display(d);
}

void lv_refr_now(lv_display_t *disp) {
  if (disp) {
    refr_display(disp);
    return;
  }
  for (lv_display_t *d = lv_global.disp_head; d; d = d->next) refr_display(d);
}

// Narrows bound to the straight part of obj's clip-corner mask, if it has one.
static bool inside_corners(const lv_obj_t *obj, lv_area_t *bound) {
  if (!lv_obj_get_style_clip_corner(obj, LV_PART_MAIN)) return true;
  int32_t r = lv_obj_get_style_radius(obj, LV_PART_MAIN);
  r = LV_MIN(r, LV_MIN(lv_obj_get_width(obj), lv_obj_get_height(obj)) / 2);
  if (r <= 0) return true;
  lv_area_t straight = obj->coords;
  lv_area_increase(&straight, -r, -r);
  return lv_area_intersect(bound, bound, &straight);
}

// Looks among obj's descendants, through opaque-enough containers, for the largest rectangle
// that one of them paints opaquely (its box less its corners) within bound.
static void hole_search(const lv_obj_t *obj, const lv_area_t *bound, int depth, lv_area_t *hole, int64_t *best) {
  for (uint32_t i = 0; i < obj->child_cnt; i++) {
    const lv_obj_t *c = obj->children[i];
    if ((c->flags & LV_OBJ_FLAG_HIDDEN) || c->is_deleting || !lv_area_is_on(&c->coords, bound)) continue;
    if (lv_obj_get_style_opa(c, LV_PART_MAIN) < LV_OPA_MAX) continue;
    if (c->class_p == &lv_obj_class || c->class_p == &lv_button_class) {
      int32_t r;
      lv_area_t h = bg_box(c, &r);
      lv_area_increase(&h, -r, -r);
      if (lv_area_intersect(&h, &h, bound) && covers(c, &h)) {
        int64_t size = (int64_t)lv_area_get_width(&h) * lv_area_get_height(&h);
        if (size > *best) {
          *best = size;
          *hole = h;
        }
        continue;  // what it holds is clipped to it
      }
    }
    if (depth == 0 || !c->child_cnt) continue;
    lv_area_t inner = *bound;
    if (!lv_obj_has_flag(c, LV_OBJ_FLAG_OVERFLOW_VISIBLE) && !lv_area_intersect(&inner, &inner, &c->coords)) continue;
    if ((int64_t)lv_area_get_width(&inner) * lv_area_get_height(&inner) <= *best) continue;
    if (inside_corners(c, &inner)) hole_search(c, &inner, depth - 1, hole, best);
  }
}

// The largest part of clip that a descendant of obj paints opaquely over whatever obj draws
// below it; inside obj (children are clipped to it) and the straight parts of every clip-corner
// mask. Not for objects whose draw tasks are watched.
static bool find_hole(const lv_layer_t *layer, const lv_obj_t *obj, const lv_area_t *clip, lv_area_t *hole) {
  if (!obj->child_cnt || layer->opa < LV_OPA_MAX) return false;
  if (lv_obj_has_flag(obj, LV_OBJ_FLAG_SEND_DRAW_TASK_EVENTS)) return false;
  lv_area_t bound = *clip;
  if (!lv_obj_has_flag(obj, LV_OBJ_FLAG_OVERFLOW_VISIBLE) && !lv_area_intersect(&bound, &bound, &obj->coords))
    return false;
  for (uint8_t m = 0; m < layer->mask_cnt; m++) {
    const lv_draw_mask_rect_t *mask = &layer->masks[m];
    lv_area_t straight = mask->area;
    lv_area_increase(&straight, -mask->radius, -mask->radius);
    if (!lv_area_intersect(&bound, &bound, &straight)) return false;
  }
  if (!inside_corners(obj, &bound)) return false;
  int64_t best = 0;
  hole_search(obj, &bound, 4, hole, &best);
  return best > 0;
}

// What opaque descendants paint over anyway is left out of obj's own drawing: the clip is cut
// into the bands around the largest such hole, and a band big enough to be worth it around the
// largest hole in it, and so on kHoleDepth deep. Gives the parts, at most 4^kHoleDepth.
constexpr int kHoleDepth = 2;
constexpr uint32_t kPartsMax = 16;
constexpr int64_t kBandMin = 4096;  // pixels; a smaller band is drawn whole
static uint32_t visible_parts(const lv_layer_t *layer, const lv_obj_t *obj, const lv_area_t *clip, int depth,
                              lv_area_t *parts) {
  lv_area_t hole;
  if (depth == 0 || !find_hole(layer, obj, clip, &hole)) {
    parts[0] = *clip;
    return 1;
  }
  lv_area_t bands[4];
  uint32_t band_cnt = 0;
  if (clip->y1 < hole.y1) bands[band_cnt++] = {clip->x1, clip->y1, clip->x2, hole.y1 - 1};
  if (clip->x1 < hole.x1) bands[band_cnt++] = {clip->x1, hole.y1, hole.x1 - 1, hole.y2};
  if (hole.x2 < clip->x2) bands[band_cnt++] = {hole.x2 + 1, hole.y1, clip->x2, hole.y2};
  if (hole.y2 < clip->y2) bands[band_cnt++] = {clip->x1, hole.y2 + 1, clip->x2, clip->y2};
  uint32_t cnt = 0;
  for (uint32_t i = 0; i < band_cnt; i++) {
    if ((int64_t)lv_area_get_width(&bands[i]) * lv_area_get_height(&bands[i]) < kBandMin) parts[cnt++] = bands[i];
    else cnt += visible_parts(layer, obj, &bands[i], depth - 1, parts + cnt);
  }
  return cnt;
}

void lv_obj_redraw(lv_layer_t *layer, lv_obj_t *obj) {
  if ((obj->flags & LV_OBJ_FLAG_HIDDEN) || obj->is_deleting) return;
  lv_area_t clip_ori = layer->_clip_area;
  lv_area_t ext = obj->coords;
  lv_area_increase(&ext, obj->ext_draw_size, obj->ext_draw_size);
  lv_area_t clip;
  if (!lv_area_intersect(&clip, &clip_ori, &ext)) return;
  lv_opa_t opa_ori = layer->opa;
  lv_opa_t opa = lv_obj_get_style_opa(obj, LV_PART_MAIN);
  if (opa < LV_OPA_MAX) layer->opa = (lv_opa_t)(layer->opa * opa / 255);
  if (layer->opa <= LV_OPA_MIN) {
    layer->opa = opa_ori;
    return;
  }
  lv_area_t parts[kPartsMax];
  uint32_t part_cnt = visible_parts(layer, obj, &clip, kHoleDepth, parts);
  for (uint32_t i = 0; i < part_cnt; i++) {
    layer->_clip_area = parts[i];
    lv_obj_send_event(obj, LV_EVENT_DRAW_MAIN_BEGIN, layer);
    lv_obj_send_event(obj, LV_EVENT_DRAW_MAIN, layer);
    lv_obj_send_event(obj, LV_EVENT_DRAW_MAIN_END, layer);
  }
  if (obj->child_cnt) {
    lv_area_t child_clip;
    bool ok;
    if (lv_obj_has_flag(obj, LV_OBJ_FLAG_OVERFLOW_VISIBLE)) {
      child_clip = clip_ori;
      ok = true;
    } else {
      ok = lv_area_intersect(&child_clip, &clip_ori, &obj->coords);
    }
    if (ok) {
      bool masked = false;
      if (lv_obj_get_style_clip_corner(obj, 0)) {
        int32_t r = lv_obj_get_style_radius(obj, 0);
        if (r > 0) masked = lv_draw_layer_push_mask(layer, &obj->coords, r);
      }
      for (uint32_t i = 0; i < obj->child_cnt; i++) {
        layer->_clip_area = child_clip;
        lv_obj_redraw(layer, obj->children[i]);
      }
      if (masked) lv_draw_layer_pop_mask(layer);
    }
  }
  layer->_clip_area = clip;
  lv_obj_send_event(obj, LV_EVENT_DRAW_POST_BEGIN, layer);
  lv_obj_send_event(obj, LV_EVENT_DRAW_POST, layer);
  lv_obj_send_event(obj, LV_EVENT_DRAW_POST_END, layer);
  layer->_clip_area = clip_ori;
  layer->opa = opa_ori;
}
