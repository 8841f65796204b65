// Draw descriptors, draw tasks and the software renderer into XRGB8888 layers.
#include "lv_private.h"

// ---------------------------------------------------------------- descriptor init
static void base_init(lv_draw_dsc_base_t *b, size_t size) {
  // b is the start of a larger descriptor and size covers the whole of it, so base has to be the
  // first member of each descriptor type; otherwise the memset would run past its end.
  lv_memset(b, 0, size);
  b->dsc_size = size;
}
// The parts start opaque but the border, outline and shadow widths are 0, so those stay invisible
// until a width is set. Call this before lv_obj_init_draw_rect_dsc, which leaves some fields
// untouched.
void lv_draw_rect_dsc_init(lv_draw_rect_dsc_t *d) {
  base_init(&d->base, sizeof(*d));
  d->bg_color = lv_color_white();
  d->bg_grad.stops[0].color = lv_color_white();
  d->bg_grad.stops[1].color = lv_color_black();
  d->bg_grad.stops[1].frac = 0xFF;
  d->bg_grad.stops_count = 2;
  d->bg_opa = LV_OPA_COVER;
  d->border_color = lv_color_black();
  d->border_opa = LV_OPA_COVER;
  d->border_side = LV_BORDER_SIDE_FULL;
  d->outline_color = lv_color_black();
  d->outline_opa = LV_OPA_COVER;
  d->shadow_color = lv_color_black();
  d->shadow_opa = LV_OPA_COVER;
  d->opa = LV_OPA_COVER;
}
void lv_draw_fill_dsc_init(lv_draw_fill_dsc_t *d) {
  base_init(&d->base, sizeof(*d));
  d->opa = LV_OPA_COVER;
  d->color = lv_color_black();
}
void lv_draw_border_dsc_init(lv_draw_border_dsc_t *d) {
  base_init(&d->base, sizeof(*d));
  d->opa = LV_OPA_COVER;
  d->side = LV_BORDER_SIDE_FULL;
}
void lv_draw_box_shadow_dsc_init(lv_draw_box_shadow_dsc_t *d) {
  base_init(&d->base, sizeof(*d));
  d->opa = LV_OPA_COVER;
}
// text_length stays 0, which sw_label takes as a request to measure the text up to its terminator.
void lv_draw_label_dsc_init(lv_draw_label_dsc_t *d) {
  base_init(&d->base, sizeof(*d));
  d->opa = LV_OPA_COVER;
  d->color = lv_color_black();
  d->font = LV_FONT_DEFAULT;
  d->sel_start = 0xFFFFFFFF;
  d->sel_end = 0xFFFFFFFF;
  d->sel_color = lv_color_black();
  d->sel_bg_color = lv_palette_main(LV_PALETTE_BLUE);
  d->bidi_dir = LV_BASE_DIR_LTR;
}
void lv_draw_image_dsc_init(lv_draw_image_dsc_t *d) {
  base_init(&d->base, sizeof(*d));
  d->recolor = lv_color_black();
  d->opa = LV_OPA_COVER;
  d->scale_x = 256;
  d->scale_y = 256;
  d->antialias = 1;
}
void lv_draw_line_dsc_init(lv_draw_line_dsc_t *d) {
  base_init(&d->base, sizeof(*d));
  d->width = 1;
  d->opa = LV_OPA_COVER;
  d->color = lv_color_black();
}

lv_draw_task_type_t lv_draw_task_get_type(const lv_draw_task_t *t) { return t->type; }
void *lv_draw_task_get_draw_dsc(const lv_draw_task_t *t) { return t->draw_dsc; }
void lv_draw_task_get_area(const lv_draw_task_t *t, lv_area_t *area) { *area = t->area; }
// Generates checked casts: a handler of the task event can ask for the descriptor type it wants
// and gets NULL when the task is of another kind, instead of a pointer to the wrong struct.
#define TASK_DSC(fn, T, TYPE) \
  T *fn(lv_draw_task_t *t) { return t->type == TYPE ? (T *)t->draw_dsc : NULL; }
TASK_DSC(lv_draw_task_get_fill_dsc, lv_draw_fill_dsc_t, LV_DRAW_TASK_TYPE_FILL)
TASK_DSC(lv_draw_task_get_border_dsc, lv_draw_border_dsc_t, LV_DRAW_TASK_TYPE_BORDER)
TASK_DSC(lv_draw_task_get_box_shadow_dsc, lv_draw_box_shadow_dsc_t, LV_DRAW_TASK_TYPE_BOX_SHADOW)
TASK_DSC(lv_draw_task_get_label_dsc, lv_draw_label_dsc_t, LV_DRAW_TASK_TYPE_LABEL)
TASK_DSC(lv_draw_task_get_image_dsc, lv_draw_image_dsc_t, LV_DRAW_TASK_TYPE_IMAGE)
TASK_DSC(lv_draw_task_get_line_dsc, lv_draw_line_dsc_t, LV_DRAW_TASK_TYPE_LINE)

bool lv_draw_layer_push_mask(lv_layer_t *layer, const lv_area_t *area, int32_t radius) {
  // A full stack is reported, not ignored, so that the caller pops only what it has pushed; an
  // unmatched pop would remove an outer object's mask.
  if (layer->mask_cnt >= LV_LAYER_MAX_MASKS) return false;
  int32_t short_side = LV_MIN(lv_area_get_width(area), lv_area_get_height(area));
  layer->masks[layer->mask_cnt].area = *area;
  // Clamped once here, because the pixel code assumes that opposite corners do not overlap. A
  // 40x20 area with a huge radius gets 10, a pill shape.
  layer->masks[layer->mask_cnt].radius = LV_MIN(radius, short_side / 2);
  layer->mask_cnt++;
  return true;
}
// Masks are a stack, so the one removed is the latest pushed; pops must follow the nesting of the
// objects.
void lv_draw_layer_pop_mask(lv_layer_t *layer) {
  if (layer->mask_cnt) layer->mask_cnt--;
}

