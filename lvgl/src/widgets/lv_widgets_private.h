// Instance structures of the widgets; a derived widget's struct starts with its base's.
#pragma once
#include "../lv_private.h"
#include "lv_widgets.h"

typedef struct {
  lv_obj_t obj;
  char *text;
  lv_point_t size_cache;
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
} lv_tabview_t;

typedef struct {
  lv_obj_t obj;
  lv_obj_t *header;
  lv_obj_t *content;
  lv_obj_t *footer;
  lv_obj_t *title;
} lv_msgbox_t;
