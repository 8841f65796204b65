// List: texts and buttons in a column.
#include "../lv_widgets_private.h"

static void list_constructor(const lv_obj_class_t *class_p, lv_obj_t *obj) {
  (void)class_p;
  lv_obj_set_flex_flow(obj, LV_FLEX_FLOW_COLUMN);
}
// A button fills the list's width and is as high as its content; icon and text sit in a row.
static void list_button_constructor(const lv_obj_class_t *class_p, lv_obj_t *obj) {
  (void)class_p;
  lv_obj_set_size(obj, LV_PCT(100), LV_SIZE_CONTENT);
  lv_obj_set_flex_flow(obj, LV_FLEX_FLOW_ROW);
  // Children start at the left and are centred vertically, so an icon and a text of different
  // heights line up.
  lv_obj_set_flex_align(obj, LV_FLEX_ALIGN_START, LV_FLEX_ALIGN_CENTER, LV_FLEX_ALIGN_CENTER);
}
// The object is a label by its base class, so label functions work on it directly.
static void list_text_constructor(const lv_obj_class_t *class_p, lv_obj_t *obj) {
  (void)class_p;
  lv_obj_set_width(obj, LV_PCT(100));
  // Replaces the wrap mode set by the label's constructor, which runs before this one.
  lv_label_set_long_mode(obj, LV_LABEL_LONG_MODE_SCROLL_CIRCULAR);
}

const lv_obj_class_t lv_list_class = {&lv_obj_class, list_constructor, NULL, NULL, NULL, "list",
                                      (LV_DPI_DEF * 3) / 2, LV_DPI_DEF * 2, LV_OBJ_CLASS_EDITABLE_INHERIT,
                                      LV_OBJ_CLASS_GROUP_DEF_INHERIT, sizeof(lv_obj_t), 0};
// The default sizes are 0, as the constructor sets both width and height itself.
const lv_obj_class_t lv_list_button_class = {&lv_button_class, list_button_constructor, NULL, NULL, NULL,
                                             "list_button", 0, 0, LV_OBJ_CLASS_EDITABLE_INHERIT,
                                             LV_OBJ_CLASS_GROUP_DEF_INHERIT, sizeof(lv_button_t), 0};
const lv_obj_class_t lv_list_text_class = {&lv_label_class, list_text_constructor, NULL, NULL, NULL, "list_text",
                                           0, 0, LV_OBJ_CLASS_EDITABLE_INHERIT, LV_OBJ_CLASS_GROUP_DEF_INHERIT,
                                           sizeof(lv_label_t), 0};

lv_obj_t *lv_list_create(lv_obj_t *parent) {
  return lv_obj_create_from_class(&lv_list_class, parent);
}

// A NULL list (a failed lv_list_create) gets nothing: a NULL parent would make a screen.
lv_obj_t *lv_list_add_text(lv_obj_t *list, const char *txt) {
  if (!list) return NULL;
  // If creation fails, obj is NULL; lv_label_set_text ignores that and the caller gets the NULL
  // back.
  lv_obj_t *obj = lv_obj_create_from_class(&lv_list_text_class, list);
  lv_label_set_text(obj, txt);
  return obj;
}

// Either icon or txt may be NULL, which leaves that child out; with both NULL the button is empty.
lv_obj_t *lv_list_add_button(lv_obj_t *list, const void *icon, const char *txt) {
  lv_obj_t *obj = list ? lv_obj_create_from_class(&lv_list_button_class, list) : NULL;
  if (!obj) return NULL;
  lv_obj_t *img = icon ? lv_image_create(obj) : NULL;
  lv_obj_t *label = txt ? lv_label_create(obj) : NULL;
  // A button is made with the icon and text asked for, or not at all.
  if ((icon && !img) || (txt && !label)) {
    // Deleting the button also deletes whichever child was made, so nothing half built stays in
    // the list.
    lv_obj_delete(obj);
    return NULL;
  }
  lv_image_set_src(img, icon);
  if (label) {
    lv_label_set_text(label, txt);
    lv_label_set_long_mode(label, LV_LABEL_LONG_MODE_SCROLL_CIRCULAR);
    // The label takes the width left over beside the icon.
    lv_obj_set_flex_grow(label, 1);
  }
  return obj;
}

const char *lv_list_get_button_text(lv_obj_t *list, lv_obj_t *btn) {
  (void)list;
  // Looks for the first label by class, not by position, since an icon may come before it.
  lv_obj_t *label = lv_obj_get_child_by_type(btn, 0, &lv_label_class);
  // A button made without text gives "", so the result is never NULL for lack of a label.
  // Otherwise it is the label's own text and may be freed when that changes.
  return label ? lv_label_get_text(label) : "";
}

void lv_list_set_button_text(lv_obj_t *list, lv_obj_t *btn, const char *txt) {
  (void)list;
  lv_obj_t *label = lv_obj_get_child_by_type(btn, 0, &lv_label_class);
  // A button made without a label stays without one; none is added here.
  if (label) lv_label_set_text(label, txt);
}
