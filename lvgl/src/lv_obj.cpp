// Object tree, classes, flags, states, events and object styles.
#include "lv_private.h"

static void lv_obj_constructor(const lv_obj_class_t *class_p, lv_obj_t *obj);
static void lv_obj_destructor(const lv_obj_class_t *class_p, lv_obj_t *obj);
static void lv_obj_event(const lv_obj_class_t *class_p, lv_event_t *e);

// Root of the class chain. Its NULL base ends each walk up the chain, and its real sizes and
// explicit FALSE settings give those walks a definite answer where derived classes only inherit.
const lv_obj_class_t lv_obj_class = {
    NULL,           lv_obj_constructor, lv_obj_destructor, lv_obj_event, NULL, "obj", LV_DPI_DEF, LV_DPI_DEF,
    LV_OBJ_CLASS_EDITABLE_FALSE, LV_OBJ_CLASS_GROUP_DEF_FALSE, sizeof(lv_obj_t), 0};

// ---------------------------------------------------------------- class mechanism
static uint32_t get_instance_size(const lv_obj_class_t *c) {
  while (c && c->instance_size == 0) c = c->base_class;
  // An instance size of 0 means "same as the base class", so the first non-zero size up the chain
  // counts. A class that adds fields must give its own size, or the object is allocated too small
  // for them.
  return c ? c->instance_size : sizeof(lv_obj_t);
}

// A default width of 0 means "inherit", so a class cannot ask for a real default of 0. LV_DPI_DEF
// is used when the whole chain is silent.
static int32_t class_width_def(const lv_obj_class_t *c) {
  while (c && c->width_def == 0) c = c->base_class;
  return c ? c->width_def : LV_DPI_DEF;
}
static int32_t class_height_def(const lv_obj_class_t *c) {
  while (c && c->height_def == 0) c = c->base_class;
  return c ? c->height_def : LV_DPI_DEF;
}
// Also the last fallback of lv_obj_get_style_prop, when no style gives a width or height for the
// main part.
int32_t lv_obj_class_get_size_def(const lv_obj_t *obj, bool hor) {
  return hor ? class_width_def(obj->class_p) : class_height_def(obj->class_p);
}

// Children and screens are both growable arrays of objects.
static bool obj_list_insert(lv_obj_t ***list, uint32_t *cnt, lv_obj_t *obj, int32_t index) {
  // The result goes to a local first: when realloc fails the old array is still valid, and *list
  // and *cnt stay as they were.
  lv_obj_t **n = (lv_obj_t **)lv_realloc(*list, sizeof(lv_obj_t *) * (*cnt + 1));
  if (!n) return false;
  *list = n;
  // A negative index or one beyond the end means append. The index equal to the count is also an
  // append and needs no correction.
  if (index < 0 || (uint32_t)index > *cnt) index = (int32_t)*cnt;
  // Shifts from the end so that no entry is overwritten before it is copied. With 3 entries and
  // index 1, entry 2 goes to 3, entry 1 goes to 2, and slot 1 is free for obj.
  for (uint32_t i = *cnt; i > (uint32_t)index; i--) n[i] = n[i - 1];
  n[index] = obj;
  (*cnt)++;
  return true;
}

// Removes the first match and closes the gap, which keeps the order of the rest. An obj that is
// not in the list changes nothing; lv_obj_delete counts on that when it offers a screen to every
// display.
static void obj_list_remove(lv_obj_t ***list, uint32_t *cnt, lv_obj_t *obj) {
  for (uint32_t i = 0; i < *cnt; i++) {
    if ((*list)[i] != obj) continue;
    for (uint32_t j = i; j + 1 < *cnt; j++) (*list)[j] = (*list)[j + 1];
    // The array is not shrunk on each removal, only freed when it becomes empty. The pointer must
    // then be NULL, because the next insert hands it to realloc.
    if (--*cnt == 0) {
      lv_free(*list);
      *list = NULL;
    }
    return;
  }
}

static bool add_child(lv_obj_t *parent, lv_obj_t *obj, int32_t index) {
  return obj_list_insert(&parent->children, &parent->child_cnt, obj, index);
}

static void remove_child(lv_obj_t *parent, lv_obj_t *obj) { obj_list_remove(&parent->children, &parent->child_cnt, obj); }

static bool display_add_screen(lv_display_t *disp, lv_obj_t *scr) {
  return obj_list_insert(&disp->screens, &disp->screen_cnt, scr, -1);
}

// Also drops the display's direct pointers to the screen, which would otherwise point to freed
// memory after the delete. The active screen becomes NULL; no other one is chosen here.
static void display_remove_screen(lv_display_t *disp, lv_obj_t *scr) {
  obj_list_remove(&disp->screens, &disp->screen_cnt, scr);
  if (disp->act_scr == scr) disp->act_scr = NULL;
  if (disp->top_layer == scr) disp->top_layer = NULL;
  if (disp->sys_layer == scr) disp->sys_layer = NULL;
  if (disp->bottom_layer == scr) disp->bottom_layer = NULL;
}

// First half of creation: allocates the object and links it into the tree, but runs no constructor
// and sends no event. lv_obj_class_init_obj must follow. Returns NULL with nothing left linked if
// memory runs out or a screen is asked for without a default display.
lv_obj_t *lv_obj_class_create_obj(const lv_obj_class_t *class_p, lv_obj_t *parent) {
  uint32_t size = get_instance_size(class_p);
  lv_obj_t *obj = (lv_obj_t *)lv_malloc_zeroed(size);
  if (!obj) return NULL;
  obj->class_p = class_p;
  obj->parent = parent;
  // Set to -1 because the zeroed memory would otherwise look like a stored size of 0.
  obj->layout_w = -1;
  obj->layout_h = -1;
  // An empty area: with x1 = 0 and x2 = -1 the width x2 - x1 + 1 is 0. All zeros would describe
  // one pixel.
  obj->last_coords.x1 = 0;
  obj->last_coords.x2 = -1;
  obj->last_coords.y1 = 0;
  obj->last_coords.y2 = -1;
  // An object without a parent is a screen. It belongs to the default display and covers it fully:
  // a width of 320 gives x2 = 319, since both edges are inside the area.
  if (parent == NULL) {
    lv_display_t *disp = lv_display_get_default();
    if (!disp || !display_add_screen(disp, obj)) {
      lv_free(obj);
      return NULL;
    }
    lv_area_set(&obj->coords, 0, 0, disp->hor_res - 1, disp->ver_res - 1);
  } else {
    if (!add_child(parent, obj, -1)) {
      lv_free(obj);
      return NULL;
    }
    // Provisional coordinates at the parent's corner until the layout runs. With x1 = 10 and a
    // default width of 130, x2 becomes 139. A default that is not in pixels counts as 0 here and
    // gives an empty area, x2 = 9.
    obj->coords.x1 = parent->coords.x1;
    obj->coords.y1 = parent->coords.y1;
    int32_t w = class_width_def(class_p), h = class_height_def(class_p);
    obj->coords.x2 = obj->coords.x1 + (LV_COORD_IS_PX(w) ? w : 0) - 1;
    obj->coords.y2 = obj->coords.y1 + (LV_COORD_IS_PX(h) ? h : 0) - 1;
  }
  return obj;
}

