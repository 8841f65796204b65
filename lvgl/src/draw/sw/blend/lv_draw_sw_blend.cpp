// Blending spans and areas into XRGB8888 layers.
#include "../lv_draw_sw_private.h"

uint32_t lv_draw_sw_isqrt(uint32_t v) {
  uint32_t res = 0, bit = 1u << 30;
  while (bit > v) bit >>= 2;
  while (bit) {
    if (v >= res + bit) {
      v -= res + bit;
      res = (res >> 1) + bit;
    } else {
      res >>= 1;
    }
    bit >>= 2;
  }
  return res;
}

// Blends a run of one row (already inside the clip area); the clip-corner masks are evaluated
// per pixel only where a mask's corner can cut the run.
void lv_draw_sw_blend_span(lv_layer_t *layer, int32_t y, int32_t x1, int32_t x2, lv_color_t c, uint32_t opa) {
  int32_t in1 = x1, in2 = x2;
  for (uint8_t i = 0; i < layer->mask_cnt; i++) {
    const lv_draw_mask_rect_t *m = &layer->masks[i];
    if (y < m->area.y1 || y > m->area.y2) return;
    x1 = LV_MAX(x1, m->area.x1);
    x2 = LV_MIN(x2, m->area.x2);
    bool corner_row = y < m->area.y1 + m->radius || y > m->area.y2 - m->radius;
    in1 = LV_MAX(in1, corner_row ? m->area.x1 + m->radius : m->area.x1);
    in2 = LV_MIN(in2, corner_row ? m->area.x2 - m->radius : m->area.x2);
  }
  if (x1 > x2) return;
  if (in1 < x1) in1 = x1;
  if (in2 > x2) in2 = x2;
  if (in1 > in2) in1 = x2 + 1, in2 = x2;
  for (int32_t x = x1; x < in1; x++) put_px(layer, x, y, c, opa);
  uint32_t *p = px_ptr(layer, in1, y);
  if (opa >= LV_OPA_MAX) {
    uint32_t c32 = lv_color_to_u32(c);
    int32_t x = in1;
    // Two pixels per store: solid fills are most of a frame.
    uint64_t c64 = ((uint64_t)c32 << 32) | c32;
    for (; x + 1 <= in2; x += 2, p += 2) __builtin_memcpy(p, &c64, 8);
    if (x <= in2) *p = c32;
  } else {
    // blend_px with red and blue side by side in one 32-bit word: neither product reaches
    // the other's byte.
    uint32_t inv = 255 - opa;
    uint32_t c_rb = (((uint32_t)c.red << 16) | c.blue) * opa, c_g = (uint32_t)c.green * opa;
    for (int32_t x = in1; x <= in2; x++, p++) {
      uint32_t d = *p;
      uint32_t rb = (((d & 0xFF00FFu) * inv + c_rb) >> 8) & 0xFF00FFu;
      uint32_t g = ((((d >> 8) & 0xFFu) * inv + c_g) >> 8) & 0xFFu;
      *p = 0xFF000000u | rb | (g << 8);
    }
  }
  for (int32_t x = in2 + 1; x <= x2; x++) put_px(layer, x, y, c, opa);
}

void lv_draw_sw_blend_fill(lv_layer_t *layer, const lv_area_t *area, lv_color_t color, lv_opa_t opa) {
  lv_area_t a;
  if (!lv_area_intersect(&a, area, &layer->_clip_area)) return;
  uint32_t o = (uint32_t)opa * layer->opa / 255;
  if (o <= LV_OPA_MIN) return;
  for (int32_t y = a.y1; y <= a.y2; y++) lv_draw_sw_blend_span(layer, y, a.x1, a.x2, color, o);
}
