// Display, invalidated areas, the refresh timer and partial rendering; init/deinit.
#include "widgets/lv_widgets_private.h"

// Keeps the list of displays, collects the rectangles that changed on each and redraws them in
// strips into the buffers set by the port. A change enters through lv_inv_area, waits in
// inv_areas, and is drawn when the refresh timer or lv_refr_now reaches refr_display, which runs
// the layout, joins areas and hands the remaining ones to render_area. Strips go out through
// flush_cb, and the port must answer with lv_display_flush_ready or the next strip waits forever.
// Creation makes the new display the default for a while, so that the parentless objects made
// there land on it. lv_init has to come first, since it zeroes the shared lv_global.
lv_display_t *lv_display_create(int32_t hor_res, int32_t ver_res) {
  lv_display_t *d = (lv_display_t *)lv_malloc_zeroed(sizeof(lv_display_t));
  if (!d) return NULL;
  d->hor_res = hor_res;
  d->ver_res = ver_res;
  d->color_format = LV_COLOR_FORMAT_XRGB8888;
  d->render_mode = LV_DISPLAY_RENDER_MODE_PARTIAL;
  d->next = lv_global.disp_head;
  lv_global.disp_head = d;
  lv_display_t *prev_default = lv_global.disp_default;
  lv_global.disp_default = d;
  d->refr_timer = lv_timer_create(lv_display_refr_timer, LV_DEF_REFR_PERIOD, d);
  d->theme = lv_theme_default_init(d, lv_palette_main(LV_PALETTE_BLUE), lv_palette_main(LV_PALETTE_RED), false,
                                   LV_FONT_DEFAULT);
  d->bottom_layer = lv_obj_create(NULL);
  d->act_scr = lv_obj_create(NULL);
  d->top_layer = lv_obj_create(NULL);
  d->sys_layer = lv_obj_create(NULL);
  // A display lacking any of these cannot refresh or show anything: give back what was made.
  if (!d->refr_timer || !d->theme || !d->bottom_layer || !d->act_scr || !d->top_layer || !d->sys_layer) {
    // Only an earlier default is put back here. Without one, lv_display_delete moves the default
    // to whatever heads the list once d is unlinked, which may be NULL.
    if (prev_default) lv_global.disp_default = prev_default;
    lv_display_delete(d);
    return NULL;
  }
  // The layers are not screens a user can load; keep them out of the screen list.
  lv_obj_t *layers[] = {d->bottom_layer, d->top_layer, d->sys_layer};
  // Creating an object without a parent also listed it among the screens. Each layer is found by
  // pointer and the tail moves down one place, so the order of the rest is kept: {bottom, act,
  // top, sys} shrinks to {act} with screen_cnt 1.
  for (lv_obj_t *l : layers) {
    for (uint32_t i = 0; i < d->screen_cnt; i++) {
      if (d->screens[i] == l) {
        for (uint32_t j = i; j + 1 < d->screen_cnt; j++) d->screens[j] = d->screens[j + 1];
        d->screen_cnt--;
        break;
      }
    }
    // The upper layers lie over the active screen, so a themed background would hide it, and a
    // clickable or scrollable layer could take input meant for the widgets beneath.
    lv_obj_remove_style_all(l);
    lv_obj_remove_flag(l, LV_OBJ_FLAG_CLICKABLE | LV_OBJ_FLAG_SCROLLABLE);
  }
  lv_obj_set_style_bg_opa(d->bottom_layer, LV_OPA_TRANSP, 0);
  if (prev_default) lv_global.disp_default = prev_default;
  // Queues the whole surface, so the first refresh paints it even if no widget changes.
  lv_inv_area(d, NULL);
  return d;
}

static void delete_screen_tree(lv_obj_t *scr) {
  if (scr) lv_obj_delete(scr);
}

