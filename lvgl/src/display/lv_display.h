// Displays and refresh.
#pragma once
#include "../core/lv_obj.h"
#include "../draw/lv_draw.h"

#ifdef __cplusplus
extern "C" {
#endif

// Declares the display interface: creation and deletion, resolution, draw buffers, flushing,
// events, layers and refresh. A driver typically creates a display, hands it buffers and a flush
// callback, and reports each finished transfer with lv_display_flush_ready. The C linkage block
// lets C code call the functions, which are implemented in C++.
typedef enum {
  LV_DISPLAY_RENDER_MODE_PARTIAL,
  LV_DISPLAY_RENDER_MODE_DIRECT,
  LV_DISPLAY_RENDER_MODE_FULL,
} lv_display_render_mode_t;

// The values count quarter turns, so 3 stands for 3 * 90 = 270 degrees.
typedef enum {
  LV_DISPLAY_ROTATION_0 = 0,
  LV_DISPLAY_ROTATION_90,
  LV_DISPLAY_ROTATION_180,
  LV_DISPLAY_ROTATION_270,
} lv_display_rotation_t;

// In milliseconds; the period given to the refresh timer of each new display, which allows about
// 100 runs a second.
#define LV_DEF_REFR_PERIOD 10
#define LV_INDEV_DEF_READ_PERIOD 10
#define LV_INV_BUF_SIZE 32

// The driver calls lv_display_flush_ready once px_map has been sent, which may be after the
// callback has returned.
typedef void (*lv_display_flush_cb_t)(lv_display_t *disp, const lv_area_t *area, uint8_t *px_map);

lv_display_t *lv_display_create(int32_t hor_res, int32_t ver_res);
// Treat disp as gone after this call: it is freed at once or lingers only until its last screens
// are deleted.
void lv_display_delete(lv_display_t *disp);
void lv_display_set_default(lv_display_t *disp);
lv_display_t *lv_display_get_default(void);
lv_display_t *lv_display_get_next(lv_display_t *disp);
void lv_display_set_resolution(lv_display_t *disp, int32_t hor_res, int32_t ver_res);
int32_t lv_display_get_horizontal_resolution(const lv_display_t *disp);
int32_t lv_display_get_vertical_resolution(const lv_display_t *disp);
int32_t lv_display_get_dpi(const lv_display_t *disp);
void lv_display_set_buffers(lv_display_t *disp, void *buf1, void *buf2, uint32_t buf_size,
                            lv_display_render_mode_t render_mode);
void lv_display_set_flush_cb(lv_display_t *disp, lv_display_flush_cb_t flush_cb);
void lv_display_flush_ready(lv_display_t *disp);
bool lv_display_flush_is_last(lv_display_t *disp);
void lv_display_set_color_format(lv_display_t *disp, lv_color_format_t color_format);
lv_color_format_t lv_display_get_color_format(lv_display_t *disp);
void lv_display_set_driver_data(lv_display_t *disp, void *driver_data);
void *lv_display_get_driver_data(lv_display_t *disp);
void lv_display_set_user_data(lv_display_t *disp, void *user_data);
void *lv_display_get_user_data(lv_display_t *disp);
void lv_display_add_event_cb(lv_display_t *disp, lv_event_cb_t event_cb, lv_event_code_t filter, void *user_data);
uint32_t lv_display_get_event_count(lv_display_t *disp);
lv_result_t lv_display_send_event(lv_display_t *disp, lv_event_code_t code, void *param);
lv_obj_t *lv_display_get_screen_active(lv_display_t *disp);
lv_obj_t *lv_display_get_layer_top(lv_display_t *disp);
lv_obj_t *lv_display_get_layer_sys(lv_display_t *disp);
lv_obj_t *lv_display_get_layer_bottom(lv_display_t *disp);
lv_timer_t *lv_display_get_refr_timer(lv_display_t *disp);
// Only stores the pointer; this call restyles and redraws nothing.
void lv_display_set_theme(lv_display_t *disp, lv_theme_t *th);
lv_theme_t *lv_display_get_theme(lv_display_t *disp);
void lv_display_enable_invalidation(lv_display_t *disp, bool en);
bool lv_display_is_invalidation_enabled(lv_display_t *disp);
// Rotation is not applied here, so the physical size equals the logical one. As there, NULL means
// the default display, and 0 comes back if there is none.
static inline int32_t lv_display_get_physical_horizontal_resolution(const lv_display_t *disp) {
  return lv_display_get_horizontal_resolution(disp);
}
static inline int32_t lv_display_get_physical_vertical_resolution(const lv_display_t *disp) {
  return lv_display_get_vertical_resolution(disp);
}

void lv_refr_now(lv_display_t *disp);
void lv_display_refr_timer(lv_timer_t *timer);
void lv_inv_area(lv_display_t *disp, const lv_area_t *area_p);

#ifdef __cplusplus
}
#endif
