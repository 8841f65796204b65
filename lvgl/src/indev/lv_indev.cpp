// Input devices: pointer and keypad.
#include "../lv_private.h"

#define LV_INDEV_DEF_SCROLL_LIMIT 10
#define LV_INDEV_DEF_LONG_PRESS_TIME 400
#define LV_INDEV_DEF_LONG_PRESS_REP_TIME 100

lv_indev_t *lv_indev_create(void) {
  lv_indev_t *i = (lv_indev_t *)lv_malloc_zeroed(sizeof(lv_indev_t));
  if (!i) return NULL;
  i->disp = lv_display_get_default();
  i->read_timer = lv_timer_create(lv_indev_read_timer_cb, LV_INDEV_DEF_READ_PERIOD, i);
  // A device that is never read is no device.
  if (!i->read_timer) {
    lv_free(i);
    return NULL;
  }
  i->long_press_time = LV_INDEV_DEF_LONG_PRESS_TIME;
  i->long_press_repeat_time = LV_INDEV_DEF_LONG_PRESS_REP_TIME;
  i->scroll_limit = LV_INDEV_DEF_SCROLL_LIMIT;
  lv_indev_t **pp = &lv_global.indev_head;
  while (*pp) pp = &(*pp)->next;
  *pp = i;
  return i;
}

void lv_indev_delete(lv_indev_t *indev) {
  lv_indev_t **pp = &lv_global.indev_head;
  while (*pp && *pp != indev) pp = &(*pp)->next;
  if (*pp) *pp = indev->next;
  if (indev->read_timer) lv_timer_delete(indev->read_timer);
  if (lv_global.indev_active == indev) lv_global.indev_active = NULL;
  lv_free(indev->events);
  lv_free(indev);
}

lv_indev_t *lv_indev_get_next(lv_indev_t *indev) { return indev ? indev->next : lv_global.indev_head; }
void lv_indev_enable(lv_indev_t *indev, bool en) {
  for (lv_indev_t *i = lv_global.indev_head; i; i = i->next)
    if (indev == NULL || i == indev) i->disabled = !en;
}
lv_indev_t *lv_indev_active(void) { return lv_global.indev_active; }
void lv_indev_set_type(lv_indev_t *indev, lv_indev_type_t t) { indev->type = t; }
lv_indev_type_t lv_indev_get_type(const lv_indev_t *indev) { return indev ? indev->type : LV_INDEV_TYPE_NONE; }
void lv_indev_set_read_cb(lv_indev_t *indev, lv_indev_read_cb_t read_cb) { indev->read_cb = read_cb; }
void lv_indev_set_user_data(lv_indev_t *indev, void *user_data) { indev->user_data = user_data; }
void *lv_indev_get_user_data(const lv_indev_t *indev) { return indev->user_data; }
void lv_indev_set_driver_data(lv_indev_t *indev, void *driver_data) { indev->driver_data = driver_data; }
void *lv_indev_get_driver_data(const lv_indev_t *indev) { return indev->driver_data; }
void lv_indev_set_display(lv_indev_t *indev, lv_display_t *disp) { indev->disp = disp; }
lv_display_t *lv_indev_get_display(const lv_indev_t *indev) { return indev->disp; }
void lv_indev_set_long_press_time(lv_indev_t *indev, uint16_t t) { indev->long_press_time = t; }
void lv_indev_set_scroll_limit(lv_indev_t *indev, uint8_t l) { indev->scroll_limit = l; }
lv_timer_t *lv_indev_get_read_timer(lv_indev_t *indev) { return indev->read_timer; }
void lv_indev_set_mode(lv_indev_t *indev, lv_indev_mode_t mode) {
  if (mode == LV_INDEV_MODE_EVENT && indev->read_timer) lv_timer_pause(indev->read_timer);
  else if (indev->read_timer) lv_timer_resume(indev->read_timer);
}
void lv_indev_set_group(lv_indev_t *indev, lv_group_t *group) { indev->group = group; }
lv_group_t *lv_indev_get_group(const lv_indev_t *indev) { return indev->group; }
void lv_indev_get_point(const lv_indev_t *indev, lv_point_t *point) { *point = indev->act_point; }
void lv_indev_get_vect(const lv_indev_t *indev, lv_point_t *point) { *point = indev->vect; }
uint32_t lv_indev_get_key(const lv_indev_t *indev) { return indev->last_key; }
lv_indev_state_t lv_indev_get_state(const lv_indev_t *indev) { return indev->state; }
lv_obj_t *lv_indev_get_active_obj(void) { return lv_global.indev_obj_act; }
lv_obj_t *lv_indev_get_scroll_obj(const lv_indev_t *indev) { return indev->scroll_obj; }
lv_dir_t lv_indev_get_scroll_dir(const lv_indev_t *indev) { return indev->scroll_dir; }
void lv_indev_wait_release(lv_indev_t *indev) { indev->wait_until_release = 1; }
void lv_indev_stop_processing(lv_indev_t *indev) { indev->stop_processing_query = 1; }
void lv_indev_reset_long_press(lv_indev_t *indev) {
  indev->long_pr_sent = 0;
  indev->pr_timestamp = lv_tick_get();
  indev->longpr_rep_timestamp = lv_tick_get();
}

