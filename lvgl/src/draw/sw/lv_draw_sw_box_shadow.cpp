// Software box shadow.
#include "lv_draw_sw_private.h"

namespace {

// The shadow's coverage from signed distances (1/16 px) to the core's straight edges: the
// distance to the rounded core mapped through a smooth ramp of the width.
struct shadow_ramp {
  int32_t r16, sw16;
  uint32_t inv_sw;  // a multiply per pixel instead of a divide

  uint32_t cov(int32_t px, int32_t py) const {
    int32_t qx = LV_MAX(px, 0), qy = LV_MAX(py, 0);
    // A square root only in the rounded corners; along the sides the distance is linear.
    int32_t outside = (qx && qy) ? (int32_t)lv_isqrt<uint32_t>((uint32_t)(qx * qx + qy * qy)) : LV_MAX(qx, qy);
    int32_t dist = outside + LV_MIN(LV_MAX(px, py), 0) - r16;
    int32_t u = sw16 / 2 - dist;  // 0..sw16 across the soft edge
    if (u <= 0) return 0;
    int32_t t = u >= sw16 ? 256 : (int32_t)(((uint32_t)u * inv_sw) >> 16);
    uint32_t c = (uint32_t)(t * t * (768 - 2 * t)) >> 16;  // smoothstep, 0..256
    return c > 255 ? 255 : c;
  }
};

// Longest soft edge whose profile is kept for the rows along the sides.
constexpr int32_t kMaxEdge = 256;

}  // namespace

// Blends x1..x2 of row y at a constant coverage, leaving out the skipped run.
static void span_outside(lv_layer_t *layer, int32_t y, int32_t x1, int32_t x2, int32_t skip1, int32_t skip2,
                         lv_color_t c, uint32_t opa) {
  if (x1 > x2 || opa <= LV_OPA_MIN) return;
  if (skip1 > skip2 || skip2 < x1 || skip1 > x2) {
    lv_draw_sw_blend_span(layer, y, x1, x2, c, opa);
    return;
  }
  if (x1 < skip1) lv_draw_sw_blend_span(layer, y, x1, skip1 - 1, c, opa);
  if (skip2 < x2) lv_draw_sw_blend_span(layer, y, skip2 + 1, x2, c, opa);
}

// Blends x1..x2 of row y at the weights w (w[0] at x1), leaving out the skipped run.
static void weights_outside(lv_layer_t *layer, int32_t y, int32_t x1, int32_t x2, int32_t skip1, int32_t skip2,
                            const uint8_t *w, uint32_t c32) {
  if (x1 > x2) return;
  uint32_t *row = px_ptr(layer, 0, y);
  if (skip1 > skip2 || skip2 < x1 || skip1 > x2) {
    lv_draw_sw_blend_weights(row + x1, w, x2 - x1 + 1, c32);
    return;
  }
  if (x1 < skip1) lv_draw_sw_blend_weights(row + x1, w, skip1 - x1, c32);
  if (skip2 < x2) lv_draw_sw_blend_weights(row + skip2 + 1, w + (skip2 + 1 - x1), x2 - skip2, c32);
}

