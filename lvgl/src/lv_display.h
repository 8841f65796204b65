// Display, refresh, input devices, groups and themes.
#pragma once
#include "lv_obj.h"
#include "lv_draw.h"

#ifdef __cplusplus
extern "C" {
#endif

// Declares what an application or port uses to drive a display, feed it input, group widgets for
// focus and theme them. A port creates a display, gives it buffers and a flush callback, and then
// answers each flush with lv_display_flush_ready. Input runs the other way: a device's read
// callback fills an lv_indev_data_t with its current state. Displays, devices and groups are
// handled through pointers obtained from their create functions and given back through the
// matching delete functions. The C linkage lets C and C++ sources share these declarations.
typedef enum {
  LV_DISPLAY_RENDER_MODE_PARTIAL,
  LV_DISPLAY_RENDER_MODE_DIRECT,
  LV_DISPLAY_RENDER_MODE_FULL,
} lv_display_render_mode_t;

// The values count quarter turns, so a value times 90 gives the angle: LV_DISPLAY_ROTATION_270 is
// 3.
typedef enum {
  LV_DISPLAY_ROTATION_0 = 0,
  LV_DISPLAY_ROTATION_90,
  LV_DISPLAY_ROTATION_180,
  LV_DISPLAY_ROTATION_270,
} lv_display_rotation_t;

// Timer periods are in milliseconds. This one is given to the refresh timer made with each
// display, so at most about 100 refreshes a second come from it; lv_refr_now adds refreshes of its
// own.
#define LV_DEF_REFR_PERIOD 10
#define LV_INDEV_DEF_READ_PERIOD 10
// The most areas a display queues between two refreshes. When one more arrives that is not already
// covered, the list collapses to a single full-screen area, so a small value costs extra drawing
// but loses no change.
#define LV_INV_BUF_SIZE 32

// px_map holds just the pixels of area, row after row without gaps, four bytes each; its first
// pixel belongs to area's top left corner. The corners are inclusive, so x 0..319 means 320 pixels
// per row. The buffer must stay untouched until lv_display_flush_ready is called, which may happen
// inside the callback or later.
typedef void (*lv_display_flush_cb_t)(lv_display_t *disp, const lv_area_t *area, uint8_t *px_map);

lv_display_t *lv_display_create(int32_t hor_res, int32_t ver_res);
void lv_display_delete(lv_display_t *disp);
void lv_display_set_default(lv_display_t *disp);
lv_display_t *lv_display_get_default(void);
// NULL returns the first display, so a loop starts with NULL and passes back the previous result
// until NULL comes out.
lv_display_t *lv_display_get_next(lv_display_t *disp);
void lv_display_set_resolution(lv_display_t *disp, int32_t hor_res, int32_t ver_res);
int32_t lv_display_get_horizontal_resolution(const lv_display_t *disp);
int32_t lv_display_get_vertical_resolution(const lv_display_t *disp);
int32_t lv_display_get_dpi(const lv_display_t *disp);
// The display keeps the pointers and does not copy the memory, so both buffers must outlive it or
// be replaced first. buf_size is the size of one buffer in bytes, not in pixels.
void lv_display_set_buffers(lv_display_t *disp, void *buf1, void *buf2, uint32_t buf_size,
                            lv_display_render_mode_t render_mode);
void lv_display_set_flush_cb(lv_display_t *disp, lv_display_flush_cb_t flush_cb);
void lv_display_flush_ready(lv_display_t *disp);
bool lv_display_flush_is_last(lv_display_t *disp);
void lv_display_set_color_format(lv_display_t *disp, lv_color_format_t color_format);
lv_color_format_t lv_display_get_color_format(lv_display_t *disp);
// Stored as given and not freed with the display; whoever sets it has to release it.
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
void lv_display_set_theme(lv_display_t *disp, lv_theme_t *th);
lv_theme_t *lv_display_get_theme(lv_display_t *disp);
void lv_display_enable_invalidation(lv_display_t *disp, bool en);
bool lv_display_is_invalidation_enabled(lv_display_t *disp);
// Width and height are reported without any rotation applied, so the physical size equals the
// logical one. NULL falls through to the default display here too.
static inline int32_t lv_display_get_physical_horizontal_resolution(const lv_display_t *disp) {
  return lv_display_get_horizontal_resolution(disp);
}
static inline int32_t lv_display_get_physical_vertical_resolution(const lv_display_t *disp) {
  return lv_display_get_vertical_resolution(disp);
}

// Must not be relied on inside a draw callback: a display that is already rendering ignores the
// request.
void lv_refr_now(lv_display_t *disp);
void lv_display_refr_timer(lv_timer_t *timer);
// NULL as the area means the whole display. The call only queues the area; drawing follows at the
// next refresh.
void lv_inv_area(lv_display_t *disp, const lv_area_t *area_p);

// ---- Input devices ----
typedef enum {
  LV_INDEV_TYPE_NONE,
  LV_INDEV_TYPE_POINTER,
  LV_INDEV_TYPE_KEYPAD,
  LV_INDEV_TYPE_BUTTON,
  LV_INDEV_TYPE_ENCODER,
} lv_indev_type_t;

typedef enum { LV_INDEV_STATE_RELEASED = 0, LV_INDEV_STATE_PRESSED } lv_indev_state_t;

typedef enum {
  LV_INDEV_MODE_NONE = 0,
  LV_INDEV_MODE_TIMER,
  LV_INDEV_MODE_EVENT,
} lv_indev_mode_t;

// One reading, filled by the read callback. Which field counts depends on the device type: point
// for a pointer, key for a keypad, btn_id for a button and enc_diff for an encoder, with state
// giving pressed or released. Setting continue_reading asks for another call at once, for devices
// that buffer several readings.
typedef struct {
  lv_point_t point;
  uint32_t key;
  uint32_t btn_id;
  int16_t enc_diff;
  lv_indev_state_t state;
  bool continue_reading;
} lv_indev_data_t;

typedef void (*lv_indev_read_cb_t)(lv_indev_t *indev, lv_indev_data_t *data);

// These codes all lie outside the printable ASCII range 32..126, so one uint32_t can carry either
// a control key or a typed character without a clash.
enum {
  LV_KEY_UP = 17,
  LV_KEY_DOWN = 18,
  LV_KEY_RIGHT = 19,
  LV_KEY_LEFT = 20,
  LV_KEY_ESC = 27,
  LV_KEY_DEL = 127,
  LV_KEY_BACKSPACE = 8,
  LV_KEY_ENTER = 10,
  LV_KEY_NEXT = 9,
  LV_KEY_PREV = 11,
  LV_KEY_HOME = 2,
  LV_KEY_END = 3,
};
typedef uint32_t lv_key_t;

lv_indev_t *lv_indev_create(void);
void lv_indev_delete(lv_indev_t *indev);
lv_indev_t *lv_indev_get_next(lv_indev_t *indev);
void lv_indev_read(lv_indev_t *indev);
void lv_indev_read_timer_cb(lv_timer_t *timer);
void lv_indev_enable(lv_indev_t *indev, bool enable);
lv_indev_t *lv_indev_active(void);
void lv_indev_set_type(lv_indev_t *indev, lv_indev_type_t indev_type);
lv_indev_type_t lv_indev_get_type(const lv_indev_t *indev);
void lv_indev_set_read_cb(lv_indev_t *indev, lv_indev_read_cb_t read_cb);
void lv_indev_set_user_data(lv_indev_t *indev, void *user_data);
void *lv_indev_get_user_data(const lv_indev_t *indev);
void lv_indev_set_driver_data(lv_indev_t *indev, void *driver_data);
void *lv_indev_get_driver_data(const lv_indev_t *indev);
// The link does not keep the display alive: deleting the display sets it back to NULL in the
// devices that point to it.
void lv_indev_set_display(lv_indev_t *indev, lv_display_t *disp);
lv_display_t *lv_indev_get_display(const lv_indev_t *indev);
void lv_indev_set_long_press_time(lv_indev_t *indev, uint16_t long_press_time);
void lv_indev_set_scroll_limit(lv_indev_t *indev, uint8_t scroll_limit);
lv_timer_t *lv_indev_get_read_timer(lv_indev_t *indev);
void lv_indev_set_mode(lv_indev_t *indev, lv_indev_mode_t mode);
void lv_indev_reset(lv_indev_t *indev, lv_obj_t *obj);
void lv_indev_stop_processing(lv_indev_t *indev);
void lv_indev_reset_long_press(lv_indev_t *indev);
void lv_indev_set_cursor(lv_indev_t *indev, lv_obj_t *cur_obj);
void lv_indev_set_group(lv_indev_t *indev, lv_group_t *group);
lv_group_t *lv_indev_get_group(const lv_indev_t *indev);
void lv_indev_get_point(const lv_indev_t *indev, lv_point_t *point);
void lv_indev_get_vect(const lv_indev_t *indev, lv_point_t *point);
uint32_t lv_indev_get_key(const lv_indev_t *indev);
lv_indev_state_t lv_indev_get_state(const lv_indev_t *indev);
lv_obj_t *lv_indev_get_active_obj(void);
lv_obj_t *lv_indev_get_scroll_obj(const lv_indev_t *indev);
lv_dir_t lv_indev_get_scroll_dir(const lv_indev_t *indev);
void lv_indev_wait_release(lv_indev_t *indev);
lv_obj_t *lv_indev_search_obj(lv_obj_t *obj, lv_point_t *point);
void lv_indev_add_event_cb(lv_indev_t *indev, lv_event_cb_t event_cb, lv_event_code_t filter, void *user_data);

// ---- Groups ----
typedef void (*lv_group_focus_cb_t)(lv_group_t *);
typedef enum { LV_GROUP_REFOCUS_POLICY_NEXT = 0, LV_GROUP_REFOCUS_POLICY_PREV = 1 } lv_group_refocus_policy_t;
lv_group_t *lv_group_create(void);
void lv_group_delete(lv_group_t *group);
void lv_group_set_default(lv_group_t *group);
lv_group_t *lv_group_get_default(void);
void lv_group_add_obj(lv_group_t *group, lv_obj_t *obj);
void lv_group_swap_obj(lv_obj_t *obj1, lv_obj_t *obj2);
void lv_group_remove_obj(lv_obj_t *obj);
void lv_group_remove_all_objs(lv_group_t *group);
void lv_group_focus_obj(lv_obj_t *obj);
void lv_group_focus_next(lv_group_t *group);
void lv_group_focus_prev(lv_group_t *group);
void lv_group_focus_freeze(lv_group_t *group, bool en);
// Takes a key code or a character in the same argument, as the values of the key codes do not
// overlap printable text.
lv_result_t lv_group_send_data(lv_group_t *group, uint32_t c);
void lv_group_set_focus_cb(lv_group_t *group, lv_group_focus_cb_t focus_cb);
void lv_group_set_editing(lv_group_t *group, bool edit);
void lv_group_set_wrap(lv_group_t *group, bool en);
lv_obj_t *lv_group_get_focused(const lv_group_t *group);
bool lv_group_get_editing(const lv_group_t *group);
bool lv_group_get_wrap(lv_group_t *group);
uint32_t lv_group_get_obj_count(lv_group_t *group);
lv_obj_t *lv_group_get_obj_by_index(lv_group_t *group, uint32_t index);
void lv_group_set_user_data(lv_group_t *group, void *user_data);
void *lv_group_get_user_data(lv_group_t *group);

// ---- Themes ----
typedef void (*lv_theme_apply_cb_t)(lv_theme_t *, lv_obj_t *);
// Called for each display as it is created, with a light scheme, blue as primary and red as
// secondary colour. A NULL result makes the creation of the display fail.
lv_theme_t *lv_theme_default_init(lv_display_t *disp, lv_color_t color_primary, lv_color_t color_secondary,
                                  bool dark, const lv_font_t *font);
lv_theme_t *lv_theme_default_get(void);
bool lv_theme_default_is_inited(void);
void lv_theme_default_deinit(void);
lv_theme_t *lv_theme_get_from_obj(lv_obj_t *obj);
void lv_theme_apply(lv_obj_t *obj);
void lv_theme_set_parent(lv_theme_t *new_theme, lv_theme_t *parent);
void lv_theme_set_apply_cb(lv_theme_t *theme, lv_theme_apply_cb_t apply_cb);
const lv_font_t *lv_theme_get_font_normal(lv_obj_t *obj);
lv_color_t lv_theme_get_color_primary(lv_obj_t *obj);
lv_color_t lv_theme_get_color_secondary(lv_obj_t *obj);

#ifdef __cplusplus
}
#endif
