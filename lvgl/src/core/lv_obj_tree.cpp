// The object tree: deletion, parents, children, screens.
#include "../lv_private.h"

static lv_obj_list_t children_of(lv_obj_t *obj) {
  return {&obj->children, &obj->child_cnt, &obj->child_cap, &obj->child_front};
}
static lv_obj_list_t screens_of(lv_display_t *d) {
  return {&d->screens, &d->screen_cnt, &d->screen_cap, &d->screen_front};
}

void lv_obj_list_free(lv_obj_list_t l) {
  if (*l.items) lv_free(*l.items - *l.front);
  *l.items = NULL;
  *l.cnt = *l.cap = *l.front = 0;
}

// Moves the elements to the start of a new block of cap slots; false (and nothing changed) when
// it cannot be had.
static bool obj_list_move(lv_obj_list_t l, uint32_t cap) {
  lv_obj_t **n = (lv_obj_t **)lv_malloc(sizeof(lv_obj_t *) * cap);
  if (!n) return false;
  if (*l.cnt) lv_memcpy(n, *l.items, sizeof(lv_obj_t *) * *l.cnt);
  uint32_t cnt = *l.cnt;
  lv_obj_list_free(l);
  *l.items = n;
  *l.cnt = cnt;
  *l.cap = cap;
  return true;
}

bool lv_obj_list_insert(lv_obj_list_t l, lv_obj_t *obj, int32_t index) {
  uint32_t cnt = *l.cnt;
  // Two to start: a button's icon and text need no second block.
  if (*l.front + cnt == *l.cap && !obj_list_move(l, cnt ? cnt * 2 + 1 : 2)) return false;
  lv_obj_t **n = *l.items;
  if (index < 0 || (uint32_t)index > cnt) index = (int32_t)cnt;
  for (uint32_t i = cnt; i > (uint32_t)index; i--) n[i] = n[i - 1];
  n[index] = obj;
  (*l.cnt)++;
  return true;
}

uint32_t lv_obj_list_remove(lv_obj_list_t l, lv_obj_t *obj) {
  lv_obj_t **n = *l.items;
  uint32_t cnt = *l.cnt, i = 0;
  // From both ends at once: a list is mostly emptied from one of them.
  for (; i < cnt; i++) {
    if (n[i] == obj) break;
    if (n[cnt - 1 - i] == obj) {
      i = cnt - 1 - i;
      break;
    }
  }
  if (i == cnt) return cnt;
  if (cnt == 1) {
    lv_obj_list_free(l);
    return 0;
  }
  // The shorter side moves up.
  if (i < cnt / 2) {
    for (uint32_t j = i; j > 0; j--) n[j] = n[j - 1];
    *l.items = n + 1;
    (*l.front)++;
  } else {
    for (uint32_t j = i; j + 1 < cnt; j++) n[j] = n[j + 1];
  }
  (*l.cnt)--;
  // A list mostly emptied gives the room back, when a smaller block can be had.
  if (*l.cap >= 16 && *l.cnt * 4 < *l.cap) obj_list_move(l, *l.cnt + *l.cnt / 2 + 1);
  return i;
}

bool lv_obj_tree_add_child(lv_obj_t *parent, lv_obj_t *obj, int32_t index) {
  return lv_obj_list_insert(children_of(parent), obj, index);
}

static void remove_child(lv_obj_t *parent, lv_obj_t *obj) { lv_obj_list_remove(children_of(parent), obj); }

void lv_obj_tree_free_children(lv_obj_t *obj) { lv_obj_list_free(children_of(obj)); }

bool lv_obj_tree_add_screen(lv_display_t *disp, lv_obj_t *scr) { return lv_obj_list_insert(screens_of(disp), scr, -1); }

void lv_obj_tree_unlist_screen(lv_display_t *disp, lv_obj_t *scr) { lv_obj_list_remove(screens_of(disp), scr); }

static void display_remove_screen(lv_display_t *disp, lv_obj_t *scr) {
  lv_obj_tree_unlist_screen(disp, scr);
  if (disp->act_scr == scr) disp->act_scr = NULL;
  if (disp->top_layer == scr) disp->top_layer = NULL;
  if (disp->sys_layer == scr) disp->sys_layer = NULL;
  if (disp->bottom_layer == scr) disp->bottom_layer = NULL;
}

