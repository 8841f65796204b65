// Timers.
#pragma once
#include "lv_types.h"

#ifdef __cplusplus
extern "C" {
#endif

// Declares the timer interface: create a timer with a callback and a period in milliseconds, then
// call lv_timer_handler regularly to run it.
typedef void (*lv_timer_cb_t)(lv_timer_t *);
// Returned by the handler when no timer is waiting, because the list is empty or its timers are
// paused or used up.
#define LV_NO_TIMER_READY 0xFFFFFFFF
lv_timer_t *lv_timer_create(lv_timer_cb_t timer_xcb, uint32_t period, void *user_data);
lv_timer_t *lv_timer_create_basic(void);
void lv_timer_delete(lv_timer_t *timer);
void lv_timer_pause(lv_timer_t *timer);
void lv_timer_resume(lv_timer_t *timer);
void lv_timer_set_cb(lv_timer_t *timer, lv_timer_cb_t timer_cb);
void lv_timer_set_period(lv_timer_t *timer, uint32_t period);
void lv_timer_ready(lv_timer_t *timer);
void lv_timer_set_repeat_count(lv_timer_t *timer, int32_t repeat_count);
void lv_timer_set_auto_delete(lv_timer_t *timer, bool auto_delete);
void lv_timer_reset(lv_timer_t *timer);
void *lv_timer_get_user_data(lv_timer_t *timer);
void lv_timer_set_user_data(lv_timer_t *timer, void *user_data);
bool lv_timer_get_paused(lv_timer_t *timer);
// Pass NULL to get the first timer, then each result to get the next.
lv_timer_t *lv_timer_get_next(lv_timer_t *timer);
uint32_t lv_timer_handler(void);
void lv_timer_enable(bool en);

#ifdef __cplusplus
}
#endif
