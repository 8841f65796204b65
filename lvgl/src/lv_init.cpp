// Library init and deinit.
#include "widgets/lv_widgets_private.h"

lv_global_t lv_global;

void lv_init(void) {
  if (lv_global.inited) return;
  // Both callbacks and the tick count may be set before init, so they are carried over the memset
  // that clears everything else.
  lv_tick_get_cb_t tick_cb = lv_global.tick_cb;
  lv_log_print_g_cb_t log_cb = lv_global.log_cb;
  uint32_t tick = lv_global.tick_sys;
  lv_memset(&lv_global, 0, sizeof(lv_global));
  lv_global.tick_cb = tick_cb;
  lv_global.log_cb = log_cb;
  lv_global.tick_sys = tick;
  lv_global.timer_run = true;
  lv_global.style_gen = 1;  // new objects start at 0: their style summary is made at first use
  lv_global.style_val_gen = 1;
  lv_global.inited = true;
}

bool lv_is_initialized(void) { return lv_global.inited; }

void lv_deinit(void) {
  if (!lv_global.inited) return;
  while (lv_global.disp_head) lv_display_delete(lv_global.disp_head);
  while (lv_global.indev_head) lv_indev_delete(lv_global.indev_head);
  while (lv_global.group_head) lv_group_delete(lv_global.group_head);
  lv_theme_default_deinit();
  // Runs before lv_timer_core_deinit because it walks the timer list to free the records of queued
  // async calls; later those timers would be gone.
  lv_fs_deinit();
  lv_timer_core_deinit();
  lv_global.inited = false;
}