// The whole subtree is marked before anything goes, so that nothing the deletion sets off (a
// focus hand-over, its scroll into view, a layout, a redraw) reaches an object half taken apart.
static void mark_deleting(lv_obj_t *obj) {
  obj->is_deleting = 1;
  for (uint32_t i = 0; i < obj->child_cnt; i++) mark_deleting(obj->children[i]);
}

// A marked object below an unmarked one is one whose deletion is under way further up the stack;
// an object whose children are being cleaned is one a clean further up still walks.
static bool holds_deletion(const lv_obj_t *obj) {
  if (obj->delete_batch) return true;
  for (uint32_t i = 0; i < obj->child_cnt; i++)
    if (obj->children[i]->is_deleting || holds_deletion(obj->children[i])) return true;
  return false;
}

static void delete_async_cb(void *obj);
static void delete_delayed_cb(lv_timer_t *t);

// Deletions asked for earlier must not find the object again once it is gone.
static void cancel_pending_deletes(lv_obj_t *obj) {
  lv_async_call_cancel(delete_async_cb, obj);
  for (lv_timer_t *t = lv_global.timer_head; t;) {
    lv_timer_t *next = t->next;
    if (t->timer_cb == delete_delayed_cb && t->user_data == obj) lv_timer_delete(t);
    t = next;
  }
}

static void obj_delete_core(lv_obj_t *obj) {
  obj->is_deleting = 1;
  lv_obj_send_event(obj, LV_EVENT_DELETE, NULL);
  // The focus moves on while the children still exist; it only goes to objects outside the subtree.
  lv_group_remove_obj(obj);
  while (obj->child_cnt) obj_delete_core(obj->children[0]);
  lv_indev_obj_deleted(obj);
  lv_event_mark_deleted(obj);
  cancel_pending_deletes(obj);
  lv_obj_destruct(obj);
  // Children a destructor made go with it rather than being left with a freed parent.
  while (obj->child_cnt) obj_delete_core(obj->children[0]);
  if (obj->parent) {
    remove_child(obj->parent, obj);
  } else {
    for (lv_display_t *d = lv_global.disp_head; d; d = d->next) display_remove_screen(d, obj);
    for (lv_display_t *d = lv_global.disp_dying; d; d = d->next) display_remove_screen(d, obj);
  }
  lv_free(obj);
}

static void delete_marked(lv_obj_t *obj) {
  lv_obj_t *par = obj->parent;
  lv_global.obj_delete_depth++;
  obj_delete_core(obj);
  lv_global.obj_delete_depth--;
  if (par && !par->is_deleting) {
    lv_obj_mark_layout_as_dirty(par);
    if (!par->delete_batch) {
      lv_obj_readjust_scroll(par, LV_ANIM_OFF);
      lv_obj_scrollbar_invalidate(par);
    }
    // The siblings after it move up only in the layout; check again then.
    par->readjust_scroll = 1;
    lv_obj_send_event(par, LV_EVENT_CHILD_CHANGED, NULL);
    lv_obj_send_event(par, LV_EVENT_CHILD_DELETED, NULL);
  }
}

// Deletes the first marked subtree under root that is left over from a put-off deletion.
static bool delete_one_deferred(lv_obj_t *root) {
  if (!root) return false;
  if (root->is_deleting) {
    delete_marked(root);
    return true;
  }
  for (uint32_t i = 0; i < root->child_cnt; i++)
    if (delete_one_deferred(root->children[i])) return true;
  return false;
}

static bool delete_one_deferred_anywhere(void) {
  lv_display_t *lists[] = {lv_global.disp_head, lv_global.disp_dying};
  for (lv_display_t *list : lists) {
    for (lv_display_t *d = list; d; d = d->next) {
      lv_obj_t *layers[] = {d->sys_layer, d->top_layer, d->bottom_layer};
      for (lv_obj_t *l : layers)
        if (delete_one_deferred(l)) return true;
      for (uint32_t i = 0; i < d->screen_cnt; i++)
        if (delete_one_deferred(d->screens[i])) return true;
    }
  }
  return false;
}

// Frees what was put off, once no deletion is running.
static void delete_deferred(void) {
  if (lv_global.obj_delete_depth > 0) return;
  while (lv_global.obj_delete_deferred) {
    lv_global.obj_delete_deferred = false;
    while (delete_one_deferred_anywhere()) {
    }
  }
  lv_display_free_dying();
}

