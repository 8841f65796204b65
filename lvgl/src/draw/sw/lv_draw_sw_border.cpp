// Software border.
#include "lv_draw_sw_private.h"

void lv_draw_sw_border(lv_layer_t *layer, const lv_draw_border_dsc_t *d, const lv_area_t *coords) {
  if (d->width <= 0 || d->side == LV_BORDER_SIDE_NONE) return;
  lv_area_t a;
  if (!lv_area_intersect(&a, coords, &layer->_clip_area)) return;
  uint32_t opa = (uint32_t)d->opa * layer->opa / 255;
  if (opa <= LV_OPA_MIN) return;
  int32_t r = clamp_radius(coords, d->radius);
  lv_area_t in = *coords;
  int32_t bw = d->width;
  // Sides without a border push the inner edge outwards so nothing is drawn there.
  in.x1 += (d->side & LV_BORDER_SIDE_LEFT) ? bw : -(r + bw);
  in.x2 -= (d->side & LV_BORDER_SIDE_RIGHT) ? bw : -(r + bw);
  in.y1 += (d->side & LV_BORDER_SIDE_TOP) ? bw : -(r + bw);
  in.y2 -= (d->side & LV_BORDER_SIDE_BOTTOM) ? bw : -(r + bw);
  int32_t rin = LV_MAX(r - bw, 0);
  bool has_in = in.x1 <= in.x2 && in.y1 <= in.y2;
  int32_t rin_c = has_in ? clamp_radius(&in, rin) : 0;
  // Each row is the outer rounded rectangle less the inner one: solid runs, with per-pixel
  // coverage only on the antialiased edges.
  lv_draw_sw_rr_t out_rr, in_rr;
  lv_draw_sw_rr_init(&out_rr, coords, r);
  if (has_in) lv_draw_sw_rr_init(&in_rr, &in, rin_c);
  lv_draw_sw_blend_rr_rows(layer, a.y1, a.y2, a.x1, a.x2, &out_rr, has_in ? &in_rr : NULL, d->color, opa);
}
