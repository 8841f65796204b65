// The base object class, flags and states.
#include "../lv_private.h"

// Implements the root widget class and the flag and state calls that all widgets share. Creation
// allocates an instance, runs its initialisation and gives back either a complete object or NULL.
// The class event handler turns input events into state bits, scrolls on arrow keys and draws the
// background, scrollbars and late border. State changes meet in obj_set_state, which requests a
// new layout and a redraw, while flag changes request only the work that their bits call for.
static void lv_obj_constructor(const lv_obj_class_t *class_p, lv_obj_t *obj);
static void lv_obj_destructor(const lv_obj_class_t *class_p, lv_obj_t *obj);
static void lv_obj_event(const lv_obj_class_t *class_p, lv_event_t *e);

// The initialiser is positional and must follow the field order of _lv_obj_class_t. The NULL base
// class ends the chain, and the default width and height are both LV_DPI_DEF.
const lv_obj_class_t lv_obj_class = {
    NULL,           lv_obj_constructor, lv_obj_destructor, lv_obj_event, NULL, "obj", LV_DPI_DEF, LV_DPI_DEF,
    LV_OBJ_CLASS_EDITABLE_FALSE, LV_OBJ_CLASS_GROUP_DEF_FALSE, sizeof(lv_obj_t), 0};

static void lv_obj_constructor(const lv_obj_class_t *class_p, lv_obj_t *obj) {
  (void)class_p;
  // This assigns the whole flag word, so a derived class has to adjust its flags after this
  // constructor has run.
  obj->flags = LV_OBJ_FLAG_CLICKABLE | LV_OBJ_FLAG_SNAPPABLE | LV_OBJ_FLAG_PRESS_LOCK | LV_OBJ_FLAG_SCROLLABLE |
               LV_OBJ_FLAG_SCROLL_ELASTIC | LV_OBJ_FLAG_SCROLL_MOMENTUM | LV_OBJ_FLAG_SCROLL_CHAIN |
               LV_OBJ_FLAG_SCROLL_ON_FOCUS | LV_OBJ_FLAG_SCROLL_WITH_ARROW | LV_OBJ_FLAG_CLICK_FOCUSABLE;
  obj->scrollbar_mode = LV_SCROLLBAR_MODE_AUTO;
  obj->scroll_dir = LV_DIR_ALL;
}

static void lv_obj_destructor(const lv_obj_class_t *class_p, lv_obj_t *obj) {
  (void)class_p;
  lv_obj_style_deinit_obj(obj);
  lv_free(obj->events);
  // The pointer and count are reset together, so nothing walks the freed callback array
  // afterwards.
  obj->events = NULL;
  obj->event_cnt = 0;
  lv_obj_tree_free_children(obj);
}

static void draw_scrollbars(lv_obj_t *obj, lv_layer_t *layer) {
  lv_area_t hor, ver;
  lv_obj_get_scrollbar_area(obj, &hor, &ver);
  // Recorded before the early returns, so it tells whether bars have an area here even when their
  // style makes them invisible.
  obj->scrollbars_shown = lv_obj_scrollbars_in(&hor, &ver);
  if (lv_area_get_size(&hor) == 0 && lv_area_get_size(&ver) == 0) return;
  lv_draw_rect_dsc_t dsc;
  lv_draw_rect_dsc_init(&dsc);
  lv_obj_init_draw_rect_dsc(obj, LV_PART_SCROLLBAR, &dsc);
  if (dsc.bg_opa <= LV_OPA_MIN && dsc.border_opa <= LV_OPA_MIN) return;
  if (lv_area_get_width(&ver) > 0 && ver.x2 >= ver.x1) {
    // id1 tells the two bars apart in the draw descriptor: 1 for vertical, 0 for horizontal.
    dsc.base.id1 = 1;
    lv_draw_rect(layer, &dsc, &ver);
  }
  if (lv_area_get_width(&hor) > 0 && hor.x2 >= hor.x1) {
    dsc.base.id1 = 0;
    lv_draw_rect(layer, &dsc, &hor);
  }
}

