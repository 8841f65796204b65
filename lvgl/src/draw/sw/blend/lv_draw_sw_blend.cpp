// Blending spans and areas into XRGB8888 layers.
#include "../lv_draw_sw_private.h"

// n pixels of one colour, four per store: solid fills are most of a frame.
static void fill_run(uint32_t *p, int32_t n, uint32_t c32) {
  if (n < 4) {
    for (int32_t i = 0; i < n; i++) p[i] = c32;
    return;
  }
  lv_draw_sw_px4_t c4 = {c32, c32, c32, c32};
  int32_t i = 0;
  for (; i + 8 <= n; i += 8) {
    __builtin_memcpy(p + i, &c4, 16);
    __builtin_memcpy(p + i + 4, &c4, 16);
  }
  if (i + 4 <= n) __builtin_memcpy(p + i, &c4, 16), i += 4;
  // The last few: one store that ends at the run's end, over pixels already this colour.
  if (i < n) __builtin_memcpy(p + n - 4, &c4, 16);
}

// The same blend as lv_draw_sw_mix, four pixels at a time in 16-bit lanes: red and blue of a
// pixel sit in two lanes, green (beside the alpha byte) in two more, and no sum of a product
// with the colour's constant share passes 255 * 255, so each lane stays exact.
typedef uint16_t lv_draw_sw_u16x8_t __attribute__((vector_size(16)));
static inline void mix4(uint32_t *p, lv_draw_sw_u16x8_t inv16, lv_draw_sw_u16x8_t krb, lv_draw_sw_u16x8_t kg) {
  lv_draw_sw_px4_t d;
  __builtin_memcpy(&d, p, 16);
  lv_draw_sw_u16x8_t rb = ((lv_draw_sw_u16x8_t)(d & 0xFF00FFu) * inv16 + krb) >> 8;
  lv_draw_sw_u16x8_t g = ((lv_draw_sw_u16x8_t)((d >> 8) & 0xFF00FFu) * inv16 + kg) & 0xFF00;
  d = (lv_draw_sw_px4_t)rb | (lv_draw_sw_px4_t)g | 0xFF000000u;
  __builtin_memcpy(p, &d, 16);
}

static void mix_run(uint32_t *p, int32_t n, uint32_t c32, uint32_t opa) {
  lv_draw_sw_px4_t c4 = {c32, c32, c32, c32};
  uint32_t o2 = opa * 0x10001u, inv2 = (255 - opa) * 0x10001u;
  lv_draw_sw_u16x8_t o16 = (lv_draw_sw_u16x8_t)(lv_draw_sw_px4_t){o2, o2, o2, o2};
  lv_draw_sw_u16x8_t inv16 = (lv_draw_sw_u16x8_t)(lv_draw_sw_px4_t){inv2, inv2, inv2, inv2};
  lv_draw_sw_u16x8_t krb = (lv_draw_sw_u16x8_t)(c4 & 0xFF00FFu) * o16;
  lv_draw_sw_u16x8_t kg = (lv_draw_sw_u16x8_t)((c4 >> 8) & 0xFF00FFu) * o16;
  int32_t i = 0;
  // Eight pixels a turn while there are: a full-screen translucent layer is a million of them.
  for (; i + 8 <= n; i += 8) {
    mix4(p + i, inv16, krb, kg);
    mix4(p + i + 4, inv16, krb, kg);
  }
  if (i + 4 <= n) mix4(p + i, inv16, krb, kg), i += 4;
  for (; i < n; i++) p[i] = lv_draw_sw_mix(p[i], c32, opa);
}

// Four pixels' weights w[0..3] in the lanes of mix_run, with the colour's share at each: the
// colour itself from LV_OPA_MAX on and nothing up to LV_OPA_MIN, as one pixel blends.
typedef struct {
  lv_draw_sw_u16x8_t inv16, krb, kg;
  lv_draw_sw_px4_t full, none;
} weights4_t;

