// Tab view: a bar of tab buttons and a content area with one page per tab.
#include "../lv_widgets_private.h"

// The page the content shows most of.
static uint32_t shown_tab(lv_obj_t *cont) {
  // One step is a page plus the gap to the next one. Adding half a step before dividing rounds to
  // the nearest page: with a step of 300, x = 140 gives 440 / 300... that is (140 + 150) / 300 =
  // 0, while x = 160 gives 310 / 300 = 1. A step of 0, before any layout, yields tab 0 and no
  // division.
  int32_t step = lv_obj_get_content_width(cont) + lv_obj_get_style_pad_column(cont, 0);
  int32_t x = lv_obj_get_scroll_x(cont);
  int32_t t = step > 0 ? (x + step / 2) / step : 0;
  // Content pulled beyond its left end has a negative scroll position, which must not turn into a
  // huge unsigned index.
  return t < 0 ? 0 : (uint32_t)t;
}

// As in LVGL the content scrolled by other means than the bar (a drag, a focused child) makes
// the page it ends on the active tab, and tells so with LV_EVENT_VALUE_CHANGED.
static void tab_content_scroll_cb(lv_event_t *e) {
  lv_obj_t *cont = lv_event_get_current_target_obj(e);
  lv_obj_t *tv = lv_obj_get_parent(cont);
  lv_tabview_t *tab = (lv_tabview_t *)tv;
  lv_event_code_t code = lv_event_get_code(e);
  lv_indev_t *indev = lv_indev_active();
  // While a drag scrolls the content it follows the pointer; its end snaps.
  if (code == LV_EVENT_SCROLL && indev && lv_indev_get_scroll_obj(indev) == cont) return;
  // lv_tabview_set_active scrolls the content itself; the events raised during that call end here,
  // or the two functions would call each other again.
  if (tab->setting) return;
  uint32_t cnt = lv_obj_get_child_count(cont);
  uint32_t t = shown_tab(cont);
  if (cnt == 0) return;
  if (t >= cnt) t = cnt - 1;
  // Read before lv_tabview_set_active overwrites tab_cur, so that the event goes out for a real
  // change and not when the scroll ends on the same tab.
  uint32_t old = tab->tab_cur;
  lv_tabview_set_active(tv, t, LV_ANIM_ON);
  if (t != old) lv_obj_send_event(tv, LV_EVENT_VALUE_CHANGED, NULL);
}

static void tabview_constructor(const lv_obj_class_t *class_p, lv_obj_t *obj);
static void tabview_event(const lv_obj_class_t *class_p, lv_event_t *e);

// The fields are filled by position, so their order must follow lv_obj_class_t. The instance size
// is that of lv_tabview_t, which is what makes the casts from lv_obj_t in this code valid.
const lv_obj_class_t lv_tabview_class = {&lv_obj_class, tabview_constructor, NULL, tabview_event, NULL, "tabview",
                                         LV_PCT(100), LV_PCT(100), LV_OBJ_CLASS_EDITABLE_INHERIT,
                                         LV_OBJ_CLASS_GROUP_DEF_INHERIT, sizeof(lv_tabview_t), 0};

// A page's scroll offset depends on the content width: tab 2 sits at 600 when a step is 300 but at
// 400 when it is 200. The offset is therefore worked out again, without animation.
static void tab_content_size_cb(lv_event_t *e) {
  // Keep the active page in view when the content area changes size.
  lv_obj_t *cont = lv_event_get_current_target_obj(e);
  lv_obj_t *tv = lv_obj_get_parent(cont);
  lv_tabview_set_active(tv, ((lv_tabview_t *)tv)->tab_cur, LV_ANIM_OFF);
}

