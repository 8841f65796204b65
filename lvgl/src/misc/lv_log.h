// Log.
#pragma once
#include "lv_types.h"

#ifdef __cplusplus
extern "C" {
#endif

// Severities rise with their number, and a message passes when its level is at least LV_LOG_LEVEL.
// The macros add the place of the call and go through lv_log_add, while lv_log skips the level
// test.
typedef int8_t lv_log_level_t;
#define LV_LOG_LEVEL_TRACE 0
#define LV_LOG_LEVEL_INFO 1
#define LV_LOG_LEVEL_WARN 2
#define LV_LOG_LEVEL_ERROR 3
#define LV_LOG_LEVEL_USER 4
#define LV_LOG_LEVEL_NONE 5
#ifndef LV_LOG_LEVEL
// Used unless the build defines its own: trace and info messages are dropped.
#define LV_LOG_LEVEL LV_LOG_LEVEL_WARN
#endif
typedef void (*lv_log_print_g_cb_t)(lv_log_level_t level, const char *buf);
void lv_log_register_print_cb(lv_log_print_g_cb_t print_cb);
void lv_log(const char *format, ...) __attribute__((format(printf, 1, 2)));
void lv_log_add(lv_log_level_t level, const char *file, int line, const char *func, const char *format, ...)
    __attribute__((format(printf, 5, 6)));
// The level is tested before the call, so the arguments of a dropped message are not evaluated and
// must not have needed side effects.
#define LV_LOG_AT(level, ...)                                                  \
  do {                                                                         \
    if ((level) >= LV_LOG_LEVEL) lv_log_add(level, __FILE__, __LINE__, __func__, __VA_ARGS__); \
  } while (0)
#define LV_LOG_TRACE(...) LV_LOG_AT(LV_LOG_LEVEL_TRACE, __VA_ARGS__)
#define LV_LOG_INFO(...) LV_LOG_AT(LV_LOG_LEVEL_INFO, __VA_ARGS__)
#define LV_LOG_WARN(...) LV_LOG_AT(LV_LOG_LEVEL_WARN, __VA_ARGS__)
#define LV_LOG_ERROR(...) LV_LOG_AT(LV_LOG_LEVEL_ERROR, __VA_ARGS__)
#define LV_LOG_USER(...) LV_LOG_AT(LV_LOG_LEVEL_USER, __VA_ARGS__)
// Only logs: execution goes on with the NULL pointer, so callers still need their own check.
#define LV_ASSERT_NULL(p)                                          \
  do {                                                             \
    if ((p) == NULL) LV_LOG_ERROR("Asserted: %s is NULL", #p);     \
  } while (0)
#define LV_ASSERT_MALLOC(p) LV_ASSERT_NULL(p)

#ifdef __cplusplus
}
#endif