static inline weights4_t weights4(const uint8_t *w, lv_draw_sw_px4_t c4) {
  typedef int32_t i4_t __attribute__((vector_size(16)));
  typedef uint8_t u8x16_t __attribute__((vector_size(16)));
  uint32_t b;
  __builtin_memcpy(&b, w, 4);
  u8x16_t v = (u8x16_t)(lv_draw_sw_px4_t){b, 0, 0, 0}, z = {};
  lv_draw_sw_px4_t o =
      (lv_draw_sw_px4_t)__builtin_shufflevector(v, z, 0, 16, 16, 16, 1, 16, 16, 16, 2, 16, 16, 16, 3, 16, 16, 16);
  lv_draw_sw_px4_t o2 = o | (o << 16);
  lv_draw_sw_u16x8_t o16 = (lv_draw_sw_u16x8_t)o2;
  weights4_t k;
  k.inv16 = (lv_draw_sw_u16x8_t)(0xFF00FFu - o2);
  k.krb = (lv_draw_sw_u16x8_t)(c4 & 0xFF00FFu) * o16;
  k.kg = (lv_draw_sw_u16x8_t)((c4 >> 8) & 0xFF00FFu) * o16;
  k.full = (lv_draw_sw_px4_t)((i4_t)o >= LV_OPA_MAX);
  k.none = (lv_draw_sw_px4_t)((i4_t)o <= LV_OPA_MIN);
  return k;
}

static inline void blend4(uint32_t *p, const weights4_t *k, lv_draw_sw_px4_t c4) {
  lv_draw_sw_px4_t d;
  __builtin_memcpy(&d, p, 16);
  lv_draw_sw_u16x8_t rb = ((lv_draw_sw_u16x8_t)(d & 0xFF00FFu) * k->inv16 + k->krb) >> 8;
  lv_draw_sw_u16x8_t g = ((lv_draw_sw_u16x8_t)((d >> 8) & 0xFF00FFu) * k->inv16 + k->kg) & 0xFF00;
  lv_draw_sw_px4_t m = (lv_draw_sw_px4_t)rb | (lv_draw_sw_px4_t)g | 0xFF000000u;
  m = (m & ~k->full) | (c4 & k->full);
  m = (m & ~k->none) | (d & k->none);
  __builtin_memcpy(p, &m, 16);
}

static inline void blend1(uint32_t *p, uint32_t w, uint32_t c32) {
  if (w >= LV_OPA_MAX) *p = c32;
  else if (w > LV_OPA_MIN) *p = lv_draw_sw_mix(*p, c32, w);
}

// n pixels, pixel i at its own weight w[i], as one pixel blends; four at a time.
static inline void blend_weights(uint32_t *p, const uint8_t *w, int32_t n, uint32_t c32) {
  int32_t i = 0;
  if (n >= 4) {
    lv_draw_sw_px4_t c4 = {c32, c32, c32, c32};
    for (; i + 4 <= n; i += 4) {
      weights4_t k = weights4(w + i, c4);
      blend4(p + i, &k, c4);
    }
  }
  for (; i < n; i++) blend1(p + i, w[i], c32);
}

void lv_draw_sw_blend_weights(uint32_t *p, const uint8_t *w, int32_t n, uint32_t c32) { blend_weights(p, w, n, c32); }

// The same n weights on rows y1..y2 from column x: their lanes are formed once for all the rows.
void lv_draw_sw_blend_weights_rows(lv_layer_t *layer, int32_t x, int32_t y1, int32_t y2, const uint8_t *w, int32_t n,
                                   uint32_t c32) {
  enum { kGroups = 8 };  // 32 columns at a time
  lv_draw_sw_px4_t c4 = {c32, c32, c32, c32};
  for (int32_t i0 = 0; i0 < n; i0 += 4 * kGroups) {
    int32_t cols = LV_MIN(n - i0, 4 * kGroups), groups = cols / 4;
    weights4_t k[kGroups];
    for (int32_t g = 0; g < groups; g++) k[g] = weights4(w + i0 + 4 * g, c4);
    for (int32_t y = y1; y <= y2; y++) {
      uint32_t *p = px_ptr(layer, x + i0, y);
      for (int32_t g = 0; g < groups; g++) blend4(p + 4 * g, &k[g], c4);
      for (int32_t i = 4 * groups; i < cols; i++) blend1(p + i, w[i0 + i], c32);
    }
  }
}

// Blends a run of one row (already inside the clip area); the clip-corner masks are evaluated
// per pixel only where a mask's corner can cut the run. Below LV_OPA_MIN nothing is drawn, as
// for a single pixel.
void lv_draw_sw_blend_span(lv_layer_t *layer, int32_t y, int32_t x1, int32_t x2, lv_color_t c, uint32_t opa) {
  if (opa <= LV_OPA_MIN) return;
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
  if (in1 <= in2) {
    uint32_t *p = px_ptr(layer, in1, y);
    if (opa >= LV_OPA_MAX) fill_run(p, in2 - in1 + 1, lv_color_to_u32(c));
    else mix_run(p, in2 - in1 + 1, lv_color_to_u32(c), opa);
  }
  for (int32_t x = in2 + 1; x <= x2; x++) put_px(layer, x, y, c, opa);
}

