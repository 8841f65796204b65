// Events: sending, bubbling and callbacks.
#include "../lv_private.h"

// Keeps callback lists for objects, displays and input devices, and dispatches events to objects
// and displays. For an object, an event passes through its preprocess callbacks, its class handler
// and its ordinary callbacks, then may bubble to the parent and repeat there. Events under way are
// linked from lv_global.event_head, innermost first. That stack lets a removal see that a list is
// in use and lets a deletion reach every dispatch that refers to the object.
static lv_event_dsc_t *add_event_dsc(lv_event_dsc_t **list, uint32_t *cnt, lv_event_cb_t cb, uint32_t filter,
                                     void *user_data) {
  lv_event_dsc_t *n = (lv_event_dsc_t *)lv_realloc(*list, sizeof(lv_event_dsc_t) * (*cnt + 1));
  // The old list is still valid and still owned by *list when lv_realloc fails, so the count and
  // list are left as they were.
  if (!n) return NULL;
  *list = n;
  lv_event_dsc_t *d = &n[(*cnt)++];
  d->cb = cb;
  d->filter = filter;
  d->user_data = user_data;
  return d;
}

// The returned pointer goes into the object's array. Adding another callback may move the array
// and removing one may shift its entries, so it should not be kept across either. The filter may
// carry the LV_EVENT_PREPROCESS bit to run before the class handler.
lv_event_dsc_t *lv_obj_add_event_cb(lv_obj_t *obj, lv_event_cb_t event_cb, lv_event_code_t filter, void *user_data) {
  if (!obj) return NULL;
  return add_event_dsc(&obj->events, &obj->event_cnt, event_cb, (uint32_t)filter, user_data);
}
void lv_display_add_event_cb(lv_display_t *disp, lv_event_cb_t event_cb, lv_event_code_t filter, void *user_data) {
  add_event_dsc(&disp->events, &disp->event_cnt, event_cb, (uint32_t)filter, user_data);
}
void lv_indev_add_event_cb(lv_indev_t *indev, lv_event_cb_t event_cb, lv_event_code_t filter, void *user_data) {
  add_event_dsc(&indev->events, &indev->event_cnt, event_cb, (uint32_t)filter, user_data);
}

// Leaves out entries that are removed but still hold a slot, so the result can be lower than
// event_cnt, which bounds the indexes used by the functions below.
uint32_t lv_obj_get_event_count(lv_obj_t *obj) {
  uint32_t n = 0;
  for (uint32_t i = 0; i < obj->event_cnt; i++) n += obj->events[i].cb != NULL;
  return n;
}
lv_event_dsc_t *lv_obj_get_event_dsc(lv_obj_t *obj, uint32_t index) {
  return index < obj->event_cnt ? &obj->events[index] : NULL;
}
// Whether an event is being dispatched to obj's callbacks, in this call or an outer one.
static bool events_traversed(const lv_obj_t *obj, const lv_event_t *from) {
  for (const lv_event_t *e = from; e; e = e->prev)
    if (e->current_target == obj) return true;
  return false;
}

// Closes the gaps in place and keeps the order: entries A, removed, C become A, C with a count of
// 2. It moves entries, so it must not run while a loop is walking this list.
static void compact_events(lv_obj_t *obj) {
  uint32_t n = 0;
  for (uint32_t i = 0; i < obj->event_cnt; i++)
    if (obj->events[i].cb) obj->events[n++] = obj->events[i];
  obj->event_cnt = n;
}

