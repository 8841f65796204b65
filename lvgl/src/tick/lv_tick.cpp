// The millisecond tick.
#include "../lv_private.h"

// Supplies the time from a counter or a callback; unsigned subtraction keeps elapsed times right
// across one wraparound.
void lv_tick_inc(uint32_t tick_period) { lv_global.tick_sys += tick_period; }
uint32_t lv_tick_get(void) { return lv_global.tick_cb ? lv_global.tick_cb() : lv_global.tick_sys; }
uint32_t lv_tick_elaps(uint32_t prev_tick) { return lv_tick_get() - prev_tick; }
void lv_tick_set_cb(lv_tick_get_cb_t cb) { lv_global.tick_cb = cb; }
