// Window: a header with a title and buttons over a content area.
#include "../lv_widgets_private.h"

// Builds a window as a column of two children, a header row created first and a content area
// second. lv_win_create runs this constructor through lv_win_class, and titles and buttons are
// then added to the header in call order. Child order is the only link to the two areas, so
// nothing may be inserted before them.
static void win_constructor(const lv_obj_class_t *class_p, lv_obj_t *obj) {
  (void)class_p;
  lv_obj_set_size(obj, LV_PCT(100), LV_PCT(100));
  lv_obj_set_flex_flow(obj, LV_FLEX_FLOW_COLUMN);
  lv_obj_remove_flag(obj, LV_OBJ_FLAG_SCROLLABLE);
  lv_obj_t *header = lv_obj_create(obj);
  lv_obj_t *cont = header ? lv_obj_create(obj) : NULL;
  // The header and the content are found by their index: a window has both or is not made.
  if (!cont) {
    obj->incomplete = 1;
    return;
  }
  // Fixed height from the default DPI: 130 would give 65 px.
  lv_obj_set_size(header, LV_PCT(100), LV_DPI_DEF / 2);
  lv_obj_set_flex_flow(header, LV_FLEX_FLOW_ROW);
  lv_obj_set_flex_align(header, LV_FLEX_ALIGN_START, LV_FLEX_ALIGN_CENTER, LV_FLEX_ALIGN_CENTER);
  lv_obj_remove_flag(header, LV_OBJ_FLAG_SCROLLABLE);
  // The only growing child of the column, so it takes the height the header leaves.
  lv_obj_set_flex_grow(cont, 1);
  lv_obj_set_width(cont, LV_PCT(100));
}

const lv_obj_class_t lv_win_class = {&lv_obj_class, win_constructor, NULL, NULL, NULL, "win", LV_PCT(100),
                                     LV_PCT(100), LV_OBJ_CLASS_EDITABLE_INHERIT, LV_OBJ_CLASS_GROUP_DEF_INHERIT,
                                     sizeof(lv_win_t), 0};

lv_obj_t *lv_win_create(lv_obj_t *parent) {
  return lv_obj_create_from_class(&lv_win_class, parent);
}

lv_obj_t *lv_win_add_title(lv_obj_t *win, const char *txt) {
  if (!win) return NULL;
  lv_obj_t *title = lv_label_create(lv_win_get_header(win));
  lv_label_set_long_mode(title, LV_LABEL_LONG_MODE_DOTS);
  lv_label_set_text(title, txt);
  // Takes the header's free width, pushing buttons added after the title to the right edge; those
  // added before stay left.
  lv_obj_set_flex_grow(title, 1);
  return title;
}

lv_obj_t *lv_win_add_button(lv_obj_t *win, const void *icon, int32_t btn_w) {
  if (!win) return NULL;
  lv_obj_t *btn = lv_button_fill_centered(lv_button_create(lv_win_get_header(win)), icon, NULL);
  lv_obj_set_size(btn, btn_w, LV_PCT(100));
  return btn;
}

lv_obj_t *lv_win_get_header(lv_obj_t *win) { return lv_obj_get_child(win, 0); }
lv_obj_t *lv_win_get_content(lv_obj_t *win) { return lv_obj_get_child(win, 1); }