bool lv_obj_remove_event(lv_obj_t *obj, uint32_t index) {
  if (index >= obj->event_cnt || !obj->events[index].cb) return false;
  // While its callbacks run, a removed one is only marked, so none after it is skipped.
  if (events_traversed(obj, lv_global.event_head)) {
    obj->events[index].cb = NULL;
    return true;
  }
  // Shifts the tail down instead of swapping in the last entry, because callbacks run in array
  // order.
  for (uint32_t i = index; i + 1 < obj->event_cnt; i++) obj->events[i] = obj->events[i + 1];
  obj->event_cnt--;
  return true;
}
// Removes the first match only; the same callback added twice needs two calls.
bool lv_obj_remove_event_cb(lv_obj_t *obj, lv_event_cb_t event_cb) {
  for (uint32_t i = 0; i < obj->event_cnt; i++)
    if (obj->events[i].cb && obj->events[i].cb == event_cb) return lv_obj_remove_event(obj, i);
  return false;
}
// A NULL event_cb matches any callback with this user data. Returns how many were removed.
uint32_t lv_obj_remove_event_cb_with_user_data(lv_obj_t *obj, lv_event_cb_t event_cb, void *user_data) {
  uint32_t removed = 0;
  for (uint32_t i = 0; i < obj->event_cnt;) {
    lv_event_dsc_t *d = &obj->events[i];
    uint32_t cnt = obj->event_cnt;
    if (d->cb && (event_cb == NULL || d->cb == event_cb) && d->user_data == user_data && lv_obj_remove_event(obj, i))
      removed++;
    // A real removal moves the next entry into slot i, which must then be looked at again. If the
    // entry was only marked, or did not match, the count is unchanged and the index advances.
    if (obj->event_cnt == cnt) i++;
  }
  return removed;
}

lv_result_t lv_event_send_list(lv_event_dsc_t *list, uint32_t cnt, lv_event_t *e, bool preprocess) {
  (void)list;
  (void)cnt;
  // The list may grow or shrink while callbacks run, so it is re-read from the target each time.
  lv_obj_t *obj = (lv_obj_t *)e->current_target;
  // Callbacks removed during an earlier dispatch go now, unless an outer one is still running.
  if (!events_traversed(obj, e->prev)) compact_events(obj);
  for (uint32_t i = 0; i < obj->event_cnt; i++) {
    // A copy, as the callback may add another one and so move the array. A callback added now is
    // reached in this same pass if it matches.
    lv_event_dsc_t d = obj->events[i];
    if (!d.cb) continue;
    bool is_pre = (d.filter & LV_EVENT_PREPROCESS) != 0;
    if (is_pre != preprocess) continue;
    // The flag is taken off before comparing, since the event's code is matched without it.
    uint32_t f = d.filter & ~LV_EVENT_PREPROCESS;
    if (f != LV_EVENT_ALL && f != (uint32_t)e->code) continue;
    e->user_data = d.user_data;
    d.cb(e);
    // Has to come before the loop condition, which would read event_cnt from an object that is
    // gone.
    if (e->deleted) return LV_RESULT_INVALID;
    // Stopping is not a failure: the result stays OK, so callers have to test stop_processing
    // themselves.
    if (e->stop_processing) return LV_RESULT_OK;
  }
  return LV_RESULT_OK;
}

// Bubbling needs the flag on the object the event is at now, so each level decides whether it goes
// one further. The codes listed concern that object alone, such as its drawing, size or creation,
// and stay there even with the flag set.
static bool event_is_bubbled(lv_event_t *e) {
  if (e->stop_bubbling) return false;
  if (!lv_obj_has_flag((lv_obj_t *)e->current_target, LV_OBJ_FLAG_EVENT_BUBBLE)) return false;
  switch (e->code) {
    case LV_EVENT_HIT_TEST:
    case LV_EVENT_COVER_CHECK:
    case LV_EVENT_REFR_EXT_DRAW_SIZE:
    case LV_EVENT_DRAW_MAIN_BEGIN:
    case LV_EVENT_DRAW_MAIN:
    case LV_EVENT_DRAW_MAIN_END:
    case LV_EVENT_DRAW_POST_BEGIN:
    case LV_EVENT_DRAW_POST:
    case LV_EVENT_DRAW_POST_END:
    case LV_EVENT_DRAW_TASK_ADDED:
    case LV_EVENT_REFR_REQUEST:
    case LV_EVENT_INVALIDATE_AREA:
    case LV_EVENT_STYLE_CHANGED:
    case LV_EVENT_SIZE_CHANGED:
    case LV_EVENT_LAYOUT_CHANGED:
    case LV_EVENT_GET_SELF_SIZE:
    case LV_EVENT_DELETE:
    case LV_EVENT_CREATE:
    case LV_EVENT_CHILD_CHANGED:
    case LV_EVENT_CHILD_CREATED:
    case LV_EVENT_CHILD_DELETED:
      return false;
    default:
      return true;
  }
}