static void lv_obj_event(const lv_obj_class_t *class_p, lv_event_t *e) {
  (void)class_p;
  lv_event_code_t code = lv_event_get_code(e);
  lv_obj_t *obj = (lv_obj_t *)lv_event_get_current_target(e);
  // False when the event has bubbled up from a child; pressing, focusing or typing in a child must
  // not change this object's state.
  bool own = e->current_target == e->original_target;
  if (code == LV_EVENT_PRESSED && own) {
    lv_obj_add_state(obj, LV_STATE_PRESSED);
  } else if (code == LV_EVENT_PRESS_LOST && own) {
    lv_obj_remove_state(obj, LV_STATE_PRESSED);
  } else if (code == LV_EVENT_RELEASED && own) {
    lv_obj_remove_state(obj, LV_STATE_PRESSED);
    // As in LVGL a checkable object toggles on release, before its click, unless it was dragged
    // to scroll.
    lv_indev_t *indev = lv_indev_active();
    bool scrolled = indev && lv_indev_get_scroll_obj(indev) != NULL;
    if (lv_obj_has_flag(obj, LV_OBJ_FLAG_CHECKABLE) && !scrolled) {
      if (lv_obj_has_state(obj, LV_STATE_CHECKED)) lv_obj_remove_state(obj, LV_STATE_CHECKED);
      else lv_obj_add_state(obj, LV_STATE_CHECKED);
      // Sent after the state has flipped, so a handler reads the new checked state.
      lv_obj_send_event(obj, LV_EVENT_VALUE_CHANGED, NULL);
    }
  } else if (code == LV_EVENT_FOCUSED && own) {
    if (lv_obj_has_flag(obj, LV_OBJ_FLAG_SCROLL_ON_FOCUS)) lv_obj_scroll_to_view_recursive(obj, LV_ANIM_ON);
    bool editing = lv_group_get_editing(lv_obj_get_group(obj));
    // The bits are collected first and added in one call, so the layout and redraw are requested
    // once.
    lv_state_t s = LV_STATE_FOCUSED;
    lv_indev_t *indev = lv_indev_active();
    if (indev && (indev->type == LV_INDEV_TYPE_KEYPAD || indev->type == LV_INDEV_TYPE_ENCODER))
      s |= LV_STATE_FOCUS_KEY;
    if (editing) s |= LV_STATE_EDITED;
    lv_obj_add_state(obj, s);
  } else if (code == LV_EVENT_DEFOCUSED && own) {
    lv_obj_remove_state(obj, LV_STATE_FOCUSED | LV_STATE_EDITED | LV_STATE_FOCUS_KEY);
  } else if (code == LV_EVENT_KEY && own) {
    uint32_t k = lv_event_get_key(e);
    if (lv_obj_has_flag(obj, LV_OBJ_FLAG_SCROLLABLE) && lv_obj_has_flag(obj, LV_OBJ_FLAG_SCROLL_WITH_ARROW) &&
        !lv_obj_is_editable(obj)) {
      // One key press scrolls a quarter of the height: 200 high gives 50, passed as +50 for UP and
      // -50 for DOWN. Editable objects are left out because they use the arrows themselves.
      int32_t step = lv_obj_get_height(obj) / 4;
      if (k == LV_KEY_UP) lv_obj_scroll_by_bounded(obj, 0, step, LV_ANIM_OFF);
      else if (k == LV_KEY_DOWN) lv_obj_scroll_by_bounded(obj, 0, -step, LV_ANIM_OFF);
    }
  } else if (code == LV_EVENT_DRAW_MAIN) {
    lv_layer_t *layer = lv_event_get_layer(e);
    lv_draw_rect_dsc_t dsc;
    lv_draw_rect_dsc_init(&dsc);
    lv_obj_init_draw_rect_dsc(obj, LV_PART_MAIN, &dsc);
    // A post-drawn border goes over the children, in DRAW_POST.
    if (dsc.border_post) dsc.border_width = 0;
    // A copy is widened by the transform size, leaving the object's real coordinates untouched.
    lv_area_t a = obj->coords;
    lv_area_increase(&a, lv_obj_get_style_transform_width(obj, 0), lv_obj_get_style_transform_height(obj, 0));
    lv_draw_rect(layer, &dsc, &a);
  } else if (code == LV_EVENT_DRAW_POST) {
    lv_layer_t *layer = lv_event_get_layer(e);
    draw_scrollbars(obj, layer);
    if (lv_obj_get_style_border_post(obj, LV_PART_MAIN)) {
      lv_draw_rect_dsc_t dsc;
      lv_draw_rect_dsc_init(&dsc);
      dsc.bg_opa = LV_OPA_TRANSP;
      dsc.outline_opa = LV_OPA_TRANSP;
      dsc.shadow_opa = LV_OPA_TRANSP;
      lv_obj_init_draw_rect_dsc(obj, LV_PART_MAIN, &dsc);
      // The init call fills the descriptor from the styles, so these are cleared again; otherwise
      // the background would be painted over the children.
      dsc.bg_opa = LV_OPA_TRANSP;
      dsc.shadow_opa = LV_OPA_TRANSP;
      dsc.outline_opa = LV_OPA_TRANSP;
      lv_draw_rect(layer, &dsc, &obj->coords);
    }
  } else if (code == LV_EVENT_CHILD_CHANGED || code == LV_EVENT_STYLE_CHANGED) {
    lv_obj_mark_layout_as_dirty(obj);
  }
}

lv_obj_t *lv_obj_create_from_class(const lv_obj_class_t *class_p, lv_obj_t *parent) {
  lv_obj_t *obj = lv_obj_class_create_obj(class_p, parent);
  lv_obj_class_init_obj(obj);
  // An object still marked incomplete after initialisation is deleted here, so callers need to
  // check only for NULL.
  if (obj && obj->incomplete) {
    lv_obj_delete(obj);
    return NULL;
  }
  return obj;
}

