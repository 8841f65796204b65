// Styles: property lists applied to parts and states of objects.
#pragma once
#include "lv_types.h"

#ifdef __cplusplus
extern "C" {
#endif

// Defines styles as sparse sets of property values, plus the states and parts they can be tied to.
// One macro list names the built-in properties with their C type and union member, and it is
// expanded once into numeric IDs and once into typed setters. A typed setter packs its argument
// into an lv_style_value_t and passes it to lv_style_set_prop, while reads go by ID through
// lv_style_get_prop. A style has to go through lv_style_init before the first setter. States are
// bits in the low 16, so pressed and checked combine as 0x0021, and the default state is the
// absence of bits.
enum {
  LV_STATE_DEFAULT = 0x0000,
  LV_STATE_CHECKED = 0x0001,
  LV_STATE_FOCUSED = 0x0002,
  LV_STATE_FOCUS_KEY = 0x0004,
  LV_STATE_EDITED = 0x0008,
  LV_STATE_HOVERED = 0x0010,
  LV_STATE_PRESSED = 0x0020,
  LV_STATE_SCROLLED = 0x0040,
  LV_STATE_DISABLED = 0x0080,
  LV_STATE_USER_1 = 0x1000,
  LV_STATE_USER_2 = 0x2000,
  LV_STATE_USER_3 = 0x4000,
  LV_STATE_USER_4 = 0x8000,
  LV_STATE_ANY = 0xFFFF,
};

// Parts are numbers in bits 16 to 19, above the state bits, so a part and a set of states can
// share one 32-bit word. They are not flags: the knob, 0x030000, has the bits of both the
// scrollbar and the indicator. Mask with LV_PART_ANY and compare the whole field instead of
// testing single bits.
enum {
  LV_PART_MAIN = 0x000000,
  LV_PART_SCROLLBAR = 0x010000,
  LV_PART_INDICATOR = 0x020000,
  LV_PART_KNOB = 0x030000,
  LV_PART_SELECTED = 0x040000,
  LV_PART_ITEMS = 0x050000,
  LV_PART_CURSOR = 0x060000,
  LV_PART_CUSTOM_FIRST = 0x080000,
  LV_PART_ANY = 0x0F0000,
};

// Sides are flags and can be OR-ed: top and bottom together are 0x03. LV_BORDER_SIDE_FULL is the
// sum of the four real sides and does not include the INTERNAL bit.
typedef enum {
  LV_BORDER_SIDE_NONE = 0x00,
  LV_BORDER_SIDE_BOTTOM = 0x01,
  LV_BORDER_SIDE_TOP = 0x02,
  LV_BORDER_SIDE_LEFT = 0x04,
  LV_BORDER_SIDE_RIGHT = 0x08,
  LV_BORDER_SIDE_FULL = 0x0F,
  LV_BORDER_SIDE_INTERNAL = 0x10,
} lv_border_side_t;

typedef enum {
  LV_GRAD_DIR_NONE,
  LV_GRAD_DIR_VER,
  LV_GRAD_DIR_HOR,
} lv_grad_dir_t;

typedef enum {
  LV_TEXT_ALIGN_AUTO,
  LV_TEXT_ALIGN_LEFT,
  LV_TEXT_ALIGN_CENTER,
  LV_TEXT_ALIGN_RIGHT,
} lv_text_align_t;

typedef enum {
  LV_TEXT_DECOR_NONE = 0x00,
  LV_TEXT_DECOR_UNDERLINE = 0x01,
  LV_TEXT_DECOR_STRIKETHROUGH = 0x02,
} lv_text_decor_t;

typedef enum { LV_BASE_DIR_LTR = 0x00, LV_BASE_DIR_RTL = 0x01, LV_BASE_DIR_AUTO = 0x02 } lv_base_dir_t;
typedef enum { LV_BLEND_MODE_NORMAL } lv_blend_mode_t;

typedef enum { LV_LAYOUT_NONE = 0, LV_LAYOUT_FLEX, LV_LAYOUT_GRID } lv_layout_t;

typedef enum {
  LV_FLEX_ALIGN_START,
  LV_FLEX_ALIGN_END,
  LV_FLEX_ALIGN_CENTER,
  LV_FLEX_ALIGN_SPACE_EVENLY,
  LV_FLEX_ALIGN_SPACE_AROUND,
  LV_FLEX_ALIGN_SPACE_BETWEEN,
} lv_flex_align_t;

// A flow is a row (0) plus independent flags for column, wrap and reverse, so layout code can test
// each flag alone. LV_FLEX_FLOW_COLUMN_WRAP_REVERSE, for example, is 1 | 4 | 8 = 13. A row has no
// bit of its own and shows only as the column bit being clear.
#define LV_FLEX_COLUMN (1 << 0)
#define LV_FLEX_WRAP (1 << 2)
#define LV_FLEX_REVERSE (1 << 3)
typedef enum {
  LV_FLEX_FLOW_ROW = 0x00,
  LV_FLEX_FLOW_COLUMN = LV_FLEX_COLUMN,
  LV_FLEX_FLOW_ROW_WRAP = LV_FLEX_FLOW_ROW | LV_FLEX_WRAP,
  LV_FLEX_FLOW_ROW_REVERSE = LV_FLEX_FLOW_ROW | LV_FLEX_REVERSE,
  LV_FLEX_FLOW_ROW_WRAP_REVERSE = LV_FLEX_FLOW_ROW | LV_FLEX_WRAP | LV_FLEX_REVERSE,
  LV_FLEX_FLOW_COLUMN_WRAP = LV_FLEX_FLOW_COLUMN | LV_FLEX_WRAP,
  LV_FLEX_FLOW_COLUMN_REVERSE = LV_FLEX_FLOW_COLUMN | LV_FLEX_REVERSE,
  LV_FLEX_FLOW_COLUMN_WRAP_REVERSE = LV_FLEX_FLOW_COLUMN | LV_FLEX_WRAP | LV_FLEX_REVERSE,
} lv_flex_flow_t;

// A colour filter: what a state (pressed, disabled) does to every colour an object draws.
typedef struct _lv_color_filter_dsc_t lv_color_filter_dsc_t;
// The callback receives the descriptor itself, which is how it reaches user_data, and returns the
// replacement colour by value.
typedef lv_color_t (*lv_color_filter_cb_t)(const lv_color_filter_dsc_t *dsc, lv_color_t color, lv_opa_t opa);
struct _lv_color_filter_dsc_t {
  lv_color_filter_cb_t filter_cb;
  void *user_data;
};
// Clears user_data, so a filter that needs it must set it after this call, not before.
static inline void lv_color_filter_dsc_init(lv_color_filter_dsc_t *dsc, lv_color_filter_cb_t cb) {
  dsc->filter_cb = cb;
  dsc->user_data = NULL;
}

// Nothing in the union records which member was written. The property ID decides that, so a value
// must be read through the member its row in LV_STYLE_PROP_LIST names: bg_color through color,
// text_font through ptr.
typedef union {
  int32_t num;
  const void *ptr;
  lv_color_t color;
} lv_style_value_t;

// F(name, NAME, C type, union member, inherited, affects layout)
#define LV_STYLE_PROP_LIST(F)                                                     \
  F(width, WIDTH, int32_t, num, 0, 1)                                             \
  F(min_width, MIN_WIDTH, int32_t, num, 0, 1)                                     \
  F(max_width, MAX_WIDTH, int32_t, num, 0, 1)                                     \
  F(height, HEIGHT, int32_t, num, 0, 1)                                           \
  F(min_height, MIN_HEIGHT, int32_t, num, 0, 1)                                   \
  F(max_height, MAX_HEIGHT, int32_t, num, 0, 1)                                   \
  F(length, LENGTH, int32_t, num, 0, 1)                                           \
  F(x, X, int32_t, num, 0, 1)                                                     \
  F(y, Y, int32_t, num, 0, 1)                                                     \
  F(align, ALIGN, lv_align_t, num, 0, 1)                                          \
  F(transform_width, TRANSFORM_WIDTH, int32_t, num, 0, 0)                         \
  F(transform_height, TRANSFORM_HEIGHT, int32_t, num, 0, 0)                       \
  F(translate_x, TRANSLATE_X, int32_t, num, 0, 1)                                 \
  F(translate_y, TRANSLATE_Y, int32_t, num, 0, 1)                                 \
  F(pad_top, PAD_TOP, int32_t, num, 0, 1)                                         \
  F(pad_bottom, PAD_BOTTOM, int32_t, num, 0, 1)                                   \
  F(pad_left, PAD_LEFT, int32_t, num, 0, 1)                                       \
  F(pad_right, PAD_RIGHT, int32_t, num, 0, 1)                                     \
  F(pad_row, PAD_ROW, int32_t, num, 0, 1)                                         \
  F(pad_column, PAD_COLUMN, int32_t, num, 0, 1)                                   \
  F(bg_color, BG_COLOR, lv_color_t, color, 0, 0)                                  \
  F(bg_opa, BG_OPA, lv_opa_t, num, 0, 0)                                          \
  F(bg_grad_color, BG_GRAD_COLOR, lv_color_t, color, 0, 0)                        \
  F(bg_grad_dir, BG_GRAD_DIR, lv_grad_dir_t, num, 0, 0)                           \
  F(bg_main_stop, BG_MAIN_STOP, int32_t, num, 0, 0)                               \
  F(bg_grad_stop, BG_GRAD_STOP, int32_t, num, 0, 0)                               \
  F(bg_main_opa, BG_MAIN_OPA, lv_opa_t, num, 0, 0)                                \
  F(bg_grad_opa, BG_GRAD_OPA, lv_opa_t, num, 0, 0)                                \
  F(border_color, BORDER_COLOR, lv_color_t, color, 0, 0)                          \
  F(border_opa, BORDER_OPA, lv_opa_t, num, 0, 0)                                  \
  F(border_width, BORDER_WIDTH, int32_t, num, 0, 1)                               \
  F(border_side, BORDER_SIDE, lv_border_side_t, num, 0, 0)                        \
  F(border_post, BORDER_POST, bool, num, 0, 0)                                    \
  F(outline_width, OUTLINE_WIDTH, int32_t, num, 0, 0)                             \
  F(outline_color, OUTLINE_COLOR, lv_color_t, color, 0, 0)                        \
  F(outline_opa, OUTLINE_OPA, lv_opa_t, num, 0, 0)                                \
  F(outline_pad, OUTLINE_PAD, int32_t, num, 0, 0)                                 \
  F(shadow_width, SHADOW_WIDTH, int32_t, num, 0, 0)                               \
  F(shadow_offset_x, SHADOW_OFFSET_X, int32_t, num, 0, 0)                         \
  F(shadow_offset_y, SHADOW_OFFSET_Y, int32_t, num, 0, 0)                         \
  F(shadow_spread, SHADOW_SPREAD, int32_t, num, 0, 0)                             \
  F(shadow_color, SHADOW_COLOR, lv_color_t, color, 0, 0)                          \
  F(shadow_opa, SHADOW_OPA, lv_opa_t, num, 0, 0)                                  \
  F(image_opa, IMAGE_OPA, lv_opa_t, num, 0, 0)                                    \
  F(image_recolor, IMAGE_RECOLOR, lv_color_t, color, 0, 0)                        \
  F(image_recolor_opa, IMAGE_RECOLOR_OPA, lv_opa_t, num, 0, 0)                    \
  F(line_width, LINE_WIDTH, int32_t, num, 0, 0)                                   \
  F(line_dash_width, LINE_DASH_WIDTH, int32_t, num, 0, 0)                         \
  F(line_dash_gap, LINE_DASH_GAP, int32_t, num, 0, 0)                             \
  F(line_rounded, LINE_ROUNDED, bool, num, 0, 0)                                  \
  F(line_color, LINE_COLOR, lv_color_t, color, 0, 0)                              \
  F(line_opa, LINE_OPA, lv_opa_t, num, 0, 0)                                      \
  F(arc_width, ARC_WIDTH, int32_t, num, 0, 0)                                     \
  F(arc_rounded, ARC_ROUNDED, bool, num, 0, 0)                                    \
  F(arc_color, ARC_COLOR, lv_color_t, color, 0, 0)                                \
  F(arc_opa, ARC_OPA, lv_opa_t, num, 0, 0)                                        \
  F(text_color, TEXT_COLOR, lv_color_t, color, 1, 0)                              \
  F(text_opa, TEXT_OPA, lv_opa_t, num, 1, 0)                                      \
  F(text_font, TEXT_FONT, const lv_font_t *, ptr, 1, 1)                           \
  F(text_letter_space, TEXT_LETTER_SPACE, int32_t, num, 1, 1)                     \
  F(text_line_space, TEXT_LINE_SPACE, int32_t, num, 1, 1)                         \
  F(text_decor, TEXT_DECOR, lv_text_decor_t, num, 1, 0)                           \
  F(text_align, TEXT_ALIGN, lv_text_align_t, num, 1, 1)                           \
  F(radius, RADIUS, int32_t, num, 0, 0)                                           \
  F(clip_corner, CLIP_CORNER, bool, num, 0, 0)                                    \
  F(opa, OPA, lv_opa_t, num, 0, 0)                                                \
  F(opa_layered, OPA_LAYERED, lv_opa_t, num, 0, 0)                                \
  F(color_filter_dsc, COLOR_FILTER_DSC, const lv_color_filter_dsc_t *, ptr, 0, 0) \
  F(color_filter_opa, COLOR_FILTER_OPA, lv_opa_t, num, 0, 0)                      \
  F(anim_duration, ANIM_DURATION, uint32_t, num, 0, 0)                            \
  F(transition, TRANSITION, const void *, ptr, 0, 0)                              \
  F(blend_mode, BLEND_MODE, lv_blend_mode_t, num, 0, 0)                           \
  F(layout, LAYOUT, uint16_t, num, 0, 1)                                          \
  F(base_dir, BASE_DIR, lv_base_dir_t, num, 1, 1)                                 \
  F(flex_flow, FLEX_FLOW, lv_flex_flow_t, num, 0, 1)                              \
  F(flex_main_place, FLEX_MAIN_PLACE, lv_flex_align_t, num, 0, 1)                 \
  F(flex_cross_place, FLEX_CROSS_PLACE, lv_flex_align_t, num, 0, 1)               \
  F(flex_track_place, FLEX_TRACK_PLACE, lv_flex_align_t, num, 0, 1)               \
  F(flex_grow, FLEX_GROW, uint8_t, num, 0, 1)

// IDs follow the order of the list, starting at 1 because 0 is kept for the invalid property:
// width is 1, min_width 2, height 4. Inserting or moving a row renumbers the ones after it, so
// anything that stores raw IDs or is indexed by them depends on this order.
typedef enum {
  LV_STYLE_PROP_INV = 0,
#define LV_STYLE_X_ENUM(name, NAME, type, member, inh, lay) LV_STYLE_##NAME,
  LV_STYLE_PROP_LIST(LV_STYLE_X_ENUM)
#undef LV_STYLE_X_ENUM
  LV_STYLE_LAST_BUILT_IN_PROP,
  // A wildcard outside the built-in range; it is also the largest value lv_style_prop_t can hold,
  // so built-in IDs must stay below it.
  LV_STYLE_PROP_ANY = 0xFF,
} lv_style_prop_enum_t;
typedef uint8_t lv_style_prop_t;

// Values and IDs are parallel arrays in one block: values[i] belongs to props[i]. The values come
// first because they need pointer alignment, while the one-byte IDs can start anywhere.
typedef struct {
  lv_style_prop_t *props;     // in the block of values, after prop_cap of them
  lv_style_value_t *values;
  uint16_t prop_cnt;
  // Entries there is room for, as opposed to prop_cnt, the entries in use. The ID array starts
  // after prop_cap values, not prop_cnt, so changing the capacity also moves the IDs.
  uint16_t prop_cap;
  // When set, the values are not an allocation of their own and must not be freed or resized
  // separately from the style.
  uint8_t values_inline;  // the values follow the style in its own block
  uint8_t local;          // an object's local style: the object reports its changes
  // The four words give 128 bits. The list currently ends at ID 79, so it fits, but IDs from 128
  // on would need a larger array.
  uint32_t has[4];  // one bit per built-in property: most lookups miss, and a miss is one test
} lv_style_t;

typedef enum {
  LV_STYLE_RES_NOT_FOUND,
  LV_STYLE_RES_FOUND,
} lv_style_res_t;

void lv_style_init(lv_style_t *style);
void lv_style_reset(lv_style_t *style);
void lv_style_set_prop(lv_style_t *style, lv_style_prop_t prop, lv_style_value_t value);
// The result tells whether the property is set, since the value alone cannot: 0, NULL and black
// are all legitimate settings. Check it before using *value.
lv_style_res_t lv_style_get_prop(const lv_style_t *style, lv_style_prop_t prop, lv_style_value_t *value);
bool lv_style_remove_prop(lv_style_t *style, lv_style_prop_t prop);
bool lv_style_is_empty(const lv_style_t *style);
lv_style_value_t lv_style_prop_get_default(lv_style_prop_t prop);
// The inherited flag in the list marks the text properties and base_dir. The enum and setter
// expansions ignore both flag columns.
bool lv_style_prop_is_inherited(lv_style_prop_t prop);
bool lv_style_prop_affects_layout(lv_style_prop_t prop);

// These three builders write a single member and leave any remaining bytes of the union unset. On
// targets with 64-bit pointers that is half of it here, so read the result through the same member
// and do not compare such values bytewise.
static inline lv_style_value_t lv_style_value_num(int32_t v) {
  lv_style_value_t r;
  r.num = v;
  return r;
}
static inline lv_style_value_t lv_style_value_ptr(const void *v) {
  lv_style_value_t r;
  r.ptr = v;
  return r;
}
static inline lv_style_value_t lv_style_value_color(lv_color_t v) {
  lv_style_value_t r;
  r.color = v;
  return r;
}
// Aliases named after C types, so a macro that holds only the type name can paste together the
// matching builder. They all take an int32_t, so a uint32_t above 2147483647 is converted and no
// longer reads back as the same signed number.
#define lv_style_value_int32_t lv_style_value_num
#define lv_style_value_uint32_t lv_style_value_num
#define lv_style_value_uint16_t lv_style_value_num
#define lv_style_value_uint8_t lv_style_value_num
#define lv_style_value_bool lv_style_value_num
#define lv_style_value_lv_opa_t lv_style_value_num

// For the bg_opa row this produces lv_style_set_bg_opa(style, lv_opa_t value), which stores into
// v.num under LV_STYLE_BG_OPA. Enums, bools and small integers widen to int32_t in that
// assignment. The union is cleared first because a colour fills only three bytes, and the rest
// would otherwise be indeterminate when the value is passed on.
#define LV_STYLE_X_SETTER(name, NAME, type, member, inh, lay)                                   \
  static inline void lv_style_set_##name(lv_style_t *style, type value) {                      \
    lv_style_value_t v;                                                                        \
    lv_memzero_style_value(&v);                                                                \
    v.member = value;                                                                          \
    lv_style_set_prop(style, LV_STYLE_##NAME, v);                                              \
  }
// Writing ptr covers the whole union where pointers are 64 bits wide; writing num afterwards
// covers the 32-bit integer in its own right. It has to be declared before the list is expanded
// below, not before the macro is defined.
static inline void lv_memzero_style_value(lv_style_value_t *v) { v->ptr = NULL; v->num = 0; }
// Generates one setter per row, so a new property gets its ID and its setter from the list alone.
LV_STYLE_PROP_LIST(LV_STYLE_X_SETTER)
#undef LV_STYLE_X_SETTER

static inline void lv_style_set_size(lv_style_t *style, int32_t w, int32_t h) {
  // Both values are passed through unchanged, so tagged coordinates such as LV_PCT(50) or
  // LV_SIZE_CONTENT work here as well as pixels.
  lv_style_set_width(style, w);
  lv_style_set_height(style, h);
}
// There is no combined padding property: this writes four separate ones, and a later call for one
// side overrides just that side. The gaps between children, pad_row and pad_column, are not
// touched.
static inline void lv_style_set_pad_all(lv_style_t *style, int32_t v) {
  lv_style_set_pad_left(style, v);
  lv_style_set_pad_right(style, v);
  lv_style_set_pad_top(style, v);
  lv_style_set_pad_bottom(style, v);
}
// Leaves top and bottom as they were, so it can be combined with lv_style_set_pad_ver in either
// order.
static inline void lv_style_set_pad_hor(lv_style_t *style, int32_t v) {
  lv_style_set_pad_left(style, v);
  lv_style_set_pad_right(style, v);
}
static inline void lv_style_set_pad_ver(lv_style_t *style, int32_t v) {
  lv_style_set_pad_top(style, v);
  lv_style_set_pad_bottom(style, v);
}
// Sets the spacing between rows and between columns only; the padding along the four edges keeps
// its values.
static inline void lv_style_set_pad_gap(lv_style_t *style, int32_t v) {
  lv_style_set_pad_row(style, v);
  lv_style_set_pad_column(style, v);
}

#ifdef __cplusplus
}
#endif