static lv_result_t event_send_core(lv_event_t *e) {
  lv_obj_t *target = (lv_obj_t *)e->current_target;
  // An object being deleted hears of its deletion and nothing else, nor do its children's events
  // bubble into it.
  if (target->is_deleting && e->code != LV_EVENT_DELETE) return LV_RESULT_INVALID;
  lv_result_t res = lv_event_send_list(target->events, target->event_cnt, e, true);
  if (res != LV_RESULT_OK || e->stop_processing) return res;
  // NULL makes it start with the target's own class rather than the base of one.
  res = lv_obj_event_base(NULL, e);
  if (res != LV_RESULT_OK || e->stop_processing) return res;
  res = lv_event_send_list(target->events, target->event_cnt, e, false);
  if (res != LV_RESULT_OK || e->stop_processing) return res;
  // Read only after the callbacks have run, so an object moved to another parent bubbles to the
  // new one.
  lv_obj_t *parent = target->parent;
  if (parent && event_is_bubbled(e)) {
    // The same event carries on: original_target still names the object it was sent to, and only
    // current_target moves up.
    e->current_target = parent;
    res = event_send_core(e);
  }
  return res;
}

// Every event under way is on one stack, so a deleted target can be marked in all of them.
static void event_push(lv_event_t *e, void *target, lv_event_code_t code, void *param) {
  lv_memset(e, 0, sizeof(*e));
  e->current_target = target;
  e->original_target = target;
  e->code = code;
  e->param = param;
  // Links the event in as the innermost. Whoever pushes it must restore event_head before the
  // event goes out of scope.
  e->prev = lv_global.event_head;
  lv_global.event_head = e;
}

// LV_RESULT_INVALID comes back for a NULL object, for a target already being deleted, and when a
// callback deleted the target. A caller that goes on using obj should check for it.
lv_result_t lv_obj_send_event(lv_obj_t *obj, lv_event_code_t event_code, void *param) {
  if (obj == NULL) return LV_RESULT_INVALID;
  lv_event_t e;
  event_push(&e, obj, event_code, param);
  lv_result_t res = event_send_core(&e);
  // e lives in this stack frame, so it is unlinked before returning, whatever the result.
  lv_global.event_head = e.prev;
  return res;
}

// Displays have a single pass over one list: no class handler, no preprocess stage and no
// bubbling.
lv_result_t lv_display_send_event(lv_display_t *disp, lv_event_code_t code, void *param) {
  lv_event_t e;
  event_push(&e, disp, code, param);
  for (uint32_t i = 0; i < disp->event_cnt; i++) {
    lv_event_dsc_t d = disp->events[i];
    if (d.filter != LV_EVENT_ALL && d.filter != (uint32_t)code) continue;
    e.user_data = d.user_data;
    d.cb(&e);
    if (e.deleted || e.stop_processing) break;
  }
  lv_global.event_head = e.prev;
  return e.deleted ? LV_RESULT_INVALID : LV_RESULT_OK;
}

// Marks the whole stack, not just the innermost event, because outer dispatches may be working on
// the same object. Each of them then stops after its current callback returns instead of reading
// the object again.
void lv_event_mark_deleted(void *target) {
  for (lv_event_t *e = lv_global.event_head; e; e = e->prev)
    if (e->current_target == target || e->original_target == target) e->deleted = 1;
}