// ---------------------------------------------------------------- pixel helpers
static uint32_t isqrt(uint32_t v) {
  // Finds the root bit by bit, from the highest power of four not above v, and rounds down. For v
  // = 10: bit 4 leaves v = 6 and res = 4, then bit 1 leaves v = 1 and res = 3, which is the
  // result. For 0 both loops end at once.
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

// Multiplying by 0x8081 and shifting by 23 divides by 255 without a division, exactly for sums up
// to 255 * 255. Colour 200 at opa 128 over 100 gives 25600 + 12700 = 38300, hence 150. opa must
// not exceed 255, or inv wraps around.
static inline uint32_t blend_px(uint32_t dst, lv_color_t c, uint32_t opa) {
  uint32_t inv = 255 - opa;
  uint32_t r = ((c.red * opa + ((dst >> 16) & 0xFF) * inv) * 0x8081) >> 23;
  uint32_t g = ((c.green * opa + ((dst >> 8) & 0xFF) * inv) * 0x8081) >> 23;
  uint32_t b = ((c.blue * opa + (dst & 0xFF) * inv) * 0x8081) >> 23;
  return 0xFF000000u | (r << 16) | (g << 8) | b;
}

// Coverage (0..255) of pixel (x, y) by a rounded rectangle; 1 px antialiased edge.
static inline uint32_t rr_cov(const lv_area_t *a, int32_t r, int32_t x, int32_t y) {
  // The corner arithmetic below is only meaningful for pixels inside the rectangle.
  if (x < a->x1 || x > a->x2 || y < a->y1 || y > a->y2) return 0;
  if (r <= 0) return 255;
  int32_t cx, cy;
  // Centres are pixel edges, not pixel indices. The right edge lies at x2 + 1, which is why the
  // right centre has a + 1 and the left has none. A pixel in the middle columns or the middle rows
  // is fully covered.
  if (x < a->x1 + r) cx = a->x1 + r;
  else if (x > a->x2 - r) cx = a->x2 - r + 1;
  else return 255;
  if (y < a->y1 + r) cy = a->y1 + r;
  else if (y > a->y2 - r) cy = a->y2 - r + 1;
  else return 255;
  // Distances in 1/16 px from the corner circle's centre to the pixel centre.
  int32_t dx = x * 16 + 8 - cx * 16, dy = y * 16 + 8 - cy * 16;
  uint32_t d = isqrt((uint32_t)(dx * dx + dy * dy));
  // The + 8 is half a pixel, so coverage falls from full to none between r - 0.5 and r + 0.5. With
  // the corner at (0, 0) and r = 4, pixel (1, 0) has d = 68, so 64 - 68 + 8 = 4 and the result is
  // 63. Pixel (0, 0) has d = 79 and gets 0, while (1, 1) has d = 56 and gets 255.
  int32_t cov = r * 16 - (int32_t)d + 8;
  if (cov <= 0) return 0;
  if (cov >= 16) return 255;
  return (uint32_t)cov * 255 / 16;
}

// Limits the radius to half the short side, so a request of 50 on a 100x20 box becomes 10, and
// turns a negative one into 0.
static inline int32_t clamp_radius(const lv_area_t *a, int32_t r) {
  int32_t short_side = LV_MIN(lv_area_get_width(a), lv_area_get_height(a));
  if (r > short_side / 2) r = short_side / 2;
  return r < 0 ? 0 : r;
}

// Coverage of the layer's clip-corner masks at a pixel.
static inline uint32_t layer_mask(const lv_layer_t *layer, int32_t x, int32_t y) {
  // Nested masks multiply, so a pixel half covered by two of them keeps about a quarter: 127 * 127
  // / 255 = 63. Once the product is 0 the rest cannot change it.
  uint32_t m = 255;
  for (uint8_t i = 0; i < layer->mask_cnt; i++) {
    uint32_t c = rr_cov(&layer->masks[i].area, layer->masks[i].radius, x, y);
    m = m * c / 255;
    if (!m) break;
  }
  return m;
}

// Screen coordinates become an offset into the strip. With buf_area starting at (100, 50) and a
// stride of 20, pixel (103, 52) is element 2 * 20 + 3 = 43. Nothing is checked here, so callers
// must have clipped to the layer first.
static inline uint32_t *px_ptr(lv_layer_t *layer, int32_t x, int32_t y) {
  return layer->buf + (y - layer->buf_area.y1) * layer->stride_px + (x - layer->buf_area.x1);
}

// Blends one pixel, applying layer opacity and masks.
static inline void put_px(lv_layer_t *layer, int32_t x, int32_t y, lv_color_t c, uint32_t opa) {
  if (layer->mask_cnt) opa = opa * layer_mask(layer, x, y) / 255;
  if (opa <= LV_OPA_MIN) return;
  // From LV_OPA_MAX upwards the colour is stored as it is, which saves reading the old pixel.
  uint32_t *p = px_ptr(layer, x, y);
  *p = opa >= LV_OPA_MAX ? lv_color_to_u32(c) : blend_px(*p, c, opa);
}

// Blends a run of one row (already inside the clip area); the clip-corner masks are evaluated
// per pixel only where a mask's corner can cut the run.
static void blend_span(lv_layer_t *layer, int32_t y, int32_t x1, int32_t x2, lv_color_t c, uint32_t opa) {
  // in1..in2 is the part of the run that needs no mask test; x1..x2 is the part that can be
  // visible at all. Each mask narrows both.
  int32_t in1 = x1, in2 = x2;
  for (uint8_t i = 0; i < layer->mask_cnt; i++) {
    const lv_draw_mask_rect_t *m = &layer->masks[i];
    // A row above or below one of the masks is hidden completely, whatever the others say.
    if (y < m->area.y1 || y > m->area.y2) return;
    x1 = LV_MAX(x1, m->area.x1);
    x2 = LV_MIN(x2, m->area.x2);
    // Only in corner rows does the solid part stop a radius short of the mask's sides. With a mask
    // over x 0..19 and radius 5, a corner row keeps 5..14 solid and tests 0..4 and 15..19 pixel by
    // pixel.
    bool corner_row = y < m->area.y1 + m->radius || y > m->area.y2 - m->radius;
    in1 = LV_MAX(in1, corner_row ? m->area.x1 + m->radius : m->area.x1);
    in2 = LV_MIN(in2, corner_row ? m->area.x2 - m->radius : m->area.x2);
  }
  if (x1 > x2) return;
  if (in1 < x1) in1 = x1;
  if (in2 > x2) in2 = x2;
  // No solid part is left. These values make the first loop cover the whole run and leave the
  // solid loops and the last loop empty, so no pixel is blended twice.
  if (in1 > in2) in1 = x2 + 1, in2 = x2;
  for (int32_t x = x1; x < in1; x++) put_px(layer, x, y, c, opa);
  uint32_t *p = px_ptr(layer, in1, y);
  if (opa >= LV_OPA_MAX) {
    uint32_t c32 = lv_color_to_u32(c);
    int32_t x = in1;
    // Two pixels per store: solid fills are most of a frame.
    uint64_t c64 = ((uint64_t)c32 << 32) | c32;
    // The fixed-size memcpy does not need p to be aligned to eight bytes, as a direct 64-bit store
    // would. A run of odd length leaves one pixel for the line after.
    for (; x + 1 <= in2; x += 2, p += 2) __builtin_memcpy(p, &c64, 8);
    if (x <= in2) *p = c32;
  } else {
    // Red and blue blend side by side in one 32-bit word; x / 255 as (x + 1 + (x >> 8)) >> 8.
    uint32_t inv = 255 - opa;
    // The colour's share is the same for the whole run, so it is multiplied once. Red sits 16 bits
    // above blue, and a product is at most 255 * 255 = 65025, so blue cannot carry into red.
    uint32_t c_rb = (((uint32_t)c.red << 16) | c.blue) * opa, c_g = (uint32_t)c.green * opa;
    for (int32_t x = in1; x <= in2; x++, p++) {
      uint32_t d = *p;
      uint32_t rb = (d & 0xFF00FFu) * inv + c_rb;
      uint32_t g = ((d >> 8) & 0xFFu) * inv + c_g;
      // The rounding terms keep each half below 65536 as well: 65025 + 1 + 254 = 65280. The mask
      // on the shifted copy keeps red's low bits out of blue's half.
      rb = ((rb + 0x10001u + ((rb >> 8) & 0xFF00FFu)) >> 8) & 0xFF00FFu;
      g = ((g + 1 + (g >> 8)) >> 8) & 0xFFu;
      *p = 0xFF000000u | rb | (g << 8);
    }
  }
  for (int32_t x = in2 + 1; x <= x2; x++) put_px(layer, x, y, c, opa);
}

// The basic solid fill, used directly and by the other renderers. It applies the layer's opacity
// itself, so callers have to pass their own value without it: 128 on a layer at 128 is drawn with
// 64.
void lv_draw_sw_blend_fill(lv_layer_t *layer, const lv_area_t *area, lv_color_t color, lv_opa_t opa) {
  lv_area_t a;
  if (!lv_area_intersect(&a, area, &layer->_clip_area)) return;
  uint32_t o = (uint32_t)opa * layer->opa / 255;
  if (o <= LV_OPA_MIN) return;
  for (int32_t y = a.y1; y <= a.y2; y++) blend_span(layer, y, a.x1, a.x2, color, o);
}

// ---------------------------------------------------------------- fill, border, shadow
static lv_color_t grad_color(const lv_grad_dsc_t *g, int32_t pos, int32_t len, lv_opa_t *opa) {
  // Maps the position to 0..255, the scale of the stops: pos 50 of len 101 gives 127. A
  // single-pixel length would divide by zero and takes the start instead.
  int32_t f = len > 1 ? pos * 255 / (len - 1) : 0;
  const lv_grad_stop_t *s0 = &g->stops[0], *s1 = &g->stops[1];
  // Before the first stop and after the second the colour is constant. If the first stop does not
  // lie below the second, one of the two tests catches each position and the result is a hard
  // edge.
  if (f <= s0->frac) {
    *opa = s0->opa;
    return s0->color;
  }
  if (f >= s1->frac) {
    *opa = s1->opa;
    return s1->color;
  }
  int32_t span = s1->frac - s0->frac;
  // Share of the second colour between the stops. With stops at 64 and 192 and f = 128 it is 64 *
  // 255 / 128 = 127, an even mix.
  uint8_t mix = (uint8_t)((f - s0->frac) * 255 / (span ? span : 1));
  *opa = (lv_opa_t)((s1->opa * mix + s0->opa * (255 - mix)) / 255);
  return lv_color_mix(s1->color, s0->color, mix);
}

static void sw_fill(lv_layer_t *layer, const lv_draw_fill_dsc_t *d, const lv_area_t *coords) {
  lv_area_t a;
  if (!lv_area_intersect(&a, coords, &layer->_clip_area)) return;
  uint32_t opa = (uint32_t)d->opa * layer->opa / 255;
  if (opa <= LV_OPA_MIN) return;
  // The radius comes from the full box and not from the clipped part, so corners keep their shape
  // when the box is drawn in several strips.
  int32_t r = clamp_radius(coords, d->radius);
  bool grad = d->grad.dir != LV_GRAD_DIR_NONE;
  // Plain rectangles skip the row logic. The descriptor's own opacity is passed on, as
  // lv_draw_sw_blend_fill adds that of the layer; passing the combined value would count the layer
  // twice.
  if (r == 0 && !grad) {
    lv_draw_sw_blend_fill(layer, &a, d->color, (lv_opa_t)d->opa);
    return;
  }
  int32_t w = lv_area_get_width(coords), h = lv_area_get_height(coords);
  for (int32_t y = a.y1; y <= a.y2; y++) {
    bool corner_row = y < coords->y1 + r || y > coords->y2 - r;
    lv_color_t row_c = d->color;
    uint32_t row_opa = opa;
    if (grad && d->grad.dir == LV_GRAD_DIR_VER) {
      lv_opa_t go;
      // Measured from the top of the box, not of the clip, so the gradient runs on evenly from one
      // strip to the next.
      row_c = grad_color(&d->grad, y - coords->y1, h, &go);
      row_opa = opa * go / 255;
    }
    if (!grad || d->grad.dir == LV_GRAD_DIR_VER) {
      // Only the corners need coverage; the run between them is solid.
      int32_t mid1 = corner_row ? LV_MAX(a.x1, coords->x1 + r) : a.x1;
      int32_t mid2 = corner_row ? LV_MIN(a.x2, coords->x2 - r) : a.x2;
      // The clip shows only corner pixels in this row. The first loop then takes the full row and
      // the other two stay empty.
      if (mid1 > mid2) mid1 = a.x2 + 1, mid2 = a.x2;
      for (int32_t x = a.x1; x < mid1; x++) put_px(layer, x, y, row_c, row_opa * rr_cov(coords, r, x, y) / 255);
      if (mid1 <= mid2) blend_span(layer, y, mid1, mid2, row_c, row_opa);
      for (int32_t x = mid2 + 1; x <= a.x2; x++) put_px(layer, x, y, row_c, row_opa * rr_cov(coords, r, x, y) / 255);
      continue;
    }
    // Reached for gradients that change along the row, where a run has no single colour and each
    // pixel is computed by itself.
    for (int32_t x = a.x1; x <= a.x2; x++) {
      uint32_t cov = corner_row || x < coords->x1 + r || x > coords->x2 - r ? rr_cov(coords, r, x, y) : 255;
      if (!cov) continue;
      lv_color_t c = row_c;
      uint32_t o = row_opa;
      if (grad && d->grad.dir == LV_GRAD_DIR_HOR) {
        lv_opa_t go;
        c = grad_color(&d->grad, x - coords->x1, w, &go);
        o = opa * go / 255;
      }
      put_px(layer, x, y, c, o * cov / 255);
    }
  }
}

// Draws a ring: the rounded outer box minus a rounded inner box, with solid runs where neither
// rounding matters. The descriptor's area is the outer edge, so the border grows inwards.
static void sw_border(lv_layer_t *layer, const lv_draw_border_dsc_t *d, const lv_area_t *coords) {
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
  // For a bottom border of 2 on a square-cornered box of x 0..99 and y 0..29, the inner box
  // becomes x -2..101 and y -2..27, so just rows 28 and 29 are drawn.
  in.x2 -= (d->side & LV_BORDER_SIDE_RIGHT) ? bw : -(r + bw);
  in.y1 += (d->side & LV_BORDER_SIDE_TOP) ? bw : -(r + bw);
  in.y2 -= (d->side & LV_BORDER_SIDE_BOTTOM) ? bw : -(r + bw);
  // The inner corner shares its centre with the outer one, so its radius is smaller by the border
  // width, and the corner is square when the border is at least as wide as the radius.
  int32_t rin = LV_MAX(r - bw, 0);
  // Borders that meet in the middle leave no inner box: on a box 10 wide, a border of 5 puts the
  // inner edges at 5 and 4. The whole shape is then filled.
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
      // In rows cut by the outer corners only the middle run is solid, and the pixels at both ends
      // get corner coverage. If the clip shows no middle run, the general loop below handles the
      // row.
      int32_t m1 = outer_mid ? a.x1 : LV_MAX(a.x1, coords->x1 + r);
      int32_t m2 = outer_mid ? a.x2 : LV_MIN(a.x2, coords->x2 - r);
      if (m1 <= m2) {
        for (int32_t x = a.x1; x < m1; x++) put_px(layer, x, y, d->color, opa * rr_cov(coords, r, x, y) / 255);
        blend_span(layer, y, m1, m2, d->color, opa);
        for (int32_t x = m2 + 1; x <= a.x2; x++) put_px(layer, x, y, d->color, opa * rr_cov(coords, r, x, y) / 255);
        continue;
      }
    } else if (outer_mid && y >= in.y1 + rin_c && y <= in.y2 - rin_c) {
      // l2 ends the left band and r1 starts the right one. On a side without a border the inner
      // edge lies outside the box, so that run is empty and its test fails.
      int32_t l2 = LV_MIN(a.x2, in.x1 - 1), r1 = LV_MAX(a.x1, in.x2 + 1);
      if (a.x1 <= l2) blend_span(layer, y, a.x1, l2, d->color, opa);
      if (r1 <= a.x2) blend_span(layer, y, r1, a.x2, d->color, opa);
      continue;
    }
    for (int32_t x = a.x1; x <= a.x2; x++) {
      // Valid only in rows clear of the inner corners, where the full inner width is empty. In the
      // other rows the interior must be tested per pixel.
      if (has_in && y >= inner_full.y1 && y <= inner_full.y2 && x >= in.x1 && x <= in.x2) {
        // Jump over the interior of the row.
        if (x < in.x2) x = in.x2;
        continue;
      }
      uint32_t cov = rr_cov(coords, r, x, y);
      if (!cov) continue;
      // What is drawn is the outer coverage times the part the inner box leaves free: full outer
      // coverage with 127 inside gives 128. Both edges of the ring are smoothed this way.
      if (has_in) cov = cov * (255 - rr_cov(&in, clamp_radius(&in, rin), x, y)) / 255;
      if (cov) put_px(layer, x, y, d->color, opa * cov / 255);
    }
  }
}

