// Message box: header, content and footer over a modal backdrop.
#include "../lv_widgets_private.h"

#define LV_MSGBOX_FLAG_AUTO_PARENT LV_OBJ_FLAG_WIDGET_1

static void msgbox_backdrop_constructor(const lv_obj_class_t *class_p, lv_obj_t *obj) {
  (void)class_p;
  lv_obj_remove_flag(obj, LV_OBJ_FLAG_IGNORE_LAYOUT);
  lv_obj_set_size(obj, LV_PCT(100), LV_PCT(100));
}

const lv_obj_class_t lv_msgbox_class = {&lv_obj_class, NULL, NULL, NULL, NULL, "msgbox", LV_DPI_DEF * 2,
                                        LV_SIZE_CONTENT, LV_OBJ_CLASS_EDITABLE_INHERIT,
                                        LV_OBJ_CLASS_GROUP_DEF_INHERIT, sizeof(lv_msgbox_t), 0};
const lv_obj_class_t lv_msgbox_header_class = {&lv_obj_class, NULL, NULL, NULL, NULL, "msgbox_header",
                                               LV_PCT(100), LV_DPI_DEF / 3, LV_OBJ_CLASS_EDITABLE_INHERIT,
                                               LV_OBJ_CLASS_GROUP_DEF_INHERIT, sizeof(lv_obj_t), 0};
const lv_obj_class_t lv_msgbox_content_class = {&lv_obj_class, NULL, NULL, NULL, NULL, "msgbox_content",
                                                LV_PCT(100), LV_SIZE_CONTENT, LV_OBJ_CLASS_EDITABLE_INHERIT,
                                                LV_OBJ_CLASS_GROUP_DEF_INHERIT, sizeof(lv_obj_t), 0};
const lv_obj_class_t lv_msgbox_footer_class = {&lv_obj_class, NULL, NULL, NULL, NULL, "msgbox_footer",
                                               LV_PCT(100), LV_DPI_DEF / 3, LV_OBJ_CLASS_EDITABLE_INHERIT,
                                               LV_OBJ_CLASS_GROUP_DEF_INHERIT, sizeof(lv_obj_t), 0};
const lv_obj_class_t lv_msgbox_header_button_class = {&lv_button_class, NULL, NULL, NULL, NULL,
                                                      "msgbox_header_button", LV_DPI_DEF / 3, LV_PCT(100),
                                                      LV_OBJ_CLASS_EDITABLE_INHERIT, LV_OBJ_CLASS_GROUP_DEF_INHERIT,
                                                      sizeof(lv_button_t), 0};
const lv_obj_class_t lv_msgbox_footer_button_class = {&lv_button_class, NULL, NULL, NULL, NULL,
                                                      "msgbox_footer_button", LV_SIZE_CONTENT, LV_PCT(100),
                                                      LV_OBJ_CLASS_EDITABLE_INHERIT, LV_OBJ_CLASS_GROUP_DEF_INHERIT,
                                                      sizeof(lv_button_t), 0};
const lv_obj_class_t lv_msgbox_backdrop_class = {&lv_obj_class, msgbox_backdrop_constructor, NULL, NULL, NULL,
                                                 "msgbox_backdrop", LV_PCT(100), LV_PCT(100),
                                                 LV_OBJ_CLASS_EDITABLE_INHERIT, LV_OBJ_CLASS_GROUP_DEF_INHERIT,
                                                 sizeof(lv_obj_t), 0};

lv_obj_t *lv_msgbox_create(lv_obj_t *parent) {
  bool auto_parent = false;
  if (parent == NULL) {
    auto_parent = true;
    parent = lv_obj_create_from_class(&lv_msgbox_backdrop_class, lv_layer_top());
    if (!parent) return NULL;
  }
  lv_obj_t *obj = lv_obj_create_from_class(&lv_msgbox_class, parent);
  lv_msgbox_t *mbox = (lv_msgbox_t *)obj;
  if (obj) mbox->content = lv_obj_create_from_class(&lv_msgbox_content_class, obj);
  // A box without its content part is not made; nor is the backdrop made for it.
  if (!obj || !mbox->content) {
    lv_obj_delete(auto_parent ? parent : obj);
    return NULL;
  }
  if (auto_parent) lv_obj_add_flag(obj, LV_MSGBOX_FLAG_AUTO_PARENT);
  lv_obj_set_flex_flow(obj, LV_FLEX_FLOW_COLUMN);
  lv_obj_center(obj);
  lv_obj_set_flex_flow(mbox->content, LV_FLEX_FLOW_COLUMN);
  return obj;
}