// v: squared distance of a corner pixel's centre from the corner circle's centre (1/16 px).
static inline uint32_t corner_cov(const lv_draw_sw_rr_t *rr, uint32_t v) {
  if (v < rr->full_lim) return 255;
  if (v >= rr->nz_lim) return 0;
  uint32_t n = 0;
  for (int i = 0; i < 14; i++) n += v >= rr->steps[i];
  return (15 - n) * 255 / 16;
}

static inline uint32_t corner_v(int32_t m, int32_t k) {
  return (uint32_t)((16 * m - 8) * (16 * m - 8) + (16 * k - 8) * (16 * k - 8));
}

// Corner row m's full and touched columns, as distance from the corner circle's centre grows
// with the column.
static void corner_row(const lv_draw_sw_rr_t *rr, int32_t m, int32_t *kf, int32_t *kn) {
  *kf = *kn = 0;
  for (int32_t k = 1; k <= rr->r; k++) {
    uint32_t v = corner_v(m, k);
    if (v >= rr->nz_lim) break;
    *kn = k;
    if (v < rr->full_lim) *kf = k;
  }
}

void lv_draw_sw_rr_init(lv_draw_sw_rr_t *rr, const lv_area_t *area, int32_t r) {
  rr->area = *area;
  rr->r = r;
  // A corner pixel at distance d = isqrt(v) (1/16 px) from the circle's centre covers
  // 16 r + 8 - d sixteenths: all of it below (16 r - 7)^2, none from (16 r + 8)^2 on.
  uint32_t t = (uint32_t)LV_MAX(16 * r - 7, 0);
  rr->full_lim = t * t;
  for (int i = 0; i < 14; i++) rr->steps[i] = (t + 1 + i) * (t + 1 + i);
  rr->nz_lim = (t + 15) * (t + 15);
  rr->circle = NULL;
  if (r <= 0 || r > LV_DRAW_SW_CIRCLE_MAX) return;
  for (uint32_t i = 0; i < LV_DRAW_SW_CIRCLE_CNT; i++) {
    if (lv_global.circles[i].r == r) {
      rr->circle = &lv_global.circles[i];
      lv_global.circle_next = i + 1;  // the next one measured must not take this slot
      return;
    }
  }
  // Round robin, never over the slot used last: at most two corners (a border's outer and
  // inner) are in use at a time.
  lv_draw_sw_circle_t *c = &lv_global.circles[lv_global.circle_next++ % LV_DRAW_SW_CIRCLE_CNT];
  c->r = r;
  for (int32_t m = 1; m <= r; m++) {
    int32_t kf, kn;
    corner_row(rr, m, &kf, &kn);
    c->kf[m - 1] = (uint8_t)kf;
    c->kn[m - 1] = (uint8_t)kn;
    for (int32_t k = 1; k <= r; k++)
      c->cov[(m - 1) * LV_DRAW_SW_CIRCLE_MAX + k - 1] = (uint8_t)corner_cov(rr, corner_v(m, k));
  }
  rr->circle = c;
}

uint32_t lv_draw_sw_rr_cov(const lv_draw_sw_rr_t *rr, int32_t x, int32_t y) {
  const lv_area_t *a = &rr->area;
  int32_t r = rr->r;
  if (x < a->x1 || x > a->x2 || y < a->y1 || y > a->y2) return 0;
  if (r <= 0) return 255;
  int32_t k, m;  // column and row counted from the straight part, 1..r
  if (x < a->x1 + r) k = a->x1 + r - x;
  else if (x > a->x2 - r) k = x - (a->x2 - r);
  else return 255;
  if (y < a->y1 + r) m = a->y1 + r - y;
  else if (y > a->y2 - r) m = y - (a->y2 - r);
  else return 255;
  if (rr->circle) return rr->circle->cov[(m - 1) * LV_DRAW_SW_CIRCLE_MAX + k - 1];
  return corner_cov(rr, corner_v(m, k));
}