static void sw_box_shadow(lv_layer_t *layer, const lv_draw_box_shadow_dsc_t *d, const lv_area_t *coords) {
  if (d->width <= 0) return;
  uint32_t opa = (uint32_t)d->opa * layer->opa / 255;
  if (opa <= LV_OPA_MIN) return;
  // The shadow's body is the object's box moved by the offset and grown by the spread; the blur is
  // centred on the edge of this box, half outside and half inside.
  lv_area_t core = *coords;
  lv_area_move(&core, d->ofs_x, d->ofs_y);
  lv_area_increase(&core, d->spread, d->spread);
  int32_t r = clamp_radius(&core, d->radius);
  // The soft edge reaches half the width beyond the body, with one pixel more to make up for the
  // rounding of odd widths.
  int32_t half = d->width / 2 + 1;
  lv_area_t sh = core;
  lv_area_increase(&sh, half, half);
  lv_area_t a;
  if (!lv_area_intersect(&a, &sh, &layer->_clip_area)) return;
  // Signed distance to the rounded core, in 1/16 px, mapped through a smooth ramp of the width.
  int32_t cx2 = core.x1 + core.x2 + 1, cy2 = core.y1 + core.y2 + 1;  // doubled centre
  // Half the body's size less the radius, in 1/16 px: the distance from the centre to where the
  // corners begin. px and py below are measured from there.
  int32_t bx = (lv_area_get_width(&core) * 8) - r * 16, by = (lv_area_get_height(&core) * 8) - r * 16;
  int32_t sw16 = d->width * 16;
  uint32_t inv_sw = (256u << 16) / (uint32_t)sw16;  // a multiply per pixel instead of a divide
  // Under an opaque background the shadow is painted over anyway: skip the object's body.
  int32_t obj_r = clamp_radius(coords, d->radius);
  // Deeper inside the core than half the width plus the radius the shadow is solid.
  lv_area_t solid = core;
  // For a width of 20 and a radius of 8 the inset is 10 + 8 + 1 = 19. A body too small for it
  // yields an inverted area, which the tests on solid do not match.
  int32_t inset = (d->width + 1) / 2 + r + 1;
  lv_area_increase(&solid, -inset, -inset);
  lv_color_t c = d->color;
  for (int32_t y = a.y1; y <= a.y2; y++) {
    int32_t py = LV_ABS((y * 2 + 1) * 8 - cy2 * 8) - by;
    // An empty range, first column above last, so no pixel is skipped unless the next test sets a
    // real one.
    int32_t skip_x1 = 1, skip_x2 = 0;
    // Skipping is right only if the background will hide the shadow completely, so the layer must
    // be opaque as well. In rows through the rounded corners just the columns between them are
    // skipped, because the shadow shows outside the curve.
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
        // The solid run ends at the clip or just before the columns to be skipped, whichever comes
        // first. Setting x to its end lets the loop go on behind it.
        int32_t end = LV_MIN(LV_MIN(solid.x2, a.x2), x <= skip_x2 && skip_x1 > x ? skip_x1 - 1 : a.x2);
        blend_span(layer, y, x, end, c, opa);
        x = end;
        continue;
      }
      int32_t px = LV_ABS((x * 2 + 1) * 8 - cx2 * 8) - bx;
      int32_t qx = LV_MAX(px, 0), qy = LV_MAX(py, 0);
      // A square root only in the rounded corners; along the sides the distance is linear.
      int32_t outside = (qx && qy) ? (int32_t)isqrt((uint32_t)(qx * qx + qy * qy)) : LV_MAX(qx, qy);
      // Positive outside the body, 0 on its edge and negative inside. The second term supplies the
      // depth inside, where outside is 0.
      int32_t dist = outside + LV_MIN(LV_MAX(px, py), 0) - r * 16;
      int32_t u = sw16 / 2 - dist;  // 0..sw16 across the soft edge
      if (u <= 0) continue;
      // Progress through the soft edge as 0..256. The full value is set directly, because the
      // rounded reciprocal could fall just short of it.
      int32_t t = u >= sw16 ? 256 : (int32_t)(((uint32_t)u * inv_sw) >> 16);
      // The curve t * t * (3 - 2t) in integers. At t = 128 it gives 16384 * 512 >> 16 = 128, half
      // as expected; at 256 it gives 256, which the next line limits to 255.
      uint32_t cov = (uint32_t)(t * t * (768 - 2 * t)) >> 16;  // smoothstep, 0..256
      if (cov > 255) cov = 255;
      put_px(layer, x, y, d->color, opa * cov / 255);
    }
  }
}