static void tabview_constructor(const lv_obj_class_t *class_p, lv_obj_t *obj) {
  (void)class_p;
  lv_tabview_t *tv = (lv_tabview_t *)obj;
  tv->tab_pos = LV_DIR_TOP;
  // tab_pos and bar_size must be set before the first geometry pass, which reads both.
  tv->bar_size = LV_DPI_DEF / 2;
  lv_obj_remove_flag(obj, LV_OBJ_FLAG_SCROLLABLE);
  lv_obj_t *bar = lv_obj_create(obj);
  // The bar is created first, as child 0, and the content second, as child 1, which is the order
  // the getters expect for LV_DIR_TOP.
  lv_obj_t *cont = bar ? lv_obj_create(obj) : NULL;
  // The bar and the content are found by their index, and the content keeps the page in view.
  if (!cont || !lv_obj_add_event_cb(cont, tab_content_size_cb, LV_EVENT_SIZE_CHANGED, NULL)) {
    obj->incomplete = 1;
    return;
  }
  if (!lv_obj_add_event_cb(cont, tab_content_scroll_cb, LV_EVENT_SCROLL_END, NULL) ||
      !lv_obj_add_event_cb(cont, tab_content_scroll_cb, LV_EVENT_SCROLL, NULL)) {
    obj->incomplete = 1;
    return;
  }
  lv_obj_remove_flag(bar, LV_OBJ_FLAG_SCROLLABLE);
  lv_obj_set_flex_flow(cont, LV_FLEX_FLOW_ROW);
  lv_obj_set_scrollbar_mode(cont, LV_SCROLLBAR_MODE_OFF);
  lv_obj_set_scroll_dir(cont, LV_DIR_HOR);
  // One drag moves by one page at most, and the centre snap below makes it stop on a whole page.
  lv_obj_add_flag(cont, LV_OBJ_FLAG_SCROLL_ONE);
  lv_obj_remove_flag(cont, LV_OBJ_FLAG_SCROLL_ON_FOCUS);
  lv_obj_set_scroll_snap_x(cont, LV_SCROLL_SNAP_CENTER);
  lv_tabview_set_tab_bar_position(obj, LV_DIR_TOP);
}

// The child order follows the position: the bar is child 0 for top and left, child 1 for bottom
// and right. Further direct children placed in front of these two would break both getters.
lv_obj_t *lv_tabview_get_tab_bar(lv_obj_t *obj) {
  lv_tabview_t *tv = (lv_tabview_t *)obj;
  bool bar_last = tv->tab_pos == LV_DIR_BOTTOM || tv->tab_pos == LV_DIR_RIGHT;
  return lv_obj_get_child(obj, bar_last ? 1 : 0);
}
lv_obj_t *lv_tabview_get_content(lv_obj_t *obj) {
  lv_tabview_t *tv = (lv_tabview_t *)obj;
  bool bar_last = tv->tab_pos == LV_DIR_BOTTOM || tv->tab_pos == LV_DIR_RIGHT;
  return lv_obj_get_child(obj, bar_last ? 0 : 1);
}

static void apply_bar_geometry(lv_obj_t *obj) {
  lv_tabview_t *tv = (lv_tabview_t *)obj;
  lv_obj_t *bar = lv_tabview_get_tab_bar(obj);
  lv_obj_t *cont = lv_tabview_get_content(obj);
  bool ver = tv->tab_pos == LV_DIR_TOP || tv->tab_pos == LV_DIR_BOTTOM;
  lv_obj_set_flex_flow(obj, ver ? LV_FLEX_FLOW_COLUMN : LV_FLEX_FLOW_ROW);
  lv_obj_set_flex_flow(bar, ver ? LV_FLEX_FLOW_ROW : LV_FLEX_FLOW_COLUMN);
  if (ver) {
    lv_obj_set_size(bar, LV_PCT(100), tv->bar_size);
    lv_obj_set_size(cont, LV_PCT(100), LV_PCT(100));
  } else {
    lv_obj_set_size(bar, tv->bar_size, LV_PCT(100));
    lv_obj_set_size(cont, LV_PCT(100), LV_PCT(100));
  }
  // Growing makes the content take what the bar leaves along the main axis, in place of its full
  // 100 percent.
  lv_obj_set_flex_grow(cont, 1);
  // The checked tab's indicator is the theme's (a bottom border) wherever the bar is, as in LVGL 9.
  for (uint32_t i = 0; i < lv_obj_get_child_count(bar); i++) {
    lv_obj_t *b = lv_obj_get_child(bar, i);
    lv_obj_set_size(b, LV_PCT(100), LV_PCT(100));
    // Equal grow factors share the bar evenly: three buttons in 300 pixels get 100 each when there
    // is no gap.
    lv_obj_set_flex_grow(b, 1);
  }
}

void lv_tabview_set_tab_bar_position(lv_obj_t *obj, lv_dir_t dir) {
  lv_tabview_t *tv = (lv_tabview_t *)obj;
  // The bar has to be looked up while tab_pos still describes the present child order; after the
  // assignment the getter could return the content.
  lv_obj_t *bar = lv_tabview_get_tab_bar(obj);
  tv->tab_pos = dir;
  bool bar_last = dir == LV_DIR_BOTTOM || dir == LV_DIR_RIGHT;
  // Index -1 moves the bar behind the content, so the order matches the new tab_pos again before
  // the geometry code uses the getters.
  lv_obj_move_to_index(bar, bar_last ? -1 : 0);
  apply_bar_geometry(obj);
}