// Base classes first, so a derived constructor finds the base fields filled in and can change
// them. lv_obj_destruct goes the other way.
static void construct(const lv_obj_class_t *class_p, lv_obj_t *obj) {
  if (class_p->base_class) construct(class_p->base_class, obj);
  if (class_p->constructor_cb) class_p->constructor_cb(class_p, obj);
}

// Second half of creation. NULL is accepted because lv_obj_create_from_class passes on the result
// of lv_obj_class_create_obj without testing it.
void lv_obj_class_init_obj(lv_obj_t *obj) {
  if (!obj) return;
  lv_obj_mark_layout_as_dirty(obj);
  // The theme goes first so constructors can override it with local styles.
  lv_theme_apply(obj);
  construct(obj->class_p, obj);
  // lv_obj_create_from_class deletes it; nobody hears of it.
  if (obj->incomplete) return;
  lv_group_t *def = lv_group_get_default();
  // Done after construction and before the events, so CREATE handlers already see the object in
  // its group.
  if (def && lv_obj_is_group_def(obj)) lv_group_add_obj(def, obj);
  lv_obj_t *parent = obj->parent;
  if (parent) {
    // The parent is told first and the object itself last. At this point the object is linked,
    // themed and constructed, so handlers can use it fully.
    lv_obj_send_event(parent, LV_EVENT_CHILD_CHANGED, obj);
    lv_obj_send_event(parent, LV_EVENT_CHILD_CREATED, obj);
  }
  lv_obj_send_event(obj, LV_EVENT_CREATE, NULL);
}

// Derived classes first, the reverse of construct, so a destructor can still use what its base
// classes own. It does not free the object's own memory; obj_delete_core does.
void lv_obj_destruct(lv_obj_t *obj) {
  for (const lv_obj_class_t *c = obj->class_p; c; c = c->base_class) {
    if (c->destructor_cb) c->destructor_cb(c, obj);
  }
}

// The nearest class with an explicit setting decides, so a derived class can override its base in
// either direction. lv_obj_is_group_def follows the same rule.
bool lv_obj_is_editable(lv_obj_t *obj) {
  for (const lv_obj_class_t *c = obj->class_p; c; c = c->base_class)
    if (c->editable != LV_OBJ_CLASS_EDITABLE_INHERIT) return c->editable == LV_OBJ_CLASS_EDITABLE_TRUE;
  return false;
}

bool lv_obj_is_group_def(lv_obj_t *obj) {
  for (const lv_obj_class_t *c = obj->class_p; c; c = c->base_class)
    if (c->group_def != LV_OBJ_CLASS_GROUP_DEF_INHERIT) return c->group_def == LV_OBJ_CLASS_GROUP_DEF_TRUE;
  return false;
}

// Runs one class handler, the next one up the chain. With NULL the search starts at the object's
// own class; a handler passes its own class to reach its base. Classes without a handler are
// skipped. After LV_RESULT_INVALID the target or the original object is gone, and the caller must
// not touch it.
lv_result_t lv_obj_event_base(const lv_obj_class_t *class_p, lv_event_t *e) {
  const lv_obj_class_t *base;
  if (class_p == NULL) base = ((lv_obj_t *)e->current_target)->class_p;
  else base = class_p->base_class;
  while (base && base->event_cb == NULL) base = base->base_class;
  if (base == NULL) return LV_RESULT_OK;
  base->event_cb(base, e);
  if (e->deleted) return LV_RESULT_INVALID;
  return LV_RESULT_OK;
}

// Exact match only, so an object of a derived class fails here; lv_obj_has_class accepts base
// classes too.
bool lv_obj_check_type(const lv_obj_t *obj, const lv_obj_class_t *class_p) {
  return obj && obj->class_p == class_p;
}
bool lv_obj_has_class(const lv_obj_t *obj, const lv_obj_class_t *class_p) {
  for (const lv_obj_class_t *c = obj ? obj->class_p : NULL; c; c = c->base_class)
    if (c == class_p) return true;
  return false;
}
const lv_obj_class_t *lv_obj_get_class(const lv_obj_t *obj) { return obj->class_p; }

// Compares addresses and never reads through obj, which is why a pointer to an already deleted
// object can be asked about.
static bool obj_valid_in(const lv_obj_t *root, const lv_obj_t *obj) {
  if (root == obj) return true;
  for (uint32_t i = 0; i < root->child_cnt; i++)
    if (obj_valid_in(root->children[i], obj)) return true;
  return false;
}
// Searches every screen and layer tree of every display, so the cost grows with the number of
// objects. It only proves that some object lives at this address: a new object that reuses the
// memory of a deleted one also gives true.
bool lv_obj_is_valid(const lv_obj_t *obj) {
  for (lv_display_t *d = lv_global.disp_head; d; d = d->next) {
    for (uint32_t i = 0; i < d->screen_cnt; i++)
      if (obj_valid_in(d->screens[i], obj)) return true;
    lv_obj_t *layers[] = {d->top_layer, d->sys_layer, d->bottom_layer};
    for (lv_obj_t *l : layers)
      if (l && obj_valid_in(l, obj)) return true;
  }
  return false;
}

// ---------------------------------------------------------------- base class behaviour
static void lv_obj_constructor(const lv_obj_class_t *class_p, lv_obj_t *obj) {
  (void)class_p;
  // An assignment, not an OR: flags set before this constructor ran are lost. Derived constructors
  // run later and adjust this set.
  obj->flags = LV_OBJ_FLAG_CLICKABLE | LV_OBJ_FLAG_SNAPPABLE | LV_OBJ_FLAG_PRESS_LOCK | LV_OBJ_FLAG_SCROLLABLE |
               LV_OBJ_FLAG_SCROLL_ELASTIC | LV_OBJ_FLAG_SCROLL_MOMENTUM | LV_OBJ_FLAG_SCROLL_CHAIN |
               LV_OBJ_FLAG_SCROLL_ON_FOCUS | LV_OBJ_FLAG_SCROLL_WITH_ARROW;
  // Screens, which have no parent, are left out, so a click on the background is not meant to take
  // the focus.
  if (obj->parent) obj->flags |= LV_OBJ_FLAG_CLICK_FOCUSABLE;
  obj->scrollbar_mode = LV_SCROLLBAR_MODE_AUTO;
  obj->scroll_dir = LV_DIR_ALL;
}

// Runs last in lv_obj_destruct. It frees only the array of children, not the children, which
// obj_delete_core has deleted before.
static void lv_obj_destructor(const lv_obj_class_t *class_p, lv_obj_t *obj) {
  (void)class_p;
  lv_obj_style_deinit_obj(obj);
  lv_free(obj->events);
  obj->events = NULL;
  obj->event_cnt = 0;
  lv_free(obj->children);
  obj->children = NULL;
  obj->child_cnt = 0;
}