// ---------------------------------------------------------------- text
static void draw_glyph(lv_layer_t *layer, const lv_font_glyph_dsc_t *g, int32_t x, int32_t y, lv_color_t c,
                       uint32_t opa) {
  // Glyphs such as a space have nothing to draw; the caller still advances by their width.
  if (!g->bitmap || g->box_w == 0) return;
  lv_area_t ga = {x, y, x + g->box_w - 1, y + g->box_h - 1};
  lv_area_t a;
  if (!lv_area_intersect(&a, &ga, &layer->_clip_area)) return;
  // Pixels take four bits and rows start on a whole byte, so a glyph 5 pixels wide uses 3 bytes
  // per row.
  uint32_t row_bytes = (g->box_w + 1) / 2;
  for (int32_t py = a.y1; py <= a.y2; py++) {
    const uint8_t *row = g->bitmap + (uint32_t)(py - y) * row_bytes;
    for (int32_t px = a.x1; px <= a.x2; px++) {
      uint32_t i = (uint32_t)(px - x);
      // Even columns are in the high half of the byte and odd ones in the low half. Multiplying by
      // 17 stretches 0..15 to exactly 0..255.
      uint32_t v = (row[i >> 1] >> ((i & 1) ? 0 : 4)) & 0xF;
      if (v) put_px(layer, px, py, c, opa * (v * 17) / 255);
    }
  }
}

// Reads six hex digits and stops at the first other character, the terminator included. On failure
// c keeps its value, so sw_label can pass its current colour.
static bool parse_hex_color(const char *s, lv_color_t *c) {
  uint32_t v = 0;
  for (int i = 0; i < 6; i++) {
    char ch = s[i];
    uint32_t n;
    if (ch >= '0' && ch <= '9') n = (uint32_t)(ch - '0');
    else if (ch >= 'a' && ch <= 'f') n = (uint32_t)(ch - 'a' + 10);
    else if (ch >= 'A' && ch <= 'F') n = (uint32_t)(ch - 'A' + 10);
    else return false;
    v = (v << 4) | n;
  }
  *c = lv_color_hex(v);
  return true;
}

