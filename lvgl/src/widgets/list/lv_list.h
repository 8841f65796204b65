// List.
#pragma once
#include "../../display/lv_display.h"
#include "../../font/lv_symbol_def.h"

#ifdef __cplusplus
extern "C" {
#endif

extern const lv_obj_class_t lv_list_class;
// Built on the label class, while the button class below holds its text in a child label.
extern const lv_obj_class_t lv_list_text_class;
extern const lv_obj_class_t lv_list_button_class;
lv_obj_t *lv_list_create(lv_obj_t *parent);
lv_obj_t *lv_list_add_text(lv_obj_t *list, const char *txt);
// Returns NULL if the button or a requested icon or text object can't be made.
lv_obj_t *lv_list_add_button(lv_obj_t *list, const void *icon, const char *txt);
// The list argument isn't used; the button alone decides.
const char *lv_list_get_button_text(lv_obj_t *list, lv_obj_t *btn);
void lv_list_set_button_text(lv_obj_t *list, lv_obj_t *btn, const char *txt);

#ifdef __cplusplus
}
#endif
