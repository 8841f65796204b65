// Displays: creation, buffers, flushing, layers, events.
#include "../widgets/lv_widgets_private.h"

// Creates, configures and deletes displays, which form a linked list headed in lv_global, with one
// of them as the default. Creation links the new display, makes it the default while its theme,
// screens and layers are built, then hands the role back to the previous default if there was one.
// Deletion detaches input devices, removes layers and screens, then the timer and the list entry.
// A display whose screens are still being deleted moves to a second list, from which
// lv_display_free_dying releases it later. The remaining functions read or set fields, and the
// lv_screen_ and lv_layer_ shortcuts work on the default display.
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
  // lv_obj_create(NULL) builds a screen on the default display, so d must hold that role before
  // the four calls below.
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
    // Restored before the delete, which would otherwise find d as the default and pass the role to
    // the list head, not necessarily the previous default.
    if (prev_default) lv_global.disp_default = prev_default;
    lv_display_delete(d);
    return NULL;
  }
  // The layers are not screens a user can load; keep them out of the screen list.
  lv_obj_t *layers[] = {d->bottom_layer, d->top_layer, d->sys_layer};
  for (lv_obj_t *l : layers) {
    lv_obj_tree_unlist_screen(d, l);
    lv_obj_remove_style_all(l);
    // Without the clickable flag, presses on empty parts of a layer reach the objects beneath it.
    lv_obj_remove_flag(l, LV_OBJ_FLAG_CLICKABLE | LV_OBJ_FLAG_SCROLLABLE);
  }
  lv_obj_set_style_bg_opa(d->bottom_layer, LV_OPA_TRANSP, 0);
  if (prev_default) lv_global.disp_default = prev_default;
  lv_inv_area(d, NULL);
  return d;
}

// Accepts NULL because a display whose creation failed halfway is deleted along the same path.
static void delete_screen_tree(lv_obj_t *scr) {
  if (scr) lv_obj_delete(scr);
}

static bool display_emptied(const lv_display_t *d) {
  return d->screen_cnt == 0 && !d->sys_layer && !d->top_layer && !d->bottom_layer;
}

void lv_display_delete(lv_display_t *d) {
  // The flag makes a nested call return at once, for example one from a handler of the event sent
  // below.
  if (!d || d->deleting) return;
  d->deleting = true;
  // Sent before anything is torn down, so handlers still find the screens, layers and timer in
  // place.
  lv_display_send_event(d, LV_EVENT_DELETE, NULL);
  // Input devices outlive the display and must not keep a pointer to it.
  for (lv_indev_t *i = lv_global.indev_head; i; i = i->next)
    if (i->disp == d) i->disp = NULL;
  delete_screen_tree(d->sys_layer);
  delete_screen_tree(d->top_layer);
  // A screen whose deletion is under way further up the stack, or put off until it is done,
  // stays in the list: it is passed over, and the display outlives it (see below).
  for (;;) {
    lv_obj_t *scr = NULL;
    // The scan restarts from the end after each deletion, since that changes the list. With A, B,
    // C listed and B already being deleted, C goes first, then A, and the loop ends with B still
    // listed.
    for (uint32_t i = d->screen_cnt; i > 0 && !scr; i--)
      if (!d->screens[i - 1]->is_deleting) scr = d->screens[i - 1];
    if (!scr) break;
    lv_obj_delete(scr);
  }
  delete_screen_tree(d->bottom_layer);
  lv_free(d->events);
  // Cleared along with the count because the struct may live on in the dying list.
  d->events = NULL;
  d->event_cnt = 0;
  if (d->refr_timer) lv_timer_delete(d->refr_timer);
  d->refr_timer = NULL;
  // Walking the links rather than the nodes lets the head be removed like any other entry.
  lv_display_t **pp = &lv_global.disp_head;
  while (*pp && *pp != d) pp = &(*pp)->next;
  if (*pp) *pp = d->next;
  if (lv_global.disp_default == d) lv_global.disp_default = lv_global.disp_head;
  // The screen list went with its last screen. Until then the deletions still running find
  // their screens in it; the last of them frees it.
  if (display_emptied(d)) {
    lv_free(d);
    return;
  }
  // The next field is reused for the dying list, so this has to follow the unlinking above, which
  // reads it.
  d->next = lv_global.disp_dying;
  lv_global.disp_dying = d;
}

void lv_display_free_dying(void) {
  lv_display_t **pp = &lv_global.disp_dying;
  while (*pp) {
    lv_display_t *d = *pp;
    if (!display_emptied(d)) {
      // Step forward only past a display that stays; after an unlink, *pp already names the
      // following one.
      pp = &d->next;
      continue;
    }
    *pp = d->next;
    lv_free(d);
  }
}

void lv_display_set_default(lv_display_t *disp) { lv_global.disp_default = disp; }
lv_display_t *lv_display_get_default(void) { return lv_global.disp_default; }
// NULL starts a walk at the list head, and the last display returns NULL.
lv_display_t *lv_display_get_next(lv_display_t *disp) { return disp ? disp->next : lv_global.disp_head; }
void lv_display_set_resolution(lv_display_t *d, int32_t hor_res, int32_t ver_res) {
  d->hor_res = hor_res;
  d->ver_res = ver_res;
  for (uint32_t i = 0; i < d->screen_cnt; i++) lv_obj_mark_layout_as_dirty(d->screens[i]);
  lv_inv_area(d, NULL);
}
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
void lv_display_set_buffers(lv_display_t *d, void *buf1, void *buf2, uint32_t buf_size,
                            lv_display_render_mode_t render_mode) {
  d->buf1 = (uint8_t *)buf1;
  d->buf2 = (uint8_t *)buf2;
  // Drawing restarts in buf1 whichever buffer was active. Neither buffer is freed by
  // lv_display_delete, so both stay the caller's.
  d->buf_act = d->buf1;
  d->buf_size = buf_size;
  d->render_mode = render_mode;
}
void lv_display_set_flush_cb(lv_display_t *d, lv_display_flush_cb_t flush_cb) { d->flush_cb = flush_cb; }
// Also clears the last-flush flag, so a driver has to read lv_display_flush_is_last before calling
// this.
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
// A counter, not a switch: two disabling calls bring it from 0 to -2, and two enabling calls are
// needed before invalidation is on again.
void lv_display_enable_invalidation(lv_display_t *d, bool en) { d->inv_en_cnt += en ? 1 : -1; }
bool lv_display_is_invalidation_enabled(lv_display_t *d) { return d->inv_en_cnt >= 0; }

lv_obj_t *lv_screen_active(void) { return lv_display_get_screen_active(lv_display_get_default()); }
lv_obj_t *lv_layer_top(void) { return lv_display_get_layer_top(lv_display_get_default()); }
lv_obj_t *lv_layer_sys(void) { return lv_display_get_layer_sys(lv_display_get_default()); }
lv_obj_t *lv_layer_bottom(void) { return lv_display_get_layer_bottom(lv_display_get_default()); }
void lv_screen_load(lv_obj_t *scr) {
  lv_display_t *d = lv_obj_get_display(scr);
  if (!d || d->act_scr == scr) return;
  lv_obj_t *old = d->act_scr;
  // The old screen hears of its unloading while it is still the active one; the new screen is told
  // only after the switch. The old screen is not deleted.
  if (old) lv_obj_send_event(old, LV_EVENT_SCREEN_UNLOADED, NULL);
  d->act_scr = scr;
  lv_obj_mark_layout_as_dirty(scr);
  lv_obj_send_event(scr, LV_EVENT_SCREEN_LOADED, NULL);
  lv_inv_area(d, NULL);
}