lv_obj_t *lv_obj_create(lv_obj_t *parent) { return lv_obj_create_from_class(&lv_obj_class, parent); }

// The setters below take NULL, what a failed create gives, and do nothing with it.
void lv_obj_add_flag(lv_obj_t *obj, lv_obj_flag_t f) {
  if (!obj) return;
  // Taken before the flags change. Adding FLOATING to an object that is already HIDDEN does not
  // alter the parent's layout, while adding it to a plain child does.
  bool was_on_layout = !(obj->flags & (LV_OBJ_FLAG_HIDDEN | LV_OBJ_FLAG_IGNORE_LAYOUT | LV_OBJ_FLAG_FLOATING));
  // The area is invalidated while the object still counts as visible, so that what lies beneath it
  // gets redrawn.
  if (f & LV_OBJ_FLAG_HIDDEN) lv_obj_invalidate(obj);
  obj->flags |= f;
  if (f & LV_OBJ_FLAG_HIDDEN) {
    // Hidden objects cannot keep the focus.
    if (obj->group && lv_group_get_focused(obj->group) == obj) lv_group_focus_next(obj->group);
  }
  if (was_on_layout && (f & (LV_OBJ_FLAG_HIDDEN | LV_OBJ_FLAG_IGNORE_LAYOUT | LV_OBJ_FLAG_FLOATING)) && obj->parent) {
    lv_obj_mark_layout_as_dirty(obj->parent);
  }
  if (f & (LV_OBJ_FLAG_SCROLLABLE | LV_OBJ_FLAG_FLEX_IN_NEW_TRACK)) lv_obj_mark_layout_as_dirty(obj);
}

void lv_obj_remove_flag(lv_obj_t *obj, lv_obj_flag_t f) {
  if (!obj) return;
  bool was_on_layout = !(obj->flags & (LV_OBJ_FLAG_HIDDEN | LV_OBJ_FLAG_IGNORE_LAYOUT | LV_OBJ_FLAG_FLOATING));
  obj->flags &= ~f;
  // The reverse order of adding: the flag is already cleared here, so the object counts as visible
  // when its area is invalidated.
  if (f & LV_OBJ_FLAG_HIDDEN) {
    lv_obj_mark_layout_as_dirty(obj);
    lv_obj_invalidate(obj);
  }
  bool is_on_layout = !(obj->flags & (LV_OBJ_FLAG_HIDDEN | LV_OBJ_FLAG_IGNORE_LAYOUT | LV_OBJ_FLAG_FLOATING));
  // The parent is laid out again only if the child really joined or left the layout. Clearing
  // HIDDEN on a child that is still FLOATING changes nothing for it.
  if (was_on_layout != is_on_layout && obj->parent) lv_obj_mark_layout_as_dirty(obj->parent);
  if (f & (LV_OBJ_FLAG_SCROLLABLE | LV_OBJ_FLAG_FLEX_IN_NEW_TRACK)) lv_obj_mark_layout_as_dirty(obj);
}

void lv_obj_update_flag(lv_obj_t *obj, lv_obj_flag_t f, bool v) {
  if (v) lv_obj_add_flag(obj, f);
  else lv_obj_remove_flag(obj, f);
}
// All bits of f must be set. With only SCROLL_CHAIN_HOR set, asking for SCROLL_CHAIN gives false
// here and true in lv_obj_has_flag_any.
bool lv_obj_has_flag(const lv_obj_t *obj, lv_obj_flag_t f) { return (obj->flags & f) == f; }
bool lv_obj_has_flag_any(const lv_obj_t *obj, lv_obj_flag_t f) { return (obj->flags & f) != 0; }

static void obj_set_state(lv_obj_t *obj, lv_state_t new_state) {
  // An unchanged state costs nothing, so callers may set or clear bits without testing them first.
  if (obj->state == new_state) return;
  obj->state = new_state;
  lv_style_values_changed();
  // Styles may depend on the state, so size and look may change.
  lv_obj_mark_layout_as_dirty(obj);
  lv_obj_invalidate(obj);
}
void lv_obj_add_state(lv_obj_t *obj, lv_state_t state) {
  if (state & LV_STATE_DISABLED) state &= ~0u;
  if (obj) obj_set_state(obj, obj->state | state);
}
void lv_obj_remove_state(lv_obj_t *obj, lv_state_t state) {
  if (obj) obj_set_state(obj, obj->state & ~state);
}
void lv_obj_set_state(lv_obj_t *obj, lv_state_t state, bool v) {
  if (v) lv_obj_add_state(obj, state);
  else lv_obj_remove_state(obj, state);
}
lv_state_t lv_obj_get_state(const lv_obj_t *obj) { return obj->state; }
// As with flags, all the given bits must be set; a state of 0 therefore always matches.
bool lv_obj_has_state(const lv_obj_t *obj, lv_state_t state) { return (obj->state & state) == state; }
lv_group_t *lv_obj_get_group(const lv_obj_t *obj) { return obj ? obj->group : NULL; }
