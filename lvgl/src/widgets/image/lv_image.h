// Image.
#pragma once
#include "../../display/lv_display.h"
#include "../../font/lv_symbol_def.h"

#ifdef __cplusplus
extern "C" {
#endif

// Chooses where the picture sits inside the image object when the two differ in size; it does not
// move the object itself.
typedef enum {
  LV_IMAGE_ALIGN_DEFAULT = 0,
  LV_IMAGE_ALIGN_TOP_LEFT,
  LV_IMAGE_ALIGN_TOP_MID,
  LV_IMAGE_ALIGN_TOP_RIGHT,
  LV_IMAGE_ALIGN_BOTTOM_LEFT,
  LV_IMAGE_ALIGN_BOTTOM_MID,
  LV_IMAGE_ALIGN_BOTTOM_RIGHT,
  LV_IMAGE_ALIGN_LEFT_MID,
  LV_IMAGE_ALIGN_RIGHT_MID,
  LV_IMAGE_ALIGN_CENTER,
  // CENTER comes out as 9, so the explicit 11 leaves 10 without a name, and TILE follows as 12.
  LV_IMAGE_ALIGN_STRETCH = 11,
  LV_IMAGE_ALIGN_TILE,
} lv_image_align_t;
extern const lv_obj_class_t lv_image_class;
lv_obj_t *lv_image_create(lv_obj_t *parent);
void lv_image_set_src(lv_obj_t *obj, const void *src);
const void *lv_image_get_src(lv_obj_t *obj);
void lv_image_set_inner_align(lv_obj_t *obj, lv_image_align_t align);

#ifdef __cplusplus
}
#endif