static void draw_scrollbars(lv_obj_t *obj, lv_layer_t *layer) {
  lv_area_t hor, ver;
  lv_obj_get_scrollbar_area(obj, &hor, &ver);
  if (lv_area_get_size(&hor) == 0 && lv_area_get_size(&ver) == 0) return;
  lv_draw_rect_dsc_t dsc;
  lv_draw_rect_dsc_init(&dsc);
  lv_obj_init_draw_rect_dsc(obj, LV_PART_SCROLLBAR, &dsc);
  // Skips the drawing when neither background nor border would be visible.
  if (dsc.bg_opa <= LV_OPA_MIN && dsc.border_opa <= LV_OPA_MIN) return;
  if (lv_area_get_width(&ver) > 0 && ver.x2 >= ver.x1) {
    // id1 lets a handler of the draw task tell the bars apart: 1 is the vertical one, 0 the
    // horizontal one.
    dsc.base.id1 = 1;
    lv_draw_rect(layer, &dsc, &ver);
  }
  if (lv_area_get_width(&hor) > 0 && hor.x2 >= hor.x1) {
    dsc.base.id1 = 0;
    lv_draw_rect(layer, &dsc, &hor);
  }
}

// Handler of the root class, reached directly by plain objects and through lv_obj_event_base by
// derived ones. It turns input events into states, scrolls by keys, draws the main rectangle below
// the children and the scrollbars above them, and marks the layout dirty when a child or style
// changes.
static void lv_obj_event(const lv_obj_class_t *class_p, lv_event_t *e) {
  (void)class_p;
  lv_event_code_t code = lv_event_get_code(e);
  lv_obj_t *obj = (lv_obj_t *)lv_event_get_current_target(e);
  // False for an event that bubbled up from a child. Without this test, pressing a child would
  // also put its parents in the pressed state or toggle them.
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
      // Sent after the state has changed, so handlers read the new value. A handler may delete
      // obj, so nothing in this branch touches it afterwards.
      lv_obj_send_event(obj, LV_EVENT_VALUE_CHANGED, NULL);
    }
  } else if (code == LV_EVENT_FOCUSED && own) {
    if (lv_obj_has_flag(obj, LV_OBJ_FLAG_SCROLL_ON_FOCUS)) lv_obj_scroll_to_view_recursive(obj, LV_ANIM_ON);
    bool editing = lv_group_get_editing(lv_obj_get_group(obj));
    lv_state_t s = LV_STATE_FOCUSED;
    lv_indev_t *indev = lv_indev_active();
    // The extra state is set only when the focus came through a keypad or encoder, so styles can
    // show a focus mark for keys and leave it out for touch.
    if (indev && (indev->type == LV_INDEV_TYPE_KEYPAD || indev->type == LV_INDEV_TYPE_ENCODER))
      s |= LV_STATE_FOCUS_KEY;
    if (editing) s |= LV_STATE_EDITED;
    lv_obj_add_state(obj, s);
  } else if (code == LV_EVENT_DEFOCUSED && own) {
    // Clears all three states whatever set them, since the device that is active now may differ
    // from the one that gave the focus.
    lv_obj_remove_state(obj, LV_STATE_FOCUSED | LV_STATE_EDITED | LV_STATE_FOCUS_KEY);
  } else if (code == LV_EVENT_KEY && own) {
    uint32_t k = lv_event_get_key(e);
    // Editable objects are left out because they need the arrow keys for their own value.
    if (lv_obj_has_flag(obj, LV_OBJ_FLAG_SCROLLABLE) && lv_obj_has_flag(obj, LV_OBJ_FLAG_SCROLL_WITH_ARROW) &&
        !lv_obj_is_editable(obj)) {
      // One key press scrolls a quarter of the height: 50 pixels for an object 200 high. Up passes
      // +50, which moves the content down, and Down passes -50.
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
    lv_area_t a = obj->coords;
    // Only the drawn rectangle grows by the transform size. A copy is used so that obj->coords,
    // which layout and input rely on, stays as it is.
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
      // Set again after the styles were read into the descriptor. This pass runs on top of the
      // children, and a visible background here would cover them.
      dsc.bg_opa = LV_OPA_TRANSP;
      dsc.shadow_opa = LV_OPA_TRANSP;
      dsc.outline_opa = LV_OPA_TRANSP;
      lv_draw_rect(layer, &dsc, &obj->coords);
    }
  } else if (code == LV_EVENT_CHILD_CHANGED || code == LV_EVENT_STYLE_CHANGED) {
    lv_obj_mark_layout_as_dirty(obj);
  }
}

// The usual way to create an object: both halves in order, then a check. A constructor that could
// not finish sets incomplete; the object is then deleted and the caller gets NULL, the same as
// when memory runs out.
lv_obj_t *lv_obj_create_from_class(const lv_obj_class_t *class_p, lv_obj_t *parent) {
  lv_obj_t *obj = lv_obj_class_create_obj(class_p, parent);
  lv_obj_class_init_obj(obj);
  if (obj && obj->incomplete) {
    lv_obj_delete(obj);
    return NULL;
  }
  return obj;
}

lv_obj_t *lv_obj_create(lv_obj_t *parent) { return lv_obj_create_from_class(&lv_obj_class, parent); }

// ---------------------------------------------------------------- deletion
static void obj_delete_core(lv_obj_t *obj) {
  // The flag stops a second delete of the same object, for example from its own DELETE handler.
  if (obj->is_deleting) return;
  obj->is_deleting = 1;
  // Sent while the object and its children are still whole, so handlers can read them and release
  // what they attached.
  lv_obj_send_event(obj, LV_EVENT_DELETE, NULL);
  while (obj->child_cnt) obj_delete_core(obj->children[0]);
  // Group and input devices must let go of the object before its memory is freed, as they may hold
  // pointers to it.
  lv_group_remove_obj(obj);
  lv_indev_obj_deleted(obj);
  // Tells every dispatch still running for this object, in outer calls too, to stop. It has to
  // come after the DELETE event, which would otherwise be marked as well and end early.
  lv_event_mark_deleted(obj);
  lv_obj_destruct(obj);
  if (obj->parent) {
    remove_child(obj->parent, obj);
  } else {
    // A screen does not record its display, so it is offered to each; the ones that do not hold it
    // are left unchanged.
    for (lv_display_t *d = lv_global.disp_head; d; d = d->next) display_remove_screen(d, obj);
  }
  lv_free(obj);
}

// Public entry to deletion; NULL or an object already being deleted is ignored. The redraw is
// requested first, while the coordinates still exist. The parent is updated once, for the top
// object only, as its descendants lose their parents anyway.
void lv_obj_delete(lv_obj_t *obj) {
  if (!obj || obj->is_deleting) return;
  lv_obj_invalidate(obj);
  // Kept in a local because obj is freed memory after obj_delete_core.
  lv_obj_t *par = obj->parent;
  obj_delete_core(obj);
  if (par) {
    lv_obj_mark_layout_as_dirty(par);
    // With a child gone the content may be smaller than the current scroll position assumes.
    lv_obj_readjust_scroll(par, LV_ANIM_OFF);
    lv_obj_scrollbar_invalidate(par);
    lv_obj_send_event(par, LV_EVENT_CHILD_CHANGED, NULL);
    lv_obj_send_event(par, LV_EVENT_CHILD_DELETED, NULL);
  }
}

