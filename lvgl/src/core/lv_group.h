// Focus groups.
#pragma once
#include "lv_obj.h"

#ifdef __cplusplus
extern "C" {
#endif

// Declares the C interface for focus groups: create a group, add objects, then move the focus or
// send keys to the focused member. An object belongs to at most one group, so adding it to another
// takes it out of the first.
typedef void (*lv_group_focus_cb_t)(lv_group_t *);
typedef enum { LV_GROUP_REFOCUS_POLICY_NEXT = 0, LV_GROUP_REFOCUS_POLICY_PREV = 1 } lv_group_refocus_policy_t;
lv_group_t *lv_group_create(void);
void lv_group_delete(lv_group_t *group);
void lv_group_set_default(lv_group_t *group);
lv_group_t *lv_group_get_default(void);
void lv_group_add_obj(lv_group_t *group, lv_obj_t *obj);
void lv_group_swap_obj(lv_obj_t *obj1, lv_obj_t *obj2);
void lv_group_remove_obj(lv_obj_t *obj);
void lv_group_remove_all_objs(lv_group_t *group);
void lv_group_focus_obj(lv_obj_t *obj);
void lv_group_focus_next(lv_group_t *group);
void lv_group_focus_prev(lv_group_t *group);
// Freezing blocks focus moves, but removing the focused member still passes the focus on.
void lv_group_focus_freeze(lv_group_t *group, bool en);
lv_result_t lv_group_send_data(lv_group_t *group, uint32_t c);
void lv_group_set_focus_cb(lv_group_t *group, lv_group_focus_cb_t focus_cb);
// Sets the flag only; no event is sent and no object state changes.
void lv_group_set_editing(lv_group_t *group, bool edit);
void lv_group_set_wrap(lv_group_t *group, bool en);
lv_obj_t *lv_group_get_focused(const lv_group_t *group);
bool lv_group_get_editing(const lv_group_t *group);
bool lv_group_get_wrap(lv_group_t *group);
uint32_t lv_group_get_obj_count(lv_group_t *group);
// Gives NULL when index is at or past the member count.
lv_obj_t *lv_group_get_obj_by_index(lv_group_t *group, uint32_t index);
void lv_group_set_user_data(lv_group_t *group, void *user_data);
void *lv_group_get_user_data(lv_group_t *group);

#ifdef __cplusplus
}
#endif