static void sw_label(lv_layer_t *layer, const lv_draw_label_dsc_t *d, const lv_area_t *coords) {
  if (!d->text || !d->font) return;
  uint32_t opa = (uint32_t)d->opa * layer->opa / 255;
  if (opa <= LV_OPA_MIN) return;
  const lv_font_t *font = d->font;
  int32_t line_h = font->line_height + d->line_space;
  // With the expand flag lines do not wrap at the box width and break only where the text itself
  // does.
  int32_t max_w = (d->flag & LV_TEXT_FLAG_EXPAND) ? LV_COORD_MAX : lv_area_get_width(coords);
  const char *txt = d->text;
  uint32_t len = d->text_length ? d->text_length : (uint32_t)lv_strlen(txt);
  int32_t y = coords->y1 + d->ofs_y;
  bool recolor = (d->flag & LV_TEXT_FLAG_RECOLOR) != 0;
  // Declared outside the line loop, so a coloured passage goes on when the text wraps.
  bool in_color = false;
  lv_color_t cur = d->color;
  uint32_t pos = 0;
  while (pos < len) {
    // Lines run downwards, so the first one below the clip or the box ends the work.
    if (y > layer->_clip_area.y2 || y > coords->y2) break;
    int32_t line_w = 0;
    uint32_t n = lv_text_get_next_line(txt + pos, len - pos, font, d->letter_space, max_w, &line_w, d->flag);
    // No progress would repeat this line forever.
    if (n == 0) break;
    // A line above the clip is not drawn, yet it had to be measured, since the next line starts
    // where it ends.
    if (y + line_h > layer->_clip_area.y1) {
      int32_t x = coords->x1 + d->ofs_x;
      if (d->align == LV_TEXT_ALIGN_CENTER) x += (lv_area_get_width(coords) - line_w) / 2;
      else if (d->align == LV_TEXT_ALIGN_RIGHT) x += lv_area_get_width(coords) - line_w;
      uint32_t i = 0;
      while (i < n) {
        const char *s = txt + pos + i;
        if (recolor && *s == '#') {
          // A start mark is '#' with six hex digits inside this line. In "#FF0000 Hi#" the seven
          // characters and one space are dropped, Hi is drawn red, and the closing '#' restores
          // the label colour. A '#' without valid digits is drawn as a normal character when no
          // passage is open.
          if (!in_color && i + 7 <= n && parse_hex_color(s + 1, &cur)) {
            in_color = true;
            i += 7;
            if (i < n && txt[pos + i] == ' ') i++;
            continue;
          }
          if (in_color) {
            in_color = false;
            cur = d->color;
            i++;
            continue;
          }
        }
        uint32_t letter = lv_text_utf8_next(txt + pos, &i);
        if (letter == '\n' || letter == '\r') continue;
        // The font also needs the following letter, for instance for kerning. It is read through a
        // copy of the index, so it is not consumed; at the end of the line it is 0.
        uint32_t next_i = i;
        uint32_t next = i < n ? lv_text_utf8_next(txt + pos, &next_i) : 0;
        lv_font_glyph_dsc_t g;
        if (!lv_font_get_glyph_dsc(font, &g, letter, next)) continue;
        // The baseline lies base_line above the bottom of the line, and ofs_y counts upwards from
        // it. With a line height of 20, base_line 4, a box 10 high and ofs_y 0, the glyph starts 6
        // rows below the top.
        int32_t gy = y + (font->line_height - font->base_line) - g.box_h - g.ofs_y;
        draw_glyph(layer, &g, x + g.ofs_x, gy, in_color ? cur : d->color, opa);
        x += g.adv_w + d->letter_space;
      }
      if (d->decor & LV_TEXT_DECOR_UNDERLINE) {
        lv_area_t ul = {coords->x1, y + font->line_height - font->base_line + 1, coords->x1 + line_w - 1,
                        y + font->line_height - font->base_line + 1};
        lv_draw_sw_blend_fill(layer, &ul, d->color, (lv_opa_t)d->opa);
      }
    }
    pos += n;
    y += line_h;
  }
}

// ---------------------------------------------------------------- images
lv_image_src_t lv_image_src_get_type(const void *src) {
  // Tells the kinds apart by the first byte: the header magic marks an image struct, a printable
  // ASCII character a file path, and 0x80 or above the start of a UTF-8 symbol. src must therefore
  // point to at least one readable byte.
  if (!src) return LV_IMAGE_SRC_UNKNOWN;
  const uint8_t *u8 = (const uint8_t *)src;
  if (u8[0] == LV_IMAGE_HEADER_MAGIC) return LV_IMAGE_SRC_VARIABLE;
  if (u8[0] >= 0x20 && u8[0] <= 0x7F) return LV_IMAGE_SRC_FILE;
  if (u8[0] >= 0x80) return LV_IMAGE_SRC_SYMBOL;
  return LV_IMAGE_SRC_UNKNOWN;
}

static void sw_image(lv_layer_t *layer, const lv_draw_image_dsc_t *d, const lv_area_t *coords) {
  lv_image_src_t type = lv_image_src_get_type(d->src);
  // Symbols are characters of a font, so they are drawn as text without wrapping. The recolour, if
  // it is visible at all, replaces the colour completely instead of mixing with it.
  if (type == LV_IMAGE_SRC_SYMBOL) {
    lv_draw_label_dsc_t l;
    lv_draw_label_dsc_init(&l);
    l.text = (const char *)d->src;
    l.color = d->recolor_opa > LV_OPA_MIN ? d->recolor : lv_color_black();
    l.opa = d->opa;
    l.flag = LV_TEXT_FLAG_EXPAND;
    sw_label(layer, &l, coords);
    return;
  }
  // Only images in memory are drawn here; a file path ends the call with nothing painted.
  if (type != LV_IMAGE_SRC_VARIABLE) return;
  const lv_image_dsc_t *img = (const lv_image_dsc_t *)d->src;
  uint32_t cf = img->header.cf;
  if (cf != LV_COLOR_FORMAT_ARGB8888 && cf != LV_COLOR_FORMAT_XRGB8888 && cf != LV_COLOR_FORMAT_RGB888) return;
  uint32_t opa = (uint32_t)d->opa * layer->opa / 255;
  if (opa <= LV_OPA_MIN) return;
  int32_t iw = (int32_t)img->header.w, ih = (int32_t)img->header.h;
  uint32_t bpp = cf == LV_COLOR_FORMAT_RGB888 ? 3 : 4;
  // A stride of 0 means that the rows follow each other without padding.
  uint32_t stride = img->header.stride ? img->header.stride : (uint32_t)iw * bpp;
  lv_area_t a;
  if (!lv_area_intersect(&a, coords, &layer->_clip_area)) return;
  for (int32_t y = a.y1; y <= a.y2; y++) {
    // The remainder repeats the image when the area is larger than it: with a height of 16, row 35
    // of the area shows image row 3. The clipped y is not above coords->y1, so the result is not
    // negative.
    int32_t sy = (y - coords->y1) % ih;
    const uint8_t *row = img->data + (uint32_t)sy * stride;
    for (int32_t x = a.x1; x <= a.x2; x++) {
      int32_t sx = (x - coords->x1) % iw;
      const uint8_t *p = row + (uint32_t)sx * bpp;
      // The bytes of a pixel are stored as blue, green, red, while lv_color_make takes red first.
      lv_color_t c = lv_color_make(p[2], p[1], p[0]);
      uint32_t alpha = cf == LV_COLOR_FORMAT_ARGB8888 ? p[3] : 255;
      if (d->recolor_opa > LV_OPA_MIN) c = lv_color_mix(d->recolor, c, d->recolor_opa);
      put_px(layer, x, y, c, opa * alpha / 255);
    }
  }
}