static void delete_async_cb(void *obj) { lv_obj_delete((lv_obj_t *)obj); }
void lv_obj_delete_async(lv_obj_t *obj) { lv_async_call(delete_async_cb, obj); }

static void delete_delayed_cb(lv_timer_t *t) {
  lv_obj_t *obj = (lv_obj_t *)lv_timer_get_user_data(t);
  lv_obj_delete(obj);
}
void lv_obj_delete_delayed(lv_obj_t *obj, uint32_t delay_ms) {
  lv_timer_t *t = lv_timer_create(delete_delayed_cb, delay_ms, obj);
  // Without the count the timer would fire again with a pointer to the object it has just deleted.
  if (t) lv_timer_set_repeat_count(t, 1);
}

void lv_obj_clean(lv_obj_t *obj) {
  lv_obj_invalidate(obj);
  // First child first, as LVGL does, so DELETE events come in child order.
  while (obj->child_cnt) lv_obj_delete(obj->children[0]);
  // Nothing is left to scroll, and an old offset would shift the children added later.
  obj->scroll.x = 0;
  obj->scroll.y = 0;
  lv_obj_mark_layout_as_dirty(obj);
}

// ---------------------------------------------------------------- tree
void lv_obj_set_parent(lv_obj_t *obj, lv_obj_t *parent) {
  // Screens are refused as well: they are listed in a display, not in a parent, and would have to
  // be unlinked from there.
  if (!obj || !parent || obj->parent == parent || !obj->parent) return;
  // The new parent's list grows first, so running out of memory leaves obj where it was.
  if (!add_child(parent, obj, -1)) return;
  // Invalidated once before the move and once after it, so that both the old and the new place are
  // redrawn.
  lv_obj_invalidate(obj);
  lv_obj_t *old = obj->parent;
  remove_child(old, obj);
  obj->parent = parent;
  lv_obj_mark_layout_as_dirty(old);
  lv_obj_mark_layout_as_dirty(obj);
  lv_obj_send_event(old, LV_EVENT_CHILD_CHANGED, obj);
  lv_obj_send_event(parent, LV_EVENT_CHILD_CHANGED, obj);
  lv_obj_invalidate(obj);
}

// Changes the place among the siblings, which is also the drawing order: the last child is on top.
// Negative indexes count from the end, so with 4 children -1 becomes 3, while -6 becomes -2 and is
// raised to 0. Values past the end are lowered to the last place.
void lv_obj_move_to_index(lv_obj_t *obj, int32_t index) {
  lv_obj_t *p = obj ? obj->parent : NULL;
  if (!p) return;
  if (index < 0) index = (int32_t)p->child_cnt + index;
  if (index < 0) index = 0;
  if ((uint32_t)index >= p->child_cnt) index = (int32_t)p->child_cnt - 1;
  int32_t cur = lv_obj_get_index(obj);
  if (cur == index) return;
  // Moved in place: a remove and re-add could fail to allocate and lose obj.
  lv_obj_t **c = p->children;
  // Only one of the two loops runs. Moving A in A B C D to index 2 copies B to 0 and C to 1, then
  // A goes to 2: B C A D.
  for (int32_t i = cur; i < index; i++) c[i] = c[i + 1];
  for (int32_t i = cur; i > index; i--) c[i] = c[i - 1];
  c[index] = obj;
  lv_obj_mark_layout_as_dirty(p);
  lv_obj_send_event(p, LV_EVENT_CHILD_CHANGED, obj);
  lv_obj_invalidate(p);
}
void lv_obj_move_foreground(lv_obj_t *obj) { lv_obj_move_to_index(obj, -1); }
void lv_obj_move_background(lv_obj_t *obj) { lv_obj_move_to_index(obj, 0); }

lv_obj_t *lv_obj_get_parent(const lv_obj_t *obj) { return obj ? obj->parent : NULL; }
// Follows the parents to the root, so a screen returns itself and NULL returns NULL.
lv_obj_t *lv_obj_get_screen(const lv_obj_t *obj) {
  const lv_obj_t *o = obj;
  while (o && o->parent) o = o->parent;
  return (lv_obj_t *)o;
}
// Found by searching, as objects hold no pointer to their display. The layers are compared apart
// from the screen list because a display points to them directly. NULL means the root is not
// attached to a display.
lv_display_t *lv_obj_get_display(const lv_obj_t *obj) {
  lv_obj_t *scr = lv_obj_get_screen(obj);
  for (lv_display_t *d = lv_global.disp_head; d; d = d->next) {
    if (d->top_layer == scr || d->sys_layer == scr || d->bottom_layer == scr) return d;
    for (uint32_t i = 0; i < d->screen_cnt; i++)
      if (d->screens[i] == scr) return d;
  }
  return NULL;
}

// Negative indexes count from the end: with 5 children -2 gives child 3. Here -6 gives -1 and
// returns NULL, as an index is not clamped the way lv_obj_move_to_index does it.
lv_obj_t *lv_obj_get_child(const lv_obj_t *obj, int32_t idx) {
  if (!obj) return NULL;
  if (idx < 0) idx = (int32_t)obj->child_cnt + idx;
  if (idx < 0 || (uint32_t)idx >= obj->child_cnt) return NULL;
  return obj->children[idx];
}

// The index counts only children of exactly this class. In label, button, label, index 1 for
// labels is the third child, and so is -1.
lv_obj_t *lv_obj_get_child_by_type(const lv_obj_t *obj, int32_t idx, const lv_obj_class_t *class_p) {
  if (!obj) return NULL;
  int32_t cnt = (int32_t)lv_obj_get_child_count_by_type(obj, class_p);
  if (idx < 0) idx = cnt + idx;
  if (idx < 0 || idx >= cnt) return NULL;
  int32_t seen = 0;
  for (uint32_t i = 0; i < obj->child_cnt; i++) {
    if (obj->children[i]->class_p != class_p) continue;
    if (seen++ == idx) return obj->children[i];
  }
  return NULL;
}

lv_obj_t *lv_obj_get_sibling(const lv_obj_t *obj, int32_t idx) {
  lv_obj_t *p = obj->parent;
  if (!p) return NULL;
  return lv_obj_get_child(p, lv_obj_get_index(obj) + idx);
}

uint32_t lv_obj_get_child_count(const lv_obj_t *obj) { return obj ? obj->child_cnt : 0; }
uint32_t lv_obj_get_child_count_by_type(const lv_obj_t *obj, const lv_obj_class_t *class_p) {
  uint32_t n = 0;
  for (uint32_t i = 0; i < obj->child_cnt; i++)
    if (obj->children[i]->class_p == class_p) n++;
  return n;
}
// A linear search, since objects do not store their position. Returns -1 for a screen.
int32_t lv_obj_get_index(const lv_obj_t *obj) {
  lv_obj_t *p = obj->parent;
  if (!p) return -1;
  for (uint32_t i = 0; i < p->child_cnt; i++)
    if (p->children[i] == obj) return (int32_t)i;
  return -1;
}
void lv_obj_set_user_data(lv_obj_t *obj, void *user_data) {
  if (obj) obj->user_data = user_data;
}
void *lv_obj_get_user_data(lv_obj_t *obj) { return obj ? obj->user_data : NULL; }
// Empty on purpose of its callers' needs: the attributes are plain fields of the object, so there
// is nothing to allocate.
void lv_obj_allocate_spec_attr(lv_obj_t *obj) { (void)obj; }

