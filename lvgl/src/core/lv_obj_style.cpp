// Styles on objects: adding, removing and reading properties per part and state.
#include "../lv_private.h"

void lv_obj_style_init_obj(lv_obj_t *obj) { (void)obj; }

void lv_obj_style_fit(lv_obj_t *obj) {
  if (obj->style_cap == obj->style_cnt) return;
  if (obj->style_cnt == 0) {
    lv_free(obj->styles);
    obj->styles = NULL;
    obj->style_cap = 0;
    return;
  }
  lv_obj_style_t *n = (lv_obj_style_t *)lv_realloc(obj->styles, sizeof(lv_obj_style_t) * obj->style_cnt);
  if (!n) return;  // the larger block serves as well
  obj->styles = n;
  obj->style_cap = obj->style_cnt;
}

void lv_obj_style_deinit_obj(lv_obj_t *obj) {
  for (uint32_t i = 0; i < obj->style_cnt; i++) {
    if (obj->styles[i].is_local) {
      lv_style_t *s = (lv_style_t *)obj->styles[i].style;
      lv_style_reset(s);
      lv_free(s);
    }
  }
  lv_free(obj->styles);
  obj->styles = NULL;
  obj->style_cnt = 0;
  obj->style_cap = 0;
  lv_obj_styles_changed(obj);
}

static bool insert_style(lv_obj_t *obj, uint32_t index, const lv_style_t *style, lv_style_selector_t sel,
                         bool local) {
  if (obj->style_cnt == UINT16_MAX) return false;
  if (obj->style_cnt == obj->style_cap) {
    // A theme gives a new object several styles one by one: they grow in steps then, and the
    // block is cut to size once the object is made. Later ones come rarely, one at a time.
    uint32_t cap = obj->style_cnt + 1;
    if (obj == lv_global.obj_initialising) cap = cap <= 8 ? 8 : LV_MIN(obj->style_cnt * 2u, (uint32_t)UINT16_MAX);
    lv_obj_style_t *n = (lv_obj_style_t *)lv_realloc(obj->styles, sizeof(lv_obj_style_t) * cap);
    if (!n) return false;
    obj->styles = n;
    obj->style_cap = (uint16_t)cap;
  }
  lv_obj_style_t *n = obj->styles;
  for (uint32_t i = obj->style_cnt; i > index; i--) n[i] = n[i - 1];
  n[index].style = style;
  n[index].selector = sel;
  n[index].is_local = local;
  n[index].is_theme = 0;
  obj->style_cnt++;
  lv_obj_styles_changed(obj);
  return true;
}

void lv_obj_refresh_style(lv_obj_t *obj, lv_part_t part, lv_style_prop_t prop) {
  (void)part;
  lv_obj_invalidate(obj);
  if (prop == LV_STYLE_PROP_ANY || lv_style_prop_affects_layout(prop)) {
    lv_obj_mark_layout_as_dirty(obj);
    if (obj->parent) lv_obj_mark_layout_as_dirty(obj->parent);
  } else {
    // Only the look changed, but the extra draw area may grow (shadow, outline).
    lv_obj_mark_layout_as_dirty(obj);
  }
}

void lv_obj_add_style(lv_obj_t *obj, const lv_style_t *style, lv_style_selector_t selector) {
  if (!obj) return;
  uint32_t i = 0;
  // Newer styles win over older ones; local styles win over all of them.
  while (i < obj->style_cnt && obj->styles[i].is_local) i++;
  insert_style(obj, i, style, selector, false);
  lv_obj_refresh_style(obj, lv_obj_style_get_selector_part(selector), LV_STYLE_PROP_ANY);
}

bool lv_obj_remove_style(lv_obj_t *obj, const lv_style_t *style, lv_style_selector_t selector) {
  bool removed = false;
  for (uint32_t i = 0; i < obj->style_cnt;) {
    lv_obj_style_t *s = &obj->styles[i];
    bool sel_match = selector == LV_PART_ANY + LV_STATE_ANY || s->selector == selector;
    if (!s->is_local && (style == NULL || s->style == style) && sel_match) {
      for (uint32_t j = i; j + 1 < obj->style_cnt; j++) obj->styles[j] = obj->styles[j + 1];
      obj->style_cnt--;
      removed = true;
      lv_obj_styles_changed(obj);
    } else {
      i++;
    }
  }
  if (removed) lv_obj_refresh_style(obj, LV_PART_ANY, LV_STYLE_PROP_ANY);
  return removed;
}

void lv_obj_remove_style_all(lv_obj_t *obj) {
  lv_obj_style_deinit_obj(obj);
  lv_obj_refresh_style(obj, LV_PART_ANY, LV_STYLE_PROP_ANY);
}