// ---------------------------------------------------------------- lines
static void sw_line(lv_layer_t *layer, const lv_draw_line_dsc_t *d) {
  uint32_t opa = (uint32_t)d->opa * layer->opa / 255;
  if (opa <= LV_OPA_MIN || d->width <= 0) return;
  int32_t x1 = d->p1.x, y1 = d->p1.y, x2 = d->p2.x, y2 = d->p2.y;
  // Horizontal and vertical lines are plain rectangles and need no smoothing. Width 3 at y = 10
  // covers rows 9..11, and width 2 covers 9..10. Equal end points are drawn as a horizontal line
  // one pixel long.
  if (x1 == x2 || y1 == y2) {
    int32_t hw = d->width / 2;
    lv_area_t a = {LV_MIN(x1, x2), LV_MIN(y1, y2), LV_MAX(x1, x2), LV_MAX(y1, y2)};
    if (y1 == y2) a.y1 -= hw, a.y2 = a.y1 + d->width - 1;
    else a.x1 -= hw, a.x2 = a.x1 + d->width - 1;
    lv_draw_sw_blend_fill(layer, &a, d->color, d->opa);
    return;
  }
  // Sloped lines: distance of each pixel centre to the segment, 1 px antialiasing.
  lv_area_t box = {LV_MIN(x1, x2) - d->width, LV_MIN(y1, y2) - d->width, LV_MAX(x1, x2) + d->width,
                   LV_MAX(y1, y2) + d->width};
  lv_area_t a;
  if (!lv_area_intersect(&a, &box, &layer->_clip_area)) return;
  int64_t dx = x2 - x1, dy = y2 - y1;
  int64_t len2 = dx * dx + dy * dy;
  // The root of the squared length times 256 is the length times 16. The cap keeps the value
  // within isqrt's 32-bit argument.
  int32_t len16 = (int32_t)isqrt((uint32_t)(len2 * 256 > 0xFFFFFFFF ? 0xFFFFFFFF : len2 * 256));
  for (int32_t y = a.y1; y <= a.y2; y++) {
    for (int32_t x = a.x1; x <= a.x2; x++) {
      // Position along the line, scaled so that 0 is the first end and len2 the second. Pixels
      // beyond either are skipped, which cuts the ends off square.
      int64_t t = ((x - x1) * dx + (y - y1) * dy);
      if (t < 0 || t > len2) continue;
      int64_t cross = (x - x1) * dy - (y - y1) * dx;
      // The cross product divided by the length is the distance from the line. Multiplying by 256
      // and dividing by 16 times the length leaves it in 1/16 px.
      int32_t dist16 = (int32_t)(LV_ABS(cross) * 256 / (len16 ? len16 : 1));
      // Half the width in 1/16 px, less the distance, plus half a pixel. For width 2 at a distance
      // of one pixel this is 16 - 16 + 8 = 8, so half the opacity.
      int32_t cov = d->width * 8 - dist16 + 8;
      if (cov <= 0) continue;
      if (cov > 16) cov = 16;
      put_px(layer, x, y, d->color, opa * (uint32_t)cov / 16);
    }
  }
}

// ---------------------------------------------------------------- task dispatch
static void run_task(lv_layer_t *layer, lv_draw_task_t *t) {
  // The area and descriptor are read from the task, so changes made by an event handler take
  // effect. A line is drawn from the end points in its descriptor, not from the area.
  switch (t->type) {
    case LV_DRAW_TASK_TYPE_FILL: sw_fill(layer, (lv_draw_fill_dsc_t *)t->draw_dsc, &t->area); break;
    case LV_DRAW_TASK_TYPE_BORDER: sw_border(layer, (lv_draw_border_dsc_t *)t->draw_dsc, &t->area); break;
    case LV_DRAW_TASK_TYPE_BOX_SHADOW: sw_box_shadow(layer, (lv_draw_box_shadow_dsc_t *)t->draw_dsc, &t->area); break;
    case LV_DRAW_TASK_TYPE_LABEL: sw_label(layer, (lv_draw_label_dsc_t *)t->draw_dsc, &t->area); break;
    case LV_DRAW_TASK_TYPE_IMAGE: sw_image(layer, (lv_draw_image_dsc_t *)t->draw_dsc, &t->area); break;
    case LV_DRAW_TASK_TYPE_LINE: sw_line(layer, (lv_draw_line_dsc_t *)t->draw_dsc); break;
    default: break;
  }
}

// Runs one task; the owner object may first inspect and change its descriptor.
static void add_task(lv_layer_t *layer, lv_draw_task_type_t type, void *dsc, const lv_area_t *area) {
  // Works on any descriptor because base comes first in each. The task lives on this stack frame
  // and is drawn before returning, so a handler must not keep a pointer to it.
  lv_draw_dsc_base_t *base = (lv_draw_dsc_base_t *)dsc;
  base->layer = layer;
  lv_draw_task_t t;
  t.type = type;
  t.area = *area;
  t.clip_area = layer->_clip_area;
  t.draw_dsc = dsc;
  // A shadow reaches beyond its object, so its visible box is widened by offset, spread and width;
  // otherwise it would vanish as soon as the object itself left the clip.
  lv_area_t vis = *area;
  if (type == LV_DRAW_TASK_TYPE_BOX_SHADOW) {
    const lv_draw_box_shadow_dsc_t *s = (const lv_draw_box_shadow_dsc_t *)dsc;
    lv_area_move(&vis, s->ofs_x, s->ofs_y);
    lv_area_increase(&vis, s->spread + s->width, s->spread + s->width);
  }
  // Lines are exempt because their area spans just the end points, without the thickness: a thick
  // line a little outside the clip may still reach into it.
  if (type != LV_DRAW_TASK_TYPE_LINE && !lv_area_is_on(&vis, &layer->_clip_area)) return;
  if (base->obj && lv_obj_has_flag(base->obj, LV_OBJ_FLAG_SEND_DRAW_TASK_EVENTS))
    lv_obj_send_event(base->obj, LV_EVENT_DRAW_TASK_ADDED, &t);
  run_task(layer, &t);
}