// The part of the shadow left in the rounded corners of a masked-out body, on row y: the
// shadow's coverage times the share of each pixel outside the body's rounded shape.
static void body_corner_row(lv_layer_t *layer, const lv_area_t *clip, const lv_area_t *body, int32_t r, int32_t y,
                            const shadow_ramp &ramp, int32_t cx2, int32_t bx, int32_t py, lv_color_t c,
                            uint32_t opa) {
  for (int side = 0; side < 2; side++) {
    int32_t x1 = side ? body->x2 - r + 1 : body->x1, x2 = side ? body->x2 : body->x1 + r - 1;
    for (int32_t x = LV_MAX(x1, clip->x1); x <= LV_MIN(x2, clip->x2); x++) {
      uint32_t out = 255 - rr_cov(body, r, x, y);
      if (out == 0) continue;
      int32_t px = LV_ABS((x * 2 + 1) * 8 - cx2 * 8) - bx;
      uint32_t o = opa * ramp.cov(px, py) / 255 * out / 255;
      if (o > LV_OPA_MIN) put_px(layer, x, y, c, o);
    }
  }
}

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
  int32_t cx2 = core.x1 + core.x2 + 1, cy2 = core.y1 + core.y2 + 1;  // doubled centre
  int32_t bx = (lv_area_get_width(&core) * 8) - r * 16, by = (lv_area_get_height(&core) * 8) - r * 16;
  shadow_ramp ramp;
  ramp.r16 = r * 16;
  ramp.sw16 = d->width * 16;
  ramp.inv_sw = (256u << 16) / (uint32_t)ramp.sw16;
  // The shadow is cast around the object, never onto it: under an opaque background the body
  // paints over it anyway and is simply skipped; under any other the body, one pixel in from its
  // edge so that the edge stays covered, is masked out with antialiased corners, as LVGL does.
  bool mask_body = !d->bg_cover;
  lv_area_t body = *coords;
  if (mask_body) lv_area_increase(&body, -1, -1);
  int32_t obj_r = clamp_radius(&body, d->radius);
  bool skip_body = mask_body ? lv_area_get_width(&body) > 0 && lv_area_get_height(&body) > 0
                             : layer->opa >= LV_OPA_MAX;
  lv_color_t c = d->color;

  // Columns k from either outer side have px = px0 - 16 k. Along the sides (py <= 0, below px
  // everywhere on the soft edge) the coverage depends on px alone: one profile for all those rows.
  int32_t px0 = LV_ABS((sh.x1 * 2 + 1) * 8 - cx2 * 8) - bx;
  uint8_t edge_opa[kMaxEdge];
  int32_t edge = 0;  // columns of the profile; from there on the row is fully covered
  while (edge < kMaxEdge && ramp.cov(px0 - 16 * edge, -0x40000000) < 255) edge++;
  bool profile = edge < kMaxEdge && 2 * edge < lv_area_get_width(&sh);
  for (int32_t k = 0; profile && k < edge; k++)
    edge_opa[k] = (uint8_t)(opa * ramp.cov(px0 - 16 * k, -0x40000000) / 255);
  int32_t py_side = px0 - 16 * (edge - 1);  // rows below this py take the profile
  uint8_t edge_rev[kMaxEdge];
  bool rev_ready = false;  // made at the first row that needs it
  uint32_t c32 = lv_color_to_u32(c);

  for (int32_t y = a.y1; y <= a.y2; y++) {
    int32_t py = LV_ABS((y * 2 + 1) * 8 - cy2 * 8) - by;
    int32_t skip1 = 1, skip2 = 0;
    if (skip_body && y >= body.y1 && y <= body.y2) {
      bool mid = y >= body.y1 + obj_r && y <= body.y2 - obj_r;
      skip1 = mid || mask_body ? body.x1 : body.x1 + obj_r;
      skip2 = mid || mask_body ? body.x2 : body.x2 - obj_r;
      if (!mid && mask_body) body_corner_row(layer, &a, &body, obj_r, y, ramp, cx2, bx, py, c, opa);
    }
    if (profile && py <= 0 && py < py_side) {
      int32_t l2 = LV_MIN(a.x2, sh.x1 + edge - 1), r1 = LV_MAX(a.x1, sh.x2 - edge + 1);
      if (!layer->mask_cnt) {
        // The profile runs inwards on both sides: the right side reads it backwards.
        if (!rev_ready && r1 <= a.x2) {
          for (int32_t k = 0; k < edge; k++) edge_rev[k] = edge_opa[edge - 1 - k];
          rev_ready = true;
        }
        // A clip that leaves a side out would put its profile pointer past the array.
        if (a.x1 <= l2) weights_outside(layer, y, a.x1, l2, skip1, skip2, &edge_opa[a.x1 - sh.x1], c32);
        span_outside(layer, y, LV_MAX(a.x1, sh.x1 + edge), LV_MIN(a.x2, sh.x2 - edge), skip1, skip2, c, opa);
        if (r1 <= a.x2) weights_outside(layer, y, r1, a.x2, skip1, skip2, &edge_rev[r1 - (sh.x2 - edge + 1)], c32);
        continue;
      }
      for (int32_t x = a.x1; x <= l2; x++) {
        uint32_t o = edge_opa[x - sh.x1];
        if ((x < skip1 || x > skip2) && o > LV_OPA_MIN) put_px(layer, x, y, c, o);
      }
      span_outside(layer, y, LV_MAX(a.x1, sh.x1 + edge), LV_MIN(a.x2, sh.x2 - edge), skip1, skip2, c, opa);
      for (int32_t x = r1; x <= a.x2; x++) {
        uint32_t o = edge_opa[sh.x2 - x];
        if ((x < skip1 || x > skip2) && o > LV_OPA_MIN) put_px(layer, x, y, c, o);
      }
      continue;
    }
    // Near the top and bottom: per pixel from each end inwards until the coverage stops changing
    // (px at or below min(py, 0)) or is full; the run between has one coverage.
    int32_t lim = LV_MIN(py, 0);
    int32_t x = a.x1;
    for (; x <= a.x2 && (x * 2 + 1) * 8 < cx2 * 8; x++) {
      int32_t px = cx2 * 8 - (x * 2 + 1) * 8 - bx;
      uint32_t cov = ramp.cov(px, py);
      if (px <= lim || cov == 255) break;
      if ((x < skip1 || x > skip2) && cov) put_px(layer, x, y, c, opa * cov / 255);
    }
    int32_t xr = a.x2;
    for (; xr >= x && (xr * 2 + 1) * 8 >= cx2 * 8; xr--) {
      int32_t px = (xr * 2 + 1) * 8 - cx2 * 8 - bx;
      uint32_t cov = ramp.cov(px, py);
      if (px <= lim || cov == 255) break;
      if ((xr < skip1 || xr > skip2) && cov) put_px(layer, xr, y, c, opa * cov / 255);
    }
    if (x <= xr) span_outside(layer, y, x, xr, skip1, skip2, c, opa * ramp.cov(lim, py) / 255);
  }
}