void lv_indev_reset(lv_indev_t *indev, lv_obj_t *obj) {
  for (lv_indev_t *i = lv_global.indev_head; i; i = i->next) {
    if (indev && i != indev) continue;
    if (obj == NULL || i->act_obj == obj || i->last_obj == obj || i->scroll_obj == obj || i->last_pressed == obj) {
      i->reset_query = 1;
      if (obj == NULL || i->act_obj == obj) i->act_obj = NULL;
      if (obj == NULL || i->last_obj == obj) i->last_obj = NULL;
      if (obj == NULL || i->scroll_obj == obj) i->scroll_obj = NULL;
      if (obj == NULL || i->last_pressed == obj) i->last_pressed = NULL;
    }
  }
  if (obj == NULL || lv_global.indev_obj_act == obj) lv_global.indev_obj_act = NULL;
}

// Every object passes here just before it is freed, its descendants before it, so this is where
// the devices let go of it, whatever they were doing with it.
void lv_indev_obj_deleted(lv_obj_t *obj) {
  for (lv_indev_t *i = lv_global.indev_head; i; i = i->next) {
    if (i->cursor == obj) i->cursor = NULL;
    // A press whose object went (a close button) ends there: what slides under the pointer is
    // not pressed and clicked by it.
    if (i->type == LV_INDEV_TYPE_POINTER && i->act_obj == obj && i->state == LV_INDEV_STATE_PRESSED)
      i->wait_until_release = 1;
    // What the device is doing with the object (a press, a scroll, a key held on it) stops.
    if (i->act_obj == obj || i->last_obj == obj || i->scroll_obj == obj) lv_indev_reset(i, obj);
    // The object pressed before only decides what loses the focus at the next press: forgetting
    // it does not disturb a press under way on another object.
    if (i->last_pressed == obj) i->last_pressed = NULL;
  }
  if (lv_global.indev_obj_act == obj) lv_global.indev_obj_act = NULL;
}

void lv_indev_set_cursor(lv_indev_t *indev, lv_obj_t *cur_obj) {
  if (indev->type != LV_INDEV_TYPE_POINTER) return;
  indev->cursor = cur_obj;
  if (!cur_obj) return;
  lv_obj_set_parent(cur_obj, lv_display_get_layer_sys(indev->disp));
  lv_obj_set_pos(cur_obj, indev->act_point.x, indev->act_point.y);
  lv_obj_remove_flag(cur_obj, LV_OBJ_FLAG_CLICKABLE);
  lv_obj_add_flag(cur_obj, LV_OBJ_FLAG_IGNORE_LAYOUT | LV_OBJ_FLAG_FLOATING);
}

static lv_obj_t *search_obj(lv_obj_t *obj, lv_point_t *point) {
  if ((obj->flags & LV_OBJ_FLAG_HIDDEN) || obj->is_deleting) return NULL;
  bool hit = lv_obj_hit_test(obj, point);
  // Children outside a clipping parent cannot be hit.
  if (!hit && !lv_obj_has_flag(obj, LV_OBJ_FLAG_OVERFLOW_VISIBLE)) return NULL;
  for (int32_t i = (int32_t)obj->child_cnt - 1; i >= 0; i--) {
    lv_obj_t *found = search_obj(obj->children[i], point);
    if (found) return found;
  }
  if (hit && lv_obj_has_flag(obj, LV_OBJ_FLAG_CLICKABLE) && !lv_obj_has_state(obj, LV_STATE_DISABLED)) return obj;
  return NULL;
}
lv_obj_t *lv_indev_search_obj(lv_obj_t *obj, lv_point_t *point) { return search_obj(obj, point); }

