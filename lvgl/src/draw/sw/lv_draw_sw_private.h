// The software renderer's pixel helpers and its per-task entry points.
#pragma once
#include "../../lv_private.h"

void lv_draw_sw_blend_span(lv_layer_t *layer, int32_t y, int32_t x1, int32_t x2, lv_color_t c, uint32_t opa);

// The renderer's one blend: c over dst with weight opa, channel by channel, divided by 256 and
// so rounded down, as LVGL's software renderer blends into RGB888/XRGB8888 (50 % grey 0x9E9E9E
// over white is 0xCDCDCD); for one pixel (T = uint32_t) or four side by side
// (T = lv_draw_sw_px4_t). Red and blue share one word: neither product reaches the other's byte.
typedef uint32_t lv_draw_sw_px4_t __attribute__((vector_size(16)));
template <typename T>
static inline T lv_draw_sw_mix(T dst, T c, uint32_t opa) {
  uint32_t inv = 255 - opa;
  T rb = (((dst & 0xFF00FFu) * inv + (c & 0xFF00FFu) * opa) >> 8) & 0xFF00FFu;
  T g = (((dst & 0xFF00u) * inv + (c & 0xFF00u) * opa) >> 8) & 0xFF00u;
  return rb | g | 0xFF000000u;
}

static inline uint32_t blend_px(uint32_t dst, lv_color_t c, uint32_t opa) {
  return lv_draw_sw_mix<uint32_t>(dst, lv_color_to_u32(c), opa);
}

// Coverage (0..255) of pixel (x, y) by a rounded rectangle; 1 px antialiased edge.
static inline uint32_t rr_cov(const lv_area_t *a, int32_t r, int32_t x, int32_t y) {
  if (x < a->x1 || x > a->x2 || y < a->y1 || y > a->y2) return 0;
  if (r <= 0) return 255;
  int32_t cx, cy;
  if (x < a->x1 + r) cx = a->x1 + r;
  else if (x > a->x2 - r) cx = a->x2 - r + 1;
  else return 255;
  if (y < a->y1 + r) cy = a->y1 + r;
  else if (y > a->y2 - r) cy = a->y2 - r + 1;
  else return 255;
  // Distances in 1/16 px from the corner circle's centre to the pixel centre.
  int32_t dx = x * 16 + 8 - cx * 16, dy = y * 16 + 8 - cy * 16;
  uint32_t d = lv_isqrt<uint32_t>((uint32_t)(dx * dx + dy * dy));
  int32_t cov = r * 16 - (int32_t)d + 8;
  if (cov <= 0) return 0;
  if (cov >= 16) return 255;
  return (uint32_t)cov * 255 / 16;
}

static inline int32_t clamp_radius(const lv_area_t *a, int32_t r) {
  int32_t short_side = LV_MIN(lv_area_get_width(a), lv_area_get_height(a));
  if (r > short_side / 2) r = short_side / 2;
  return r < 0 ? 0 : r;
}

// Coverage of the layer's clip-corner masks at a pixel.
__attribute__((noinline)) static uint32_t layer_mask(const lv_layer_t *layer, int32_t x, int32_t y) {
  uint32_t m = 255;
  for (uint8_t i = 0; i < layer->mask_cnt; i++) {
    uint32_t c = rr_cov(&layer->masks[i].area, layer->masks[i].radius, x, y);
    m = m * c / 255;
    if (!m) break;
  }
  return m;
}

static inline uint32_t *px_ptr(lv_layer_t *layer, int32_t x, int32_t y) {
  return layer->buf + (y - layer->buf_area.y1) * layer->stride_px + (x - layer->buf_area.x1);
}

// Blends one pixel, applying layer opacity and masks.
static inline void put_px(lv_layer_t *layer, int32_t x, int32_t y, lv_color_t c, uint32_t opa) {
  if (layer->mask_cnt) opa = opa * layer_mask(layer, x, y) / 255;
  if (opa <= LV_OPA_MIN) return;
  uint32_t *p = px_ptr(layer, x, y);
  *p = opa >= LV_OPA_MAX ? lv_color_to_u32(c) : blend_px(*p, c, opa);
}

// A rounded rectangle prepared for drawing row by row: the squared distances at which a corner
// pixel's coverage steps, so that its coverage (the same as rr_cov's) needs no square root.
typedef struct {
  lv_area_t area;
  int32_t r;
  uint32_t full_lim, nz_lim;  // below full_lim fully covered, from nz_lim on not at all
  uint32_t steps[14];
  const lv_draw_sw_circle_t *circle;  // the corner measured once, for small radii
} lv_draw_sw_rr_t;
void lv_draw_sw_rr_init(lv_draw_sw_rr_t *rr, const lv_area_t *area, int32_t r);
// Coverage (0..255) of pixel (x, y); the same as rr_cov(&rr->area, rr->r, x, y).
uint32_t lv_draw_sw_rr_cov(const lv_draw_sw_rr_t *rr, int32_t x, int32_t y);

// One row of a rounded rectangle: coverage 0 outside [a, d], 255 on [b, c], partial between
// (a > d: nothing on this row).
typedef struct {
  int32_t a, b, c, d;
} lv_draw_sw_rr_row_t;
void lv_draw_sw_rr_row(const lv_draw_sw_rr_t *rr, int32_t y, lv_draw_sw_rr_row_t *row);
// Blends row y between x1 and x2 (inside the clip area) with the coverage of out less that of
// in, or of out alone when in is NULL.
void lv_draw_sw_blend_rr_row(lv_layer_t *layer, int32_t y, int32_t x1, int32_t x2, const lv_draw_sw_rr_t *out,
                             const lv_draw_sw_rr_t *in, lv_color_t c, uint32_t opa);

// The same for rows y1..y2.
void lv_draw_sw_blend_rr_rows(lv_layer_t *layer, int32_t y1, int32_t y2, int32_t x1, int32_t x2,
                              const lv_draw_sw_rr_t *out, const lv_draw_sw_rr_t *in, lv_color_t c, uint32_t opa);

// Blends c32 over p[0..n) at the weights w[0..n), each as one pixel (put_px without masks).
void lv_draw_sw_blend_weights(uint32_t *p, const uint8_t *w, int32_t n, uint32_t c32);
// The same on rows y1..y2 of the layer from column x (inside the clip area, no masks).
void lv_draw_sw_blend_weights_rows(lv_layer_t *layer, int32_t x, int32_t y1, int32_t y2, const uint8_t *w, int32_t n,
                                   uint32_t c32);

void lv_draw_sw_fill(lv_layer_t *layer, const lv_draw_fill_dsc_t *d, const lv_area_t *coords);
void lv_draw_sw_border(lv_layer_t *layer, const lv_draw_border_dsc_t *d, const lv_area_t *coords);
void lv_draw_sw_box_shadow(lv_layer_t *layer, const lv_draw_box_shadow_dsc_t *d, const lv_area_t *coords);
void lv_draw_sw_label(lv_layer_t *layer, const lv_draw_label_dsc_t *d, const lv_area_t *coords);
void lv_draw_sw_image(lv_layer_t *layer, const lv_draw_image_dsc_t *d, const lv_area_t *coords);
void lv_draw_sw_line(lv_layer_t *layer, const lv_draw_line_dsc_t *d);