void lv_obj_delete(lv_obj_t *obj) {
  if (!obj || obj->is_deleting) return;
  // An ancestor of an object being deleted (asked for from its DELETE handler, or by whatever got
  // the focus it handed on) cannot go yet: the deletion under way still walks it. It is marked
  // now, so it takes part in nothing, and freed when the outermost deletion is done.
  bool defer = lv_global.obj_delete_depth > 0 && holds_deletion(obj);
  lv_obj_invalidate(obj);
  mark_deleting(obj);
  if (defer) {
    lv_global.obj_delete_deferred = true;
    return;
  }
  delete_marked(obj);
  delete_deferred();
}

static void delete_async_cb(void *obj) { lv_obj_delete((lv_obj_t *)obj); }
void lv_obj_delete_async(lv_obj_t *obj) {
  if (obj) lv_async_call(delete_async_cb, obj);
}

static void delete_delayed_cb(lv_timer_t *t) {
  lv_obj_t *obj = (lv_obj_t *)lv_timer_get_user_data(t);
  lv_obj_delete(obj);
}
void lv_obj_delete_delayed(lv_obj_t *obj, uint32_t delay_ms) {
  if (!obj) return;
  lv_timer_t *t = lv_timer_create(delete_delayed_cb, delay_ms, obj);
  if (t) lv_timer_set_repeat_count(t, 1);
}

void lv_obj_clean(lv_obj_t *obj) {
  // An object being deleted loses its children anyway.
  if (!obj || obj->is_deleting) return;
  lv_obj_invalidate(obj);
  // A running clean counts as a deletion, so that obj, deleted from a DELETE handler, waits
  // until the loop below is done with it.
  lv_global.obj_delete_depth++;
  uint16_t outer = obj->delete_batch;
  obj->delete_batch = 1;
  // First child first, as LVGL does, so DELETE events come in child order. A child already being
  // deleted (clean called from its DELETE handler) is left to the deletion under way.
  for (uint32_t i = 0; i < obj->child_cnt;) {
    lv_obj_t *c = obj->children[i];
    if (c->is_deleting) i++;
    else lv_obj_delete(c);
  }
  obj->delete_batch = outer;
  if (!obj->is_deleting) {
    if (!outer) {
      lv_obj_readjust_scroll(obj, LV_ANIM_OFF);
      lv_obj_scrollbar_invalidate(obj);
    }
    obj->scroll.x = 0;
    obj->scroll.y = 0;
    lv_obj_mark_layout_as_dirty(obj);
  }
  lv_global.obj_delete_depth--;
  delete_deferred();
}

void lv_obj_set_parent(lv_obj_t *obj, lv_obj_t *parent) {
  if (!obj || !parent || obj->parent == parent || !obj->parent) return;
  // Nothing leaves or joins a subtree that is being deleted.
  if (obj->is_deleting || parent->is_deleting) return;
  // The new parent's list grows first, so running out of memory leaves obj where it was.
  if (!lv_obj_tree_add_child(parent, obj, -1)) return;
  lv_obj_invalidate(obj);
  lv_obj_t *old = obj->parent;
  remove_child(old, obj);
  obj->parent = parent;
  lv_style_values_changed();  // inherited values now come from the new parent
  lv_obj_mark_layout_as_dirty(old);
  lv_obj_mark_layout_as_dirty(obj);
  lv_obj_send_event(old, LV_EVENT_CHILD_CHANGED, obj);
  lv_obj_send_event(parent, LV_EVENT_CHILD_CHANGED, obj);
  lv_obj_invalidate(obj);
}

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
lv_obj_t *lv_obj_get_screen(const lv_obj_t *obj) {
  const lv_obj_t *o = obj;
  while (o && o->parent) o = o->parent;
  return (lv_obj_t *)o;
}
lv_display_t *lv_obj_get_display(const lv_obj_t *obj) {
  lv_obj_t *scr = lv_obj_get_screen(obj);
  for (lv_display_t *d = lv_global.disp_head; d; d = d->next) {
    if (d->top_layer == scr || d->sys_layer == scr || d->bottom_layer == scr) return d;
    for (uint32_t i = 0; i < d->screen_cnt; i++)
      if (d->screens[i] == scr) return d;
  }
  return NULL;
}

lv_obj_t *lv_obj_get_child(const lv_obj_t *obj, int32_t idx) {
  if (!obj) return NULL;
  if (idx < 0) idx = (int32_t)obj->child_cnt + idx;
  if (idx < 0 || (uint32_t)idx >= obj->child_cnt) return NULL;
  return obj->children[idx];
}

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
void lv_obj_allocate_spec_attr(lv_obj_t *obj) { (void)obj; }