static bool send_to(lv_indev_t *indev, lv_obj_t *obj, lv_event_code_t code, void *param) {
  if (!obj) return false;
  lv_obj_send_event(obj, code, param);
  // The object or the device state may have changed under the callback.
  if (indev->reset_query) return false;
  return true;
}

static lv_obj_t *find_scroll_obj(lv_indev_t *indev, lv_obj_t *start, int32_t dx, int32_t dy) {
  bool ver = LV_ABS(dy) >= LV_ABS(dx);
  for (lv_obj_t *o = start; o; o = o->parent) {
    lv_dir_t dir = lv_obj_has_flag(o, LV_OBJ_FLAG_SCROLLABLE) ? lv_obj_get_scroll_dir(o) : LV_DIR_NONE;
    if (ver && (dir & LV_DIR_VER)) {
      if ((dy > 0 && lv_obj_get_scroll_top(o) > 0) || (dy < 0 && lv_obj_get_scroll_bottom(o) > 0)) {
        indev->scroll_dir = LV_DIR_VER;
        return o;
      }
    }
    if (!ver && (dir & LV_DIR_HOR)) {
      if ((dx > 0 && lv_obj_get_scroll_left(o) > 0) || (dx < 0 && lv_obj_get_scroll_right(o) > 0)) {
        indev->scroll_dir = LV_DIR_HOR;
        return o;
      }
    }
    // An object without scroll chaining keeps the drag (a slider's knob) from scrolling its parents.
    if (!lv_obj_has_flag(o, ver ? LV_OBJ_FLAG_SCROLL_CHAIN_VER : LV_OBJ_FLAG_SCROLL_CHAIN_HOR)) break;
  }
  return NULL;
}

static lv_obj_t *pointer_search(lv_display_t *d, lv_point_t *p) {
  lv_obj_t *roots[] = {d->sys_layer, d->top_layer, d->act_scr, d->bottom_layer};
  for (lv_obj_t *r : roots) {
    lv_obj_t *found = r ? search_obj(r, p) : NULL;
    if (found) return found;
  }
  return NULL;
}

// As in LVGL: a press on a click-focusable object focuses it. The object pressed before, when it
// is outside the new one's group, is told: one in a group only leaves (its group keeps the
// focus, but an open drop-down closes), one in none loses the focus.
static void click_focus(lv_indev_t *indev, lv_obj_t *obj) {
  if (!lv_obj_has_flag(obj, LV_OBJ_FLAG_CLICK_FOCUSABLE)) return;
  lv_obj_t *prev = indev->last_pressed;
  indev->last_pressed = obj;
  lv_group_t *g = lv_obj_get_group(obj);
  lv_group_t *g_prev = prev ? lv_obj_get_group(prev) : NULL;
  if (prev && prev != obj && (g_prev == NULL || g_prev != g)) {
    if (!send_to(indev, prev, g_prev ? LV_EVENT_LEAVE : LV_EVENT_DEFOCUSED, indev)) return;
    if (indev->last_pressed != obj) return;
    g = lv_obj_get_group(obj);  // the callback may have deleted the group or moved obj
  }
  if (g) {
    if (lv_group_get_focused(g) != obj) lv_group_focus_obj(obj);
  } else if (prev != obj) {
    send_to(indev, obj, LV_EVENT_FOCUSED, indev);
  }
}