// Inlined into the row blender, which asks for two rows per row drawn.
static inline __attribute__((always_inline)) void rr_row_of(const lv_draw_sw_rr_t *rr, int32_t y,
                                                             lv_draw_sw_rr_row_t *row) {
  const lv_area_t *area = &rr->area;
  int32_t r = rr->r;
  if (y < area->y1 || y > area->y2) {
    row->a = row->b = LV_COORD_MAX;
    row->c = row->d = LV_COORD_MIN;
    return;
  }
  if (r <= 0 || (y >= area->y1 + r && y <= area->y2 - r)) {
    row->a = row->b = area->x1;
    row->c = row->d = area->x2;
    return;
  }
  int32_t m = y < area->y1 + r ? area->y1 + r - y : y - (area->y2 - r);
  int32_t kf, kn;
  if (rr->circle) kf = rr->circle->kf[m - 1], kn = rr->circle->kn[m - 1];
  else corner_row(rr, m, &kf, &kn);
  row->a = area->x1 + r - kn;
  row->b = area->x1 + r - kf;
  row->c = area->x2 - r + kf;
  row->d = area->x2 - r + kn;
}

void lv_draw_sw_rr_row(const lv_draw_sw_rr_t *rr, int32_t y, lv_draw_sw_rr_row_t *row) { rr_row_of(rr, y, row); }

// 0: not covered, 1: partly, 2: fully at x; *next: the first x after it where that may change.
static int rr_class(const lv_draw_sw_rr_row_t *row, int32_t x, int32_t *next) {
  if (x < row->a) {
    *next = row->a;
    return 0;
  }
  if (x > row->d) {
    *next = LV_COORD_MAX;
    return 0;
  }
  if (x < row->b) {
    *next = row->b;
    return 1;
  }
  if (x <= row->c) {
    *next = row->c + 1;
    return 2;
  }
  *next = row->d + 1;
  return 1;
}

// A rounded rectangle's coverage along one row, read from the measured corner without
// the bounds and row checks of lv_draw_sw_rr_cov (the same values).
typedef struct {
  const uint8_t *cov;  // the corner's row; NULL on a straight row
  int32_t xl, xr;      // the corners' inner columns
  bool measured;       // false: a corner row of a radius not measured, lv_draw_sw_rr_cov does it
} rr_edge_t;

static inline void edge_init(rr_edge_t *e, const lv_draw_sw_rr_t *rr, int32_t y) {
  const lv_area_t *a = &rr->area;
  int32_t r = rr->r;
  e->xl = a->x1 + r;
  e->xr = a->x2 - r;
  e->cov = NULL;
  e->measured = true;
  if (r <= 0 || y < a->y1 || y > a->y2 || (y >= a->y1 + r && y <= a->y2 - r)) return;
  int32_t m = y < a->y1 + r ? a->y1 + r - y : y - (a->y2 - r);
  if (rr->circle) e->cov = &rr->circle->cov[(m - 1) * LV_DRAW_SW_CIRCLE_MAX];
  else e->measured = false;
}

static inline uint32_t edge_cov(const rr_edge_t *e, const lv_draw_sw_rr_t *rr, int32_t x, int32_t y) {
  if (!e->measured) return lv_draw_sw_rr_cov(rr, x, y);
  if (x < rr->area.x1 || x > rr->area.x2 || y < rr->area.y1 || y > rr->area.y2) return 0;
  if (!e->cov) return 255;
  if (x < e->xl) return e->cov[e->xl - x - 1];
  if (x > e->xr) return e->cov[x - e->xr - 1];
  return 255;
}

// Coverage at x on a row's left or right antialiased span, where x is in a corner for certain.
static inline uint32_t left_cov(const rr_edge_t *e, const lv_draw_sw_rr_t *rr, int32_t x, int32_t y) {
  return e->measured ? e->cov[e->xl - x - 1] : lv_draw_sw_rr_cov(rr, x, y);
}
static inline uint32_t right_cov(const rr_edge_t *e, const lv_draw_sw_rr_t *rr, int32_t x, int32_t y) {
  return e->measured ? e->cov[x - e->xr - 1] : lv_draw_sw_rr_cov(rr, x, y);
}

static inline void edge_px(uint32_t *row, int32_t px, uint32_t c32, uint32_t o_px) {
  if (o_px >= LV_OPA_MAX) row[px] = c32;
  else if (o_px > LV_OPA_MIN) row[px] = lv_draw_sw_mix(row[px], c32, o_px);
}

