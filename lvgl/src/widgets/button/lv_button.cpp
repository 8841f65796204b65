// Button.
#include "../lv_widgets_private.h"

// Defines a button as a plain object sized to its content, which does not scroll itself but is
// scrolled into view on focus, plus a helper that puts one centred image or label in it.
static void button_constructor(const lv_obj_class_t *class_p, lv_obj_t *obj) {
  (void)class_p;
  lv_obj_remove_flag(obj, LV_OBJ_FLAG_SCROLLABLE);
  lv_obj_add_flag(obj, LV_OBJ_FLAG_SCROLL_ON_FOCUS);
}

const lv_obj_class_t lv_button_class = {&lv_obj_class, button_constructor, NULL, NULL, NULL, "button",
                                        LV_SIZE_CONTENT, LV_SIZE_CONTENT, LV_OBJ_CLASS_EDITABLE_INHERIT,
                                        LV_OBJ_CLASS_GROUP_DEF_TRUE, sizeof(lv_button_t), 0};

lv_obj_t *lv_button_create(lv_obj_t *parent) {
  return lv_obj_create_from_class(&lv_button_class, parent);
}

lv_obj_t *lv_button_fill_centered(lv_obj_t *btn, const void *icon, const char *text) {
  if (!btn || (!icon && !text)) return btn;
  // The icon wins when both are given; the text is then unused.
  lv_obj_t *child = icon ? lv_image_create(btn) : lv_label_create(btn);
  if (!child) {
    // On failure the button is deleted too, so callers must go on with the returned pointer.
    lv_obj_delete(btn);
    return NULL;
  }
  if (icon) {
    lv_image_set_src(child, icon);
  } else {
    lv_label_set_text(child, text);
  }
  lv_obj_center(child);
  return btn;
}