static void pointer_proc(lv_indev_t *indev, lv_indev_data_t *data) {
  lv_display_t *d = indev->disp;
  if (!d) return;
  data->point.x = LV_CLAMP(0, data->point.x, d->hor_res - 1);
  data->point.y = LV_CLAMP(0, data->point.y, d->ver_res - 1);
  indev->last_point = indev->act_point;
  indev->act_point = data->point;
  indev->vect.x = indev->act_point.x - indev->last_point.x;
  indev->vect.y = indev->act_point.y - indev->last_point.y;
  if (indev->cursor && (indev->vect.x || indev->vect.y)) lv_obj_set_pos(indev->cursor, data->point.x, data->point.y);

  if (data->state == LV_INDEV_STATE_PRESSED) {
    if (indev->wait_until_release) return;
    if (indev->state == LV_INDEV_STATE_RELEASED) {
      // A new press.
      indev->state = LV_INDEV_STATE_PRESSED;
      lv_obj_t *found = pointer_search(d, &indev->act_point);
      indev->act_obj = found;
      indev->last_obj = found;
      indev->scroll_obj = NULL;
      indev->scroll_sum.x = indev->scroll_sum.y = 0;
      indev->press_point = indev->act_point;
      indev->pr_timestamp = lv_tick_get();
      indev->long_pr_sent = 0;
      indev->reset_query = 0;
      if (found) {
        lv_global.indev_obj_act = found;
        if (!send_to(indev, found, LV_EVENT_PRESSED, indev)) return;
        click_focus(indev, found);
      }
      return;
    }
    // Still pressed.
    lv_obj_t *obj = indev->act_obj;
    indev->scroll_sum.x += indev->vect.x;
    indev->scroll_sum.y += indev->vect.y;
    if (indev->scroll_obj) {
      lv_obj_scroll_by_bounded(indev->scroll_obj, indev->vect.x, indev->vect.y, LV_ANIM_OFF);
      return;
    }
    if (obj && (LV_ABS(indev->scroll_sum.x) >= indev->scroll_limit || LV_ABS(indev->scroll_sum.y) >= indev->scroll_limit)) {
      lv_obj_t *so = find_scroll_obj(indev, obj, indev->scroll_sum.x, indev->scroll_sum.y);
      if (so) {
        indev->scroll_obj = so;
        lv_obj_add_state(so, LV_STATE_SCROLLED);
        if (!send_to(indev, so, LV_EVENT_SCROLL_BEGIN, NULL)) return;
        if (!send_to(indev, obj, LV_EVENT_PRESS_LOST, indev)) return;
        int32_t dx = indev->scroll_dir == LV_DIR_HOR ? indev->scroll_sum.x : 0;
        int32_t dy = indev->scroll_dir == LV_DIR_VER ? indev->scroll_sum.y : 0;
        lv_obj_scroll_by_bounded(so, dx, dy, LV_ANIM_OFF);
        return;
      }
    }
    // Without press lock the press follows the pointer: the object left behind loses it and the
    // one now under the pointer is pressed, as in LVGL.
    if (!obj || !lv_obj_has_flag(obj, LV_OBJ_FLAG_PRESS_LOCK)) {
      lv_obj_t *under = pointer_search(d, &indev->act_point);
      if (under != obj) {
        if (obj) {
          if (!send_to(indev, obj, LV_EVENT_PRESS_LOST, indev)) return;
          // What was under the pointer may have gone with the callback.
          under = pointer_search(d, &indev->act_point);
        }
        indev->act_obj = under;
        indev->last_obj = under;
        indev->pr_timestamp = lv_tick_get();
        indev->long_pr_sent = 0;
        if (under) {
          lv_global.indev_obj_act = under;
          send_to(indev, under, LV_EVENT_PRESSED, indev);
        }
        return;
      }
      if (!obj) return;
    }
    if (!send_to(indev, obj, LV_EVENT_PRESSING, indev)) return;
    uint32_t now = lv_tick_get();
    if (!indev->long_pr_sent && now - indev->pr_timestamp >= indev->long_press_time) {
      indev->long_pr_sent = 1;
      indev->longpr_rep_timestamp = now;
      if (!send_to(indev, obj, LV_EVENT_LONG_PRESSED, indev)) return;
    } else if (indev->long_pr_sent && now - indev->longpr_rep_timestamp >= indev->long_press_repeat_time) {
      indev->longpr_rep_timestamp = now;
      send_to(indev, obj, LV_EVENT_LONG_PRESSED_REPEAT, indev);
    }
    return;
  }

  // Released.
  indev->wait_until_release = 0;
  if (indev->state == LV_INDEV_STATE_RELEASED) return;
  indev->state = LV_INDEV_STATE_RELEASED;
  lv_obj_t *obj = indev->act_obj;
  lv_obj_t *so = indev->scroll_obj;
  indev->act_obj = NULL;
  if (so) {
    // As in LVGL the pressed object hears its release, but a drag that scrolled is no click.
    indev->reset_query = 0;
    lv_obj_remove_state(so, LV_STATE_SCROLLED);
    if (obj && !send_to(indev, obj, LV_EVENT_RELEASED, indev)) {
      indev->scroll_obj = NULL;
      return;
    }
    indev->scroll_obj = NULL;
    send_to(indev, so, LV_EVENT_SCROLL_END, NULL);
    return;
  }
  indev->scroll_obj = NULL;
  if (!obj) return;
  indev->reset_query = 0;
  if (!send_to(indev, obj, LV_EVENT_RELEASED, indev)) return;
  if (!indev->long_pr_sent && !send_to(indev, obj, LV_EVENT_SHORT_CLICKED, indev)) return;
  send_to(indev, obj, LV_EVENT_CLICKED, indev);
}

