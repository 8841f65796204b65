// Focus groups.
#include "../lv_private.h"

// Keeps ordered sets of objects among which one holds the focus, and moves that focus for keys and
// program calls. Groups are linked in a list from lv_global, and each member points back to its
// group, so both sides must change together. Focus changes during normal use go through
// focus_core, which stores the new object before sending DEFOCUSED and FOCUSED. Those events run
// callbacks that may change the group again, so state is settled before they are sent.
lv_group_t *lv_group_create(void) {
  lv_group_t *g = (lv_group_t *)lv_malloc_zeroed(sizeof(lv_group_t));
  if (!g) return NULL;
  // All other fields start as zero: no members, no focus, not frozen and not editing.
  g->wrap = 1;
  g->next = lv_global.group_head;
  lv_global.group_head = g;
  return g;
}

// Bundles pointers to the group's own list fields, so the shared list helpers change the array and
// its counters in place.
static lv_obj_list_t members_of(lv_group_t *g) { return {&g->objs, &g->obj_cnt, &g->obj_cap, &g->obj_front}; }

void lv_group_delete(lv_group_t *group) {
  // Sent while the group is still whole, so the handler can still query it through the object.
  if (group->obj_focus) lv_obj_send_event(group->obj_focus, LV_EVENT_DEFOCUSED, NULL);
  for (uint32_t i = 0; i < group->obj_cnt; i++) group->objs[i]->group = NULL;
  // A keypad whose group goes from under a key's callback stops handling that key.
  for (lv_indev_t *i = lv_global.indev_head; i; i = i->next)
    if (i->group == group) {
      i->group = NULL;
      i->reset_query = 1;
    }
  // The default pointer must not outlive the group.
  if (lv_global.group_default == group) lv_global.group_default = NULL;
  // Walking by pointer to link lets the head and later entries be unlinked by the same assignment.
  lv_group_t **pp = &lv_global.group_head;
  while (*pp && *pp != group) pp = &(*pp)->next;
  if (*pp) *pp = group->next;
  lv_obj_list_free(members_of(group));
  lv_free(group);
}

void lv_group_set_default(lv_group_t *group) { lv_global.group_default = group; }
lv_group_t *lv_group_get_default(void) { return lv_global.group_default; }

// Passing NULL clears the focus: the old object gets DEFOCUSED, and neither FOCUSED nor focus_cb
// follows.
static void focus_core(lv_group_t *g, lv_obj_t *obj) {
  if (g->frozen || g->obj_focus == obj) return;
  if (obj && obj->is_deleting) return;
  lv_obj_t *old = g->obj_focus;
  // Stored before the events, so a callback asking for the focused object already sees the new
  // one.
  g->obj_focus = obj;
  if (old) {
    lv_obj_send_event(old, LV_EVENT_DEFOCUSED, lv_indev_active());
    // The callback may have refocused or deleted something.
    if (g->obj_focus != obj) return;
  }
  if (obj) {
    lv_obj_send_event(obj, LV_EVENT_FOCUSED, lv_indev_active());
    if (g->focus_cb) g->focus_cb(g);
  }
}

// A whole subtree is marked when it starts being deleted, so an object's own mark is enough.
static bool focusable(lv_obj_t *o) {
  if (o->is_deleting) return false;
  // One hidden ancestor is enough to rule the object out, while the disabled state is checked on
  // the object alone.
  for (lv_obj_t *p = o; p; p = p->parent)
    if (p->flags & LV_OBJ_FLAG_HIDDEN) return false;
  return !lv_obj_has_state(o, LV_STATE_DISABLED);
}

void lv_group_add_obj(lv_group_t *group, lv_obj_t *obj) {
  if (!group || !obj || obj->is_deleting) return;
  if (obj->group == group) return;
  if (obj->group) lv_group_remove_obj(obj);
  // If the insert fails, obj->group stays NULL and the object belongs to no group.
  if (!lv_obj_list_insert(members_of(group), obj, -1)) return;
  obj->group = group;
  // The first member takes the focus at once, unless the group is frozen.
  if (group->obj_cnt == 1) focus_core(group, obj);
}

void lv_group_swap_obj(lv_obj_t *obj1, lv_obj_t *obj2) {
  lv_group_t *g = obj1->group;
  if (!g || g != obj2->group) return;
  // Only the slots are exchanged; obj_focus holds an object, not an index, so the focus stays with
  // the same object.
  for (uint32_t i = 0; i < g->obj_cnt; i++) {
    if (g->objs[i] == obj1) g->objs[i] = obj2;
    else if (g->objs[i] == obj2) g->objs[i] = obj1;
  }
}