// The order matters: handlers hear of the deletion while the display is still whole, input devices
// lose their pointer to it, and the objects go before the arrays and the timer. The draw buffers
// and the driver and user data are not freed; they stay with the caller.
void lv_display_delete(lv_display_t *d) {
  lv_display_send_event(d, LV_EVENT_DELETE, NULL);
  for (lv_indev_t *i = lv_global.indev_head; i; i = i->next)
    if (i->disp == d) i->disp = NULL;
  delete_screen_tree(d->sys_layer);
  delete_screen_tree(d->top_layer);
  while (d->screen_cnt) lv_obj_delete(d->screens[d->screen_cnt - 1]);
  delete_screen_tree(d->bottom_layer);
  lv_free(d->screens);
  lv_free(d->events);
  if (d->refr_timer) lv_timer_delete(d->refr_timer);
  // Walks by the address of the link instead of the node, so removing the head needs no case of
  // its own. For A, B, C with d = B, pp stops at A's next field, which then receives C.
  lv_display_t **pp = &lv_global.disp_head;
  while (*pp && *pp != d) pp = &(*pp)->next;
  if (*pp) *pp = d->next;
  // Runs after the unlinking, so disp_head is already a surviving display, or NULL when d was the
  // last one.
  if (lv_global.disp_default == d) lv_global.disp_default = lv_global.disp_head;
  lv_free(d);
}

void lv_display_set_default(lv_display_t *disp) { lv_global.disp_default = disp; }
lv_display_t *lv_display_get_default(void) { return lv_global.disp_default; }
lv_display_t *lv_display_get_next(lv_display_t *disp) { return disp ? disp->next : lv_global.disp_head; }
// Screens are only marked here; their new layout is computed at the next refresh, before the
// queued full area is drawn.
void lv_display_set_resolution(lv_display_t *d, int32_t hor_res, int32_t ver_res) {
  d->hor_res = hor_res;
  d->ver_res = ver_res;
  for (uint32_t i = 0; i < d->screen_cnt; i++) lv_obj_mark_layout_as_dirty(d->screens[i]);
  lv_inv_area(d, NULL);
}
// NULL stands for the default display. With no display at all the result is 0, so a caller that
// divides by it has to check.
int32_t lv_display_get_horizontal_resolution(const lv_display_t *d) {
  if (!d) d = lv_display_get_default();
  return d ? d->hor_res : 0;
}
int32_t lv_display_get_vertical_resolution(const lv_display_t *d) {
  if (!d) d = lv_display_get_default();
  return d ? d->ver_res : 0;
}
int32_t lv_display_get_dpi(const lv_display_t *d) {
  (void)d;
  return LV_DPI_DEF;
}
// buf_size counts the bytes of one buffer, because render_area divides it by four bytes per pixel:
// 12800 bytes hold 10 rows of an area 320 pixels wide. Drawing starts in buf1, and with buf2 NULL
// it stays there.
void lv_display_set_buffers(lv_display_t *d, void *buf1, void *buf2, uint32_t buf_size,
                            lv_display_render_mode_t render_mode) {
  d->buf1 = (uint8_t *)buf1;
  d->buf2 = (uint8_t *)buf2;
  d->buf_act = d->buf1;
  d->buf_size = buf_size;
  d->render_mode = render_mode;
}
void lv_display_set_flush_cb(lv_display_t *d, lv_display_flush_cb_t flush_cb) { d->flush_cb = flush_cb; }
// The port calls this once it no longer reads the pixels, which releases wait_flush. It clears the
// last-strip mark too, so lv_display_flush_is_last must be asked before this call.
void lv_display_flush_ready(lv_display_t *d) {
  d->flushing = 0;
  d->flushing_last = 0;
}
bool lv_display_flush_is_last(lv_display_t *d) { return d->flushing_last; }
void lv_display_set_color_format(lv_display_t *d, lv_color_format_t cf) { d->color_format = cf; }
lv_color_format_t lv_display_get_color_format(lv_display_t *d) { return d->color_format; }
void lv_display_set_driver_data(lv_display_t *d, void *driver_data) { d->driver_data = driver_data; }
void *lv_display_get_driver_data(lv_display_t *d) { return d->driver_data; }
uint32_t lv_display_get_event_count(lv_display_t *d) { return d->event_cnt; }
void lv_display_set_user_data(lv_display_t *d, void *user_data) { d->user_data = user_data; }
void *lv_display_get_user_data(lv_display_t *d) { return d->user_data; }
lv_obj_t *lv_display_get_screen_active(lv_display_t *d) { return d ? d->act_scr : NULL; }
lv_obj_t *lv_display_get_layer_top(lv_display_t *d) { return d ? d->top_layer : NULL; }
lv_obj_t *lv_display_get_layer_sys(lv_display_t *d) { return d ? d->sys_layer : NULL; }
lv_obj_t *lv_display_get_layer_bottom(lv_display_t *d) { return d ? d->bottom_layer : NULL; }
lv_timer_t *lv_display_get_refr_timer(lv_display_t *d) { return d->refr_timer; }
void lv_display_set_theme(lv_display_t *d, lv_theme_t *th) { d->theme = th; }
lv_theme_t *lv_display_get_theme(lv_display_t *d) { return d ? d->theme : NULL; }
// A counter and not a flag, so that disabling can nest: it starts at 0, two disabling calls bring
// it to -2, and invalidation works again only after two enabling calls. Calls have to be paired.
void lv_display_enable_invalidation(lv_display_t *d, bool en) { d->inv_en_cnt += en ? 1 : -1; }
bool lv_display_is_invalidation_enabled(lv_display_t *d) { return d->inv_en_cnt >= 0; }

