// The class mechanism: creating and initialising objects of a class.
#include "../lv_private.h"

// Creates objects from a chain of class descriptors and answers questions about that chain.
// lv_obj_class_create_obj allocates an object and links it into the tree; lv_obj_class_init_obj
// must follow, to apply the theme, run the constructors and announce the object. Lookups start at
// the object's own class and climb base_class until one sets a value, so a zero size or an INHERIT
// flag defers to the base. Construction, in contrast, runs from the root class down.
static uint32_t get_instance_size(const lv_obj_class_t *c) {
  while (c && c->instance_size == 0) c = c->base_class;
  return c ? c->instance_size : sizeof(lv_obj_t);
}

static int32_t class_width_def(const lv_obj_class_t *c) {
  while (c && c->width_def == 0) c = c->base_class;
  return c ? c->width_def : LV_DPI_DEF;
}
static int32_t class_height_def(const lv_obj_class_t *c) {
  while (c && c->height_def == 0) c = c->base_class;
  return c ? c->height_def : LV_DPI_DEF;
}
int32_t lv_obj_class_get_size_def(const lv_obj_t *obj, bool hor) {
  return hor ? class_width_def(obj->class_p) : class_height_def(obj->class_p);
}

// Returns NULL if the allocation or the link into the tree fails; the memory is freed then, so no
// half-linked object remains. No constructor has run and no event has been sent when this returns.
lv_obj_t *lv_obj_class_create_obj(const lv_obj_class_t *class_p, lv_obj_t *parent) {
  uint32_t size = get_instance_size(class_p);
  lv_obj_t *obj = (lv_obj_t *)lv_malloc_zeroed(size);
  if (!obj) return NULL;
  obj->class_p = class_p;
  obj->parent = parent;
  // A negative value means no size is imposed by a layout: resolve_size then falls back to the
  // style's size.
  obj->layout_w = -1;
  obj->layout_h = -1;
  // x2 below x1 makes an empty area, so the first post_layout finds no old position to invalidate.
  obj->last_coords.x1 = 0;
  obj->last_coords.x2 = -1;
  obj->last_coords.y1 = 0;
  obj->last_coords.y2 = -1;
  if (parent == NULL) {
    lv_display_t *disp = lv_display_get_default();
    if (!disp || !lv_obj_tree_add_screen(disp, obj)) {
      lv_free(obj);
      return NULL;
    }
    // Area ends are inclusive: a 320 pixel wide display gives x2 = 319.
    lv_area_set(&obj->coords, 0, 0, disp->hor_res - 1, disp->ver_res - 1);
  } else {
    if (!lv_obj_tree_add_child(parent, obj, -1)) {
      lv_free(obj);
      return NULL;
    }
    // Made by a DELETE handler or a destructor inside a dying subtree: it dies with it.
    obj->is_deleting = parent->is_deleting;
    obj->coords.x1 = parent->coords.x1;
    obj->coords.y1 = parent->coords.y1;
    int32_t w = class_width_def(class_p), h = class_height_def(class_p);
    // A default that is not in pixels counts as 0 until layout resolves it: x1 = 10 gives x2 = 9,
    // an empty width, while a default of 100 gives x2 = 109.
    obj->coords.x2 = obj->coords.x1 + (LV_COORD_IS_PX(w) ? w : 0) - 1;
    obj->coords.y2 = obj->coords.y1 + (LV_COORD_IS_PX(h) ? h : 0) - 1;
  }
  return obj;
}

static void construct(const lv_obj_class_t *class_p, lv_obj_t *obj) {
  // Base first, so each constructor finds the parts of its base classes already set up.
  if (class_p->base_class) construct(class_p->base_class, obj);
  if (class_p->constructor_cb) class_p->constructor_cb(class_p, obj);
}

void lv_obj_class_init_obj(lv_obj_t *obj) {
  if (!obj) return;
  lv_obj_mark_layout_as_dirty(obj);
  // The theme goes first so constructors can override it with local styles.
  lv_obj_t *outer = lv_global.obj_initialising;
  // A constructor may create further objects, which come through here too; saving and restoring
  // the outer value keeps the marker right after such nesting.
  lv_global.obj_initialising = obj;
  lv_theme_apply(obj);
  construct(obj->class_p, obj);
  lv_global.obj_initialising = outer;
  lv_obj_style_fit(obj);
  // lv_obj_create_from_class deletes it; nobody hears of it.
  if (obj->incomplete) return;
  lv_group_t *def = lv_group_get_default();
  if (def && lv_obj_is_group_def(obj)) lv_group_add_obj(def, obj);
  lv_obj_t *parent = obj->parent;
  if (parent) {
    lv_obj_send_event(parent, LV_EVENT_CHILD_CHANGED, obj);
    lv_obj_send_event(parent, LV_EVENT_CHILD_CREATED, obj);
  }
  lv_obj_send_event(obj, LV_EVENT_CREATE, NULL);
}

// Runs from the most derived class to the root, the reverse of construct, so a destructor can
// still use what its base classes set up.
void lv_obj_destruct(lv_obj_t *obj) {
  for (const lv_obj_class_t *c = obj->class_p; c; c = c->base_class) {
    if (c->destructor_cb) c->destructor_cb(c, obj);
  }
}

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

// Passes the event to the next class that has a handler. NULL starts at the target's own class; a
// handler passing its own class continues with the one above it. Only one handler is called here,
// so a handler has to call this itself for its bases to see the event.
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

bool lv_obj_check_type(const lv_obj_t *obj, const lv_obj_class_t *class_p) {
  return obj && obj->class_p == class_p;
}
bool lv_obj_has_class(const lv_obj_t *obj, const lv_obj_class_t *class_p) {
  for (const lv_obj_class_t *c = obj ? obj->class_p : NULL; c; c = c->base_class)
    if (c == class_p) return true;
  return false;
}
const lv_obj_class_t *lv_obj_get_class(const lv_obj_t *obj) { return obj->class_p; }

// Compares addresses only and never reads through obj, so a pointer to an object already freed can
// be tested.
static bool obj_valid_in(const lv_obj_t *root, const lv_obj_t *obj) {
  if (root == obj) return true;
  for (uint32_t i = 0; i < root->child_cnt; i++)
    if (obj_valid_in(root->children[i], obj)) return true;
  return false;
}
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
