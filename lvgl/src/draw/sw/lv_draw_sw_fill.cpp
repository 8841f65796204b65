// Software fill: solid and gradient, rounded.
#include "lv_draw_sw_private.h"

// Scales pos so that the run's first pixel gets 0 and its last 255, then mixes the first two stops
// by where that falls between them. Outside the two stops the nearer one applies unchanged. With
// stops at 0 and 255, pos 50 of len 101 gives f = 127 and mix = 127.
static lv_color_t grad_color(const lv_grad_dsc_t *g, int32_t pos, int32_t len, lv_opa_t *opa) {
  int32_t f = len > 1 ? pos * 255 / (len - 1) : 0;
  const lv_grad_stop_t *s0 = &g->stops[0], *s1 = &g->stops[1];
  if (f <= s0->frac) {
    *opa = s0->opa;
    return s0->color;
  }
  if (f >= s1->frac) {
    *opa = s1->opa;
    return s1->color;
  }
  // Past both returns f lies strictly between the two fractions, so span is at least 2 and mix
  // stays below 255.
  int32_t span = s1->frac - s0->frac;
  uint8_t mix = (uint8_t)((f - s0->frac) * 255 / (span ? span : 1));
  *opa = (lv_opa_t)((s1->opa * mix + s0->opa * (255 - mix)) / 255);
  return lv_color_mix(s1->color, s0->color, mix);
}

void lv_draw_sw_fill(lv_layer_t *layer, const lv_draw_fill_dsc_t *d, const lv_area_t *coords) {
  lv_area_t a;
  if (!lv_area_intersect(&a, coords, &layer->_clip_area)) return;
  uint32_t opa = (uint32_t)d->opa * layer->opa / 255;
  if (opa <= LV_OPA_MIN) return;
  // Radius and gradient are measured on coords, not on the clipped a, so a partial redraw gives
  // the same corners and colours.
  int32_t r = clamp_radius(coords, d->radius);
  bool grad = d->grad.dir != LV_GRAD_DIR_NONE;
  if (r == 0 && !grad) {
    lv_draw_sw_blend_fill(layer, &a, d->color, (lv_opa_t)d->opa);
    return;
  }
  int32_t w = lv_area_get_width(coords), h = lv_area_get_height(coords);
  lv_draw_sw_rr_t rr;
  lv_draw_sw_rr_init(&rr, coords, r);
  if (!grad) {
    lv_draw_sw_blend_rr_rows(layer, a.y1, a.y2, a.x1, a.x2, &rr, NULL, d->color, opa);
    return;
  }
  for (int32_t y = a.y1; y <= a.y2; y++) {
    bool corner_row = y < coords->y1 + r || y > coords->y2 - r;
    lv_color_t row_c = d->color;
    uint32_t row_opa = opa;
    if (grad && d->grad.dir == LV_GRAD_DIR_VER) {
      lv_opa_t go;
      // A vertical gradient has one colour per row, which lets the row blender below handle the
      // corners.
      row_c = grad_color(&d->grad, y - coords->y1, h, &go);
      row_opa = opa * go / 255;
    }
    if (!grad || d->grad.dir == LV_GRAD_DIR_VER) {
      lv_draw_sw_blend_rr_row(layer, y, a.x1, a.x2, &rr, NULL, row_c, row_opa);
      continue;
    }
    for (int32_t x = a.x1; x <= a.x2; x++) {
      // rr_cov may need a square root, so it is called only in the corner rows and columns;
      // elsewhere a pixel of a is fully covered.
      uint32_t cov = corner_row || x < coords->x1 + r || x > coords->x2 - r ? rr_cov(coords, r, x, y) : 255;
      if (!cov) continue;
      lv_color_t c = row_c;
      uint32_t o = row_opa;
      if (grad && d->grad.dir == LV_GRAD_DIR_HOR) {
        lv_opa_t go;
        c = grad_color(&d->grad, x - coords->x1, w, &go);
        o = opa * go / 255;
      }
      // The layer's opacity is already in o; put_px adds only the masks.
      put_px(layer, x, y, c, o * cov / 255);
    }
  }
}
