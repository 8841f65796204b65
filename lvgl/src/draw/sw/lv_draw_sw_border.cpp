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
  lv_area_t inner_full = in;  // strictly inside: nothing to draw
  inner_full.x1 += rin, inner_full.x2 -= rin, inner_full.y1 += rin, inner_full.y2 -= rin;
  int32_t rin_c = has_in ? clamp_radius(&in, rin) : 0;
  for (int32_t y = a.y1; y <= a.y2; y++) {
    // Away from the rounded corners a border row is solid runs: the whole row in a top or bottom
    // band, the two side bands elsewhere.
    bool outer_mid = y >= coords->y1 + r && y <= coords->y2 - r;
    bool band = !has_in || y < in.y1 || y > in.y2;
    if (band) {
      int32_t m1 = outer_mid ? a.x1 : LV_MAX(a.x1, coords->x1 + r);
      int32_t m2 = outer_mid ? a.x2 : LV_MIN(a.x2, coords->x2 - r);
      if (m1 <= m2) {
        for (int32_t x = a.x1; x < m1; x++) put_px(layer, x, y, d->color, opa * rr_cov(coords, r, x, y) / 255);
        lv_draw_sw_blend_span(layer, y, m1, m2, d->color, opa);
        for (int32_t x = m2 + 1; x <= a.x2; x++) put_px(layer, x, y, d->color, opa * rr_cov(coords, r, x, y) / 255);
        continue;
      }
    } else if (outer_mid && y >= in.y1 + rin_c && y <= in.y2 - rin_c) {
      int32_t l2 = LV_MIN(a.x2, in.x1 - 1), r1 = LV_MAX(a.x1, in.x2 + 1);
      if (a.x1 <= l2) lv_draw_sw_blend_span(layer, y, a.x1, l2, d->color, opa);
      if (r1 <= a.x2) lv_draw_sw_blend_span(layer, y, r1, a.x2, d->color, opa);
      continue;
    }
    for (int32_t x = a.x1; x <= a.x2; x++) {
      if (has_in && y >= inner_full.y1 && y <= inner_full.y2 && x >= in.x1 && x <= in.x2) {
        // Jump over the interior of the row.
        if (x < in.x2) x = in.x2;
        continue;
      }
      uint32_t cov = rr_cov(coords, r, x, y);
      if (!cov) continue;
      if (has_in) cov = cov * (255 - rr_cov(&in, clamp_radius(&in, rin), x, y)) / 255;
      if (cov) put_px(layer, x, y, d->color, opa * cov / 255);
    }
  }
}
