// Objects: the widget tree, classes, flags, states, events, positions and styles.
#pragma once
#include "../misc/lv_types.h"
#include "../stdlib/lv_mem.h"
#include "../stdlib/lv_string.h"
#include "../stdlib/lv_sprintf.h"
#include "../misc/lv_log.h"
#include "../tick/lv_tick.h"
#include "../misc/lv_timer.h"
#include "../misc/lv_async.h"
#include "../misc/lv_math.h"
#include "../misc/lv_fs.h"
#include "../misc/lv_style.h"

#ifdef __cplusplus
extern "C" {
#endif

// Declares the object interface shared by widgets and applications: event codes, flag bits, the
// class record, and the calls that build, place, scroll and style objects. A widget is described
// by a constant class record that links to its base class, and an object is created from such a
// record. Events sent to an object reach its class handlers and the callbacks registered on it.
// Style properties go through one generic setter and getter, with typed wrappers generated from a
// property list; the padding and space helpers use those wrappers and so must come after them.
typedef enum {
  // Used as a filter, this registers a callback for every event code rather than one.
  LV_EVENT_ALL = 0,
  LV_EVENT_PRESSED,
  LV_EVENT_PRESSING,
  // For the base object this clears the pressed state without toggling a checkable object; only
  // RELEASED toggles.
  LV_EVENT_PRESS_LOST,
  LV_EVENT_SHORT_CLICKED,
  LV_EVENT_SINGLE_CLICKED,
  LV_EVENT_DOUBLE_CLICKED,
  LV_EVENT_TRIPLE_CLICKED,
  LV_EVENT_LONG_PRESSED,
  LV_EVENT_LONG_PRESSED_REPEAT,
  LV_EVENT_CLICKED,
  LV_EVENT_RELEASED,
  LV_EVENT_SCROLL_BEGIN,
  LV_EVENT_SCROLL_THROW_BEGIN,
  LV_EVENT_SCROLL_END,
  LV_EVENT_SCROLL,
  LV_EVENT_GESTURE,
  // The parameter points to the uint32_t key code, which lv_event_get_key reads.
  LV_EVENT_KEY,
  LV_EVENT_ROTARY,
  LV_EVENT_FOCUSED,
  LV_EVENT_DEFOCUSED,
  LV_EVENT_LEAVE,
  LV_EVENT_HIT_TEST,
  LV_EVENT_INDEV_RESET,
  LV_EVENT_HOVER_OVER,
  LV_EVENT_HOVER_LEAVE,
  LV_EVENT_COVER_CHECK,
  LV_EVENT_REFR_EXT_DRAW_SIZE,
  LV_EVENT_DRAW_MAIN_BEGIN,
  LV_EVENT_DRAW_MAIN,
  LV_EVENT_DRAW_MAIN_END,
  LV_EVENT_DRAW_POST_BEGIN,
  LV_EVENT_DRAW_POST,
  LV_EVENT_DRAW_POST_END,
  LV_EVENT_DRAW_TASK_ADDED,
  // The base object sends this after toggling LV_STATE_CHECKED, with a NULL parameter.
  LV_EVENT_VALUE_CHANGED,
  LV_EVENT_INSERT,
  LV_EVENT_REFRESH,
  LV_EVENT_READY,
  LV_EVENT_CANCEL,
  LV_EVENT_CREATE,
  LV_EVENT_DELETE,
  // The base class answers this, like STYLE_CHANGED, by marking its own layout dirty.
  LV_EVENT_CHILD_CHANGED,
  LV_EVENT_CHILD_CREATED,
  LV_EVENT_CHILD_DELETED,
  LV_EVENT_SCREEN_UNLOAD_START,
  LV_EVENT_SCREEN_LOAD_START,
  LV_EVENT_SCREEN_LOADED,
  LV_EVENT_SCREEN_UNLOADED,
  LV_EVENT_SIZE_CHANGED,
  LV_EVENT_STYLE_CHANGED,
  LV_EVENT_LAYOUT_CHANGED,
  LV_EVENT_GET_SELF_SIZE,
  LV_EVENT_INVALIDATE_AREA,
  LV_EVENT_RESOLUTION_CHANGED,
  LV_EVENT_COLOR_FORMAT_CHANGED,
  LV_EVENT_REFR_REQUEST,
  LV_EVENT_REFR_START,
  LV_EVENT_REFR_READY,
  LV_EVENT_RENDER_START,
  LV_EVENT_RENDER_READY,
  LV_EVENT_FLUSH_START,
  LV_EVENT_FLUSH_FINISH,
  LV_EVENT_FLUSH_WAIT_START,
  LV_EVENT_FLUSH_WAIT_FINISH,
  LV_EVENT_VSYNC,
  // Marks the end of the built-in codes, so new ones belong above it.
  LV_EVENT_LAST,
  // A flag to be ORed into a filter, not an event of its own: the callback then runs before the
  // class handler. Bit 15 lies far above the codes listed here, so the two cannot mix.
  LV_EVENT_PREPROCESS = 0x8000,
} lv_event_code_t;

// Callbacks run inside lv_obj_send_event, so the event and its parameter must not be kept after
// returning.
typedef void (*lv_event_cb_t)(lv_event_t *e);

typedef enum {
  // Together with IGNORE_LAYOUT and FLOATING this takes an object out of its parent's layout;
  // changing any of the three may cause the parent to be laid out again.
  LV_OBJ_FLAG_HIDDEN = (1L << 0),
  LV_OBJ_FLAG_CLICKABLE = (1L << 1),
  LV_OBJ_FLAG_CLICK_FOCUSABLE = (1L << 2),
  LV_OBJ_FLAG_CHECKABLE = (1L << 3),
  LV_OBJ_FLAG_SCROLLABLE = (1L << 4),
  LV_OBJ_FLAG_SCROLL_ELASTIC = (1L << 5),
  LV_OBJ_FLAG_SCROLL_MOMENTUM = (1L << 6),
  LV_OBJ_FLAG_SCROLL_ONE = (1L << 7),
  LV_OBJ_FLAG_SCROLL_CHAIN_HOR = (1L << 8),
  LV_OBJ_FLAG_SCROLL_CHAIN_VER = (1L << 9),
  // Covers two bits, so lv_obj_has_flag is true only when both directions are set.
  LV_OBJ_FLAG_SCROLL_CHAIN = (LV_OBJ_FLAG_SCROLL_CHAIN_HOR | LV_OBJ_FLAG_SCROLL_CHAIN_VER),
  LV_OBJ_FLAG_SCROLL_ON_FOCUS = (1L << 10),
  LV_OBJ_FLAG_SCROLL_WITH_ARROW = (1L << 11),
  LV_OBJ_FLAG_SNAPPABLE = (1L << 12),
  LV_OBJ_FLAG_PRESS_LOCK = (1L << 13),
  LV_OBJ_FLAG_EVENT_BUBBLE = (1L << 14),
  LV_OBJ_FLAG_GESTURE_BUBBLE = (1L << 15),
  LV_OBJ_FLAG_ADV_HITTEST = (1L << 16),
  LV_OBJ_FLAG_IGNORE_LAYOUT = (1L << 17),
  LV_OBJ_FLAG_FLOATING = (1L << 18),
  LV_OBJ_FLAG_SEND_DRAW_TASK_EVENTS = (1L << 19),
  LV_OBJ_FLAG_OVERFLOW_VISIBLE = (1L << 20),
  LV_OBJ_FLAG_FLEX_IN_NEW_TRACK = (1L << 21),
  LV_OBJ_FLAG_LAYOUT_1 = (1L << 23),
  LV_OBJ_FLAG_LAYOUT_2 = (1L << 24),
  LV_OBJ_FLAG_WIDGET_1 = (1L << 25),
  LV_OBJ_FLAG_WIDGET_2 = (1L << 26),
  LV_OBJ_FLAG_USER_1 = (1L << 27),
  LV_OBJ_FLAG_USER_2 = (1L << 28),
  LV_OBJ_FLAG_USER_3 = (1L << 29),
  LV_OBJ_FLAG_USER_4 = (1L << 30),
} lv_obj_flag_enum_t;
// Combinations are held in a plain integer, since ORing enum values in C++ gives an integer that
// does not convert back to the enum by itself.
typedef uint32_t lv_obj_flag_t;

typedef enum {
  LV_SCROLLBAR_MODE_OFF,
  LV_SCROLLBAR_MODE_ON,
  LV_SCROLLBAR_MODE_ACTIVE,
  // The mode that the base constructor sets.
  LV_SCROLLBAR_MODE_AUTO,
} lv_scrollbar_mode_t;

typedef enum {
  LV_SCROLL_SNAP_NONE,
  LV_SCROLL_SNAP_START,
  LV_SCROLL_SNAP_END,
  LV_SCROLL_SNAP_CENTER,
} lv_scroll_snap_t;

typedef enum {
  // Being zero, this is what a class record gets when its initialiser leaves the field out; the
  // answer then comes from the base class.
  LV_OBJ_CLASS_EDITABLE_INHERIT,
  LV_OBJ_CLASS_EDITABLE_TRUE,
  LV_OBJ_CLASS_EDITABLE_FALSE,
} lv_obj_class_editable_t;

typedef enum {
  // Zero again, so a class that says nothing about groups follows its base class.
  LV_OBJ_CLASS_GROUP_DEF_INHERIT,
  LV_OBJ_CLASS_GROUP_DEF_TRUE,
  LV_OBJ_CLASS_GROUP_DEF_FALSE,
} lv_obj_class_group_def_t;

typedef enum {
  LV_OBJ_CLASS_THEME_INHERITABLE_FALSE,
  LV_OBJ_CLASS_THEME_INHERITABLE_TRUE,
} lv_obj_class_theme_inheritable_t;

// Widget classes; a new widget defines one `const lv_obj_class_t` and an instance struct that
// starts with the base class's instance struct.
struct _lv_obj_class_t {
  // NULL only at the root of the chain, as in lv_obj_class.
  const lv_obj_class_t *base_class;
  // class_p is the class whose constructor is running, which can be a base of the object's actual
  // class.
  void (*constructor_cb)(const lv_obj_class_t *class_p, lv_obj_t *obj);
  void (*destructor_cb)(const lv_obj_class_t *class_p, lv_obj_t *obj);
  // A derived handler passes the event on with lv_obj_event_base; without that call the base
  // behaviour, such as drawing the background, is lost.
  void (*event_cb)(const lv_obj_class_t *class_p, lv_event_t *e);
  void *user_data;
  const char *name;
  int32_t width_def;
  int32_t height_def;
  // Two bits hold the three values 0 to 2 of the enum.
  uint32_t editable : 2;
  uint32_t group_def : 2;
  // Must be the size of the whole instance struct, with the base struct first; 16 bits limit it to
  // 65535 bytes.
  uint32_t instance_size : 16;
  uint32_t theme_inheritable : 1;
};

extern const lv_obj_class_t lv_obj_class;

// ---- Class mechanism ----
lv_obj_t *lv_obj_class_create_obj(const lv_obj_class_t *class_p, lv_obj_t *parent);
// The second half of creation, after lv_obj_class_create_obj. lv_obj_create_from_class runs both
// and also checks that the result is complete.
void lv_obj_class_init_obj(lv_obj_t *obj);
bool lv_obj_is_editable(lv_obj_t *obj);
bool lv_obj_is_group_def(lv_obj_t *obj);
lv_result_t lv_obj_event_base(const lv_obj_class_t *class_p, lv_event_t *e);
// Matches the exact class only, whereas lv_obj_has_class also accepts a class derived from
// class_p.
bool lv_obj_check_type(const lv_obj_t *obj, const lv_obj_class_t *class_p);
bool lv_obj_has_class(const lv_obj_t *obj, const lv_obj_class_t *class_p);
const lv_obj_class_t *lv_obj_get_class(const lv_obj_t *obj);
bool lv_obj_is_valid(const lv_obj_t *obj);

// ---- Tree ----
lv_obj_t *lv_obj_create(lv_obj_t *parent);
void lv_obj_delete(lv_obj_t *obj);
// Puts the deletion off until after the current event handling, which suits a callback that wants
// to delete its own object.
void lv_obj_delete_async(lv_obj_t *obj);
void lv_obj_delete_delayed(lv_obj_t *obj, uint32_t delay_ms);
void lv_obj_clean(lv_obj_t *obj);
void lv_obj_set_parent(lv_obj_t *obj, lv_obj_t *parent);
void lv_obj_move_to_index(lv_obj_t *obj, int32_t index);
void lv_obj_move_foreground(lv_obj_t *obj);
void lv_obj_move_background(lv_obj_t *obj);
lv_obj_t *lv_obj_get_parent(const lv_obj_t *obj);
lv_obj_t *lv_obj_get_screen(const lv_obj_t *obj);
lv_display_t *lv_obj_get_display(const lv_obj_t *obj);
// A negative idx counts from the end, so -1 is the last child.
lv_obj_t *lv_obj_get_child(const lv_obj_t *obj, int32_t idx);
lv_obj_t *lv_obj_get_child_by_type(const lv_obj_t *obj, int32_t idx, const lv_obj_class_t *class_p);
lv_obj_t *lv_obj_get_sibling(const lv_obj_t *obj, int32_t idx);
uint32_t lv_obj_get_child_count(const lv_obj_t *obj);
uint32_t lv_obj_get_child_count_by_type(const lv_obj_t *obj, const lv_obj_class_t *class_p);
// Another name for lv_obj_get_child_count, giving the same result.
static inline uint32_t lv_obj_get_child_cnt(const lv_obj_t *obj) { return lv_obj_get_child_count(obj); }
int32_t lv_obj_get_index(const lv_obj_t *obj);
void lv_obj_set_user_data(lv_obj_t *obj, void *user_data);
void *lv_obj_get_user_data(lv_obj_t *obj);

// ---- Flags and states ----
void lv_obj_add_flag(lv_obj_t *obj, lv_obj_flag_t f);
// Does nothing for a NULL object, as do the other flag and state setters; the getters that test
// flags and states need a real object.
void lv_obj_remove_flag(lv_obj_t *obj, lv_obj_flag_t f);
void lv_obj_update_flag(lv_obj_t *obj, lv_obj_flag_t f, bool v);
bool lv_obj_has_flag(const lv_obj_t *obj, lv_obj_flag_t f);
bool lv_obj_has_flag_any(const lv_obj_t *obj, lv_obj_flag_t f);
void lv_obj_add_state(lv_obj_t *obj, lv_state_t state);
void lv_obj_remove_state(lv_obj_t *obj, lv_state_t state);
void lv_obj_set_state(lv_obj_t *obj, lv_state_t state, bool v);
lv_state_t lv_obj_get_state(const lv_obj_t *obj);
bool lv_obj_has_state(const lv_obj_t *obj, lv_state_t state);
// Accepts NULL, and gives NULL for an object without a group.
lv_group_t *lv_obj_get_group(const lv_obj_t *obj);
void lv_obj_allocate_spec_attr(lv_obj_t *obj);

// ---- Events ----
typedef struct {
  lv_event_cb_t cb;
  void *user_data;
  // Wide enough for an event code with LV_EVENT_PREPROCESS ORed in.
  uint32_t filter;
} lv_event_dsc_t;

lv_event_dsc_t *lv_obj_add_event_cb(lv_obj_t *obj, lv_event_cb_t event_cb, lv_event_code_t filter, void *user_data);
uint32_t lv_obj_get_event_count(lv_obj_t *obj);
lv_event_dsc_t *lv_obj_get_event_dsc(lv_obj_t *obj, uint32_t index);
// Removal shifts the later callbacks down, so a loop that removes by index should run from the
// highest index to the lowest.
bool lv_obj_remove_event(lv_obj_t *obj, uint32_t index);
bool lv_obj_remove_event_cb(lv_obj_t *obj, lv_event_cb_t event_cb);
uint32_t lv_obj_remove_event_cb_with_user_data(lv_obj_t *obj, lv_event_cb_t event_cb, void *user_data);
// Runs the handlers before it returns, which lets callers pass the address of a local variable, as
// lv_group_send_data does. A handler may delete the object, so check the result before using it
// again.
lv_result_t lv_obj_send_event(lv_obj_t *obj, lv_event_code_t event_code, void *param);

void *lv_event_get_target(lv_event_t *e);
// The object whose handlers are running now. It differs from the target once the event has bubbled
// to a parent.
void *lv_event_get_current_target(lv_event_t *e);
lv_obj_t *lv_event_get_target_obj(lv_event_t *e);
lv_obj_t *lv_event_get_current_target_obj(lv_event_t *e);
lv_event_code_t lv_event_get_code(lv_event_t *e);
void *lv_event_get_param(lv_event_t *e);
void *lv_event_get_user_data(lv_event_t *e);
void lv_event_stop_bubbling(lv_event_t *e);
void lv_event_stop_processing(lv_event_t *e);
lv_indev_t *lv_event_get_indev(lv_event_t *e);
// Meaningful for the draw events, whose parameter is the layer to draw on.
lv_layer_t *lv_event_get_layer(lv_event_t *e);
lv_draw_task_t *lv_event_get_draw_task(lv_event_t *e);
uint32_t lv_event_get_key(lv_event_t *e);
// This and the next three each belong to one event: REFR_EXT_DRAW_SIZE, COVER_CHECK, GET_SELF_SIZE
// and SIZE_CHANGED. With other codes the parameter has a different type.
void lv_event_set_ext_draw_size(lv_event_t *e, int32_t size);
void lv_event_set_cover_res(lv_event_t *e, int res);
lv_point_t *lv_event_get_self_size_info(lv_event_t *e);
const lv_area_t *lv_event_get_old_size(lv_event_t *e);

// ---- Position and size ----
void lv_obj_set_pos(lv_obj_t *obj, int32_t x, int32_t y);
void lv_obj_set_x(lv_obj_t *obj, int32_t x);
void lv_obj_set_y(lv_obj_t *obj, int32_t y);
void lv_obj_set_size(lv_obj_t *obj, int32_t w, int32_t h);
void lv_obj_set_width(lv_obj_t *obj, int32_t w);
void lv_obj_set_height(lv_obj_t *obj, int32_t h);
void lv_obj_set_content_width(lv_obj_t *obj, int32_t w);
void lv_obj_set_content_height(lv_obj_t *obj, int32_t h);
void lv_obj_set_layout(lv_obj_t *obj, uint32_t layout);
void lv_obj_set_align(lv_obj_t *obj, lv_align_t align);
void lv_obj_align(lv_obj_t *obj, lv_align_t align, int32_t x_ofs, int32_t y_ofs);
void lv_obj_align_to(lv_obj_t *obj, const lv_obj_t *base, lv_align_t align, int32_t x_ofs, int32_t y_ofs);
void lv_obj_center(lv_obj_t *obj);
void lv_obj_get_coords(const lv_obj_t *obj, lv_area_t *coords);
int32_t lv_obj_get_x(const lv_obj_t *obj);
int32_t lv_obj_get_x2(const lv_obj_t *obj);
int32_t lv_obj_get_y(const lv_obj_t *obj);
int32_t lv_obj_get_y2(const lv_obj_t *obj);
int32_t lv_obj_get_x_aligned(const lv_obj_t *obj);
int32_t lv_obj_get_y_aligned(const lv_obj_t *obj);
int32_t lv_obj_get_width(const lv_obj_t *obj);
int32_t lv_obj_get_height(const lv_obj_t *obj);
int32_t lv_obj_get_content_width(const lv_obj_t *obj);
int32_t lv_obj_get_content_height(const lv_obj_t *obj);
void lv_obj_get_content_coords(const lv_obj_t *obj, lv_area_t *area);
int32_t lv_obj_get_self_width(const lv_obj_t *obj);
int32_t lv_obj_get_self_height(const lv_obj_t *obj);
bool lv_obj_refresh_self_size(lv_obj_t *obj);
// Only records that a layout is due, so many changes in a row cost a single recalculation.
void lv_obj_mark_layout_as_dirty(lv_obj_t *obj);
// Carries out the pending layout now. Call it before reading coordinates or sizes that depend on
// setters called just before.
void lv_obj_update_layout(const lv_obj_t *obj);
void lv_obj_invalidate(const lv_obj_t *obj);
void lv_obj_invalidate_area(const lv_obj_t *obj, const lv_area_t *area);
bool lv_obj_area_is_visible(const lv_obj_t *obj, lv_area_t *area);
bool lv_obj_is_visible(const lv_obj_t *obj);
void lv_obj_set_ext_click_area(lv_obj_t *obj, int32_t size);
bool lv_obj_hit_test(lv_obj_t *obj, const lv_point_t *point);
int32_t lv_obj_calculate_ext_draw_size(lv_obj_t *obj, lv_part_t part);
void lv_obj_refresh_ext_draw_size(lv_obj_t *obj);

void lv_obj_set_flex_flow(lv_obj_t *obj, lv_flex_flow_t flow);
void lv_obj_set_flex_align(lv_obj_t *obj, lv_flex_align_t main_place, lv_flex_align_t cross_place,
                           lv_flex_align_t track_cross_place);
void lv_obj_set_flex_grow(lv_obj_t *obj, uint8_t grow);

// ---- Scrolling ----
void lv_obj_set_scrollbar_mode(lv_obj_t *obj, lv_scrollbar_mode_t mode);
lv_scrollbar_mode_t lv_obj_get_scrollbar_mode(const lv_obj_t *obj);
void lv_obj_set_scroll_dir(lv_obj_t *obj, lv_dir_t dir);
lv_dir_t lv_obj_get_scroll_dir(const lv_obj_t *obj);
void lv_obj_set_scroll_snap_x(lv_obj_t *obj, lv_scroll_snap_t align);
void lv_obj_set_scroll_snap_y(lv_obj_t *obj, lv_scroll_snap_t align);
int32_t lv_obj_get_scroll_x(const lv_obj_t *obj);
int32_t lv_obj_get_scroll_y(const lv_obj_t *obj);
int32_t lv_obj_get_scroll_top(lv_obj_t *obj);
int32_t lv_obj_get_scroll_bottom(lv_obj_t *obj);
int32_t lv_obj_get_scroll_left(lv_obj_t *obj);
int32_t lv_obj_get_scroll_right(lv_obj_t *obj);
void lv_obj_scroll_by(lv_obj_t *obj, int32_t dx, int32_t dy, lv_anim_enable_t anim_en);
// Like lv_obj_scroll_by, but stops at the ends of the content. A positive dy moves the content
// down, which is why the UP key passes a positive step.
void lv_obj_scroll_by_bounded(lv_obj_t *obj, int32_t dx, int32_t dy, lv_anim_enable_t anim_en);
void lv_obj_scroll_to(lv_obj_t *obj, int32_t x, int32_t y, lv_anim_enable_t anim_en);
void lv_obj_scroll_to_x(lv_obj_t *obj, int32_t x, lv_anim_enable_t anim_en);
void lv_obj_scroll_to_y(lv_obj_t *obj, int32_t y, lv_anim_enable_t anim_en);
void lv_obj_scroll_to_view(lv_obj_t *obj, lv_anim_enable_t anim_en);
// Scrolls the ancestors too, so an object inside nested scrolling containers comes into view; the
// base class uses it on focus.
void lv_obj_scroll_to_view_recursive(lv_obj_t *obj, lv_anim_enable_t anim_en);
// Fills both areas; a bar that is not to be drawn is given an area of size zero, which the drawing
// code tests for.
void lv_obj_get_scrollbar_area(lv_obj_t *obj, lv_area_t *hor, lv_area_t *ver);
void lv_obj_update_snap(lv_obj_t *obj, lv_anim_enable_t anim_en);

// ---- Styles on objects ----
void lv_obj_add_style(lv_obj_t *obj, const lv_style_t *style, lv_style_selector_t selector);
bool lv_obj_remove_style(lv_obj_t *obj, const lv_style_t *style, lv_style_selector_t selector);
void lv_obj_remove_style_all(lv_obj_t *obj);
// Call this after changing a style that objects already use, since they are not told of the change
// by the style setters.
void lv_obj_report_style_change(lv_style_t *style);
void lv_obj_refresh_style(lv_obj_t *obj, lv_part_t part, lv_style_prop_t prop);
// Stores the value on this object alone, where it takes precedence over added styles for the same
// part and state.
void lv_obj_set_local_style_prop(lv_obj_t *obj, lv_style_prop_t prop, lv_style_value_t value,
                                 lv_style_selector_t selector);
lv_style_value_t lv_obj_get_style_prop(const lv_obj_t *obj, lv_part_t part, lv_style_prop_t prop);
bool lv_obj_remove_local_style_prop(lv_obj_t *obj, lv_style_prop_t prop, lv_style_selector_t selector);
static inline lv_part_t lv_obj_style_get_selector_part(lv_style_selector_t selector) {
  // A selector is a part ORed with a state. The part sits in bits 16 to 23, so 0x020004 gives
  // 0x020000.
  return selector & 0xFF0000;
}
static inline lv_state_t lv_obj_style_get_selector_state(lv_style_selector_t selector) {
  // The state takes the low 16 bits, so the same 0x020004 gives 0x0004.
  return selector & 0xFFFF;
}

// Makes one setter and one getter for each row of the property list. The member argument picks the
// field of the value union, which is zeroed first because a narrow member would leave its other
// bytes undefined. The last two arguments are not used here.
#define LV_OBJ_X_STYLE_FUNCS(name, NAME, type, member, inh, lay)                                  \
  static inline void lv_obj_set_style_##name(lv_obj_t *obj, type value, lv_style_selector_t sel) { \
    lv_style_value_t v;                                                                           \
    lv_memzero_style_value(&v);                                                                   \
    v.member = value;                                                                             \
    lv_obj_set_local_style_prop(obj, LV_STYLE_##NAME, v, sel);                                    \
  }                                                                                               \
  static inline type lv_obj_get_style_##name(const lv_obj_t *obj, lv_part_t part) {               \
    return (type)lv_obj_get_style_prop(obj, part, LV_STYLE_##NAME).member;                        \
  }
// A new row in the list is enough to gain both functions. The getter casts to the row's type, so
// type and member must agree.
LV_STYLE_PROP_LIST(LV_OBJ_X_STYLE_FUNCS)
#undef LV_OBJ_X_STYLE_FUNCS

static inline void lv_obj_set_style_size(lv_obj_t *obj, int32_t w, int32_t h, lv_style_selector_t sel) {
  // These are two separate local properties, so either can later be changed or removed without the
  // other.
  lv_obj_set_style_width(obj, w, sel);
  lv_obj_set_style_height(obj, h, sel);
}
static inline void lv_obj_set_style_pad_all(lv_obj_t *obj, int32_t v, lv_style_selector_t sel) {
  // Sets the four sides only; the gaps between children are set by lv_obj_set_style_pad_gap.
  lv_obj_set_style_pad_left(obj, v, sel);
  lv_obj_set_style_pad_right(obj, v, sel);
  lv_obj_set_style_pad_top(obj, v, sel);
  lv_obj_set_style_pad_bottom(obj, v, sel);
}
static inline void lv_obj_set_style_pad_hor(lv_obj_t *obj, int32_t v, lv_style_selector_t sel) {
  lv_obj_set_style_pad_left(obj, v, sel);
  lv_obj_set_style_pad_right(obj, v, sel);
}
static inline void lv_obj_set_style_pad_ver(lv_obj_t *obj, int32_t v, lv_style_selector_t sel) {
  lv_obj_set_style_pad_top(obj, v, sel);
  lv_obj_set_style_pad_bottom(obj, v, sel);
}
static inline void lv_obj_set_style_pad_gap(lv_obj_t *obj, int32_t v, lv_style_selector_t sel) {
  // Row and column here are distances between children, not padding at the object's edges.
  lv_obj_set_style_pad_row(obj, v, sel);
  lv_obj_set_style_pad_column(obj, v, sel);
}
static inline int32_t lv_obj_get_style_space_left(const lv_obj_t *obj, lv_part_t part) {
  // The distance from the outer edge to the content: a padding of 8 with a border of 2 gives 10.
  // The same border width counts on all four sides, whichever sides the border is drawn on.
  return lv_obj_get_style_pad_left(obj, part) + lv_obj_get_style_border_width(obj, part);
}
static inline int32_t lv_obj_get_style_space_right(const lv_obj_t *obj, lv_part_t part) {
  return lv_obj_get_style_pad_right(obj, part) + lv_obj_get_style_border_width(obj, part);
}
static inline int32_t lv_obj_get_style_space_top(const lv_obj_t *obj, lv_part_t part) {
  return lv_obj_get_style_pad_top(obj, part) + lv_obj_get_style_border_width(obj, part);
}
static inline int32_t lv_obj_get_style_space_bottom(const lv_obj_t *obj, lv_part_t part) {
  return lv_obj_get_style_pad_bottom(obj, part) + lv_obj_get_style_border_width(obj, part);
}
// Combines the object's opacity with that of its ancestors, so a faded parent fades its children
// too.
lv_opa_t lv_obj_get_style_opa_recursive(const lv_obj_t *obj, lv_part_t part);

// ---- Screens and layers ----
lv_obj_t *lv_screen_active(void);
// Objects on this layer stay above whichever screen is loaded; the system layer lies above it in
// turn.
lv_obj_t *lv_layer_top(void);
lv_obj_t *lv_layer_sys(void);
lv_obj_t *lv_layer_bottom(void);
void lv_screen_load(lv_obj_t *scr);

// Must run before any other call here, since objects, groups and input devices rely on the global
// state.
void lv_init(void);
void lv_deinit(void);
bool lv_is_initialized(void);

#ifdef __cplusplus
}
#endif
