// Calls run once from the timer handler.
#include "../lv_private.h"

// Runs a callback later, once, by wrapping it in a timer of period 0 whose user data is this
// record. The record belongs to the timer: it is freed when the call runs, is cancelled or the
// library shuts down. Pending calls are found by looking through the global timer list for
// async_timer_cb.
typedef struct {
  lv_async_cb_t cb;
  void *user_data;
} lv_async_info_t;

static void async_timer_cb(lv_timer_t *t) {
  // Copied so that record and timer are gone before the callback runs, which may then queue or
  // cancel calls itself.
  lv_async_info_t info = *(lv_async_info_t *)t->user_data;
  lv_free(t->user_data);
  lv_timer_delete(t);
  info.cb(info.user_data);
}

lv_result_t lv_async_call(lv_async_cb_t async_xcb, void *user_data) {
  lv_async_info_t *info = (lv_async_info_t *)lv_malloc(sizeof(lv_async_info_t));
  if (!info) return LV_RESULT_INVALID;
  lv_timer_t *t = lv_timer_create(async_timer_cb, 0, info);
  if (!t) {
    lv_free(info);
    return LV_RESULT_INVALID;
  }
  info->cb = async_xcb;
  info->user_data = user_data;
  lv_timer_set_repeat_count(t, 1);
  // async_timer_cb deletes the timer itself.
  lv_timer_set_auto_delete(t, false);
  return LV_RESULT_OK;
}

lv_result_t lv_async_call_cancel(lv_async_cb_t async_xcb, void *user_data) {
  lv_result_t res = LV_RESULT_INVALID;
  for (lv_timer_t *t = lv_global.timer_head; t;) {
    // Read first, as t may be deleted below.
    lv_timer_t *next = t->next;
    if (t->timer_cb == async_timer_cb) {
      lv_async_info_t *info = (lv_async_info_t *)t->user_data;
      if (info->cb == async_xcb && info->user_data == user_data) {
        lv_free(info);
        lv_timer_delete(t);
        res = LV_RESULT_OK;
      }
    }
    t = next;
  }
  return res;
}

// Frees the pending async records when the library shuts down with calls still queued.
void lv_async_deinit(void) {
  for (lv_timer_t *t = lv_global.timer_head; t; t = t->next)
    if (t->timer_cb == async_timer_cb) {
      lv_free(t->user_data);
      t->user_data = NULL;
    }
}
