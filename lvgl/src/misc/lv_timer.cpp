// Timers and the timer handler.
#include "../lv_private.h"

// Keeps software timers in a linked list headed in lv_global and runs the due ones from
// lv_timer_handler, which the application has to call again and again. New timers go to the head,
// start counting now and repeat without limit (repeat_count -1) until told otherwise. Creating or
// deleting a timer raises a flag in lv_global; timer_exec clears the flags before each callback,
// and the handler checks them afterwards to decide whether its walk over the list is still valid.
lv_timer_t *lv_timer_create(lv_timer_cb_t timer_xcb, uint32_t period, void *user_data) {
  lv_timer_t *t = (lv_timer_t *)lv_malloc_zeroed(sizeof(lv_timer_t));
  if (!t) return NULL;
  t->period = period;
  t->timer_cb = timer_xcb;
  t->repeat_count = -1;
  t->last_run = lv_tick_get();
  t->user_data = user_data;
  t->auto_delete = 1;
  t->next = lv_global.timer_head;
  lv_global.timer_head = t;
  lv_global.timer_created = true;
  return t;
}
lv_timer_t *lv_timer_create_basic(void) { return lv_timer_create(NULL, 500, NULL); }

void lv_timer_delete(lv_timer_t *timer) {
  lv_timer_t **pp = &lv_global.timer_head;
  while (*pp && *pp != timer) pp = &(*pp)->next;
  // NULL or a timer that is not in the list ends here, before anything is freed.
  if (!*pp) return;
  *pp = timer->next;
  if (timer == lv_global.timer_act) lv_global.timer_act_deleted = true;
  lv_free(timer);
  // The handler walks the list; it restarts when a timer disappears under it.
  lv_global.timer_deleted = true;
}
void lv_timer_pause(lv_timer_t *t) { t->paused = 1; }
void lv_timer_resume(lv_timer_t *t) { t->paused = 0; }
void lv_timer_set_cb(lv_timer_t *t, lv_timer_cb_t cb) { t->timer_cb = cb; }
void lv_timer_set_period(lv_timer_t *t, uint32_t period) { t->period = period; }
// Backdates the last run by period + 1, so the timer is due on the next pass. The subtraction may
// wrap below zero, which unsigned tick arithmetic tolerates.
void lv_timer_ready(lv_timer_t *t) { t->last_run = lv_tick_get() - t->period - 1; }
void lv_timer_set_repeat_count(lv_timer_t *t, int32_t repeat_count) { t->repeat_count = repeat_count; }
void lv_timer_set_auto_delete(lv_timer_t *t, bool auto_delete) { t->auto_delete = auto_delete; }
void lv_timer_reset(lv_timer_t *t) { t->last_run = lv_tick_get(); }
void *lv_timer_get_user_data(lv_timer_t *t) { return t->user_data; }
void lv_timer_set_user_data(lv_timer_t *t, void *user_data) { t->user_data = user_data; }
bool lv_timer_get_paused(lv_timer_t *t) { return t->paused; }
lv_timer_t *lv_timer_get_next(lv_timer_t *t) { return t ? t->next : lv_global.timer_head; }
void lv_timer_enable(bool en) { lv_global.timer_run = en; }

static bool timer_exec(lv_timer_t *t) {
  if (t->paused) return false;
  if (lv_tick_elaps(t->last_run) < t->period) return false;
  if (t->repeat_count == 0) return false;
  // Stamped before the callback, so its running time counts towards the next period, and a
  // restarted walk does not find the timer still due from this run.
  t->last_run = lv_tick_get();
  // Counted down before the callback, which can therefore set a new count and keep the timer
  // alive. A count of 1 becomes 0, runs once more and is then deleted or paused.
  if (t->repeat_count > 0) t->repeat_count--;
  lv_global.timer_deleted = false;
  lv_global.timer_created = false;
  lv_global.timer_act_deleted = false;
  if (t->timer_cb) t->timer_cb(t);
  // Deleting other timers does not spare this one its auto-delete.
  if (!lv_global.timer_act_deleted && t->repeat_count == 0) {
    if (t->auto_delete) lv_timer_delete(t);
    else t->paused = 1;
  }
  return true;
}

uint32_t lv_timer_handler(void) {
  // Also catches a callback that calls the handler again; the nested call returns at once.
  if (!lv_global.inited || !lv_global.timer_run || lv_global.timer_handler_running) return 1;
  lv_global.timer_handler_running = true;
  bool restart;
  do {
    restart = false;
    for (lv_timer_t *t = lv_global.timer_head; t;) {
      lv_global.timer_act = t;
      lv_timer_t *next = t->next;
      // After a change to the list the saved next pointer may be stale, so the walk starts over
      // from the head.
      if (timer_exec(t) && (lv_global.timer_deleted || lv_global.timer_created)) {
        restart = true;
        break;
      }
      t = next;
    }
  } while (restart);
  uint32_t next_ms = LV_NO_TIMER_READY;
  for (lv_timer_t *t = lv_global.timer_head; t; t = t->next) {
    if (t->paused || t->repeat_count == 0) continue;
    uint32_t el = lv_tick_elaps(t->last_run);
    // Overdue timers count as 0 instead of wrapping: a period of 500 with 120 ms elapsed leaves
    // 380.
    uint32_t rem = el >= t->period ? 0 : t->period - el;
    if (rem < next_ms) next_ms = rem;
  }
  lv_global.timer_act = NULL;
  lv_global.timer_handler_running = false;
  return next_ms;
}

void lv_timer_core_deinit(void) {
  while (lv_global.timer_head) lv_timer_delete(lv_global.timer_head);
}