// ---------------------------------------------------------------- flags and states
// The setters below take NULL, what a failed create gives, and do nothing with it.
void lv_obj_add_flag(lv_obj_t *obj, lv_obj_flag_t f) {
  if (!obj) return;
  // The parent lays out an object only when none of these three flags is set. Its state before the
  // change is kept to see whether the parent has anything to do: floating an object that is
  // already hidden moves no sibling.
  bool was_on_layout = !(obj->flags & (LV_OBJ_FLAG_HIDDEN | LV_OBJ_FLAG_IGNORE_LAYOUT | LV_OBJ_FLAG_FLOATING));
  // Requested before the flag is set, while the object still counts as visible. lv_obj_remove_flag
  // does it the other way round, after clearing the flag.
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
  if (f & LV_OBJ_FLAG_HIDDEN) {
    lv_obj_mark_layout_as_dirty(obj);
    lv_obj_invalidate(obj);
  }
  bool is_on_layout = !(obj->flags & (LV_OBJ_FLAG_HIDDEN | LV_OBJ_FLAG_IGNORE_LAYOUT | LV_OBJ_FLAG_FLOATING));
  // The parent is marked only if the object really joins its layout again. Clearing HIDDEN on an
  // object that is still FLOATING does not.
  if (was_on_layout != is_on_layout && obj->parent) lv_obj_mark_layout_as_dirty(obj->parent);
  if (f & (LV_OBJ_FLAG_SCROLLABLE | LV_OBJ_FLAG_FLEX_IN_NEW_TRACK)) lv_obj_mark_layout_as_dirty(obj);
}

void lv_obj_update_flag(lv_obj_t *obj, lv_obj_flag_t f, bool v) {
  if (v) lv_obj_add_flag(obj, f);
  else lv_obj_remove_flag(obj, f);
}
// True only if all bits of f are set, so f = 0 gives true. lv_obj_has_flag_any needs one bit and
// gives false for 0.
bool lv_obj_has_flag(const lv_obj_t *obj, lv_obj_flag_t f) { return (obj->flags & f) == f; }
bool lv_obj_has_flag_any(const lv_obj_t *obj, lv_obj_flag_t f) { return (obj->flags & f) != 0; }

