// Internal structures shared by the library's modules and by widgets built on the core.
#pragma once
#include "display/lv_display.h"
#include "indev/lv_indev.h"
#include "core/lv_group.h"
#include "themes/lv_theme.h"
#include "themes/default/lv_theme_default.h"

#ifdef __cplusplus
extern "C" {
#endif

#define LV_OBJ_STYLE_CACHE_SIZE 48

typedef struct {
  const lv_style_t *style;
  lv_style_selector_t selector;
  uint32_t is_local : 1;
  uint32_t is_theme : 1;
} lv_obj_style_t;

struct _lv_obj_t {
  // What a style lookup reads comes first, in one cache line: lookups are most of the work of
  // a redraw and mostly miss.
  const lv_obj_class_t *class_p;
  lv_obj_t *parent;
  lv_obj_style_t *styles;
  uint16_t style_cnt;
  uint16_t style_cap;
  lv_state_t state;
  // Which built-in properties any of the styles may hold, as of lv_global.style_gen: most
  // lookups are for properties an object does not set.
  uint32_t style_has[4];
  uint32_t style_has_gen;
  lv_obj_flag_t flags;
  lv_obj_t **children;  // child_front free slots before it in a block of child_cap
  uint32_t child_cnt;
  uint32_t child_cap;
  lv_group_t *group;
  lv_event_dsc_t *events;
  uint32_t event_cnt;
  uint32_t child_front;
  void *user_data;
  lv_area_t coords;
  lv_area_t last_coords;  // coords when last rendered, to invalidate what moved
  lv_point_t scroll;
  int32_t ext_click_pad;
  int32_t ext_draw_size;
  int32_t layout_w;  // size imposed by a flex parent (grow / stretch), -1 when not imposed
  int32_t layout_h;
  uint16_t layout_inv : 1;
  uint16_t layout_sub_inv : 1;  // a descendant's layout_inv is set
  uint16_t is_deleting : 1;
  uint16_t readjust_scroll : 1;
  uint16_t scrollbar_mode : 2;
  uint16_t scroll_snap_x : 2;
  uint16_t scroll_snap_y : 2;
  uint16_t scroll_dir : 4;
  uint16_t incomplete : 1;  // a constructor could not allocate a part the widget needs
  uint16_t scroll_ext_dirty : 1;  // marked for layout: what it scrolls over may have changed
  uint16_t scrollbars_shown : 2;  // as lv_obj_scrollbars_in gives, when last drawn or laid out
  uint16_t delete_batch : 1;      // its children are being deleted one after another: the scroll
                                  // extent is checked once, after the last
  uint16_t placed : 1;  // laid out at least once: until then nothing of it is on the screen
  // Resolved style values (inheritance and defaults included) of the properties read most, as of
  // lv_global.style_val_gen and the object's state then (widgets set the state for a moment to
  // read another state's look); a redraw reads the same few, mostly paddings and border widths,
  // dozens of times per object.
  uint32_t style_val_gen;
  lv_state_t style_val_state;
  uint16_t style_val_key[LV_OBJ_STYLE_CACHE_SIZE];
  lv_style_value_t style_val[LV_OBJ_STYLE_CACHE_SIZE];
};

struct _lv_event_t {
  void *current_target;
  void *original_target;
  lv_event_code_t code;
  void *user_data;
  void *param;
  lv_event_t *prev;
  uint8_t deleted : 1;
  uint8_t stop_processing : 1;
  uint8_t stop_bubbling : 1;
};

struct _lv_timer_t {
  uint32_t period;
  uint32_t last_run;
  lv_timer_cb_t timer_cb;
  void *user_data;
  int32_t repeat_count;
  uint32_t paused : 1;
  uint32_t auto_delete : 1;
  lv_timer_t *next;
};

struct _lv_display_t {
  int32_t hor_res;
  int32_t ver_res;
  uint8_t *buf1;
  uint8_t *buf2;
  uint8_t *buf_act;
  uint32_t buf_size;
  lv_display_render_mode_t render_mode;
  lv_display_flush_cb_t flush_cb;
  volatile int flushing;
  volatile int flushing_last;
  lv_area_t inv_areas[LV_INV_BUF_SIZE];
  uint8_t inv_area_joined[LV_INV_BUF_SIZE];
  uint32_t inv_p;
  // While the buffer is full: each area's pixels, its cheapest partner to join with and what
  // that costs.
  int32_t inv_px[LV_INV_BUF_SIZE];
  int32_t inv_near_cost[LV_INV_BUF_SIZE];
  uint8_t inv_near[LV_INV_BUF_SIZE];
  bool inv_near_valid;
  uint8_t inv_last;  // the slot written last: the next area is most often inside it
  int32_t inv_en_cnt;
  bool deleting;  // lv_display_delete has begun: asked again, from a handler it set off, it is not begun twice
  lv_obj_t **screens;  // as an object's children are kept
  uint32_t screen_cnt;
  uint32_t screen_cap;
  uint32_t screen_front;
  lv_obj_t *act_scr;
  lv_obj_t *bottom_layer;
  lv_obj_t *top_layer;
  lv_obj_t *sys_layer;
  lv_theme_t *theme;
  lv_timer_t *refr_timer;
  void *driver_data;
  void *user_data;
  lv_event_dsc_t *events;
  uint32_t event_cnt;
  bool rendering_in_progress;
  lv_color_format_t color_format;
  lv_display_t *next;
};

struct _lv_indev_t {
  lv_indev_type_t type;
  lv_indev_read_cb_t read_cb;
  lv_indev_state_t state;
  lv_display_t *disp;
  lv_timer_t *read_timer;
  lv_obj_t *cursor;
  lv_group_t *group;
  void *driver_data;
  void *user_data;
  lv_event_dsc_t *events;
  uint32_t event_cnt;
  uint16_t long_press_time;
  uint16_t long_press_repeat_time;
  uint8_t scroll_limit;
  uint8_t disabled : 1;
  uint8_t long_pr_sent : 1;
  uint8_t reset_query : 1;
  uint8_t stop_processing_query : 1;
  uint8_t wait_until_release : 1;
  uint32_t pr_timestamp;
  uint32_t longpr_rep_timestamp;
  // pointer
  lv_point_t act_point;
  lv_point_t last_point;
  lv_point_t press_point;
  lv_point_t scroll_sum;
  lv_point_t vect;
  lv_obj_t *act_obj;
  lv_obj_t *last_obj;
  lv_obj_t *scroll_obj;
  lv_obj_t *last_pressed;
  lv_dir_t scroll_dir;
  // keypad
  lv_indev_state_t last_state;
  uint32_t last_key;
  lv_indev_t *next;
};

struct _lv_group_t {
  lv_obj_t **objs;     // obj_front free slots before it in a block of obj_cap
  uint32_t obj_cnt;
  uint32_t obj_cap;
  uint32_t obj_front;
  lv_obj_t *obj_focus;
  lv_group_focus_cb_t focus_cb;
  void *user_data;
  uint8_t frozen : 1;
  uint8_t editing : 1;
  uint8_t wrap : 1;
  lv_group_t *next;
};

struct _lv_theme_t {
  lv_theme_apply_cb_t apply_cb;
  lv_theme_t *parent;
  void *user_data;
  lv_display_t *disp;
  lv_color_t color_primary;
  lv_color_t color_secondary;
  const lv_font_t *font_small;
  const lv_font_t *font_normal;
  const lv_font_t *font_large;
  uint32_t flags;
};

// A rounded corner of radius r measured once: for corner row m (1: next to the straight part,
// r: the outermost) the columns 1..kf[m - 1] are full and 1..kn[m - 1] touched, and cov holds
// the coverage of column k at (m - 1) * LV_DRAW_SW_CIRCLE_MAX + k - 1.
#define LV_DRAW_SW_CIRCLE_MAX 32
#define LV_DRAW_SW_CIRCLE_CNT 4
typedef struct {
  int32_t r;  // 0: not measured
  uint8_t kf[LV_DRAW_SW_CIRCLE_MAX], kn[LV_DRAW_SW_CIRCLE_MAX];
  uint8_t cov[LV_DRAW_SW_CIRCLE_MAX * LV_DRAW_SW_CIRCLE_MAX];
} lv_draw_sw_circle_t;

// A box shadow's rounded corner measured once per radius and width: the coverage at distances
// px = 16 jx - 8 and py = 16 jy - 8 (1/16 px) outside the core's straight edges, jx and jy from 1
// to n, at (jy - 1) * n + jx - 1.
#define LV_DRAW_SW_SHADOW_CORNER_MAX 40
#define LV_DRAW_SW_SHADOW_CORNER_CNT 4
typedef struct {
  int32_t r16, sw16;  // sw16 0: not measured
  int32_t n;
  uint8_t cov[LV_DRAW_SW_SHADOW_CORNER_MAX * LV_DRAW_SW_SHADOW_CORNER_MAX];
} lv_draw_sw_shadow_corner_t;

// A rounded rectangle less an inner one, its corner rows recorded relative to its box as the
// runs they are drawn in, so that many boxes of one shape (a grid of cells) are measured once.
// Rows 0..top - 1 and h - bottom..h - 1 are recorded; the runs of recorded row j are
// runs[row_first[j]] up to runs[row_first[j + 1]].
#define LV_DRAW_SW_SHAPE_ROWS 64
#define LV_DRAW_SW_SHAPE_RUNS 384
#define LV_DRAW_SW_SHAPE_WEIGHTS 1536
#define LV_DRAW_SW_SHAPE_CNT 4
typedef struct {
  int16_t x1, x2;  // from the box's left edge
  uint16_t w;      // solid: the weight; otherwise the first of its weights
  uint8_t solid;
} lv_draw_sw_shape_run_t;
typedef struct {
  bool valid;
  int32_t w, h, r, rin;
  bool has_in;
  lv_area_t in;  // from the box's top left corner
  uint32_t opa;
  int32_t top, bottom;
  uint16_t row_first[LV_DRAW_SW_SHAPE_ROWS + 1];
  lv_draw_sw_shape_run_t runs[LV_DRAW_SW_SHAPE_RUNS];
  uint8_t weights[LV_DRAW_SW_SHAPE_WEIGHTS];
} lv_draw_sw_shape_t;

// All mutable library state lives in one zero-initialised aggregate (no global constructors).
typedef struct {
  bool inited;
  lv_display_t *disp_head;
  // Deleted displays whose screens or layers were still being deleted further up the stack:
  // freed once those are gone.
  lv_display_t *disp_dying;
  lv_display_t *disp_default;
  lv_indev_t *indev_head;
  lv_indev_t *indev_active;
  lv_obj_t *indev_obj_act;
  lv_group_t *group_head;
  lv_group_t *group_default;
  lv_timer_t *timer_head;
  lv_timer_t *timer_act;
  bool timer_act_deleted;  // the running timer deleted itself
  bool timer_deleted;
  bool timer_created;
  bool timer_run;
  bool timer_handler_running;
  uint32_t tick_sys;
  lv_tick_get_cb_t tick_cb;
  lv_fs_drv_t **fs_drvs;
  uint32_t fs_drv_cnt;
  lv_event_t *event_head;
  lv_log_print_g_cb_t log_cb;
  uint32_t rand_seed;
  lv_display_t *disp_refresh;
  lv_theme_t *theme_default;
  bool layout_running;
  bool layout_incomplete;  // a layout ran out of memory: the screen is laid out again next time
  uint32_t obj_delete_depth;  // deletions running, one inside another
  bool obj_delete_deferred;   // a deletion was put off until the running ones are done
  uint32_t style_gen;  // counts shared styles gaining a property; never 0, which stale objects hold
  lv_obj_t *obj_initialising;  // its theme and constructors run: its styles grow in steps
  // Counts every change that can alter a looked-up style value anywhere: a style's values, an
  // object's styles, state or parent. Never 0, which new objects hold.
  uint32_t style_val_gen;
  lv_draw_sw_circle_t circles[LV_DRAW_SW_CIRCLE_CNT];  // the radii drawn last
  uint32_t circle_next;
  lv_draw_sw_shadow_corner_t shadow_corners[LV_DRAW_SW_SHADOW_CORNER_CNT];  // the shadows drawn last
  uint32_t shadow_corner_next;
  lv_draw_sw_shape_t shapes[LV_DRAW_SW_SHAPE_CNT];  // the rounded shapes drawn last
  uint32_t shape_next;
} lv_global_t;

extern lv_global_t lv_global;

// Every resolved style value kept by objects is stale from now on.
static inline void lv_style_values_changed(void) {
  if (++lv_global.style_val_gen == 0) lv_global.style_val_gen = 1;
}
// obj's own styles changed: what it kept of them is stale, and so is what its descendants
// kept, as they may inherit from it. Other objects do not read its styles.
static inline void lv_obj_styles_changed(lv_obj_t *obj) {
  obj->style_has_gen = 0;
  obj->style_val_gen = 0;
  if (obj->child_cnt) lv_style_values_changed();
}
// Sets obj's state for a moment, to read another state's look. The object's own kept values
// follow its state; its children inherit from the state of the moment, so theirs go both ways.
static inline void lv_obj_set_state_for_look(lv_obj_t *obj, lv_state_t state) {
  obj->state = state;
  if (obj->child_cnt) lv_style_values_changed();
}
// The lookup itself, past the objects' kept values.
lv_style_value_t lv_obj_get_style_prop_uncached(const lv_obj_t *obj, lv_part_t part, lv_style_prop_t prop);

// Internal helpers used across modules and by widgets.
void lv_event_mark_deleted(void *target);
lv_result_t lv_event_send_list(lv_event_dsc_t *list, uint32_t cnt, lv_event_t *e, bool preprocess);
void lv_obj_destruct(lv_obj_t *obj);
// Creates and initialises an object of class_p; NULL when it or a part it needs could not be
// allocated, with nothing of it left behind.
lv_obj_t *lv_obj_create_from_class(const lv_obj_class_t *class_p, lv_obj_t *parent);
void lv_obj_style_init_obj(lv_obj_t *obj);
void lv_obj_style_deinit_obj(lv_obj_t *obj);
void lv_obj_style_fit(lv_obj_t *obj);  // gives back the style slots it does not use
void lv_obj_redraw(lv_layer_t *layer, lv_obj_t *obj);
void lv_obj_layout_screen(lv_obj_t *scr);
void lv_obj_scrollbar_invalidate(lv_obj_t *obj);
// Records which scrollbars obj shows now and invalidates where those and the ones it showed
// before may be.
void lv_obj_scrollbar_refresh(lv_obj_t *obj);
// Bit 0: the horizontal scrollbar's area is not empty, bit 1: the vertical one's.
static inline uint8_t lv_obj_scrollbars_in(const lv_area_t *hor, const lv_area_t *ver) {
  return (uint8_t)((hor->x2 >= hor->x1 && hor->y2 >= hor->y1) | (ver->x2 >= ver->x1 && ver->y2 >= ver->y1) << 1);
}
void lv_obj_readjust_scroll(lv_obj_t *obj, lv_anim_enable_t anim_en);
void lv_obj_move_children_by(lv_obj_t *obj, int32_t x_diff, int32_t y_diff, bool ignore_floating);
void lv_group_refocus_after_remove(lv_group_t *g);
void lv_indev_obj_deleted(lv_obj_t *obj);
void lv_timer_core_deinit(void);
void lv_fs_deinit(void);
void lv_async_deinit(void);
void lv_text_recolor_parse(void);
void lv_draw_sw_blend_fill(lv_layer_t *layer, const lv_area_t *area, lv_color_t color, lv_opa_t opa);
lv_obj_t *lv_obj_create_screen_internal(lv_display_t *disp);
int32_t lv_obj_class_get_size_def(const lv_obj_t *obj, bool hor);
void lv_obj_layout_all(lv_display_t *disp);
// An object's children, a display's screens and a group's members: arrays of objects in a block
// that doubles when it is full, and that drops its first element by moving the array's start,
// so filling a list of n objects and emptying it from either end are O(n).
typedef struct {
  lv_obj_t ***items;  // the first element, front slots into the block
  uint32_t *cnt, *cap, *front;
} lv_obj_list_t;
bool lv_obj_list_insert(lv_obj_list_t l, lv_obj_t *obj, int32_t index);  // index < 0: at the end
uint32_t lv_obj_list_remove(lv_obj_list_t l, lv_obj_t *obj);  // the index it had, or the count
void lv_obj_list_free(lv_obj_list_t l);
bool lv_obj_tree_add_child(lv_obj_t *parent, lv_obj_t *obj, int32_t index);
bool lv_obj_tree_add_screen(lv_display_t *disp, lv_obj_t *scr);
void lv_obj_tree_unlist_screen(lv_display_t *disp, lv_obj_t *scr);  // from the screen list only
void lv_display_free_dying(void);  // the deleted displays whose last screen and layer are gone
void lv_obj_tree_free_children(lv_obj_t *obj);

#ifdef __cplusplus
}
#endif