// The copy lets an event handler change the descriptor without altering the caller's, which may be
// used for several shapes. The functions below copy for the same reason.
void lv_draw_fill(lv_layer_t *layer, const lv_draw_fill_dsc_t *dsc, const lv_area_t *coords) {
  lv_draw_fill_dsc_t d = *dsc;
  add_task(layer, LV_DRAW_TASK_TYPE_FILL, &d, coords);
}
void lv_draw_border(lv_layer_t *layer, const lv_draw_border_dsc_t *dsc, const lv_area_t *coords) {
  lv_draw_border_dsc_t d = *dsc;
  add_task(layer, LV_DRAW_TASK_TYPE_BORDER, &d, coords);
}
void lv_draw_box_shadow(lv_layer_t *layer, const lv_draw_box_shadow_dsc_t *dsc, const lv_area_t *coords) {
  lv_draw_box_shadow_dsc_t d = *dsc;
  add_task(layer, LV_DRAW_TASK_TYPE_BOX_SHADOW, &d, coords);
}
void lv_draw_label(lv_layer_t *layer, const lv_draw_label_dsc_t *dsc, const lv_area_t *coords) {
  if (dsc->opa <= LV_OPA_MIN || !dsc->text) return;
  lv_draw_label_dsc_t d = *dsc;
  add_task(layer, LV_DRAW_TASK_TYPE_LABEL, &d, coords);
}
void lv_draw_image(lv_layer_t *layer, const lv_draw_image_dsc_t *dsc, const lv_area_t *coords) {
  if (dsc->opa <= LV_OPA_MIN || !dsc->src) return;
  lv_draw_image_dsc_t d = *dsc;
  add_task(layer, LV_DRAW_TASK_TYPE_IMAGE, &d, coords);
}
void lv_draw_line(lv_layer_t *layer, const lv_draw_line_dsc_t *dsc) {
  lv_draw_line_dsc_t d = *dsc;
  lv_area_t a = {LV_MIN(d.p1.x, d.p2.x), LV_MIN(d.p1.y, d.p2.y), LV_MAX(d.p1.x, d.p2.x), LV_MAX(d.p1.y, d.p2.y)};
  add_task(layer, LV_DRAW_TASK_TYPE_LINE, &d, &a);
}

// Splits the rectangle into separate tasks in painting order: shadow, background, border, outline.
// Later ones cover earlier ones, so the order must stay. The overall opacity is folded into each
// part, and parts without width or opacity create no task.
void lv_draw_rect(lv_layer_t *layer, const lv_draw_rect_dsc_t *dsc, const lv_area_t *coords) {
  uint32_t opa = dsc->opa;
  if (opa <= LV_OPA_MIN) return;
  int32_t r = clamp_radius(coords, dsc->radius);
  if (dsc->shadow_width > 0 && dsc->shadow_opa > LV_OPA_MIN) {
    lv_draw_box_shadow_dsc_t s;
    lv_draw_box_shadow_dsc_init(&s);
    // Copying base hands over the owner and part, so that the owner gets its events, but it also
    // brings the size of the rectangle descriptor, which has to be corrected after it.
    s.base = dsc->base;
    s.base.dsc_size = sizeof(s);
    // Clamped to the shadow's own (spread) box, so a circle's shadow stays a circle.
    s.radius = dsc->radius;
    s.color = dsc->shadow_color;
    s.width = dsc->shadow_width;
    s.spread = dsc->shadow_spread;
    s.ofs_x = dsc->shadow_offset_x;
    s.ofs_y = dsc->shadow_offset_y;
    s.opa = (lv_opa_t)(dsc->shadow_opa * opa / 255);
    // Lets the shadow renderer skip what the background will cover, so it may be set only when the
    // fill is fully opaque.
    s.bg_cover = dsc->bg_opa >= LV_OPA_MAX && opa >= LV_OPA_MAX;
    add_task(layer, LV_DRAW_TASK_TYPE_BOX_SHADOW, &s, coords);
  }
  if (dsc->bg_opa > LV_OPA_MIN) {
    lv_draw_fill_dsc_t f;
    lv_draw_fill_dsc_init(&f);
    f.base = dsc->base;
    f.base.dsc_size = sizeof(f);
    f.radius = r;
    f.color = dsc->bg_color;
    f.opa = (lv_opa_t)(dsc->bg_opa * opa / 255);
    f.grad = dsc->bg_grad;
    if (f.grad.dir != LV_GRAD_DIR_NONE) {
      f.grad.stops[0].opa = f.opa;
      f.grad.stops[1].opa = f.opa;
    }
    add_task(layer, LV_DRAW_TASK_TYPE_FILL, &f, coords);
  }
  if (dsc->border_width > 0 && dsc->border_opa > LV_OPA_MIN && dsc->border_side != LV_BORDER_SIDE_NONE) {
    lv_draw_border_dsc_t b;
    lv_draw_border_dsc_init(&b);
    b.base = dsc->base;
    b.base.dsc_size = sizeof(b);
    b.radius = r;
    b.color = dsc->border_color;
    b.width = dsc->border_width;
    b.opa = (lv_opa_t)(dsc->border_opa * opa / 255);
    b.side = dsc->border_side;
    add_task(layer, LV_DRAW_TASK_TYPE_BORDER, &b, coords);
  }
  if (dsc->outline_width > 0 && dsc->outline_opa > LV_OPA_MIN) {
    lv_draw_border_dsc_t b;
    lv_draw_border_dsc_init(&b);
    b.base = dsc->base;
    b.base.dsc_size = sizeof(b);
    // The outline is a border around an enlarged box. With pad 2 and width 3 the box grows by 5 on
    // each side and the ring takes the outer 3, leaving a gap of 2.
    int32_t grow = dsc->outline_pad + dsc->outline_width;
    lv_area_t oa = *coords;
    lv_area_increase(&oa, grow, grow);
    // Growing the radius by the same amount keeps the outline parallel to the object's corners;
    // square corners stay square.
    b.radius = r == 0 ? 0 : r + grow;
    b.color = dsc->outline_color;
    b.width = dsc->outline_width;
    b.opa = (lv_opa_t)(dsc->outline_opa * opa / 255);
    b.side = LV_BORDER_SIDE_FULL;
    add_task(layer, LV_DRAW_TASK_TYPE_BORDER, &b, &oa);
  }
}

// ---------------------------------------------------------------- descriptors from styles
static lv_color_t filtered(const lv_obj_t *obj, lv_part_t part, lv_color_t c) {
  // Applies the object's colour filter, if one is set and visible, to a style colour; otherwise
  // the colour passes unchanged.
  lv_opa_t f = lv_obj_get_style_color_filter_opa(obj, part);
  if (f <= LV_OPA_MIN) return c;
  const lv_color_filter_dsc_t *dsc = lv_obj_get_style_color_filter_dsc(obj, part);
  return dsc && dsc->filter_cb ? dsc->filter_cb(dsc, c, f) : c;
}