static inline void solid_run(uint32_t *row, int32_t f1, int32_t f2, uint32_t c32, uint32_t opa) {
  if (f1 > f2) return;
  if (opa >= LV_OPA_MAX) fill_run(row + f1, f2 - f1 + 1, c32);
  else if (opa > LV_OPA_MIN) mix_run(row + f1, f2 - f1 + 1, c32, opa);
}

void lv_draw_sw_blend_rr_row(lv_layer_t *layer, int32_t y, int32_t x1, int32_t x2, const lv_draw_sw_rr_t *out,
                             const lv_draw_sw_rr_t *in, lv_color_t c, uint32_t opa) {
  lv_draw_sw_rr_row_t o, i;
  rr_row_of(out, y, &o);
  if (in) rr_row_of(in, y, &i);
  else i.a = i.b = LV_COORD_MAX, i.c = i.d = LV_COORD_MIN;
  x1 = LV_MAX(x1, o.a);
  x2 = LV_MIN(x2, o.d);
  // Without clip-corner masks the row is written in place.
  uint32_t *row = layer->mask_cnt ? NULL : px_ptr(layer, 0, y);
  uint32_t c32 = lv_color_to_u32(c);
  if (row && x1 <= x2) {
    // The edges are read a few rows on: ask for them now.
    __builtin_prefetch(row + 4 * layer->stride_px + x1);
    __builtin_prefetch(row + 4 * layer->stride_px + x2);
  }
  rr_edge_t oe, ie = {};  // read only with an inner rectangle; zeroed so the compiler can see it is never garbage
  edge_init(&oe, out, y);
  if (row && (!in || i.a > i.d)) {
    // A fill, or a border's row above or below its hole: edge, solid run, edge, without
    // walking the classes.
    int32_t l2 = LV_MIN(x2, o.b - 1), r1 = LV_MAX(x1, o.c + 1);
    for (int32_t px = x1; px <= l2; px++) edge_px(row, px, c32, opa * left_cov(&oe, out, px, y) / 255);
    solid_run(row, LV_MAX(x1, o.b), LV_MIN(x2, o.c), c32, opa);
    for (int32_t px = r1; px <= x2; px++) edge_px(row, px, c32, opa * right_cov(&oe, out, px, y) / 255);
    return;
  }
  if (in) edge_init(&ie, in, y);
  if (in && row && i.a <= i.d && o.b <= i.a && i.d <= o.c) {
    // A border's row whose inner edges lie within the outer solid part: seven runs in order.
    for (int32_t px = x1; px <= LV_MIN(x2, o.b - 1); px++)
      edge_px(row, px, c32, opa * left_cov(&oe, out, px, y) / 255);
    solid_run(row, LV_MAX(x1, o.b), LV_MIN(x2, i.a - 1), c32, opa);
    for (int32_t px = LV_MAX(x1, i.a); px <= LV_MIN(x2, i.b - 1); px++)
      edge_px(row, px, c32, opa * (255 - left_cov(&ie, in, px, y)) / 255);
    for (int32_t px = LV_MAX(x1, i.c + 1); px <= LV_MIN(x2, i.d); px++)
      edge_px(row, px, c32, opa * (255 - right_cov(&ie, in, px, y)) / 255);
    solid_run(row, LV_MAX(x1, i.d + 1), LV_MIN(x2, o.c), c32, opa);
    for (int32_t px = LV_MAX(x1, o.c + 1); px <= x2; px++)
      edge_px(row, px, c32, opa * right_cov(&oe, out, px, y) / 255);
    return;
  }
  for (int32_t x = x1; x <= x2;) {
    int32_t no, ni;
    int co = rr_class(&o, x, &no), ci = rr_class(&i, x, &ni);
    int32_t end = LV_MIN(LV_MIN(no, ni) - 1, x2);
    if (co == 0 || ci == 2) {
    } else if (co == 2 && ci == 0) {
      if (!row) lv_draw_sw_blend_span(layer, y, x, end, c, opa);
      else if (opa >= LV_OPA_MAX) fill_run(row + x, end - x + 1, c32);
      else if (opa > LV_OPA_MIN) mix_run(row + x, end - x + 1, c32, opa);
    } else {
      // The antialiased edge: a few pixels a row.
      for (int32_t px = x; px <= end; px++) {
        uint32_t cov = co == 2 ? 255 : edge_cov(&oe, out, px, y);
        if (ci) cov = cov * (255 - edge_cov(&ie, in, px, y)) / 255;
        uint32_t o_px = opa * cov / 255;
        if (!row) put_px(layer, px, y, c, o_px);
        else if (o_px >= LV_OPA_MAX) row[px] = c32;
        else if (o_px > LV_OPA_MIN) row[px] = lv_draw_sw_mix(row[px], c32, o_px);
      }
    }
    x = end + 1;
  }
}

