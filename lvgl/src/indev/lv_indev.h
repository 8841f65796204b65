// Input devices.
#pragma once
#include "../core/lv_obj.h"

#ifdef __cplusplus
extern "C" {
#endif

// Turns polled input samples into widget events. A device made by lv_indev_create has a timer that
// calls lv_indev_read, which has the read callback fill a sample and then runs pointer or keypad
// handling according to the device type. Type and read callback therefore have to be set before
// input has any effect, and keypad events also need a group. Devices sit in one global list, which
// is also how a deleted object is dropped by each of them.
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

// Prefilled with the device's last point, state and key before each callback, so a callback that
// writes nothing repeats the previous sample. Setting continue_reading asks for another sample at
// once, up to 16 per read.
typedef struct {
  lv_point_t point;
  uint32_t key;
  uint32_t btn_id;
  int16_t enc_diff;
  lv_indev_state_t state;
  bool continue_reading;
} lv_indev_data_t;

typedef void (*lv_indev_read_cb_t)(lv_indev_t *indev, lv_indev_data_t *data);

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
// A NULL indev applies the setting to the whole list.
void lv_indev_enable(lv_indev_t *indev, bool enable);
lv_indev_t *lv_indev_active(void);
void lv_indev_set_type(lv_indev_t *indev, lv_indev_type_t indev_type);
lv_indev_type_t lv_indev_get_type(const lv_indev_t *indev);
void lv_indev_set_read_cb(lv_indev_t *indev, lv_indev_read_cb_t read_cb);
void lv_indev_set_user_data(lv_indev_t *indev, void *user_data);
void *lv_indev_get_user_data(const lv_indev_t *indev);
void lv_indev_set_driver_data(lv_indev_t *indev, void *driver_data);
void *lv_indev_get_driver_data(const lv_indev_t *indev);
void lv_indev_set_display(lv_indev_t *indev, lv_display_t *disp);
lv_display_t *lv_indev_get_display(const lv_indev_t *indev);
void lv_indev_set_long_press_time(lv_indev_t *indev, uint16_t long_press_time);
void lv_indev_set_scroll_limit(lv_indev_t *indev, uint8_t scroll_limit);
lv_timer_t *lv_indev_get_read_timer(lv_indev_t *indev);
// LV_INDEV_MODE_EVENT pauses the read timer, so the application must then call lv_indev_read
// itself.
void lv_indev_set_mode(lv_indev_t *indev, lv_indev_mode_t mode);
// NULL works as a wildcard for either argument: all devices, or whatever object is held.
void lv_indev_reset(lv_indev_t *indev, lv_obj_t *obj);
void lv_indev_stop_processing(lv_indev_t *indev);
void lv_indev_reset_long_press(lv_indev_t *indev);
// Ignored unless the type is already LV_INDEV_TYPE_POINTER.
void lv_indev_set_cursor(lv_indev_t *indev, lv_obj_t *cur_obj);
void lv_indev_set_group(lv_indev_t *indev, lv_group_t *group);
lv_group_t *lv_indev_get_group(const lv_indev_t *indev);
void lv_indev_get_point(const lv_indev_t *indev, lv_point_t *point);
void lv_indev_get_vect(const lv_indev_t *indev, lv_point_t *point);
uint32_t lv_indev_get_key(const lv_indev_t *indev);
lv_indev_state_t lv_indev_get_state(const lv_indev_t *indev);
// Cleared when lv_indev_read ends, so ask for it from within an event callback.
lv_obj_t *lv_indev_get_active_obj(void);
lv_obj_t *lv_indev_get_scroll_obj(const lv_indev_t *indev);
lv_dir_t lv_indev_get_scroll_dir(const lv_indev_t *indev);
void lv_indev_wait_release(lv_indev_t *indev);
lv_obj_t *lv_indev_search_obj(lv_obj_t *obj, lv_point_t *point);
void lv_indev_add_event_cb(lv_indev_t *indev, lv_event_cb_t event_cb, lv_event_code_t filter, void *user_data);

#ifdef __cplusplus
}
#endif