lv_obj_t *lv_screen_active(void) { return lv_display_get_screen_active(lv_display_get_default()); }
lv_obj_t *lv_layer_top(void) { return lv_display_get_layer_top(lv_display_get_default()); }
lv_obj_t *lv_layer_sys(void) { return lv_display_get_layer_sys(lv_display_get_default()); }
lv_obj_t *lv_layer_bottom(void) { return lv_display_get_layer_bottom(lv_display_get_default()); }
void lv_screen_load(lv_obj_t *scr) {
  lv_display_t *d = lv_obj_get_display(scr);
  // Loading the screen that is already shown sends no events and queues no redraw.
  if (!d || d->act_scr == scr) return;
  lv_obj_t *old = d->act_scr;
  // The old screen is told before act_scr changes and the new one after, so a handler asking for
  // the active screen gets the object its event is about.
  if (old) lv_obj_send_event(old, LV_EVENT_SCREEN_UNLOADED, NULL);
  d->act_scr = scr;
  lv_obj_mark_layout_as_dirty(scr);
  lv_obj_send_event(scr, LV_EVENT_SCREEN_LOADED, NULL);
  lv_inv_area(d, NULL);
}

// ---------------------------------------------------------------- invalidation
void lv_inv_area(lv_display_t *d, const lv_area_t *area_p) {
  if (!d || d->inv_en_cnt < 0) return;
  // Area corners are inclusive, hence the -1: a 320x240 display spans 0..319 and 0..239.
  lv_area_t scr = {0, 0, d->hor_res - 1, d->ver_res - 1};
  if (area_p == NULL) {
    // The full screen contains whatever was queued, so it replaces the list instead of joining it.
    d->inv_p = 0;
    d->inv_areas[d->inv_p++] = scr;
    return;
  }
  lv_area_t a;
  // Changes outside the display are dropped, and partly visible ones are cut, so render_area gets
  // no pixel beyond the resolution.
  if (!lv_area_intersect(&a, area_p, &scr)) return;
  for (uint32_t i = 0; i < d->inv_p; i++)
    if (lv_area_is_in(&a, &d->inv_areas[i], 0)) return;
  if (d->inv_p < LV_INV_BUF_SIZE) {
    d->inv_areas[d->inv_p++] = a;
  } else {
    // Too many pieces: redraw everything rather than lose an area.
    d->inv_p = 0;
    d->inv_areas[d->inv_p++] = scr;
  }
}

