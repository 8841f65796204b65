// Log messages to the registered print callback.
#include "../lv_private.h"

// Formats messages into fixed stack buffers, cutting off what does not fit, and hands them to the
// one registered callback; without a callback nothing is formatted.
void lv_log_register_print_cb(lv_log_print_g_cb_t print_cb) { lv_global.log_cb = print_cb; }

// Passes the text on without a prefix or newline, whatever LV_LOG_LEVEL is.
void lv_log(const char *format, ...) {
  if (!lv_global.log_cb) return;
  char buf[256];
  va_list va;
  va_start(va, format);
  lv_vsnprintf(buf, sizeof(buf), format, va);
  va_end(va);
  lv_global.log_cb(LV_LOG_LEVEL_USER, buf);
}

void lv_log_add(lv_log_level_t level, const char *file, int line, const char *func, const char *format, ...) {
  (void)file;
  (void)line;
  if (level < LV_LOG_LEVEL || !lv_global.log_cb) return;
  // Indexed by level, which therefore has to be 0 to 4.
  static const char *const names[] = {"Trace", "Info", "Warn", "Error", "User"};
  char msg[200];
  va_list va;
  va_start(va, format);
  lv_vsnprintf(msg, sizeof(msg), format, va);
  va_end(va);
  char buf[256];
  lv_snprintf(buf, sizeof(buf), "[%s] %s: %s\n", names[level], func, msg);
  lv_global.log_cb(level, buf);
}
