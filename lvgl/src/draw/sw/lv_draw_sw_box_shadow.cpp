// Software box shadow.
#include "lv_draw_sw_private.h"

void lv_draw_sw_box_shadow(lv_layer_t *layer, const lv_draw_box_shadow_dsc_t *d, const lv_area_t *coords) {
  if (d->width <= 0) return;
  uint32_t opa = (uint32_t)d->opa * layer->opa / 255;
  if (opa <= LV_OPA_MIN) return;
  lv_area_t core = *coords;
  lv_area_move(&core, d->ofs_x, d->ofs_y);
  lv_area_increase(&core, d->spread, d->spread);
  int32_t r = clamp_radius(&core, d->radius);
  int32_t half = d->width / 2 + 1;
  lv_area_t sh = core;
  lv_area_increase(&sh, half, half);
  lv_area_t a;
  if (!lv_area_intersect(&a, &sh, &layer->_clip_area)) return;
  // Signed distance to the rounded core, in 1/16 px, mapped through a smooth ramp of the width.
  int32_t cx2 = core.x1 + core.x2 + 1, cy2 = core.y1 + core.y2 + 1;  // doubled centre
  int32_t bx = (lv_area_get_width(&core) * 8) - r * 16, by = (lv_area_get_height(&core) * 8) - r * 16;
  int32_t sw16 = d->width * 16;
  uint32_t inv_sw = (256u << 16) / (uint32_t)sw16;  // a multiply per pixel instead of a divide
  // Under an opaque background the shadow is painted over anyway: skip the object's body.
  int32_t obj_r = clamp_radius(coords, d->radius);
  // Deeper inside the core than half the width plus the radius the shadow is solid.
  lv_area_t solid = core;
  int32_t inset = (d->width + 1) / 2 + r + 1;
  lv_area_increase(&solid, -inset, -inset);
  lv_color_t c = d->color;
  for (int32_t y = a.y1; y <= a.y2; y++) {
    int32_t py = LV_ABS((y * 2 + 1) * 8 - cy2 * 8) - by;
    int32_t skip_x1 = 1, skip_x2 = 0;
    if (d->bg_cover && layer->opa >= LV_OPA_MAX && y >= coords->y1 && y <= coords->y2) {
      bool mid = y >= coords->y1 + obj_r && y <= coords->y2 - obj_r;
      skip_x1 = mid ? coords->x1 : coords->x1 + obj_r;
      skip_x2 = mid ? coords->x2 : coords->x2 - obj_r;
    }
    bool solid_row = y >= solid.y1 && y <= solid.y2;
    for (int32_t x = a.x1; x <= a.x2; x++) {
      if (x >= skip_x1 && x <= skip_x2) {
        x = skip_x2;
        continue;
      }
      if (solid_row && x >= solid.x1 && x <= solid.x2) {
        int32_t end = LV_MIN(LV_MIN(solid.x2, a.x2), x <= skip_x2 && skip_x1 > x ? skip_x1 - 1 : a.x2);
        lv_draw_sw_blend_span(layer, y, x, end, c, opa);
        x = end;
        continue;
      }
      int32_t px = LV_ABS((x * 2 + 1) * 8 - cx2 * 8) - bx;
      int32_t qx = LV_MAX(px, 0), qy = LV_MAX(py, 0);
      // A square root only in the rounded corners; along the sides the distance is linear.
      int32_t outside = (qx && qy) ? (int32_t)lv_draw_sw_isqrt((uint32_t)(qx * qx + qy * qy)) : LV_MAX(qx, qy);
      int32_t dist = outside + LV_MIN(LV_MAX(px, py), 0) - r * 16;
      int32_t u = sw16 / 2 - dist;  // 0..sw16 across the soft edge
      if (u <= 0) continue;
      int32_t t = u >= sw16 ? 256 : (int32_t)(((uint32_t)u * inv_sw) >> 16);
      uint32_t cov = (uint32_t)(t * t * (768 - 2 * t)) >> 16;  // smoothstep, 0..256
      if (cov > 255) cov = 255;
      put_px(layer, x, y, d->color, opa * cov / 255);
    }
  }
}