// The shape's corner rows: row j of the box (y = out->area.y1 + j) as its runs, with each pixel's
// weight as the per-pixel path forms it (0 where nothing is drawn). A run of one weight shorter
// than kShapeRunMin between weighted pixels joins them, so a corner row is few calls.
enum { kShapeRunMin = 16 };
typedef struct {
  lv_draw_sw_shape_t *s;
  uint32_t run_cnt, w_cnt;
  bool open;  // the last run is a weighted one that may grow
  bool full;
} shape_rec_t;

static lv_draw_sw_shape_run_t *rec_run(shape_rec_t *rec, int32_t x1, int32_t x2, bool solid) {
  if (rec->run_cnt >= LV_DRAW_SW_SHAPE_RUNS) {
    rec->full = true;
    return NULL;
  }
  lv_draw_sw_shape_run_t *run = &rec->s->runs[rec->run_cnt++];
  run->x1 = (int16_t)x1;
  run->x2 = (int16_t)x2;
  run->solid = solid;
  run->w = solid ? (uint16_t)rec->s->opa : (uint16_t)rec->w_cnt;
  rec->open = !solid;
  return run;
}

// Weighted pixels x1..x2 (from the box's left edge), at weight w_const or, with w_const < 0, as
// measured.
static void rec_weights(shape_rec_t *rec, int32_t x1, int32_t x2, int32_t w_const, const lv_draw_sw_rr_t *out,
                        const lv_draw_sw_rr_t *in, int co, int ci, int32_t y) {
  if (rec->w_cnt + (uint32_t)(x2 - x1 + 1) > LV_DRAW_SW_SHAPE_WEIGHTS) {
    rec->full = true;
    return;
  }
  lv_draw_sw_shape_run_t *run = rec->open ? &rec->s->runs[rec->run_cnt - 1] : rec_run(rec, x1, x2, false);
  if (!run) return;
  run->x2 = (int16_t)x2;
  int32_t ox = out->area.x1;
  for (int32_t x = x1; x <= x2; x++) {
    uint32_t w = (uint32_t)w_const;
    if (w_const < 0) {
      uint32_t cov = co == 2 ? 255 : lv_draw_sw_rr_cov(out, ox + x, y);
      if (ci) cov = cov * (255 - lv_draw_sw_rr_cov(in, ox + x, y)) / 255;
      w = rec->s->opa * cov / 255;
    }
    rec->s->weights[rec->w_cnt++] = (uint8_t)w;
  }
}

static void record_row(shape_rec_t *rec, const lv_draw_sw_rr_t *out, const lv_draw_sw_rr_t *in, int32_t y) {
  lv_draw_sw_rr_row_t o, i;
  rr_row_of(out, y, &o);
  if (in) rr_row_of(in, y, &i);
  else i.a = i.b = LV_COORD_MAX, i.c = i.d = LV_COORD_MIN;
  int32_t ox = out->area.x1;
  rec->open = false;
  for (int32_t x = o.a; x <= o.d && !rec->full;) {
    int32_t no, ni;
    int co = rr_class(&o, x, &no), ci = rr_class(&i, x, &ni);
    int32_t end = LV_MIN(LV_MIN(no, ni) - 1, o.d);
    bool none = co == 0 || ci == 2, solid = co == 2 && ci == 0;
    if (none || solid) {
      // A short one inside a weighted run goes on with it; a long one ends it.
      if (rec->open && end - x + 1 < kShapeRunMin) rec_weights(rec, x - ox, end - ox, none ? 0 : (int32_t)rec->s->opa, out, in, co, ci, y);
      else if (solid) rec_run(rec, x - ox, end - ox, true);
      else rec->open = false;
    } else {
      rec_weights(rec, x - ox, end - ox, -1, out, in, co, ci, y);
    }
    x = end + 1;
  }
}