// Joins areas whose union costs fewer pixels than drawing them apart.
static void join_areas(lv_display_t *d) {
  // Marks left from the previous frame would hide new areas that reuse the same slots.
  lv_memset(d->inv_area_joined, 0, sizeof(d->inv_area_joined));
  // An area that has grown may now reach one it was compared with earlier, so passes repeat until
  // one of them joins nothing. Each join retires an area, so there can be at most inv_p passes.
  bool again = true;
  while (again) {
    again = false;
    for (uint32_t j = 0; j < d->inv_p; j++) {
      if (d->inv_area_joined[j]) continue;
      for (uint32_t k = 0; k < d->inv_p; k++) {
        if (k == j || d->inv_area_joined[k]) continue;
        lv_area_t big = d->inv_areas[j];
        // Grown by one pixel on a copy, so that areas which merely touch are considered as well as
        // those that overlap.
        big.x1 -= 1, big.y1 -= 1, big.x2 += 1, big.y2 += 1;
        if (!lv_area_is_on(&big, &d->inv_areas[k])) continue;
        lv_area_t u;
        lv_area_join(&u, &d->inv_areas[j], &d->inv_areas[k]);
        // For x 0..9 and x 5..14, both 10 rows high, the union has 150 pixels against 200 drawn
        // apart, so they join. Two 10x10 squares meeting at one corner pixel would need 19x19 =
        // 361 and stay apart. Equal cost does not join.
        if (lv_area_get_size(&u) < lv_area_get_size(&d->inv_areas[j]) + lv_area_get_size(&d->inv_areas[k])) {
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

// Decides whether render_area may leave out the white base under the active screen. A gradient
// counts as not opaque, and so does a missing or hidden screen.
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
static bool covers(const lv_obj_t *obj, const lv_area_t *a) {
  if (obj->class_p != &lv_obj_class && obj->class_p != &lv_button_class) return false;
  if (lv_obj_has_flag(obj, LV_OBJ_FLAG_SEND_DRAW_TASK_EVENTS)) return false;
  if (lv_obj_get_style_bg_opa(obj, LV_PART_MAIN) < LV_OPA_MAX) return false;
  if (lv_obj_get_style_bg_grad_dir(obj, LV_PART_MAIN) != LV_GRAD_DIR_NONE) return false;
  int32_t r = lv_obj_get_style_radius(obj, LV_PART_MAIN);
  int32_t short_side = LV_MIN(lv_obj_get_width(obj), lv_obj_get_height(obj));
  if (r > short_side / 2) r = short_side / 2;
  const lv_area_t *c = &obj->coords;
  // A rounded rectangle fully paints the cross made of its middle columns and middle rows. With
  // coords 0..99 both ways and r = 10, an area with x 10..89 passes whatever its rows, while one
  // starting at (5, 5) fails both tests. find_cover has already checked that the area lies inside
  // coords.
  bool in_cross = (a->x1 >= c->x1 + r && a->x2 <= c->x2 - r) || (a->y1 >= c->y1 + r && a->y2 <= c->y2 - r);
  return r <= 0 || in_cross;
}

// The topmost object under which nothing of a needs drawing, as LVGL's cover check finds it.
// It does not look inside clip-corner or translucent objects, whose children would need masks
// or the parent's opacity.
static lv_obj_t *find_cover(lv_obj_t *obj, const lv_area_t *a) {
  if (obj->flags & LV_OBJ_FLAG_HIDDEN) return NULL;
  // Covering part of the area is not enough, and the children of an object that fails this test
  // are not searched either.
  if (!lv_area_is_in(a, &obj->coords, 0)) return NULL;
  if (lv_obj_get_style_opa(obj, LV_PART_MAIN) < LV_OPA_MAX) return NULL;
  if (!lv_obj_get_style_clip_corner(obj, LV_PART_MAIN)) {
    // Later children are drawn over earlier ones, so the search runs from the last child and the
    // first hit is the topmost.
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
  // find_cover has shown that top fills the clip and that its ancestors are visible and opaque, so
  // older siblings and the ancestors' main parts cannot be seen here and are left out.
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
    // lv_obj_redraw sends these events for top and its siblings, but it is not called for the
    // ancestors, so theirs are sent by hand, after their children as in a normal redraw.
    lv_obj_send_event(parent, LV_EVENT_DRAW_POST_BEGIN, layer);
    lv_obj_send_event(parent, LV_EVENT_DRAW_POST, layer);
    lv_obj_send_event(parent, LV_EVENT_DRAW_POST_END, layer);
  }
  layer->_clip_area = *clip;
}

// Cuts the area into strips that fit the buffer, draws each and flushes it. With room for 10 rows,
// rows 0..24 become 0..9, 10..19 and 20..24, and only the third can carry the last-strip mark.
static void render_area(lv_display_t *d, const lv_area_t *area, bool last_area) {
  int32_t w = lv_area_get_width(area);
  uint32_t px_size = 4;
  int32_t max_rows = (int32_t)(d->buf_size / (px_size * (uint32_t)w));
  // A buffer smaller than one row of this area gives 0, and the loop below would not advance with
  // a step of 0.
  if (max_rows <= 0) return;
  for (int32_t y = area->y1; y <= area->y2; y += max_rows) {
    lv_area_t sub = {area->x1, y, area->x2, LV_MIN(area->y2, y + max_rows - 1)};
    // The port may still be reading the buffer from the strip before; drawing into it now would
    // corrupt what is being sent.
    wait_flush(d);
    lv_layer_t layer;
    lv_memset(&layer, 0, sizeof(layer));
    layer.buf = (uint32_t *)d->buf_act;
    // The stride is the area's width, not the display's, so the strip is tightly packed and its
    // first pixel is the top left corner of sub.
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
      // Both marks are set before the call because flush_cb may call lv_display_flush_ready
      // itself. Set afterwards, flushing would stay 1 and wait_flush would not return.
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
  // Layout comes before inv_p is read, since objects that move or resize may queue further areas
  // that belong to this frame.
  lv_obj_layout_all(d);
  if (d->inv_p && d->buf1) {
    join_areas(d);
    d->rendering_in_progress = true;
    lv_display_send_event(d, LV_EVENT_RENDER_START, NULL);
    // Joined areas are skipped when drawing, so the last one is searched among those left. With
    // areas 0, 1, 2 and 2 joined into 0, the last is 1.
    uint32_t last = 0;
    for (uint32_t i = 0; i < d->inv_p; i++)
      if (!d->inv_area_joined[i]) last = i;
    for (uint32_t i = 0; i < d->inv_p; i++) {
      if (d->inv_area_joined[i]) continue;
      render_area(d, &d->inv_areas[i], i == last);
    }
    // The final strip may still be in transfer; handlers of the ready event must find the frame
    // complete.
    wait_flush(d);
    d->rendering_in_progress = false;
    lv_display_send_event(d, LV_EVENT_RENDER_READY, NULL);
  }
  d->inv_p = 0;
  lv_display_send_event(d, LV_EVENT_REFR_READY, NULL);
  lv_global.disp_refresh = NULL;
}

void lv_display_refr_timer(lv_timer_t *timer) {
  lv_display_t *d = (lv_display_t *)lv_timer_get_user_data(timer);
  if (d) refr_display(d);
}

// Draws at once without waiting for the timer; NULL refreshes each display in the list.
void lv_refr_now(lv_display_t *disp) {
  if (disp) {
    refr_display(disp);
    return;
  }
  for (lv_display_t *d = lv_global.disp_head; d; d = d->next) refr_display(d);
}

// ---------------------------------------------------------------- init
void lv_init(void) {
  // A second call changes nothing, so live displays and timers are not wiped by the memset below.
  if (lv_global.inited) return;
  // The tick and log callbacks and the tick count may have been set before initialisation, so they
  // are carried over the memset.
  lv_tick_get_cb_t tick_cb = lv_global.tick_cb;
  lv_log_print_g_cb_t log_cb = lv_global.log_cb;
  uint32_t tick = lv_global.tick_sys;
  lv_memset(&lv_global, 0, sizeof(lv_global));
  lv_global.tick_cb = tick_cb;
  lv_global.log_cb = log_cb;
  lv_global.tick_sys = tick;
  lv_global.timer_run = true;
  lv_global.inited = true;
}

bool lv_is_initialized(void) { return lv_global.inited; }

// Each loop relies on the delete call unlinking the head. Deleting a display also deletes its
// refresh timer, so the timer core goes down after the displays. With inited false again, lv_init
// can start afresh.
void lv_deinit(void) {
  if (!lv_global.inited) return;
  while (lv_global.disp_head) lv_display_delete(lv_global.disp_head);
  while (lv_global.indev_head) lv_indev_delete(lv_global.indev_head);
  while (lv_global.group_head) lv_group_delete(lv_global.group_head);
  lv_theme_default_deinit();
  lv_fs_deinit();
  lv_timer_core_deinit();
  lv_global.inited = false;
}
