/*
 * Stores a style as two parallel arrays, properties and values, in the order the properties were
 * first set, with presence bits that answer most misses without a search. Changes to a style not
 * marked local advance the counters in lv_global, which makes what objects have cached stale; for
 * a local style the counters are left alone. A style has to be initialised before any other call
 * on it.
 */
#include "../lv_private.h"

namespace {
struct PropInfo {
  uint8_t inherited;
  uint8_t layout;
};
// Indexed by property number. The first entry stands for number 0, so the list has to follow the
// numbering.
constexpr PropInfo prop_info[] = {
    {0, 0},
#define LV_STYLE_X_INFO(name, NAME, type, member, inh, lay) {inh, lay},
    LV_STYLE_PROP_LIST(LV_STYLE_X_INFO)
#undef LV_STYLE_X_INFO
};
}  // namespace

// Frees nothing: on a style that already holds properties its block would be lost, which is what
// lv_style_reset is for.
void lv_style_init(lv_style_t *style) {
  lv_memset(style, 0, sizeof(*style));
  lv_style_values_changed();
}

void lv_style_reset(lv_style_t *style) {
  // Read before the memset below clears the flag.
  bool shared = !style->local;
  if (!style->values_inline) lv_free(style->values);  // the properties are in the same block
  lv_memset(style, 0, sizeof(*style));
  if (shared) lv_style_values_changed();
}

static_assert(LV_STYLE_LAST_BUILT_IN_PROP <= 128, "the presence bits cover the built-in properties");

// Property 37 is bit 5 of word 1. Numbers from 128 up have no bit and always give true, which
// means "search for it", not "present".
static inline bool style_has(const lv_style_t *style, lv_style_prop_t prop) {
  return prop >= 128 || ((style->has[prop >> 5] >> (prop & 31)) & 1);
}

void lv_style_set_prop(lv_style_t *style, lv_style_prop_t prop, lv_style_value_t value) {
  bool shared = !style->local;
  if (shared) lv_style_values_changed();
  // The presence test is in the condition so that a property known to be absent skips the search
  // and is appended.
  for (uint16_t i = 0; style_has(style, prop) && i < style->prop_cnt; i++) {
    if (style->props[i] == prop) {
      style->values[i] = value;
      return;
    }
  }
  if (style->prop_cnt == style->prop_cap) {
    // Values and properties share one block, values first for their alignment: one allocation
    // per growth, as most styles are a few properties set once.
    uint16_t cap = style->prop_cap ? (uint16_t)(style->prop_cap * 2) : 4;
    lv_style_value_t *v =
        (lv_style_value_t *)lv_malloc(cap * (sizeof(lv_style_value_t) + sizeof(lv_style_prop_t)));
    // The old block is still in place, so the style keeps its properties and only the new one is
    // not stored.
    if (!v) return;
    lv_style_prop_t *p = (lv_style_prop_t *)(v + cap);
    if (style->prop_cnt) {
      lv_memcpy(v, style->values, style->prop_cnt * sizeof(lv_style_value_t));
      lv_memcpy(p, style->props, style->prop_cnt * sizeof(lv_style_prop_t));
    }
    // Inline values are not a block of their own and must not be passed to lv_free.
    if (!style->values_inline) lv_free(style->values);
    style->values = v;
    style->props = p;
    style->prop_cap = cap;
    style->values_inline = 0;
  }
  style->props[style->prop_cnt] = prop;
  style->values[style->prop_cnt] = value;
  style->prop_cnt++;
  if (prop < 128) style->has[prop >> 5] |= 1u << (prop & 31);
  // Only reached when a property was added: overwriting a value does not change which properties a
  // style may hold. On overflow the count skips 0.
  if (shared && ++lv_global.style_gen == 0) lv_global.style_gen = 1;
}

lv_style_res_t lv_style_get_prop(const lv_style_t *style, lv_style_prop_t prop, lv_style_value_t *value) {
  if (!style_has(style, prop)) return LV_STYLE_RES_NOT_FOUND;
  for (uint16_t i = 0; i < style->prop_cnt; i++) {
    if (style->props[i] == prop) {
      *value = style->values[i];
      return LV_STYLE_RES_FOUND;
    }
  }
  return LV_STYLE_RES_NOT_FOUND;
}

bool lv_style_remove_prop(lv_style_t *style, lv_style_prop_t prop) {
  if (!style->local) lv_style_values_changed();
  for (uint16_t i = 0; i < style->prop_cnt; i++) {
    if (style->props[i] == prop) {
      // Closes the gap in both arrays alike, as a value is found by its property's index. The
      // block keeps its capacity.
      for (uint16_t j = i; j + 1 < style->prop_cnt; j++) {
        style->props[j] = style->props[j + 1];
        style->values[j] = style->values[j + 1];
      }
      style->prop_cnt--;
      // style_gen is not advanced: an object's presence bits may then claim a property that is
      // gone, which costs a search but gives no wrong value.
      if (prop < 128) style->has[prop >> 5] &= ~(1u << (prop & 31));
      return true;
    }
  }
  return false;
}

bool lv_style_is_empty(const lv_style_t *style) { return style->prop_cnt == 0; }

bool lv_style_prop_is_inherited(lv_style_prop_t prop) {
  // Numbers past the built-in ones have no table entry and count as not inherited.
  return prop < LV_STYLE_LAST_BUILT_IN_PROP && prop_info[prop].inherited;
}
bool lv_style_prop_affects_layout(lv_style_prop_t prop) {
  return prop < LV_STYLE_LAST_BUILT_IN_PROP && prop_info[prop].layout;
}

lv_style_value_t lv_style_prop_get_default(lv_style_prop_t prop) {
  lv_style_value_t v;
  // The members share storage and may differ in size, so both are cleared.
  v.ptr = NULL;
  v.num = 0;
  switch (prop) {
    case LV_STYLE_WIDTH:
    case LV_STYLE_HEIGHT:
      v.num = LV_SIZE_CONTENT;
      break;
    case LV_STYLE_MAX_WIDTH:
    case LV_STYLE_MAX_HEIGHT:
      v.num = LV_COORD_MAX;
      break;
    case LV_STYLE_BG_COLOR:
      v.color = lv_color_white();
      break;
    case LV_STYLE_BG_GRAD_STOP:
    case LV_STYLE_BG_MAIN_OPA:
    case LV_STYLE_BG_GRAD_OPA:
    case LV_STYLE_BORDER_OPA:
    case LV_STYLE_OUTLINE_OPA:
    case LV_STYLE_SHADOW_OPA:
    case LV_STYLE_TEXT_OPA:
    case LV_STYLE_IMAGE_OPA:
    case LV_STYLE_LINE_OPA:
    case LV_STYLE_ARC_OPA:
    case LV_STYLE_OPA:
    case LV_STYLE_OPA_LAYERED:
      v.num = LV_OPA_COVER;
      break;
    case LV_STYLE_BORDER_SIDE:
      v.num = LV_BORDER_SIDE_FULL;
      break;
    case LV_STYLE_TEXT_FONT:
      v.ptr = LV_FONT_DEFAULT;
      break;
    case LV_STYLE_FLEX_MAIN_PLACE:
    case LV_STYLE_FLEX_CROSS_PLACE:
    case LV_STYLE_FLEX_TRACK_PLACE:
      v.num = LV_FLEX_ALIGN_START;
      break;
    // The remaining properties default to zero or NULL.
    default:
      break;
  }
  return v;
}