// Every state change goes through here. An unchanged state returns early and costs no layout or
// redraw, so callers may set states repeatedly.
static void obj_set_state(lv_obj_t *obj, lv_state_t new_state) {
  if (obj->state == new_state) return;
  obj->state = new_state;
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
bool lv_obj_has_state(const lv_obj_t *obj, lv_state_t state) { return (obj->state & state) == state; }
lv_group_t *lv_obj_get_group(const lv_obj_t *obj) { return obj ? obj->group : NULL; }

// ---------------------------------------------------------------- events
static lv_event_dsc_t *add_event_dsc(lv_event_dsc_t **list, uint32_t *cnt, lv_event_cb_t cb, uint32_t filter,
                                     void *user_data) {
  // The array may move when it grows, so descriptor pointers handed out earlier, by
  // lv_obj_add_event_cb or lv_obj_get_event_dsc, must not be kept across an add.
  lv_event_dsc_t *n = (lv_event_dsc_t *)lv_realloc(*list, sizeof(lv_event_dsc_t) * (*cnt + 1));
  if (!n) return NULL;
  *list = n;
  lv_event_dsc_t *d = &n[(*cnt)++];
  d->cb = cb;
  d->filter = filter;
  d->user_data = user_data;
  return d;
}

lv_event_dsc_t *lv_obj_add_event_cb(lv_obj_t *obj, lv_event_cb_t event_cb, lv_event_code_t filter, void *user_data) {
  if (!obj) return NULL;
  return add_event_dsc(&obj->events, &obj->event_cnt, event_cb, (uint32_t)filter, user_data);
}
void lv_display_add_event_cb(lv_display_t *disp, lv_event_cb_t event_cb, lv_event_code_t filter, void *user_data) {
  add_event_dsc(&disp->events, &disp->event_cnt, event_cb, (uint32_t)filter, user_data);
}
void lv_indev_add_event_cb(lv_indev_t *indev, lv_event_cb_t event_cb, lv_event_code_t filter, void *user_data) {
  add_event_dsc(&indev->events, &indev->event_cnt, event_cb, (uint32_t)filter, user_data);
}

// Counts only live callbacks. Slots whose callback was removed during a dispatch have a NULL cb
// until they are compacted.
uint32_t lv_obj_get_event_count(lv_obj_t *obj) {
  uint32_t n = 0;
  for (uint32_t i = 0; i < obj->event_cnt; i++) n += obj->events[i].cb != NULL;
  return n;
}
// Indexes the raw slots, including those waiting for compaction, so a descriptor with a NULL cb
// can come back.
lv_event_dsc_t *lv_obj_get_event_dsc(lv_obj_t *obj, uint32_t index) {
  return index < obj->event_cnt ? &obj->events[index] : NULL;
}
// Whether an event is being dispatched to obj's callbacks, in this call or an outer one.
static bool events_traversed(const lv_obj_t *obj, const lv_event_t *from) {
  for (const lv_event_t *e = from; e; e = e->prev)
    if (e->current_target == obj) return true;
  return false;
}

// Packs the live entries to the front in their old order. It may run only while no dispatch is
// walking this list, since entries change their index.
static void compact_events(lv_obj_t *obj) {
  uint32_t n = 0;
  for (uint32_t i = 0; i < obj->event_cnt; i++)
    if (obj->events[i].cb) obj->events[n++] = obj->events[i];
  obj->event_cnt = n;
}

bool lv_obj_remove_event(lv_obj_t *obj, uint32_t index) {
  if (index >= obj->event_cnt || !obj->events[index].cb) return false;
  // While its callbacks run, a removed one is only marked, so none after it is skipped.
  if (events_traversed(obj, lv_global.event_head)) {
    obj->events[index].cb = NULL;
    return true;
  }
  // No dispatch is running on this object, so the gap can be closed at once. The order is kept
  // because callbacks run in the order they were added.
  for (uint32_t i = index; i + 1 < obj->event_cnt; i++) obj->events[i] = obj->events[i + 1];
  obj->event_cnt--;
  return true;
}
// Removes the first match only; a callback added twice stays once.
bool lv_obj_remove_event_cb(lv_obj_t *obj, lv_event_cb_t event_cb) {
  for (uint32_t i = 0; i < obj->event_cnt; i++)
    if (obj->events[i].cb && obj->events[i].cb == event_cb) return lv_obj_remove_event(obj, i);
  return false;
}
// A NULL event_cb matches any callback with this user_data. Unlike lv_obj_remove_event_cb it
// removes all matches and returns how many.
uint32_t lv_obj_remove_event_cb_with_user_data(lv_obj_t *obj, lv_event_cb_t event_cb, void *user_data) {
  uint32_t removed = 0;
  for (uint32_t i = 0; i < obj->event_cnt;) {
    lv_event_dsc_t *d = &obj->events[i];
    uint32_t cnt = obj->event_cnt;
    if (d->cb && (event_cb == NULL || d->cb == event_cb) && d->user_data == user_data && lv_obj_remove_event(obj, i))
      removed++;
    // If the entry was really taken out, the next one has slid into slot i, so i stays. If it was
    // only marked or did not match, the count is unchanged and i moves on.
    if (obj->event_cnt == cnt) i++;
  }
  return removed;
}

lv_result_t lv_event_send_list(lv_event_dsc_t *list, uint32_t cnt, lv_event_t *e, bool preprocess) {
  (void)list;
  (void)cnt;
  // The list may grow or shrink while callbacks run, so it is re-read from the target each time.
  lv_obj_t *obj = (lv_obj_t *)e->current_target;
  // Callbacks removed during an earlier dispatch go now, unless an outer one is still running.
  if (!events_traversed(obj, e->prev)) compact_events(obj);
  for (uint32_t i = 0; i < obj->event_cnt; i++) {
    // A copy, because the callback may add or remove entries and so move or change the array while
    // d is in use.
    lv_event_dsc_t d = obj->events[i];
    if (!d.cb) continue;
    bool is_pre = (d.filter & LV_EVENT_PREPROCESS) != 0;
    // The list is walked twice for each target, first for entries with the preprocess bit and then
    // for the others; each walk skips what belongs to the other.
    if (is_pre != preprocess) continue;
    uint32_t f = d.filter & ~LV_EVENT_PREPROCESS;
    if (f != LV_EVENT_ALL && f != (uint32_t)e->code) continue;
    // One event object serves all callbacks, so user_data is set anew before each call.
    e->user_data = d.user_data;
    d.cb(e);
    // The target may be freed memory now, so the loop ends before its condition reads obj again. A
    // stop request returns OK instead, as the object still exists; event_send_core tests
    // stop_processing itself.
    if (e->deleted) return LV_RESULT_INVALID;
    if (e->stop_processing) return LV_RESULT_OK;
  }
  return LV_RESULT_OK;
}

// Tested at every level for the current target, so bubbling ends at the first object without the
// flag. The events listed concern one object's own drawing, size, children or lifetime; a parent
// that got them would take them for its own.
static bool event_is_bubbled(lv_event_t *e) {
  if (e->stop_bubbling) return false;
  if (!lv_obj_has_flag((lv_obj_t *)e->current_target, LV_OBJ_FLAG_EVENT_BUBBLE)) return false;
  switch (e->code) {
    case LV_EVENT_HIT_TEST:
    case LV_EVENT_COVER_CHECK:
    case LV_EVENT_REFR_EXT_DRAW_SIZE:
    case LV_EVENT_DRAW_MAIN_BEGIN:
    case LV_EVENT_DRAW_MAIN:
    case LV_EVENT_DRAW_MAIN_END:
    case LV_EVENT_DRAW_POST_BEGIN:
    case LV_EVENT_DRAW_POST:
    case LV_EVENT_DRAW_POST_END:
    case LV_EVENT_DRAW_TASK_ADDED:
    case LV_EVENT_REFR_REQUEST:
    case LV_EVENT_INVALIDATE_AREA:
    case LV_EVENT_STYLE_CHANGED:
    case LV_EVENT_SIZE_CHANGED:
    case LV_EVENT_LAYOUT_CHANGED:
    case LV_EVENT_GET_SELF_SIZE:
    case LV_EVENT_DELETE:
    case LV_EVENT_CREATE:
    case LV_EVENT_CHILD_CHANGED:
    case LV_EVENT_CHILD_CREATED:
    case LV_EVENT_CHILD_DELETED:
      return false;
    default:
      return true;
  }
}

// Order for one target: preprocess callbacks, class handler, normal callbacks, then the parent. A
// preprocess callback that stops processing therefore suppresses the built-in behaviour and the
// bubbling too. Any result other than OK ends it at once, since target may be gone.
static lv_result_t event_send_core(lv_event_t *e) {
  lv_obj_t *target = (lv_obj_t *)e->current_target;
  lv_result_t res = lv_event_send_list(target->events, target->event_cnt, e, true);
  if (res != LV_RESULT_OK || e->stop_processing) return res;
  res = lv_obj_event_base(NULL, e);
  if (res != LV_RESULT_OK || e->stop_processing) return res;
  res = lv_event_send_list(target->events, target->event_cnt, e, false);
  if (res != LV_RESULT_OK || e->stop_processing) return res;
  lv_obj_t *parent = target->parent;
  if (parent && event_is_bubbled(e)) {
    // Only current_target changes; original_target stays at the first object. That difference is
    // how lv_obj_event recognises a bubbled event.
    e->current_target = parent;
    res = event_send_core(e);
  }
  return res;
}

lv_result_t lv_obj_send_event(lv_obj_t *obj, lv_event_code_t event_code, void *param) {
  if (obj == NULL) return LV_RESULT_INVALID;
  lv_event_t e;
  lv_memset(&e, 0, sizeof(e));
  e.current_target = obj;
  e.original_target = obj;
  e.code = event_code;
  e.param = param;
  // The event lives on this stack frame and is linked in front of those still being sent, so
  // nested sends form a chain. lv_event_mark_deleted and events_traversed walk it, and it must be
  // unlinked before returning.
  e.prev = lv_global.event_head;
  lv_global.event_head = &e;
  lv_result_t res = event_send_core(&e);
  // Reads only the event, not obj, which a callback may have deleted.
  lv_global.event_head = e.prev;
  return res;
}

// Simpler than the object version: one pass over the display's own callbacks, with no class
// handler, no preprocess pass and no bubbling. It joins the same chain, so a display can be marked
// as deleted too.
lv_result_t lv_display_send_event(lv_display_t *disp, lv_event_code_t code, void *param) {
  lv_event_t e;
  lv_memset(&e, 0, sizeof(e));
  e.current_target = disp;
  e.original_target = disp;
  e.code = code;
  e.param = param;
  e.prev = lv_global.event_head;
  lv_global.event_head = &e;
  for (uint32_t i = 0; i < disp->event_cnt; i++) {
    lv_event_dsc_t d = disp->events[i];
    if (d.filter != LV_EVENT_ALL && d.filter != (uint32_t)code) continue;
    e.user_data = d.user_data;
    d.cb(&e);
    if (e.deleted || e.stop_processing) break;
  }
  lv_global.event_head = e.prev;
  return e.deleted ? LV_RESULT_INVALID : LV_RESULT_OK;
}

// Checks both targets: while an event bubbles, deleting the object it came from must stop it as
// well as deleting the parent that is handling it.
void lv_event_mark_deleted(void *target) {
  for (lv_event_t *e = lv_global.event_head; e; e = e->prev)
    if (e->current_target == target || e->original_target == target) e->deleted = 1;
}

void *lv_event_get_target(lv_event_t *e) { return e->original_target; }
void *lv_event_get_current_target(lv_event_t *e) { return e->current_target; }
lv_obj_t *lv_event_get_target_obj(lv_event_t *e) { return (lv_obj_t *)e->original_target; }
lv_obj_t *lv_event_get_current_target_obj(lv_event_t *e) { return (lv_obj_t *)e->current_target; }
lv_event_code_t lv_event_get_code(lv_event_t *e) { return (lv_event_code_t)(e->code & ~LV_EVENT_PREPROCESS); }
void *lv_event_get_param(lv_event_t *e) { return e->param; }
void *lv_event_get_user_data(lv_event_t *e) { return e->user_data; }
void lv_event_stop_bubbling(lv_event_t *e) { e->stop_bubbling = 1; }
void lv_event_stop_processing(lv_event_t *e) { e->stop_processing = 1; }
// Only events that input devices cause have a device; others give NULL even if a device happens to
// be active.
lv_indev_t *lv_event_get_indev(lv_event_t *e) {
  switch (e->code) {
    case LV_EVENT_PRESSED:
    case LV_EVENT_PRESSING:
    case LV_EVENT_PRESS_LOST:
    case LV_EVENT_SHORT_CLICKED:
    case LV_EVENT_SINGLE_CLICKED:
    case LV_EVENT_LONG_PRESSED:
    case LV_EVENT_LONG_PRESSED_REPEAT:
    case LV_EVENT_CLICKED:
    case LV_EVENT_RELEASED:
    case LV_EVENT_SCROLL_BEGIN:
    case LV_EVENT_SCROLL_END:
    case LV_EVENT_SCROLL:
    case LV_EVENT_GESTURE:
    case LV_EVENT_KEY:
    case LV_EVENT_FOCUSED:
    case LV_EVENT_DEFOCUSED:
    case LV_EVENT_LEAVE:
      return lv_indev_active();
    default:
      return NULL;
  }
}
// The param of an event is untyped, so the code decides whether it is a layer. Any other event
// gives NULL instead of a wrong cast.
lv_layer_t *lv_event_get_layer(lv_event_t *e) {
  switch (e->code) {
    case LV_EVENT_DRAW_MAIN_BEGIN:
    case LV_EVENT_DRAW_MAIN:
    case LV_EVENT_DRAW_MAIN_END:
    case LV_EVENT_DRAW_POST_BEGIN:
    case LV_EVENT_DRAW_POST:
    case LV_EVENT_DRAW_POST_END:
      return (lv_layer_t *)e->param;
    default:
      return NULL;
  }
}
lv_draw_task_t *lv_event_get_draw_task(lv_event_t *e) {
  return e->code == LV_EVENT_DRAW_TASK_ADDED ? (lv_draw_task_t *)e->param : NULL;
}
// The param points to the key and does not hold it. Returns 0 for other events or a missing param.
uint32_t lv_event_get_key(lv_event_t *e) {
  if (e->code == LV_EVENT_KEY && e->param) return *(uint32_t *)e->param;
  return 0;
}
// Keeps the largest request, so handlers can report in any order: 5, 12 and 8 leave 12.
void lv_event_set_ext_draw_size(lv_event_t *e, int32_t size) {
  if (e->code != LV_EVENT_REFR_EXT_DRAW_SIZE) return;
  int32_t *cur = (int32_t *)e->param;
  *cur = LV_MAX(*cur, size);
}
void lv_event_set_cover_res(lv_event_t *e, int res) { (void)e, (void)res; }
lv_point_t *lv_event_get_self_size_info(lv_event_t *e) {
  return e->code == LV_EVENT_GET_SELF_SIZE ? (lv_point_t *)e->param : NULL;
}
const lv_area_t *lv_event_get_old_size(lv_event_t *e) {
  return e->code == LV_EVENT_SIZE_CHANGED ? (const lv_area_t *)e->param : NULL;
}

// ---------------------------------------------------------------- styles on objects
void lv_obj_style_init_obj(lv_obj_t *obj) { (void)obj; }

// Local styles were allocated by lv_obj_set_local_style_prop and are freed here with their
// contents. Other styles are only referenced; they belong to whoever added them and must outlive
// their use by the object.
void lv_obj_style_deinit_obj(lv_obj_t *obj) {
  for (uint32_t i = 0; i < obj->style_cnt; i++) {
    if (obj->styles[i].is_local) {
      lv_style_t *s = (lv_style_t *)obj->styles[i].style;
      lv_style_reset(s);
      lv_free(s);
    }
  }
  lv_free(obj->styles);
  obj->styles = NULL;
  obj->style_cnt = 0;
}

static bool insert_style(lv_obj_t *obj, uint32_t index, const lv_style_t *style, lv_style_selector_t sel,
                         bool local) {
  lv_obj_style_t *n = (lv_obj_style_t *)lv_realloc(obj->styles, sizeof(lv_obj_style_t) * (obj->style_cnt + 1));
  if (!n) return false;
  obj->styles = n;
  // Opens a gap at index. The position decides the priority, as get_prop_core takes the first
  // entry among equal states.
  for (uint32_t i = obj->style_cnt; i > index; i--) n[i] = n[i - 1];
  n[index].style = style;
  n[index].selector = sel;
  n[index].is_local = local;
  n[index].is_theme = 0;
  obj->style_cnt++;
  return true;
}

void lv_obj_refresh_style(lv_obj_t *obj, lv_part_t part, lv_style_prop_t prop) {
  (void)part;
  lv_obj_invalidate(obj);
  if (prop == LV_STYLE_PROP_ANY || lv_style_prop_affects_layout(prop)) {
    lv_obj_mark_layout_as_dirty(obj);
    // A new size or position may move the siblings, so the parent has to lay out again too.
    if (obj->parent) lv_obj_mark_layout_as_dirty(obj->parent);
  } else {
    // Only the look changed, but the extra draw area may grow (shadow, outline).
    lv_obj_mark_layout_as_dirty(obj);
  }
}

// The style is stored by pointer, not copied, so it has to stay alive while it is attached. It
// goes right behind the local styles: with local L and shared A, adding B gives L, B, A.
void lv_obj_add_style(lv_obj_t *obj, const lv_style_t *style, lv_style_selector_t selector) {
  if (!obj) return;
  uint32_t i = 0;
  // Newer styles win over older ones; local styles win over all of them.
  while (i < obj->style_cnt && obj->styles[i].is_local) i++;
  insert_style(obj, i, style, selector, false);
  lv_obj_refresh_style(obj, lv_obj_style_get_selector_part(selector), LV_STYLE_PROP_ANY);
}

// NULL as style matches every shared style, and the any part with any state matches every
// selector; otherwise the selector must be equal. Local styles are kept; lv_obj_remove_style_all
// drops those too.
bool lv_obj_remove_style(lv_obj_t *obj, const lv_style_t *style, lv_style_selector_t selector) {
  bool removed = false;
  for (uint32_t i = 0; i < obj->style_cnt;) {
    lv_obj_style_t *s = &obj->styles[i];
    bool sel_match = selector == LV_PART_ANY + LV_STATE_ANY || s->selector == selector;
    if (!s->is_local && (style == NULL || s->style == style) && sel_match) {
      // The next entry slides into slot i, so i advances only when nothing was removed.
      for (uint32_t j = i; j + 1 < obj->style_cnt; j++) obj->styles[j] = obj->styles[j + 1];
      obj->style_cnt--;
      removed = true;
    } else {
      i++;
    }
  }
  if (removed) lv_obj_refresh_style(obj, LV_PART_ANY, LV_STYLE_PROP_ANY);
  return removed;
}

void lv_obj_remove_style_all(lv_obj_t *obj) {
  lv_obj_style_deinit_obj(obj);
  lv_obj_refresh_style(obj, LV_PART_ANY, LV_STYLE_PROP_ANY);
}

// One refresh per object is enough, however often the style is attached to it. The children are
// visited even if the parent does not use the style.
static void report_style_change_in(lv_obj_t *obj, const lv_style_t *style) {
  for (uint32_t i = 0; i < obj->style_cnt; i++) {
    if (style == NULL || obj->styles[i].style == style) {
      lv_obj_refresh_style(obj, LV_PART_ANY, LV_STYLE_PROP_ANY);
      break;
    }
  }
  for (uint32_t i = 0; i < obj->child_cnt; i++) report_style_change_in(obj->children[i], style);
}

// Call this after editing a shared style: objects keep only a pointer and do not notice the
// change. NULL refreshes every object that has at least one style.
void lv_obj_report_style_change(lv_style_t *style) {
  for (lv_display_t *d = lv_global.disp_head; d; d = d->next) {
    for (uint32_t i = 0; i < d->screen_cnt; i++) report_style_change_in(d->screens[i], style);
    lv_obj_t *layers[] = {d->top_layer, d->sys_layer, d->bottom_layer};
    for (lv_obj_t *l : layers)
      if (l) report_style_change_in(l, style);
  }
}

void lv_obj_set_local_style_prop(lv_obj_t *obj, lv_style_prop_t prop, lv_style_value_t value,
                                 lv_style_selector_t selector) {
  // Every lv_obj_set_style_* and size or position setter comes here: a NULL object is ignored.
  if (!obj) return;
  lv_style_t *style = NULL;
  // Local styles sit at the front, so the search can stop at the first shared one. There is at
  // most one local style for each selector, and further properties go into it.
  for (uint32_t i = 0; i < obj->style_cnt && obj->styles[i].is_local; i++) {
    if (obj->styles[i].selector == selector) {
      style = (lv_style_t *)obj->styles[i].style;
      break;
    }
  }
  if (!style) {
    style = (lv_style_t *)lv_malloc_zeroed(sizeof(lv_style_t));
    if (!style) return;
    if (!insert_style(obj, 0, style, selector, true)) {
      // Not attached, so no object would free it later.
      lv_free(style);
      return;
    }
  }
  lv_style_set_prop(style, prop, value);
  lv_obj_refresh_style(obj, lv_obj_style_get_selector_part(selector), prop);
}

bool lv_obj_remove_local_style_prop(lv_obj_t *obj, lv_style_prop_t prop, lv_style_selector_t selector) {
  for (uint32_t i = 0; i < obj->style_cnt && obj->styles[i].is_local; i++) {
    if (obj->styles[i].selector == selector) {
      bool r = lv_style_remove_prop((lv_style_t *)obj->styles[i].style, prop);
      // Refreshes only if the property was there. The local style stays attached even when it has
      // become empty, ready for the next setter.
      if (r) lv_obj_refresh_style(obj, lv_obj_style_get_selector_part(selector), prop);
      return r;
    }
  }
  return false;
}

// Finds the property in the object's own styles for one part. Among those whose state applies, the
// highest state value wins, and among equal states the earliest entry, so local beats shared and
// newer beats older. Returns false and leaves *v alone if none has it.
static bool get_prop_core(const lv_obj_t *obj, lv_part_t part, lv_style_prop_t prop, lv_style_value_t *v) {
  int32_t best = -1;
  lv_state_t state = obj->state;
  for (uint32_t i = 0; i < obj->style_cnt; i++) {
    const lv_obj_style_t *s = &obj->styles[i];
    if (lv_obj_style_get_selector_part(s->selector) != part) continue;
    lv_state_t st = lv_obj_style_get_selector_state(s->selector);
    // Skips a style that needs a state the object is not in. One for pressed and checked does not
    // apply to an object that is only pressed.
    if (st & ~state) continue;
    // Starting from -1 lets the default state, 0, count as a match. Using <= keeps the earlier
    // entry on a tie and saves the lookup.
    if ((int32_t)st <= best) continue;
    lv_style_value_t tmp;
    if (lv_style_get_prop(s->style, prop, &tmp) == LV_STYLE_RES_FOUND) {
      *v = tmp;
      best = (int32_t)st;
      // A style's state is a subset of the object's state, so it cannot beat an exact match.
      if (st == state) break;
    }
  }
  return best >= 0;
}

// Looks in the object's own styles, then for inherited properties in its main part and up the main
// parts of its parents, and last takes a default. A text colour asked for an indicator part is
// thus searched in the indicator, the object's main part, the parent's main part and so on.
lv_style_value_t lv_obj_get_style_prop(const lv_obj_t *obj, lv_part_t part, lv_style_prop_t prop) {
  lv_style_value_t v;
  const lv_obj_t *o = obj;
  bool inherit = lv_style_prop_is_inherited(prop);
  while (o) {
    if (get_prop_core(o, part, prop, &v)) return v;
    if (!inherit) break;
    // An inherited property of a part comes from the object's own main part first.
    if (part != LV_PART_MAIN) {
      part = LV_PART_MAIN;
      continue;
    }
    o = o->parent;
  }
  // Width and height have a default from the class rather than one fixed value for the property.
  if (part == LV_PART_MAIN && (prop == LV_STYLE_WIDTH || prop == LV_STYLE_HEIGHT)) {
    v.num = lv_obj_class_get_size_def(obj, prop == LV_STYLE_WIDTH);
    return v;
  }
  return lv_style_prop_get_default(prop);
}

// Multiplies the opacity of the object with that of all its parents: 128 inside a parent with 128
// gives 128 * 128 / 255 = 64. Objects without the property leave the value as it is. The requested
// part applies only to obj itself; parents count with their main part.
lv_opa_t lv_obj_get_style_opa_recursive(const lv_obj_t *obj, lv_part_t part) {
  uint32_t opa = 255;
  for (const lv_obj_t *o = obj; o; o = o->parent) {
    lv_style_value_t v;
    if (get_prop_core(o, o == obj ? part : (lv_part_t)LV_PART_MAIN, LV_STYLE_OPA, &v)) opa = opa * (uint32_t)v.num / 255;
  }
  return (lv_opa_t)opa;
}
