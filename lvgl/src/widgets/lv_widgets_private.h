// Instance structures of the widgets; a derived widget's struct starts with its base's.
#pragma once
#include "../lv_private.h"
#include "label/lv_label.h"
#include "button/lv_button.h"
#include "image/lv_image.h"
#include "win/lv_win.h"
#include "tabview/lv_tabview.h"
#include "list/lv_list.h"
#include "msgbox/lv_msgbox.h"
#include "textarea/lv_textarea.h"
#include "checkbox/lv_checkbox.h"
#include "led/lv_led.h"
#include "bar/lv_bar.h"
#include "slider/lv_slider.h"
#include "dropdown/lv_dropdown.h"
#include "buttonmatrix/lv_buttonmatrix.h"
#include "table/lv_table.h"

typedef struct {
  lv_obj_t obj;
  char *text;
  // The text's size as last measured, and what it was measured with: layout asks twice, before
  // and after a flex track gives the label its width.
  lv_point_t size_cache;
  const lv_font_t *size_font;
  int32_t size_letter_space;
  int32_t size_line_space;
  int32_t size_max_w;
  uint8_t size_flags;  // lv_text_flag_t
  uint8_t size_valid : 1;  // cleared by every change of the text
  uint8_t static_txt : 1;
  uint8_t recolor : 1;
  uint8_t long_mode : 3;
} lv_label_t;

typedef struct {
  lv_obj_t obj;
} lv_button_t;

// Puts a centred image of ICON (or, without one, a centred label of TEXT) into BTN. When that
// cannot be made, BTN is deleted and NULL returned: such buttons come whole or not at all.
lv_obj_t *lv_button_fill_centered(lv_obj_t *btn, const void *icon, const char *text);

typedef struct {
  lv_obj_t obj;
  const void *src;
  int32_t w;
  int32_t h;
  uint8_t src_type;
  uint8_t align;
} lv_image_t;

typedef struct {
  lv_obj_t obj;
} lv_win_t;

typedef struct {
  lv_obj_t obj;
  uint32_t tab_cur;
  lv_dir_t tab_pos;
  int32_t bar_size;
  uint8_t setting;  // lv_tabview_set_active is scrolling the content
} lv_tabview_t;

typedef struct {
  lv_obj_t obj;
  lv_obj_t *header;
  lv_obj_t *content;
  lv_obj_t *footer;
  lv_obj_t *title;
} lv_msgbox_t;