lv_obj_t *lv_msgbox_get_header(lv_obj_t *obj) { return ((lv_msgbox_t *)obj)->header; }
lv_obj_t *lv_msgbox_get_footer(lv_obj_t *obj) { return ((lv_msgbox_t *)obj)->footer; }
lv_obj_t *lv_msgbox_get_content(lv_obj_t *obj) { return ((lv_msgbox_t *)obj)->content; }
lv_obj_t *lv_msgbox_get_title(lv_obj_t *obj) { return ((lv_msgbox_t *)obj)->title; }

// The functions adding to a box take NULL, what a failed lv_msgbox_create gives, and add nothing.
static lv_obj_t *ensure_header(lv_obj_t *obj) {
  lv_msgbox_t *mbox = (lv_msgbox_t *)obj;
  if (!mbox) return NULL;
  if (!mbox->header) {
    mbox->header = lv_obj_create_from_class(&lv_msgbox_header_class, obj);
    if (!mbox->header) return NULL;
    lv_obj_move_to_index(mbox->header, 0);
    lv_obj_set_flex_flow(mbox->header, LV_FLEX_FLOW_ROW);
    lv_obj_set_flex_align(mbox->header, LV_FLEX_ALIGN_START, LV_FLEX_ALIGN_CENTER, LV_FLEX_ALIGN_CENTER);
    lv_obj_remove_flag(mbox->header, LV_OBJ_FLAG_SCROLLABLE);
  }
  return mbox->header;
}

lv_obj_t *lv_msgbox_add_title(lv_obj_t *obj, const char *title) {
  lv_msgbox_t *mbox = (lv_msgbox_t *)obj;
  lv_obj_t *header = ensure_header(obj);
  if (!header) return NULL;
  if (!mbox->title) {
    mbox->title = lv_label_create(header);
    if (!mbox->title) return NULL;
    lv_obj_set_flex_grow(mbox->title, 1);
    lv_obj_move_to_index(mbox->title, 0);
  }
  lv_label_set_text(mbox->title, title);
  return mbox->title;
}

lv_obj_t *lv_msgbox_add_header_button(lv_obj_t *obj, const void *icon) {
  lv_obj_t *header = ensure_header(obj);
  lv_obj_t *btn = header ? lv_obj_create_from_class(&lv_msgbox_header_button_class, header) : NULL;
  return lv_button_fill_centered(btn, icon, NULL);
}

lv_obj_t *lv_msgbox_add_text(lv_obj_t *obj, const char *text) {
  lv_obj_t *label = obj ? lv_label_create(((lv_msgbox_t *)obj)->content) : NULL;
  lv_label_set_text(label, text);
  lv_obj_set_width(label, LV_PCT(100));
  return label;
}

lv_obj_t *lv_msgbox_add_footer_button(lv_obj_t *obj, const char *text) {
  lv_msgbox_t *mbox = (lv_msgbox_t *)obj;
  if (!mbox) return NULL;
  if (!mbox->footer) {
    mbox->footer = lv_obj_create_from_class(&lv_msgbox_footer_class, obj);
    if (!mbox->footer) return NULL;
    lv_obj_set_flex_flow(mbox->footer, LV_FLEX_FLOW_ROW);
    lv_obj_set_flex_align(mbox->footer, LV_FLEX_ALIGN_SPACE_EVENLY, LV_FLEX_ALIGN_CENTER, LV_FLEX_ALIGN_CENTER);
    lv_obj_remove_flag(mbox->footer, LV_OBJ_FLAG_SCROLLABLE);
  }
  lv_obj_t *btn = lv_obj_create_from_class(&lv_msgbox_footer_button_class, mbox->footer);
  lv_obj_set_flex_grow(btn, 1);
  return lv_button_fill_centered(btn, NULL, text);
}

static void close_clicked(lv_event_t *e) { lv_msgbox_close((lv_obj_t *)lv_event_get_user_data(e)); }

lv_obj_t *lv_msgbox_add_close_button(lv_obj_t *obj) {
  lv_obj_t *btn = lv_msgbox_add_header_button(obj, LV_SYMBOL_CLOSE);
  // A close button that cannot close is not left to be clicked.
  if (btn && !lv_obj_add_event_cb(btn, close_clicked, LV_EVENT_CLICKED, obj)) {
    lv_obj_delete(btn);
    return NULL;
  }
  return btn;
}

static lv_obj_t *close_target(lv_obj_t *mbox) {
  return lv_obj_has_flag(mbox, LV_MSGBOX_FLAG_AUTO_PARENT) ? lv_obj_get_parent(mbox) : mbox;
}
void lv_msgbox_close(lv_obj_t *mbox) { lv_obj_delete(close_target(mbox)); }
void lv_msgbox_close_async(lv_obj_t *mbox) { lv_obj_delete_async(close_target(mbox)); }