// The kept shape of out less in at opacity opa, recorded now if it is not kept; NULL when it
// has no corner rows or does not fit.
static const lv_draw_sw_shape_t *shape_of(const lv_draw_sw_rr_t *out, const lv_draw_sw_rr_t *in, uint32_t opa) {
  const lv_area_t *oa = &out->area;
  int32_t w = lv_area_get_width(oa), h = lv_area_get_height(oa);
  int32_t s1 = oa->y1 + LV_MAX(out->r, 0), s2 = oa->y2 - LV_MAX(out->r, 0);
  if (in) {
    s1 = LV_MAX(s1, in->area.y1 + LV_MAX(in->r, 0));
    s2 = LV_MIN(s2, in->area.y2 - LV_MAX(in->r, 0));
  }
  // Rows from s1 to s2 lie in neither outline's corners; with none such, every row is recorded.
  int32_t top = s1 <= s2 ? s1 - oa->y1 : h, bottom = s1 <= s2 ? oa->y2 - s2 : 0;
  if (top + bottom == 0 || top + bottom > LV_DRAW_SW_SHAPE_ROWS || w > INT16_MAX) return NULL;
  lv_area_t in_rel = {0, 0, 0, 0};
  int32_t rin = 0;
  if (in) {
    in_rel = in->area;
    lv_area_move(&in_rel, -oa->x1, -oa->y1);
    rin = in->r;
  }
  for (uint32_t k = 0; k < LV_DRAW_SW_SHAPE_CNT; k++) {
    const lv_draw_sw_shape_t *s = &lv_global.shapes[k];
    if (s->valid && s->w == w && s->h == h && s->r == out->r && s->opa == opa && s->has_in == (in != NULL) &&
        s->rin == rin && s->in.x1 == in_rel.x1 && s->in.y1 == in_rel.y1 && s->in.x2 == in_rel.x2 &&
        s->in.y2 == in_rel.y2)
      return s;
  }
  lv_draw_sw_shape_t *s = &lv_global.shapes[lv_global.shape_next++ % LV_DRAW_SW_SHAPE_CNT];
  s->valid = false;
  s->w = w, s->h = h, s->r = out->r, s->opa = opa, s->has_in = in != NULL, s->rin = rin, s->in = in_rel;
  s->top = top, s->bottom = bottom;
  shape_rec_t rec = {s, 0, 0, false, false};
  for (int32_t j = 0; j < top + bottom && !rec.full; j++) {
    s->row_first[j] = (uint16_t)rec.run_cnt;
    record_row(&rec, out, in, oa->y1 + (j < top ? j : h - bottom + (j - top)));
  }
  if (rec.full) return NULL;
  s->row_first[top + bottom] = (uint16_t)rec.run_cnt;
  s->valid = true;
  return s;
}

// Recorded row j of shape s, its box's left edge at ox, between x1 and x2.
static void play_row(uint32_t *row, const lv_draw_sw_shape_t *s, int32_t j, int32_t ox, int32_t x1, int32_t x2,
                     uint32_t c32) {
  for (uint32_t k = s->row_first[j]; k < s->row_first[j + 1]; k++) {
    const lv_draw_sw_shape_run_t *run = &s->runs[k];
    int32_t a = ox + run->x1, b = ox + run->x2;
    int32_t f1 = LV_MAX(a, x1), f2 = LV_MIN(b, x2);
    if (f1 > f2) continue;
    if (run->solid) solid_run(row, f1, f2, c32, run->w);
    else blend_weights(row + f1, &s->weights[run->w + (f1 - a)], f2 - f1 + 1, c32);
  }
}