static void report_style_change_in(lv_obj_t *obj, const lv_style_t *style) {
  for (uint32_t i = 0; i < obj->style_cnt; i++) {
    if (style == NULL || obj->styles[i].style == style) {
      lv_obj_refresh_style(obj, LV_PART_ANY, LV_STYLE_PROP_ANY);
      break;
    }
  }
  for (uint32_t i = 0; i < obj->child_cnt; i++) report_style_change_in(obj->children[i], style);
}

void lv_obj_report_style_change(lv_style_t *style) {
  for (lv_display_t *d = lv_global.disp_head; d; d = d->next) {
    for (uint32_t i = 0; i < d->screen_cnt; i++) report_style_change_in(d->screens[i], style);
    lv_obj_t *layers[] = {d->top_layer, d->sys_layer, d->bottom_layer};
    for (lv_obj_t *l : layers)
      if (l) report_style_change_in(l, style);
  }
}

// A local style and its values in one block: [style][values][properties], cap of each.
static lv_style_t *local_style_block(uint16_t cap) {
  lv_style_t *style =
      (lv_style_t *)lv_malloc(sizeof(lv_style_t) + cap * (sizeof(lv_style_value_t) + sizeof(lv_style_prop_t)));
  if (!style) return NULL;
  lv_memset(style, 0, sizeof(lv_style_t));
  style->values = (lv_style_value_t *)(style + 1);
  style->props = (lv_style_prop_t *)(style->values + cap);
  style->prop_cap = cap;
  style->values_inline = 1;
  style->local = 1;
  return style;
}

static_assert(sizeof(lv_style_t) % sizeof(lv_style_value_t) == 0, "values after a style stay aligned");

void lv_obj_set_local_style_prop(lv_obj_t *obj, lv_style_prop_t prop, lv_style_value_t value,
                                 lv_style_selector_t selector) {
  // Every lv_obj_set_style_* and size or position setter comes here: a NULL object is ignored.
  if (!obj) return;
  lv_style_t *style = NULL;
  uint32_t at = 0;
  for (; at < obj->style_cnt && obj->styles[at].is_local; at++) {
    if (obj->styles[at].selector == selector) {
      style = (lv_style_t *)obj->styles[at].style;
      break;
    }
  }
  if (!style) {
    // A constructor sets several at once; later ones come one by one.
    style = local_style_block(obj == lv_global.obj_initialising ? 8 : 4);
    if (!style) return;
    if (!insert_style(obj, 0, style, selector, true)) {
      lv_free(style);
      return;
    }
  } else if (style->values_inline && style->prop_cnt == style->prop_cap) {
    lv_style_value_t old;
    if (lv_style_get_prop(style, prop, &old) != LV_STYLE_RES_FOUND) {
      // A new property in a full block: the whole block grows, or the old value stays.
      if (style->prop_cap > UINT16_MAX / 2) return;
      lv_style_t *grown = local_style_block((uint16_t)(style->prop_cap * 2));
      if (!grown) return;
      lv_memcpy(grown->values, style->values, style->prop_cnt * sizeof(lv_style_value_t));
      lv_memcpy(grown->props, style->props, style->prop_cnt * sizeof(lv_style_prop_t));
      grown->prop_cnt = style->prop_cnt;
      lv_memcpy(grown->has, style->has, sizeof(style->has));
      obj->styles[at].style = grown;
      lv_free(style);
      style = grown;
    }
  }
  lv_style_set_prop(style, prop, value);
  lv_obj_styles_changed(obj);
  lv_obj_refresh_style(obj, lv_obj_style_get_selector_part(selector), prop);
}

bool lv_obj_remove_local_style_prop(lv_obj_t *obj, lv_style_prop_t prop, lv_style_selector_t selector) {
  for (uint32_t i = 0; i < obj->style_cnt && obj->styles[i].is_local; i++) {
    if (obj->styles[i].selector == selector) {
      bool r = lv_style_remove_prop((lv_style_t *)obj->styles[i].style, prop);
      if (r) lv_obj_styles_changed(obj);
      if (r) lv_obj_refresh_style(obj, lv_obj_style_get_selector_part(selector), prop);
      return r;
    }
  }
  return false;
}

static bool get_prop_core(const lv_obj_t *obj, lv_part_t part, lv_style_prop_t prop, lv_style_value_t *v) {
  int32_t best = -1;
  lv_state_t state = obj->state;
  uint32_t word = prop >> 5, bit = 1u << (prop & 31);
  for (uint32_t i = 0; i < obj->style_cnt; i++) {
    const lv_obj_style_t *s = &obj->styles[i];
    // The selector first: it is at hand, the style's bits are one pointer away.
    if (lv_obj_style_get_selector_part(s->selector) != part) continue;
    lv_state_t st = lv_obj_style_get_selector_state(s->selector);
    if (st & ~state) continue;
    if ((int32_t)st <= best) continue;
    if (prop < 128 && !(s->style->has[word] & bit)) continue;
    lv_style_value_t tmp;
    if (lv_style_get_prop(s->style, prop, &tmp) == LV_STYLE_RES_FOUND) {
      *v = tmp;
      best = (int32_t)st;
      // A style's state is a subset of the object's state, so it cannot beat an exact match.
      if (st == state) break;
    }
  }
  return best >= 0;
}

