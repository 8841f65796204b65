// Instance structures of the input and data widgets.
#pragma once
#include "lv_widgets_private.h"

typedef struct {
  lv_obj_t obj;
  lv_obj_t *label;
  char *placeholder_txt;
  char *pwd_tmp;  // the real text while the label shows bullets
  char *pwd_bullet;
  const char *accepted_chars;
  uint32_t max_length;
  uint32_t pwd_show_time;
  lv_timer_t *pwd_timer;
  lv_timer_t *blink_timer;
  struct {
    int32_t valid_x;  // the x the cursor tries to keep when moving up and down
    uint32_t pos;
    lv_area_t area;   // relative to the label
    uint8_t show : 1;
    uint8_t click_pos : 1;
  } cursor;
  uint8_t pwd_mode : 1;
  uint8_t one_line : 1;
} lv_textarea_t;

typedef struct {
  lv_obj_t obj;
  char *txt;
  uint8_t static_txt : 1;
} lv_checkbox_t;

typedef struct {
  lv_obj_t obj;
  lv_color_t color;
  uint8_t bright;
} lv_led_t;

// A value shown moving from anim_start to anim_end over the main part's animation duration.
typedef struct {
  int32_t anim_start;
  int32_t anim_end;
  uint32_t start_tick;
  uint32_t duration;
  uint8_t running : 1;
} lv_bar_anim_t;

typedef struct {
  lv_obj_t obj;
  int32_t cur_value;
  int32_t min_value;
  int32_t max_value;
  int32_t start_value;
  lv_area_t indic_area;
  lv_bar_anim_t cur_value_anim;
  lv_bar_anim_t start_value_anim;
  lv_timer_t *anim_timer;
  uint8_t mode : 2;
  uint8_t orientation : 2;
} lv_bar_t;

typedef struct {
  lv_bar_t bar;
  lv_area_t left_knob_area;
  lv_area_t right_knob_area;
  lv_point_t pressed_point;
  int32_t *value_to_set;  // the value the pointer drags, null when none
  uint8_t dragging : 1;
  uint8_t left_knob_focus : 1;
} lv_slider_t;

typedef struct {
  lv_obj_t obj;
  lv_obj_t *list;
  const char *text;
  const void *symbol;
  char *options;
  uint32_t option_cnt;
  uint32_t sel_opt_id;
  uint32_t sel_opt_id_orig;
  uint32_t pr_opt_id;
  lv_dir_t dir;
  uint8_t static_txt : 1;
  uint8_t selected_highlight : 1;
} lv_dropdown_t;

typedef struct {
  lv_obj_t obj;
  lv_obj_t *dropdown;
} lv_dropdown_list_t;

typedef struct {
  lv_obj_t obj;
  const char *const *map_p;
  lv_area_t *button_areas;  // relative to the object's top-left corner
  lv_buttonmatrix_ctrl_t *ctrl_bits;
  uint32_t btn_cnt;
  uint32_t row_cnt;
  uint32_t btn_id_sel;
  uint8_t one_check : 1;
} lv_buttonmatrix_t;

typedef struct {
  lv_table_cell_ctrl_t ctrl;
  void *user_data;
  char txt[1];
} lv_table_cell_t;

typedef struct {
  lv_obj_t obj;
  uint32_t col_cnt;
  uint32_t row_cnt;
  lv_table_cell_t **cell_data;
  int32_t *row_h;
  int32_t *col_w;
  uint32_t col_act;
  uint32_t row_act;
} lv_table_t;

// The bar code the slider builds on.
bool lv_bar_is_horizontal(const lv_obj_t *obj);
void lv_bar_calc_indic_area(lv_obj_t *obj);
