// Software box shadow.
#include "lv_draw_sw_private.h"

namespace {

// The shadow's coverage from signed distances (1/16 px) to the core's straight edges: the
// distance to the rounded core mapped through a smooth ramp of the width.
struct shadow_ramp {
  int32_t r16, sw16;
  uint32_t inv_sw;  // a multiply per pixel instead of a divide
  const lv_draw_sw_shadow_corner_t *corner;  // NULL: every corner pixel is measured

  uint32_t cov(int32_t px, int32_t py) const {
    // A pixel's centre is 16 j - 8 from the core's edges: in the corner its coverage was measured.
    if (corner && px > 0 && py > 0 && (px & 15) == 8 && (py & 15) == 8 && px < 16 * corner->n &&
        py < 16 * corner->n)
      return corner->cov[(py >> 4) * corner->n + (px >> 4)];
    return measure(px, py);
  }

  uint32_t measure(int32_t px, int32_t py) const {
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

// The corner of ramp's shadow whose box reaches n pixels beyond the core's straight part, from
// the last ones measured or measured now; NULL when it is too large to keep.
const lv_draw_sw_shadow_corner_t *shadow_corner(const shadow_ramp &ramp, int32_t n) {
  if (n <= 0 || n > LV_DRAW_SW_SHADOW_CORNER_MAX) return NULL;
  for (uint32_t i = 0; i < LV_DRAW_SW_SHADOW_CORNER_CNT; i++) {
    const lv_draw_sw_shadow_corner_t *c = &lv_global.shadow_corners[i];
    if (c->sw16 == ramp.sw16 && c->r16 == ramp.r16 && c->n == n) return c;
  }
  lv_draw_sw_shadow_corner_t *c =
      &lv_global.shadow_corners[lv_global.shadow_corner_next++ % LV_DRAW_SW_SHADOW_CORNER_CNT];
  c->r16 = ramp.r16;
  c->sw16 = ramp.sw16;
  c->n = n;
  for (int32_t jy = 1; jy <= n; jy++)
    for (int32_t jx = 1; jx <= n; jx++) c->cov[(jy - 1) * n + jx - 1] = (uint8_t)ramp.measure(16 * jx - 8, 16 * jy - 8);
  return c;
}

// What a row along the sides draws: the two profiles and the solid part between, cut around the
// run the body covers.
struct side_plan {
  int32_t skip1, skip2;
  int32_t w_cnt, s_cnt;
  int32_t w_x[4], w_n[4];
  const uint8_t *w[4];
  int32_t s_x1[2], s_x2[2];
};

// The weights for x1..x2, w[i] at x1 (i is not looked at when the run is empty: a clip that
// leaves the side out would put it past the profile), less the skipped run.
void plan_weights(side_plan *p, int32_t x1, int32_t x2, const uint8_t *w_all, int32_t i) {
  if (x1 > x2) return;
  const uint8_t *w = &w_all[i];
  int32_t s1 = p->skip1, s2 = p->skip2;
  if (s1 > s2 || s2 < x1 || s1 > x2) {
    p->w_x[p->w_cnt] = x1, p->w_n[p->w_cnt] = x2 - x1 + 1, p->w[p->w_cnt++] = w;
    return;
  }
  if (x1 < s1) p->w_x[p->w_cnt] = x1, p->w_n[p->w_cnt] = s1 - x1, p->w[p->w_cnt++] = w;
  if (s2 < x2) p->w_x[p->w_cnt] = s2 + 1, p->w_n[p->w_cnt] = x2 - s2, p->w[p->w_cnt++] = w + (s2 + 1 - x1);
}

// The solid run x1..x2, less the skipped run.
void plan_solid(side_plan *p, int32_t x1, int32_t x2) {
  if (x1 > x2) return;
  int32_t s1 = p->skip1, s2 = p->skip2;
  if (s1 > s2 || s2 < x1 || s1 > x2) {
    p->s_x1[p->s_cnt] = x1, p->s_x2[p->s_cnt++] = x2;
    return;
  }
  if (x1 < s1) p->s_x1[p->s_cnt] = x1, p->s_x2[p->s_cnt++] = s1 - 1;
  if (s2 < x2) p->s_x1[p->s_cnt] = s2 + 1, p->s_x2[p->s_cnt++] = x2;
}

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

// The run of row y that the body covers (skip1 > skip2: none); whether the row passes through
// the corners of a masked-out body, which body_corner_row draws.
static bool body_skip(const lv_area_t *body, int32_t obj_r, bool skip_body, bool mask_body, int32_t y, int32_t *skip1,
                      int32_t *skip2) {
  *skip1 = 1, *skip2 = 0;
  if (!skip_body || y < body->y1 || y > body->y2) return false;
  bool mid = y >= body->y1 + obj_r && y <= body->y2 - obj_r;
  *skip1 = mid || mask_body ? body->x1 : body->x1 + obj_r;
  *skip2 = mid || mask_body ? body->x2 : body->x2 - obj_r;
  return !mid && mask_body;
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
  ramp.corner = NULL;
  ramp.corner = shadow_corner(ramp, half + r);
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
    int32_t skip1, skip2;
    bool corner_row = body_skip(&body, obj_r, skip_body, mask_body, y, &skip1, &skip2);
    if (corner_row) body_corner_row(layer, &a, &body, obj_r, y, ramp, cx2, bx, py, c, opa);
    if (profile && py <= 0 && py < py_side) {
      int32_t l2 = LV_MIN(a.x2, sh.x1 + edge - 1), r1 = LV_MAX(a.x1, sh.x2 - edge + 1);
      if (!layer->mask_cnt) {
        // The profile runs inwards on both sides: the right side reads it backwards.
        if (!rev_ready && r1 <= a.x2) {
          for (int32_t k = 0; k < edge; k++) edge_rev[k] = edge_opa[edge - 1 - k];
          rev_ready = true;
        }
        side_plan plan;
        plan.skip1 = skip1, plan.skip2 = skip2;
        plan.w_cnt = plan.s_cnt = 0;
        plan_weights(&plan, a.x1, l2, edge_opa, a.x1 - sh.x1);
        if (opa > LV_OPA_MIN) plan_solid(&plan, LV_MAX(a.x1, sh.x1 + edge), LV_MIN(a.x2, sh.x2 - edge));
        plan_weights(&plan, r1, a.x2, edge_rev, r1 - (sh.x2 - edge + 1));
        // The rows below that take the profile too, around the same skipped run, draw the same
        // runs: each run goes down all of them at once.
        int32_t y2 = y;
        while (!corner_row && y2 < a.y2) {
          int32_t ny = y2 + 1, npy = LV_ABS((ny * 2 + 1) * 8 - cy2 * 8) - by, n1, n2;
          if (npy > 0 || npy >= py_side) break;
          if (body_skip(&body, obj_r, skip_body, mask_body, ny, &n1, &n2) || n1 != skip1 || n2 != skip2) break;
          y2 = ny;
        }
        for (int32_t i = 0; i < plan.w_cnt; i++)
          lv_draw_sw_blend_weights_rows(layer, plan.w_x[i], y, y2, plan.w[i], plan.w_n[i], c32);
        for (int32_t i = 0; i < plan.s_cnt; i++)
          for (int32_t yy = y; yy <= y2; yy++) lv_draw_sw_blend_span(layer, yy, plan.s_x1[i], plan.s_x2[i], c, opa);
        y = y2;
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