static void keypad_proc(lv_indev_t *indev, lv_indev_data_t *data) {
  lv_group_t *g = indev->group;
  lv_indev_state_t prev = indev->last_state;
  // A key released while no group is bound (its group went under the key) is released all the same.
  indev->last_state = data->state;
  indev->state = data->state;
  if (!g) return;
  lv_obj_t *focused = lv_group_get_focused(g);
  indev->reset_query = 0;
  if (data->state == LV_INDEV_STATE_PRESSED && prev == LV_INDEV_STATE_RELEASED) {
    indev->last_key = data->key;
    indev->pr_timestamp = lv_tick_get();
    indev->long_pr_sent = 0;
    indev->last_obj = NULL;
    uint32_t key = data->key;
    if (key == LV_KEY_NEXT) {
      lv_group_set_editing(g, false);
      lv_group_focus_next(g);
    } else if (key == LV_KEY_PREV) {
      lv_group_set_editing(g, false);
      lv_group_focus_prev(g);
    } else if (focused) {
      lv_global.indev_obj_act = focused;
      // As in LVGL, Enter and Esc reach the widget as keys before their press or cancel.
      if (key == LV_KEY_ENTER) {
        lv_group_send_data(g, key);
        if (indev->reset_query || lv_group_get_focused(g) != focused) return;
        // Only the object that got the press is released and clicked, not one the focus went to
        // because the pressed one was deleted.
        indev->last_obj = focused;
        send_to(indev, focused, LV_EVENT_PRESSED, indev);
      } else if (key == LV_KEY_ESC) {
        lv_group_send_data(g, key);
        if (indev->reset_query || lv_group_get_focused(g) != focused) return;
        send_to(indev, focused, LV_EVENT_CANCEL, indev);
      } else {
        lv_group_send_data(g, key);
      }
    }
  } else if (data->state == LV_INDEV_STATE_PRESSED) {
    uint32_t now = lv_tick_get();
    if (!focused) return;
    if (!indev->long_pr_sent && now - indev->pr_timestamp >= indev->long_press_time) {
      indev->long_pr_sent = 1;
      indev->longpr_rep_timestamp = now;
      if (indev->last_key == LV_KEY_ENTER && focused == indev->last_obj)
        send_to(indev, focused, LV_EVENT_LONG_PRESSED, indev);
    } else if (indev->long_pr_sent && now - indev->longpr_rep_timestamp >= indev->long_press_repeat_time) {
      indev->longpr_rep_timestamp = now;
      uint32_t key = indev->last_key;
      if (key == LV_KEY_ENTER) {
        if (focused == indev->last_obj) send_to(indev, focused, LV_EVENT_LONG_PRESSED_REPEAT, indev);
      } else if (key == LV_KEY_NEXT) lv_group_focus_next(g);
      else if (key == LV_KEY_PREV) lv_group_focus_prev(g);
      else lv_group_send_data(g, key);
    }
  } else if (data->state == LV_INDEV_STATE_RELEASED && prev == LV_INDEV_STATE_PRESSED) {
    if (indev->last_key == LV_KEY_ENTER && focused && focused == indev->last_obj) {
      lv_global.indev_obj_act = focused;
      if (!send_to(indev, focused, LV_EVENT_RELEASED, indev)) return;
      if (!indev->long_pr_sent && !send_to(indev, focused, LV_EVENT_SHORT_CLICKED, indev)) return;
      send_to(indev, focused, LV_EVENT_CLICKED, indev);
    }
  }
}

void lv_indev_read(lv_indev_t *indev) {
  if (!indev || indev->disabled || !indev->read_cb) return;
  lv_global.indev_active = indev;
  lv_indev_data_t data;
  for (int guard = 0; guard < 16; guard++) {
    lv_memset(&data, 0, sizeof(data));
    data.point = indev->act_point;
    data.state = indev->type == LV_INDEV_TYPE_KEYPAD ? indev->last_state : indev->state;
    data.key = indev->last_key;
    indev->read_cb(indev, &data);
    indev->stop_processing_query = 0;
    if (indev->type == LV_INDEV_TYPE_POINTER) pointer_proc(indev, &data);
    else if (indev->type == LV_INDEV_TYPE_KEYPAD) keypad_proc(indev, &data);
    if (!data.continue_reading || indev->stop_processing_query) break;
  }
  lv_global.indev_active = NULL;
  lv_global.indev_obj_act = NULL;
}

void lv_indev_read_timer_cb(lv_timer_t *timer) { lv_indev_read((lv_indev_t *)lv_timer_get_user_data(timer)); }
