// Button.
#pragma once
#include "../../display/lv_display.h"
#include "../../font/lv_symbol_def.h"

#ifdef __cplusplus
extern "C" {
#endif

// Public C interface for creating a button and naming its class.
extern const lv_obj_class_t lv_button_class;
lv_obj_t *lv_button_create(lv_obj_t *parent);

#ifdef __cplusplus
}
#endif
