// Asynchronous calls.
#pragma once
#include "lv_types.h"

#ifdef __cplusplus
extern "C" {
#endif

// Queues a callback with its argument and cancels it by the same pair; cancelling removes every
// pending match.
typedef void (*lv_async_cb_t)(void *);
lv_result_t lv_async_call(lv_async_cb_t async_xcb, void *user_data);
lv_result_t lv_async_call_cancel(lv_async_cb_t async_xcb, void *user_data);

#ifdef __cplusplus
}
#endif