// Copies the object's styles for one part into a descriptor that is already initialised. Colours
// and details of a border, outline or shadow are read only when its width is not 0, so unused ones
// keep their defaults and cost no style lookups.
void lv_obj_init_draw_rect_dsc(lv_obj_t *obj, lv_part_t part, lv_draw_rect_dsc_t *d) {
  d->base.obj = obj;
  d->base.part = part;
  d->opa = lv_obj_get_style_opa(obj, part);
  // The remaining fields are left alone, which is harmless because lv_draw_rect returns at once
  // for such an opacity.
  if (d->opa <= LV_OPA_MIN) return;
  int32_t r = lv_obj_get_style_radius(obj, part);
  d->radius = r;
  d->bg_opa = lv_obj_get_style_bg_opa(obj, part);
  if (d->bg_opa > LV_OPA_MIN) {
    d->bg_color = filtered(obj, part, lv_obj_get_style_bg_color(obj, part));
    lv_grad_dir_t gd = lv_obj_get_style_bg_grad_dir(obj, part);
    d->bg_grad.dir = gd;
    if (gd != LV_GRAD_DIR_NONE) {
      d->bg_grad.stops[0].color = d->bg_color;
      // The stop is limited to 0..255 before the cast, which would otherwise turn 256 into 0.
      d->bg_grad.stops[0].frac = (uint8_t)LV_CLAMP(0, lv_obj_get_style_bg_main_stop(obj, part), 255);
      d->bg_grad.stops[1].color = filtered(obj, part, lv_obj_get_style_bg_grad_color(obj, part));
      d->bg_grad.stops[1].frac = (uint8_t)LV_CLAMP(0, lv_obj_get_style_bg_grad_stop(obj, part), 255);
      d->bg_grad.stops_count = 2;
    }
  }
  d->border_width = lv_obj_get_style_border_width(obj, part);
  if (d->border_width) {
    d->border_opa = lv_obj_get_style_border_opa(obj, part);
    d->border_color = filtered(obj, part, lv_obj_get_style_border_color(obj, part));
    d->border_side = lv_obj_get_style_border_side(obj, part);
    d->border_post = lv_obj_get_style_border_post(obj, part);
  }
  d->outline_width = lv_obj_get_style_outline_width(obj, part);
  if (d->outline_width) {
    d->outline_opa = lv_obj_get_style_outline_opa(obj, part);
    d->outline_color = lv_obj_get_style_outline_color(obj, part);
    d->outline_pad = lv_obj_get_style_outline_pad(obj, part);
  }
  d->shadow_width = lv_obj_get_style_shadow_width(obj, part);
  if (d->shadow_width) {
    d->shadow_opa = lv_obj_get_style_shadow_opa(obj, part);
    d->shadow_color = lv_obj_get_style_shadow_color(obj, part);
    d->shadow_offset_x = lv_obj_get_style_shadow_offset_x(obj, part);
    d->shadow_offset_y = lv_obj_get_style_shadow_offset_y(obj, part);
    d->shadow_spread = lv_obj_get_style_shadow_spread(obj, part);
  }
}

void lv_obj_init_draw_label_dsc(lv_obj_t *obj, lv_part_t part, lv_draw_label_dsc_t *d) {
  d->base.obj = obj;
  d->base.part = part;
  // Text and object opacity multiply, so 128 for both gives 64. The image and line versions below
  // do the same.
  d->opa = (lv_opa_t)(lv_obj_get_style_text_opa(obj, part) * lv_obj_get_style_opa(obj, part) / 255);
  d->color = filtered(obj, part, lv_obj_get_style_text_color(obj, part));
  d->font = lv_obj_get_style_text_font(obj, part);
  d->letter_space = lv_obj_get_style_text_letter_space(obj, part);
  d->line_space = lv_obj_get_style_text_line_space(obj, part);
  d->decor = lv_obj_get_style_text_decor(obj, part);
  lv_text_align_t al = lv_obj_get_style_text_align(obj, part);
  // The renderer distinguishes centre and right from everything else, so the automatic setting is
  // resolved to left here.
  d->align = al == LV_TEXT_ALIGN_AUTO ? LV_TEXT_ALIGN_LEFT : al;
}

void lv_obj_init_draw_image_dsc(lv_obj_t *obj, lv_part_t part, lv_draw_image_dsc_t *d) {
  d->base.obj = obj;
  d->base.part = part;
  d->opa = (lv_opa_t)(lv_obj_get_style_image_opa(obj, part) * lv_obj_get_style_opa(obj, part) / 255);
  d->recolor_opa = lv_obj_get_style_image_recolor_opa(obj, part);
  d->recolor = lv_obj_get_style_image_recolor(obj, part);
}

void lv_obj_init_draw_line_dsc(lv_obj_t *obj, lv_part_t part, lv_draw_line_dsc_t *d) {
  d->base.obj = obj;
  d->base.part = part;
  d->width = lv_obj_get_style_line_width(obj, part);
  d->opa = (lv_opa_t)(lv_obj_get_style_line_opa(obj, part) * lv_obj_get_style_opa(obj, part) / 255);
  d->color = lv_obj_get_style_line_color(obj, part);
  d->round_start = d->round_end = lv_obj_get_style_line_rounded(obj, part);
  d->dash_width = lv_obj_get_style_line_dash_width(obj, part);
  d->dash_gap = lv_obj_get_style_line_dash_gap(obj, part);
}

// ---------------------------------------------------------------- object tree drawing
void lv_obj_redraw(lv_layer_t *layer, lv_obj_t *obj) {
  // Returning here hides the children too, because they are reached only through their parent.
  if (obj->flags & LV_OBJ_FLAG_HIDDEN) return;
  lv_area_t clip_ori = layer->_clip_area;
  lv_area_t ext = obj->coords;
  // Shadows and outlines lie outside coords, so the object is tested and clipped with its extra
  // draw size included.
  lv_area_increase(&ext, obj->ext_draw_size, obj->ext_draw_size);
  lv_area_t clip;
  if (!lv_area_intersect(&clip, &clip_ori, &ext)) return;
  lv_opa_t opa_ori = layer->opa;
  lv_opa_t opa = lv_obj_get_style_opa(obj, LV_PART_MAIN);
  // Opacity passes down through the layer, so children inherit it: a child at 128 in a parent at
  // 128 is drawn at 64.
  if (opa < LV_OPA_MAX) layer->opa = (lv_opa_t)(layer->opa * opa / 255);
  if (layer->opa <= LV_OPA_MIN) {
    // Each way out after this change must restore the opacity, or the next sibling would be drawn
    // fainter.
    layer->opa = opa_ori;
    return;
  }
  layer->_clip_area = clip;
  lv_obj_send_event(obj, LV_EVENT_DRAW_MAIN_BEGIN, layer);
  lv_obj_send_event(obj, LV_EVENT_DRAW_MAIN, layer);
  lv_obj_send_event(obj, LV_EVENT_DRAW_MAIN_END, layer);
  if (obj->child_cnt) {
    lv_area_t child_clip;
    bool ok;
    if (lv_obj_has_flag(obj, LV_OBJ_FLAG_OVERFLOW_VISIBLE)) {
      child_clip = clip_ori;
      ok = true;
    } else {
      // Children are cut at the object's own box, without the extra draw size, unless the flag
      // lets them overflow up to the clip given by the caller.
      ok = lv_area_intersect(&child_clip, &clip_ori, &obj->coords);
    }
    if (ok) {
      bool masked = false;
      if (lv_obj_get_style_clip_corner(obj, 0)) {
        // The mask is pushed after the main part and popped before the post part, so it rounds off
        // just the children. masked stays false when the stack is full, and then nothing is
        // popped.
        int32_t r = lv_obj_get_style_radius(obj, 0);
        if (r > 0) masked = lv_draw_layer_push_mask(layer, &obj->coords, r);
      }
      for (uint32_t i = 0; i < obj->child_cnt; i++) {
        // Set anew for each child, in case a handler has left another clip behind. Children are
        // drawn in index order, so later ones appear on top.
        layer->_clip_area = child_clip;
        lv_obj_redraw(layer, obj->children[i]);
      }
      if (masked) lv_draw_layer_pop_mask(layer);
    }
  }
  // The post part may use the extra draw size again, so it gets the object's clip back and not
  // that of the children.
  layer->_clip_area = clip;
  lv_obj_send_event(obj, LV_EVENT_DRAW_POST_BEGIN, layer);
  lv_obj_send_event(obj, LV_EVENT_DRAW_POST, layer);
  lv_obj_send_event(obj, LV_EVENT_DRAW_POST_END, layer);
  // The caller goes on with the same layer for the next sibling and needs its own clip and opacity
  // back.
  layer->_clip_area = clip_ori;
  layer->opa = opa_ori;
}