void *lv_event_get_target(lv_event_t *e) { return e->original_target; }
void *lv_event_get_current_target(lv_event_t *e) { return e->current_target; }
lv_obj_t *lv_event_get_target_obj(lv_event_t *e) { return (lv_obj_t *)e->original_target; }
lv_obj_t *lv_event_get_current_target_obj(lv_event_t *e) { return (lv_obj_t *)e->current_target; }
lv_event_code_t lv_event_get_code(lv_event_t *e) { return (lv_event_code_t)(e->code & ~LV_EVENT_PREPROCESS); }
void *lv_event_get_param(lv_event_t *e) { return e->param; }
void *lv_event_get_user_data(lv_event_t *e) { return e->user_data; }
// The remaining callbacks of the current object still run; only the step to the parent is dropped.
// lv_event_stop_processing ends both.
void lv_event_stop_bubbling(lv_event_t *e) { e->stop_bubbling = 1; }
void lv_event_stop_processing(lv_event_t *e) { e->stop_processing = 1; }
// The device is not stored in the event: this asks for the one active at the time of the call, and
// only for codes tied to input. Others give NULL.
lv_indev_t *lv_event_get_indev(lv_event_t *e) {
  switch (e->code) {
    case LV_EVENT_PRESSED:
    case LV_EVENT_PRESSING:
    case LV_EVENT_PRESS_LOST:
    case LV_EVENT_SHORT_CLICKED:
    case LV_EVENT_SINGLE_CLICKED:
    case LV_EVENT_LONG_PRESSED:
    case LV_EVENT_LONG_PRESSED_REPEAT:
    case LV_EVENT_CLICKED:
    case LV_EVENT_RELEASED:
    case LV_EVENT_SCROLL_BEGIN:
    case LV_EVENT_SCROLL_END:
    case LV_EVENT_SCROLL:
    case LV_EVENT_GESTURE:
    case LV_EVENT_KEY:
    case LV_EVENT_FOCUSED:
    case LV_EVENT_DEFOCUSED:
    case LV_EVENT_LEAVE:
      return lv_indev_active();
    default:
      return NULL;
  }
}
// What param points to depends on the code, so it is cast only for drawing events.
lv_layer_t *lv_event_get_layer(lv_event_t *e) {
  switch (e->code) {
    case LV_EVENT_DRAW_MAIN_BEGIN:
    case LV_EVENT_DRAW_MAIN:
    case LV_EVENT_DRAW_MAIN_END:
    case LV_EVENT_DRAW_POST_BEGIN:
    case LV_EVENT_DRAW_POST:
    case LV_EVENT_DRAW_POST_END:
      return (lv_layer_t *)e->param;
    default:
      return NULL;
  }
}
lv_draw_task_t *lv_event_get_draw_task(lv_event_t *e) {
  return e->code == LV_EVENT_DRAW_TASK_ADDED ? (lv_draw_task_t *)e->param : NULL;
}
// Returns 0 for any other event or a missing param, so 0 cannot be told apart from a key of that
// value.
uint32_t lv_event_get_key(lv_event_t *e) {
  if (e->code == LV_EVENT_KEY && e->param) return *(uint32_t *)e->param;
  return 0;
}
// Can only raise the size, so the order of handlers does not matter: with 5 stored, 3 leaves 5 and
// 8 makes it 8.
void lv_event_set_ext_draw_size(lv_event_t *e, int32_t size) {
  if (e->code != LV_EVENT_REFR_EXT_DRAW_SIZE) return;
  int32_t *cur = (int32_t *)e->param;
  *cur = LV_MAX(*cur, size);
}
void lv_event_set_cover_res(lv_event_t *e, int res) { (void)e, (void)res; }
// The point belongs to the sender, which reads it back after the dispatch; handlers report their
// content size by writing to it.
lv_point_t *lv_event_get_self_size_info(lv_event_t *e) {
  return e->code == LV_EVENT_GET_SELF_SIZE ? (lv_point_t *)e->param : NULL;
}
const lv_area_t *lv_event_get_old_size(lv_event_t *e) {
  return e->code == LV_EVENT_SIZE_CHANGED ? (const lv_area_t *)e->param : NULL;
}
