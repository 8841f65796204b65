// The millisecond tick.
#pragma once
#include "../misc/lv_types.h"

#ifdef __cplusplus
extern "C" {
#endif

// Declares the time source: a callback, once set, is read in place of the lv_tick_inc counter.
typedef uint32_t (*lv_tick_get_cb_t)(void);
void lv_tick_inc(uint32_t tick_period);
uint32_t lv_tick_get(void);
uint32_t lv_tick_elaps(uint32_t prev_tick);
void lv_tick_set_cb(lv_tick_get_cb_t cb);

#ifdef __cplusplus
}
#endif