// Whether any style of obj may hold prop; false for certain.
static inline bool may_have_prop(const lv_obj_t *obj, lv_style_prop_t prop) {
  if (prop >= 128) return true;
  if (obj->style_has_gen != lv_global.style_gen) {
    lv_obj_t *o = (lv_obj_t *)obj;  // a cache of what the styles hold, not a change of the object
    o->style_has[0] = o->style_has[1] = o->style_has[2] = o->style_has[3] = 0;
    for (uint32_t i = 0; i < o->style_cnt; i++)
      for (int w = 0; w < 4; w++) o->style_has[w] |= o->styles[i].style->has[w];
    o->style_has_gen = lv_global.style_gen;
  }
  return (obj->style_has[prop >> 5] >> (prop & 31)) & 1;
}

lv_style_value_t lv_obj_get_style_prop_uncached(const lv_obj_t *obj, lv_part_t part, lv_style_prop_t prop) {
  lv_style_value_t v;
  const lv_obj_t *o = obj;
  int inherit = -1;  // looked up at the first miss
  while (o) {
    if (may_have_prop(o, prop) && get_prop_core(o, part, prop, &v)) return v;
    if (inherit < 0) inherit = lv_style_prop_is_inherited(prop);
    if (!inherit) break;
    // An inherited property of a part comes from the object's own main part first.
    if (part != LV_PART_MAIN) {
      part = LV_PART_MAIN;
      continue;
    }
    o = o->parent;
  }
  if (part == LV_PART_MAIN && (prop == LV_STYLE_WIDTH || prop == LV_STYLE_HEIGHT)) {
    v.num = lv_obj_class_get_size_def(obj, prop == LV_STYLE_WIDTH);
    return v;
  }
  return lv_style_prop_get_default(prop);
}

// A Fibonacci hash of the key scaled to the slot count, which need not be a power of two.
static inline uint32_t kept_slot(uint16_t key) {
  return (uint32_t)(((uint64_t)((uint32_t)key * 0x9E3779B1u) * LV_OBJ_STYLE_CACHE_SIZE) >> 32);
}

static inline uint32_t kept_next(uint32_t slot) { return slot + 1 == LV_OBJ_STYLE_CACHE_SIZE ? 0 : slot + 1; }

// Looks the value up and keeps it, first dropping what the object kept if that is stale.
__attribute__((noinline)) static lv_style_value_t get_and_keep(const lv_obj_t *obj, lv_part_t part,
                                                               lv_style_prop_t prop) {
  lv_obj_t *o = (lv_obj_t *)obj;  // kept values, not a change of the object
  if (o->style_val_gen != lv_global.style_val_gen || o->style_val_state != o->state) {
    lv_memset(o->style_val_key, 0xFF, sizeof(o->style_val_key));
    o->style_val_gen = lv_global.style_val_gen;
    o->style_val_state = o->state;
  }
  uint16_t key = (uint16_t)(prop | (part >> 8));
  lv_style_value_t v = lv_obj_get_style_prop_uncached(obj, part, prop);
  // A key's home slot or the one after it: a free one first, else the one after, so that a
  // value at home stays while two others take turns next door.
  uint32_t slot = kept_slot(key);
  if (o->style_val_key[slot] != 0xFFFF) slot = kept_next(slot);
  o->style_val_key[slot] = key;
  o->style_val[slot] = v;
  return v;
}

lv_style_value_t lv_obj_get_style_prop(const lv_obj_t *obj, lv_part_t part, lv_style_prop_t prop) {
  // Built-in properties of the built-in parts only: the key must fit 16 bits, 0xFFFF is free.
  if (prop >= 128 || (part & ~(uint32_t)LV_PART_ANY) != 0) return lv_obj_get_style_prop_uncached(obj, part, prop);
  uint16_t key = (uint16_t)(prop | (part >> 8));
  uint32_t slot = kept_slot(key);
  if (obj->style_val_gen == lv_global.style_val_gen && obj->style_val_state == obj->state) {
    if (obj->style_val_key[slot] == key) return obj->style_val[slot];
    slot = kept_next(slot);
    if (obj->style_val_key[slot] == key) return obj->style_val[slot];
  }
  return get_and_keep(obj, part, prop);
}

lv_opa_t lv_obj_get_style_opa_recursive(const lv_obj_t *obj, lv_part_t part) {
  uint32_t opa = 255;
  for (const lv_obj_t *o = obj; o; o = o->parent) {
    lv_style_value_t v;
    if (get_prop_core(o, o == obj ? part : (lv_part_t)LV_PART_MAIN, LV_STYLE_OPA, &v)) opa = opa * (uint32_t)v.num / 255;
  }
  return (lv_opa_t)opa;
}