void lv_draw_sw_blend_rr_rows(lv_layer_t *layer, int32_t y1, int32_t y2, int32_t x1, int32_t x2,
                              const lv_draw_sw_rr_t *out, const lv_draw_sw_rr_t *in, lv_color_t c, uint32_t opa) {
  bool in_inside = !in || (in->area.x1 >= out->area.x1 && in->area.x2 <= out->area.x2 && in->area.x1 <= in->area.x2);
  int32_t l = LV_MAX(x1, out->area.x1), r = LV_MIN(x2, out->area.x2);
  int32_t l2 = in ? LV_MIN(r, in->area.x1 - 1) : r, r1 = in ? LV_MAX(l, in->area.x2 + 1) : r + 1;
  uint32_t c32 = lv_color_to_u32(c);
  // Without masks the corner rows are played from the kept shape; the rows between are the same
  // one or two solid runs each time.
  const lv_draw_sw_shape_t *s = !layer->mask_cnt && in_inside ? shape_of(out, in, opa) : NULL;
  if (s) {
    int32_t bottom_j = s->h - s->bottom;
    for (int32_t y = y1; y <= y2; y++) {
      uint32_t *row = px_ptr(layer, 0, y);
      int32_t j = y - out->area.y1;
      if (j < s->top) {
        play_row(row, s, j, out->area.x1, x1, x2, c32);
      } else if (j >= bottom_j) {
        play_row(row, s, s->top + (j - bottom_j), out->area.x1, x1, x2, c32);
      } else {
        solid_run(row, l, l2, c32, opa);
        solid_run(row, r1, r, c32, opa);
      }
    }
    return;
  }
  // Rows in neither outline's corners are the same one or two solid runs each time: their
  // columns are found once.
  int32_t s1 = LV_MAX(y1, out->area.y1 + LV_MAX(out->r, 0)), s2 = LV_MIN(y2, out->area.y2 - LV_MAX(out->r, 0));
  if (in) {
    s1 = LV_MAX(s1, in->area.y1 + LV_MAX(in->r, 0));
    s2 = LV_MIN(s2, in->area.y2 - LV_MAX(in->r, 0));
  }
  bool band = !layer->mask_cnt && s1 <= s2 && in_inside;
  if (!band) {
    for (int32_t y = y1; y <= y2; y++) lv_draw_sw_blend_rr_row(layer, y, x1, x2, out, in, c, opa);
    return;
  }
  for (int32_t y = y1; y < s1; y++) lv_draw_sw_blend_rr_row(layer, y, x1, x2, out, in, c, opa);
  for (int32_t y = s1; y <= s2; y++) {
    uint32_t *row = px_ptr(layer, 0, y);
    solid_run(row, l, l2, c32, opa);
    solid_run(row, r1, r, c32, opa);
  }
  for (int32_t y = s2 + 1; y <= y2; y++) lv_draw_sw_blend_rr_row(layer, y, x1, x2, out, in, c, opa);
}

// Rows y1..y2 between x1 and x2 without masks; rows that fill the buffer's width are one run.
static void plain_rows(lv_layer_t *layer, int32_t y1, int32_t y2, int32_t x1, int32_t x2, uint32_t c32, uint32_t opa) {
  if (y1 > y2 || x1 > x2) return;
  int32_t w = x2 - x1 + 1;
  if (w == layer->stride_px) {
    w *= y2 - y1 + 1;
    y2 = y1;
  }
  for (int32_t y = y1; y <= y2; y++) {
    uint32_t *p = px_ptr(layer, x1, y);
    if (opa >= LV_OPA_MAX) fill_run(p, w, c32);
    else mix_run(p, w, c32, opa);
  }
}

void lv_draw_sw_blend_fill(lv_layer_t *layer, const lv_area_t *area, lv_color_t color, lv_opa_t opa) {
  lv_area_t a;
  if (!lv_area_intersect(&a, area, &layer->_clip_area)) return;
  uint32_t o = (uint32_t)opa * layer->opa / 255;
  if (o <= LV_OPA_MIN) return;
  // Nothing is drawn outside a mask's box; on the rows where no mask's corner reaches the fill
  // the masks leave it whole, and only the rows beside the corners are cut pixel by pixel.
  int32_t cy1 = a.y1, cy2 = a.y2;
  for (uint8_t i = 0; i < layer->mask_cnt; i++) {
    const lv_draw_mask_rect_t *m = &layer->masks[i];
    if (!lv_area_intersect(&a, &a, &m->area)) return;
    int32_t r = LV_MAX(m->radius, 0);
    if (a.x1 >= m->area.x1 + r && a.x2 <= m->area.x2 - r) continue;
    cy1 = LV_MAX(cy1, m->area.y1 + r);
    cy2 = LV_MIN(cy2, m->area.y2 - r);
  }
  cy1 = LV_MAX(cy1, a.y1);
  cy2 = LV_MIN(cy2, a.y2);
  if (cy1 > cy2) cy1 = a.y2 + 1, cy2 = a.y2;
  for (int32_t y = a.y1; y < cy1; y++) lv_draw_sw_blend_span(layer, y, a.x1, a.x2, color, o);
  plain_rows(layer, cy1, cy2, a.x1, a.x2, lv_color_to_u32(color), o);
  for (int32_t y = cy2 + 1; y <= a.y2; y++) lv_draw_sw_blend_span(layer, y, a.x1, a.x2, color, o);
}