void lv_tabview_set_tab_bar_size(lv_obj_t *obj, int32_t size) {
  ((lv_tabview_t *)obj)->bar_size = size;
  apply_bar_geometry(obj);
}

static void tab_button_clicked(lv_event_t *e) {
  lv_obj_t *btn = lv_event_get_current_target_obj(e);
  lv_obj_t *tv = (lv_obj_t *)lv_event_get_user_data(e);
  // A button's index in the bar is also its page's index in the content.
  uint32_t idx = (uint32_t)lv_obj_get_index(btn);
  uint32_t old = lv_tabview_get_tab_active(tv);
  lv_tabview_set_active(tv, idx, LV_ANIM_ON);
  if (old != idx) lv_obj_send_event(tv, LV_EVENT_VALUE_CHANGED, NULL);
}

lv_obj_t *lv_tabview_add_tab(lv_obj_t *obj, const char *name) {
  if (!obj) return NULL;
  lv_obj_t *cont = lv_tabview_get_content(obj);
  lv_obj_t *bar = lv_tabview_get_tab_bar(obj);
  // Pages and buttons pair up by index: a tab gets both, with its label and click, or nothing.
  lv_obj_t *page = lv_obj_create(cont);
  // Each object is created only if the one before it exists, so a non-null label proves that page
  // and button are there too.
  lv_obj_t *btn = page ? lv_button_create(bar) : NULL;
  lv_obj_t *label = btn ? lv_label_create(btn) : NULL;
  if (!label || !lv_obj_add_event_cb(btn, tab_button_clicked, LV_EVENT_CLICKED, obj)) {
    lv_obj_delete(btn);
    lv_obj_delete(page);
    return NULL;
  }
  lv_obj_set_size(page, LV_PCT(100), LV_PCT(100));
  lv_label_set_text(label, name);
  lv_obj_center(label);
  apply_bar_geometry(obj);
  // The first page becomes active at once, which also checks its button; later tabs leave the
  // selection alone.
  if (lv_obj_get_child_count(cont) == 1) lv_tabview_set_active(obj, 0, LV_ANIM_OFF);
  return page;
}

void lv_tabview_rename_tab(lv_obj_t *obj, uint32_t idx, const char *new_name) {
  lv_obj_t *btn = lv_obj_get_child(lv_tabview_get_tab_bar(obj), (int32_t)idx);
  if (btn) lv_label_set_text(lv_obj_get_child(btn, 0), new_name);
}

void lv_tabview_set_active(lv_obj_t *obj, uint32_t idx, lv_anim_enable_t anim_en) {
  lv_tabview_t *tv = (lv_tabview_t *)obj;
  lv_obj_t *cont = lv_tabview_get_content(obj);
  lv_obj_t *bar = lv_tabview_get_tab_bar(obj);
  uint32_t cnt = lv_obj_get_child_count(cont);
  // An index without a page changes nothing, which also covers a tab view that has no tabs yet.
  if (idx >= cnt) return;
  tv->tab_cur = idx;
  tv->setting = 1;
  for (uint32_t i = 0; i < lv_obj_get_child_count(bar); i++)
    lv_obj_set_state(lv_obj_get_child(bar, (int32_t)i), LV_STATE_CHECKED, i == idx);
  // The content width read next is valid only after pending layout work is done.
  lv_obj_update_layout(obj);
  int32_t gap = lv_obj_get_style_pad_column(cont, 0);
  // This uses the same step as shown_tab: width 300 and gap 10 put tab 2 at 620.
  int32_t target = (int32_t)idx * (lv_obj_get_content_width(cont) + gap);
  // A positive distance lowers the scroll position, hence current minus target: from 0 to 620 the
  // call gets -620.
  lv_obj_scroll_by(cont, lv_obj_get_scroll_x(cont) - target, 0, anim_en);
  tv->setting = 0;
}

uint32_t lv_tabview_get_tab_count(lv_obj_t *obj) { return lv_obj_get_child_count(lv_tabview_get_content(obj)); }
uint32_t lv_tabview_get_tab_active(lv_obj_t *obj) { return ((lv_tabview_t *)obj)->tab_cur; }

static void tabview_event(const lv_obj_class_t *class_p, lv_event_t *e) {
  (void)class_p;
  lv_obj_event_base(&lv_tabview_class, e);
}

lv_obj_t *lv_tabview_create(lv_obj_t *parent) {
  return lv_obj_create_from_class(&lv_tabview_class, parent);
}