void lv_group_remove_obj(lv_obj_t *obj) {
  lv_group_t *g = obj->group;
  if (!g) return;
  uint32_t cnt = g->obj_cnt;
  uint32_t idx = lv_obj_list_remove(members_of(g), obj);
  // An index equal to the old count means the object was not in the list.
  if (idx == cnt) return;
  obj->group = NULL;
  if (g->obj_focus == obj) {
    // The focus goes to the next member that can hold it, wrapping; members deleted together
    // with obj (its descendants) are passed over rather than focused one after the other.
    lv_obj_t *next = NULL;
    for (uint32_t k = 0; k < g->obj_cnt && !next; k++) {
      // After removal idx points at the follower. Removing B from A B C gives idx 1 of A C, so C
      // is tried first; removing C gives 2 % 2 = 0, so A is. The group's wrap setting plays no
      // part.
      lv_obj_t *c = g->objs[(idx + k) % g->obj_cnt];
      if (focusable(c)) next = c;
    }
    // The freeze is lifted for this one change, as otherwise obj_focus would keep pointing at an
    // object that has left the group.
    bool frozen = g->frozen;
    g->frozen = 0;
    focus_core(g, next);
    g->frozen = frozen;
  }
}

void lv_group_remove_all_objs(lv_group_t *group) {
  while (group->obj_cnt) {
    group->objs[group->obj_cnt - 1]->group = NULL;
    group->obj_cnt--;
  }
  lv_obj_list_free(members_of(group));
  group->obj_focus = NULL;
}

void lv_group_focus_obj(lv_obj_t *obj) {
  if (!obj || !obj->group || obj->is_deleting) return;
  // Editing ends before FOCUSED is sent, because the base object's handler reads this flag to
  // decide on LV_STATE_EDITED.
  lv_group_set_editing(obj->group, false);
  focus_core(obj->group, obj);
}

static void focus_step(lv_group_t *g, int dir) {
  if (!g || g->obj_cnt == 0 || g->frozen) return;
  int32_t cur = -1;
  for (uint32_t i = 0; i < g->obj_cnt; i++)
    if (g->objs[i] == g->obj_focus) cur = (int32_t)i;
  int32_t n = (int32_t)g->obj_cnt;
  int32_t idx = cur;
  // At most n steps, so a group without a focusable member ends the loop with the focus unchanged.
  for (int32_t tries = 0; tries < n; tries++) {
    idx += dir;
    // With nothing focused, next starts at the first member and prev at the last, even when wrap
    // is off.
    if (cur < 0 && tries == 0) idx = dir > 0 ? 0 : n - 1;
    if (idx >= n) {
      if (!g->wrap) return;
      idx = 0;
    }
    if (idx < 0) {
      if (!g->wrap) return;
      idx = n - 1;
    }
    if (focusable(g->objs[idx])) {
      focus_core(g, g->objs[idx]);
      return;
    }
  }
}
void lv_group_focus_next(lv_group_t *group) { focus_step(group, 1); }
void lv_group_focus_prev(lv_group_t *group) { focus_step(group, -1); }
void lv_group_focus_freeze(lv_group_t *group, bool en) { group->frozen = en; }

lv_result_t lv_group_send_data(lv_group_t *group, uint32_t c) {
  lv_obj_t *act = lv_group_get_focused(group);
  if (!act) return LV_RESULT_OK;
  if (lv_obj_has_state(act, LV_STATE_DISABLED)) return LV_RESULT_OK;
  // The parameter is the address of a local, so handlers may read the key only while the event
  // runs.
  return lv_obj_send_event(act, LV_EVENT_KEY, &c);
}

void lv_group_set_focus_cb(lv_group_t *group, lv_group_focus_cb_t focus_cb) { group->focus_cb = focus_cb; }
void lv_group_set_editing(lv_group_t *group, bool edit) {
  if (!group) return;
  group->editing = edit;
}
void lv_group_set_wrap(lv_group_t *group, bool en) { group->wrap = en; }
// NULL is accepted here and in lv_group_get_editing, since an object may have no group.
lv_obj_t *lv_group_get_focused(const lv_group_t *group) { return group ? group->obj_focus : NULL; }
bool lv_group_get_editing(const lv_group_t *group) { return group ? group->editing : false; }
bool lv_group_get_wrap(lv_group_t *group) { return group->wrap; }
uint32_t lv_group_get_obj_count(lv_group_t *group) { return group->obj_cnt; }
lv_obj_t *lv_group_get_obj_by_index(lv_group_t *group, uint32_t index) {
  return index < group->obj_cnt ? group->objs[index] : NULL;
}
void lv_group_set_user_data(lv_group_t *group, void *user_data) { group->user_data = user_data; }
void *lv_group_get_user_data(lv_group_t *group) { return group->user_data; }
void lv_group_refocus_after_remove(lv_group_t *g) { (void)g; }
