// Basic LVGL 9 types shared by every module: coordinates, areas, colours, results.
#pragma once
#include <stdint.h>
#include <stddef.h>
#include <stdarg.h>
#include <stdbool.h>

#ifdef __cplusplus
extern "C" {
#endif

// Supplies the vocabulary the other modules build on: opaque object handles, tagged coordinates,
// inclusive rectangles and colour arithmetic. A coordinate is a plain int32_t whose bits 29 and 30
// tell pixels from special values, so percentages and content sizing travel through the same
// fields as pixels and are resolved later, for example by lv_pct_to_px. Colours are stored as
// 8-bit channels and mixed with integer arithmetic only. The inline helpers keep no state; the
// macros may evaluate their arguments more than once.
#define LVGL_VERSION_MAJOR 9
#define LVGL_VERSION_MINOR 3
#define LVGL_VERSION_PATCH 0

typedef enum { LV_RESULT_INVALID = 0, LV_RESULT_OK } lv_result_t;

typedef struct _lv_obj_t lv_obj_t;
typedef struct _lv_obj_class_t lv_obj_class_t;
typedef struct _lv_display_t lv_display_t;
typedef struct _lv_indev_t lv_indev_t;
typedef struct _lv_group_t lv_group_t;
typedef struct _lv_event_t lv_event_t;
typedef struct _lv_timer_t lv_timer_t;
typedef struct _lv_layer_t lv_layer_t;
typedef struct _lv_draw_task_t lv_draw_task_t;
typedef struct _lv_font_t lv_font_t;
typedef struct _lv_theme_t lv_theme_t;

typedef uint8_t lv_opa_t;
typedef uint32_t lv_part_t;
typedef uint32_t lv_state_t;
typedef uint32_t lv_style_selector_t;

#define LV_UNUSED(x) ((void)(x))
// The chosen argument is evaluated twice, so do not pass expressions with side effects to these
// macros.
#define LV_MIN(a, b) ((a) < (b) ? (a) : (b))
#define LV_MAX(a, b) ((a) > (b) ? (a) : (b))
#define LV_CLAMP(min, val, max) (LV_MAX(min, (LV_MIN(val, max))))
#define LV_ABS(x) ((x) > 0 ? (x) : (-(x)))

// Coordinates carry a type tag in their top bits, as in LVGL 9: plain pixels or "special"
// values (percentages and LV_SIZE_CONTENT).
#define LV_COORD_TYPE_SHIFT (29U)
#define LV_COORD_TYPE_MASK (3 << LV_COORD_TYPE_SHIFT)
#define LV_COORD_TYPE_PX (0 << LV_COORD_TYPE_SHIFT)
#define LV_COORD_TYPE_SPEC (1 << LV_COORD_TYPE_SHIFT)
// Small negative numbers have both tag bits set in two's complement, so -5 carries this tag
// without any encoding. That is why pixels need two tag values.
#define LV_COORD_TYPE_PX_NEG (3 << LV_COORD_TYPE_SHIFT)
#define LV_COORD_IS_PX(x) ((((x) & LV_COORD_TYPE_MASK) == LV_COORD_TYPE_PX) || (((x) & LV_COORD_TYPE_MASK) == LV_COORD_TYPE_PX_NEG))
#define LV_COORD_IS_SPEC(x) (((x) & LV_COORD_TYPE_MASK) == LV_COORD_TYPE_SPEC)
#define LV_COORD_SET_SPEC(x) ((x) | LV_COORD_TYPE_SPEC)
#define LV_COORD_GET_SPEC(x) ((x) & ~LV_COORD_TYPE_MASK)
// The largest value that leaves both tag bits clear, 536870911. Anything beyond it would be read
// as a special value.
#define LV_COORD_MAX ((1 << LV_COORD_TYPE_SHIFT) - 1)
#define LV_COORD_MIN (-LV_COORD_MAX)
// The payload 2001 lies just above 2000, the highest one a percentage can use, so LV_COORD_IS_PCT
// does not match it.
#define LV_SIZE_CONTENT LV_COORD_SET_SPEC(2001)
#define LV_PCT_STORED_MAX 1000
#define LV_PCT_POS_MAX 1000
// Negative percentages are stored above 1000, since the payload has no sign: 50 stays 50, -20
// becomes 1020. Input is clamped to -1000..1000, which keeps the payload within 0..2000.
#define LV_PCT(x) LV_COORD_SET_SPEC(((x) < 0 ? (LV_PCT_POS_MAX - LV_MAX((x), -LV_PCT_POS_MAX)) : LV_MIN((x), LV_PCT_POS_MAX)))
#define LV_COORD_IS_PCT(x) (LV_COORD_IS_SPEC(x) && LV_COORD_GET_SPEC(x) <= 2 * LV_PCT_POS_MAX)
// Reverses the encoding: a payload of 1020 gives 1000 - 1020 = -20.
#define LV_COORD_GET_PCT(x) (LV_COORD_GET_SPEC(x) > LV_PCT_POS_MAX ? LV_PCT_POS_MAX - LV_COORD_GET_SPEC(x) : LV_COORD_GET_SPEC(x))
static inline int32_t lv_pct(int32_t x) { return LV_PCT(x); }
// 25 % of 200 gives 50, and fractions are cut off: 33 % of 50 gives 16. Pixels and LV_SIZE_CONTENT
// come back unchanged, so the caller still has to handle the latter.
static inline int32_t lv_pct_to_px(int32_t v, int32_t base) {
  return LV_COORD_IS_PCT(v) ? (base * LV_COORD_GET_PCT(v)) / 100 : v;
}

#define LV_RADIUS_CIRCLE 0x7FFF
#define LV_DPI_DEF 130
// Scales from a 160 dpi reference, rounding to nearest: at 130 dpi, 10 becomes (1300 + 80) / 160 =
// 8. A non-zero size never shrinks below 1, so thin lines stay visible.
#define LV_DPX_CALC(dpi, n) ((n) == 0 ? 0 : LV_MAX((((dpi) * (n) + 80) / 160), 1))
#define LV_DPX(n) LV_DPX_CALC(LV_DPI_DEF, n)
static inline int32_t lv_dpx(int32_t n) { return LV_DPX(n); }

typedef struct {
  int32_t x;
  int32_t y;
} lv_point_t;

// Both corners belong to the area: x1 = 0 and x2 = 9 is 10 pixels wide, which explains the + 1 in
// the size helpers. Width 0 is expressed as x2 = x1 - 1.
typedef struct {
  int32_t x1;
  int32_t y1;
  int32_t x2;
  int32_t y2;
} lv_area_t;

typedef enum {
  LV_ALIGN_DEFAULT = 0,
  LV_ALIGN_TOP_LEFT,
  LV_ALIGN_TOP_MID,
  LV_ALIGN_TOP_RIGHT,
  LV_ALIGN_BOTTOM_LEFT,
  LV_ALIGN_BOTTOM_MID,
  LV_ALIGN_BOTTOM_RIGHT,
  LV_ALIGN_LEFT_MID,
  LV_ALIGN_RIGHT_MID,
  LV_ALIGN_CENTER,
  LV_ALIGN_OUT_TOP_LEFT,
  LV_ALIGN_OUT_TOP_MID,
  LV_ALIGN_OUT_TOP_RIGHT,
  LV_ALIGN_OUT_BOTTOM_LEFT,
  LV_ALIGN_OUT_BOTTOM_MID,
  LV_ALIGN_OUT_BOTTOM_RIGHT,
  LV_ALIGN_OUT_LEFT_TOP,
  LV_ALIGN_OUT_LEFT_MID,
  LV_ALIGN_OUT_LEFT_BOTTOM,
  LV_ALIGN_OUT_RIGHT_TOP,
  LV_ALIGN_OUT_RIGHT_MID,
  LV_ALIGN_OUT_RIGHT_BOTTOM,
} lv_align_t;

// Flags that can be combined; LV_DIR_HOR and LV_DIR_VER are the two bits of one axis, so test them
// with a mask.
typedef enum {
  LV_DIR_NONE = 0x00,
  LV_DIR_LEFT = (1 << 0),
  LV_DIR_RIGHT = (1 << 1),
  LV_DIR_TOP = (1 << 2),
  LV_DIR_BOTTOM = (1 << 3),
  LV_DIR_HOR = LV_DIR_LEFT | LV_DIR_RIGHT,
  LV_DIR_VER = LV_DIR_TOP | LV_DIR_BOTTOM,
  LV_DIR_ALL = LV_DIR_HOR | LV_DIR_VER,
} lv_dir_t;

typedef enum { LV_ANIM_OFF = 0, LV_ANIM_ON } lv_anim_enable_t;

static inline int32_t lv_area_get_width(const lv_area_t *a) { return a->x2 - a->x1 + 1; }
static inline int32_t lv_area_get_height(const lv_area_t *a) { return a->y2 - a->y1 + 1; }
void lv_area_set(lv_area_t *area, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
void lv_area_copy(lv_area_t *dest, const lv_area_t *src);
uint32_t lv_area_get_size(const lv_area_t *area);
bool lv_area_intersect(lv_area_t *res, const lv_area_t *a1, const lv_area_t *a2);
void lv_area_join(lv_area_t *res, const lv_area_t *a1, const lv_area_t *a2);
bool lv_area_is_on(const lv_area_t *a1, const lv_area_t *a2);
bool lv_area_is_in(const lv_area_t *ain, const lv_area_t *aholder, int32_t radius);
bool lv_area_is_point_on(const lv_area_t *a, const lv_point_t *p, int32_t radius);
void lv_area_increase(lv_area_t *area, int32_t w_extra, int32_t h_extra);
void lv_area_move(lv_area_t *area, int32_t x_ofs, int32_t y_ofs);

// ---- Colours ----
typedef struct {
  uint8_t blue;
  uint8_t green;
  uint8_t red;
} lv_color_t;

typedef struct {
  uint8_t blue;
  uint8_t green;
  uint8_t red;
  uint8_t alpha;
} lv_color32_t;

// Percentages of 255 rounded down: 50 % is 127, not 128.
enum {
  LV_OPA_TRANSP = 0,
  LV_OPA_0 = 0,
  LV_OPA_10 = 25,
  LV_OPA_20 = 51,
  LV_OPA_30 = 76,
  LV_OPA_40 = 102,
  LV_OPA_50 = 127,
  LV_OPA_60 = 153,
  LV_OPA_70 = 178,
  LV_OPA_80 = 204,
  LV_OPA_90 = 229,
  LV_OPA_100 = 255,
  LV_OPA_COVER = 255,
};
#define LV_OPA_MIN 2
#define LV_OPA_MAX 253

typedef enum {
  LV_COLOR_FORMAT_UNKNOWN = 0,
  LV_COLOR_FORMAT_RAW = 0x01,
  LV_COLOR_FORMAT_RAW_ALPHA = 0x02,
  LV_COLOR_FORMAT_L8 = 0x06,
  LV_COLOR_FORMAT_I1 = 0x07,
  LV_COLOR_FORMAT_A8 = 0x0E,
  LV_COLOR_FORMAT_RGB888 = 0x0F,
  LV_COLOR_FORMAT_ARGB8888 = 0x10,
  LV_COLOR_FORMAT_XRGB8888 = 0x11,
  LV_COLOR_FORMAT_RGB565 = 0x12,
  LV_COLOR_FORMAT_NATIVE = LV_COLOR_FORMAT_XRGB8888,
} lv_color_format_t;

typedef enum {
  LV_PALETTE_RED,
  LV_PALETTE_PINK,
  LV_PALETTE_PURPLE,
  LV_PALETTE_DEEP_PURPLE,
  LV_PALETTE_INDIGO,
  LV_PALETTE_BLUE,
  LV_PALETTE_LIGHT_BLUE,
  LV_PALETTE_CYAN,
  LV_PALETTE_TEAL,
  LV_PALETTE_GREEN,
  LV_PALETTE_LIGHT_GREEN,
  LV_PALETTE_LIME,
  LV_PALETTE_YELLOW,
  LV_PALETTE_AMBER,
  LV_PALETTE_ORANGE,
  LV_PALETTE_DEEP_ORANGE,
  LV_PALETTE_BROWN,
  LV_PALETTE_BLUE_GREY,
  LV_PALETTE_GREY,
  // Equals the number of palettes above it, so it can serve as an array size or loop bound.
  // LV_PALETTE_NONE lies outside that range and must not be used as an index.
  LV_PALETTE_LAST,
  LV_PALETTE_NONE = 0xff,
} lv_palette_t;

static inline lv_color_t lv_color_make(uint8_t r, uint8_t g, uint8_t b) {
  lv_color_t c;
  c.blue = b;
  c.green = g;
  c.red = r;
  return c;
}
static inline lv_color_t lv_color_hex(uint32_t c) {
  return lv_color_make((uint8_t)((c >> 16) & 0xFF), (uint8_t)((c >> 8) & 0xFF), (uint8_t)(c & 0xFF));
}
// Doubles each hex digit as in CSS shorthand: 0xF80 gives red 0xFF, green 0x88 and blue 0x00.
static inline lv_color_t lv_color_hex3(uint32_t c) {
  return lv_color_make((uint8_t)(((c >> 4) & 0xF0) | ((c >> 8) & 0x0F)), (uint8_t)((c & 0xF0) | ((c & 0xF0) >> 4)),
                       (uint8_t)(((c & 0x0F) << 4) | (c & 0x0F)));
}
// Alpha is set to 0xFF, so the result is an opaque 0xAARRGGBB value.
static inline uint32_t lv_color_to_u32(lv_color_t c) {
  return 0xFF000000u | ((uint32_t)c.red << 16) | ((uint32_t)c.green << 8) | c.blue;
}
static inline lv_color_t lv_color_black(void) { return lv_color_make(0, 0, 0); }
static inline lv_color_t lv_color_white(void) { return lv_color_make(0xff, 0xff, 0xff); }
static inline bool lv_color_eq(lv_color_t a, lv_color_t b) {
  return a.red == b.red && a.green == b.green && a.blue == b.blue;
}
// x / 255 for x up to 255 * 255 + 255, rounded down.
#define LV_UDIV255(x) (((uint32_t)(x) * 0x8081U) >> 23)

// Mixes c1 over c2 with weight mix (255: all c1). Rounds down, as LVGL does: mixing blue
// 0x2196F3 20 % into white gives 0xD2EAFC.
static inline lv_color_t lv_color_mix(lv_color_t c1, lv_color_t c2, uint8_t mix) {
  // The weights add up to 255, so each sum is at most 65025 and stays in the range LV_UDIV255
  // handles. In the example above, 20 % is 51, and red is (33 * 51 + 255 * 204) / 255 = 210, or
  // 0xD2.
  lv_color_t r;
  r.red = (uint8_t)LV_UDIV255((uint32_t)c1.red * mix + (uint32_t)c2.red * (255 - mix));
  r.green = (uint8_t)LV_UDIV255((uint32_t)c1.green * mix + (uint32_t)c2.green * (255 - mix));
  r.blue = (uint8_t)LV_UDIV255((uint32_t)c1.blue * mix + (uint32_t)c2.blue * (255 - mix));
  return r;
}
lv_color_t lv_color_lighten(lv_color_t c, lv_opa_t lvl);
lv_color_t lv_color_darken(lv_color_t c, lv_opa_t lvl);
uint8_t lv_color_brightness(lv_color_t c);
lv_color_t lv_palette_main(lv_palette_t p);
lv_color_t lv_palette_lighten(lv_palette_t p, uint8_t lvl);
lv_color_t lv_palette_darken(lv_palette_t p, uint8_t lvl);

#ifdef __cplusplus
}
#endif
