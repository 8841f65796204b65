// Draw descriptors, layers' clip-corner masks and draw tasks.
#include "sw/lv_draw_sw_private.h"

// Turns drawing calls into tasks and runs each one at once through the software renderer. A public
// draw function copies the caller's descriptor and passes it to add_task, which drops what falls
// outside the clip, lets the owning object change the copy, and hands it on to be drawn under the
// corner masks that matter. lv_draw_rect splits one descriptor into up to four tasks. Masks sit on
// a small stack in the layer, so pushes and pops must pair up.
static void base_init(lv_draw_dsc_base_t *b, size_t size) {
  // base is the first member of each descriptor and size covers the whole descriptor, so this
  // clears all of it, not just the base.
  lv_memset(b, 0, size);
  b->dsc_size = size;
}
void lv_draw_rect_dsc_init(lv_draw_rect_dsc_t *d) {
  base_init(&d->base, sizeof(*d));
  d->bg_color = lv_color_white();
  d->bg_grad.stops[0].color = lv_color_white();
  d->bg_grad.stops[0].opa = LV_OPA_COVER;
  d->bg_grad.stops[1].color = lv_color_black();
  d->bg_grad.stops[1].opa = LV_OPA_COVER;
  // The first stop's frac stays 0 from the clearing, so the two stops span the whole 0 to 255
  // range.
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
// Width stays 0 from the clearing, so the caller has to set it to get a visible border.
void lv_draw_border_dsc_init(lv_draw_border_dsc_t *d) {
  base_init(&d->base, sizeof(*d));
  d->opa = LV_OPA_COVER;
  d->side = LV_BORDER_SIDE_FULL;
}
void lv_draw_box_shadow_dsc_init(lv_draw_box_shadow_dsc_t *d) {
  base_init(&d->base, sizeof(*d));
  d->opa = LV_OPA_COVER;
}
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
  // Scales are in 1/256 steps: 256 keeps the original size and 512 doubles it.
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
// Each generated getter returns NULL when the task is of another type, so an event handler can use
// it as a type test. Otherwise it returns the live descriptor, and edits to it change what gets
// drawn.
#define TASK_DSC(fn, T, TYPE) \
  T *fn(lv_draw_task_t *t) { return t->type == TYPE ? (T *)t->draw_dsc : NULL; }
TASK_DSC(lv_draw_task_get_fill_dsc, lv_draw_fill_dsc_t, LV_DRAW_TASK_TYPE_FILL)
TASK_DSC(lv_draw_task_get_border_dsc, lv_draw_border_dsc_t, LV_DRAW_TASK_TYPE_BORDER)
TASK_DSC(lv_draw_task_get_box_shadow_dsc, lv_draw_box_shadow_dsc_t, LV_DRAW_TASK_TYPE_BOX_SHADOW)
TASK_DSC(lv_draw_task_get_label_dsc, lv_draw_label_dsc_t, LV_DRAW_TASK_TYPE_LABEL)
TASK_DSC(lv_draw_task_get_image_dsc, lv_draw_image_dsc_t, LV_DRAW_TASK_TYPE_IMAGE)
TASK_DSC(lv_draw_task_get_line_dsc, lv_draw_line_dsc_t, LV_DRAW_TASK_TYPE_LINE)

bool lv_draw_layer_push_mask(lv_layer_t *layer, const lv_area_t *area, int32_t radius) {
  // On false nothing was pushed, and the caller must not pop, or it would remove an enclosing
  // mask.
  if (layer->mask_cnt >= LV_LAYER_MAX_MASKS) return false;
  int32_t short_side = LV_MIN(lv_area_get_width(area), lv_area_get_height(area));
  layer->masks[layer->mask_cnt].area = *area;
  // Half the shorter side is the largest radius that fits: a 40 x 20 area with radius 50 gets 10.
  layer->masks[layer->mask_cnt].radius = LV_MIN(radius, short_side / 2);
  layer->mask_cnt++;
  return true;
}
void lv_draw_layer_pop_mask(lv_layer_t *layer) {
  if (layer->mask_cnt) layer->mask_cnt--;
}

lv_image_src_t lv_image_src_get_type(const void *src) {
  if (!src) return LV_IMAGE_SRC_UNKNOWN;
  const uint8_t *u8 = (const uint8_t *)src;
  // The magic 0x19 lies below the printable range tested next, so an image descriptor cannot be
  // taken for a path.
  if (u8[0] == LV_IMAGE_HEADER_MAGIC) return LV_IMAGE_SRC_VARIABLE;
  if (u8[0] >= 0x20 && u8[0] <= 0x7F) return LV_IMAGE_SRC_FILE;
  // Bytes from 0x80 up begin a multi-byte UTF-8 character, which is how symbol strings start.
  if (u8[0] >= 0x80) return LV_IMAGE_SRC_SYMBOL;
  return LV_IMAGE_SRC_UNKNOWN;
}

static void run_task(lv_layer_t *layer, lv_draw_task_t *t) {
  switch (t->type) {
    case LV_DRAW_TASK_TYPE_FILL: lv_draw_sw_fill(layer, (lv_draw_fill_dsc_t *)t->draw_dsc, &t->area); break;
    case LV_DRAW_TASK_TYPE_BORDER: lv_draw_sw_border(layer, (lv_draw_border_dsc_t *)t->draw_dsc, &t->area); break;
    case LV_DRAW_TASK_TYPE_BOX_SHADOW: lv_draw_sw_box_shadow(layer, (lv_draw_box_shadow_dsc_t *)t->draw_dsc, &t->area); break;
    case LV_DRAW_TASK_TYPE_LABEL: lv_draw_sw_label(layer, (lv_draw_label_dsc_t *)t->draw_dsc, &t->area); break;
    case LV_DRAW_TASK_TYPE_IMAGE: lv_draw_sw_image(layer, (lv_draw_image_dsc_t *)t->draw_dsc, &t->area); break;
    // A line takes no area because its end points are in the descriptor.
    case LV_DRAW_TASK_TYPE_LINE: lv_draw_sw_line(layer, (lv_draw_line_dsc_t *)t->draw_dsc); break;
    default: break;
  }
}

// A clip-corner mask whose straight part holds all of a (or that has no corners) leaves each of
// its pixels whole.
static bool mask_leaves_whole(const lv_draw_mask_rect_t *m, const lv_area_t *a) {
  // An area that reaches beyond the mask may be cut by its straight edges, so the mask has to
  // stay.
  if (!lv_area_is_in(a, &m->area, 0)) return false;
  int32_t r = m->radius;
  // Corners cut only where a pixel is within r of both a vertical and a horizontal edge, so
  // clearing one axis is enough. For a mask from 0 to 99 both ways with radius 10, an area with x
  // from 10 to 89 passes at any height inside it.
  return r <= 0 || (a->x1 >= m->area.x1 + r && a->x2 <= m->area.x2 - r) ||
         (a->y1 >= m->area.y1 + r && a->y2 <= m->area.y2 - r);
}

// While a task runs the layer holds only the masks that can cut what it draws within bound:
// the others multiply each pixel by 255/255.
static void run_task_masked(lv_layer_t *layer, lv_draw_task_t *t) {
  // Fills and borders stay in their box, a shadow in its grown box; text and the rest are
  // bounded by the clip alone.
  lv_area_t b = layer->_clip_area;
  if (t->type == LV_DRAW_TASK_TYPE_FILL || t->type == LV_DRAW_TASK_TYPE_BORDER) {
    b = t->area;
  } else if (t->type == LV_DRAW_TASK_TYPE_BOX_SHADOW) {
    const lv_draw_box_shadow_dsc_t *s = (const lv_draw_box_shadow_dsc_t *)t->draw_dsc;
    b = t->area;
    lv_area_move(&b, s->ofs_x, s->ofs_y);
    // Ignoring the sign of spread errs towards a larger bound, so that no mask that could cut is
    // dropped: width 20 with spread -5 grows the box by 25, not 15.
    lv_area_increase(&b, LV_ABS(s->spread) + s->width, LV_ABS(s->spread) + s->width);
  }
  // The intersection also narrows b to the visible part, which is what the masks are tested
  // against below.
  if (!layer->mask_cnt || !lv_area_intersect(&b, &b, &layer->_clip_area)) {
    run_task(layer, t);
    return;
  }
  lv_draw_mask_rect_t all[LV_LAYER_MAX_MASKS];
  uint8_t cnt = layer->mask_cnt, kept = 0;
  for (uint8_t i = 0; i < cnt; i++) {
    all[i] = layer->masks[i];
    // Packing in place is sound because kept never exceeds i, so no entry is overwritten before it
    // has been saved. If the second of three masks is dropped, the first and third end up in slots
    // 0 and 1.
    if (!mask_leaves_whole(&all[i], &b)) layer->masks[kept++] = all[i];
  }
  layer->mask_cnt = kept;
  run_task(layer, t);
  // The full stack has to come back in its old order, since the code that pushed these masks will
  // still pop them.
  for (uint8_t i = 0; i < cnt; i++) layer->masks[i] = all[i];
  layer->mask_cnt = cnt;
}

// Runs one task; the owner object may first inspect and change its descriptor.
static void add_task(lv_layer_t *layer, lv_draw_task_type_t type, void *dsc, const lv_area_t *area) {
  lv_draw_dsc_base_t *base = (lv_draw_dsc_base_t *)dsc;
  base->layer = layer;
  lv_draw_task_t t;
  t.type = type;
  t.area = *area;
  t.clip_area = layer->_clip_area;
  t.draw_dsc = dsc;
  lv_area_t vis = *area;
  if (type == LV_DRAW_TASK_TYPE_BOX_SHADOW) {
    const lv_draw_box_shadow_dsc_t *s = (const lv_draw_box_shadow_dsc_t *)dsc;
    lv_area_move(&vis, s->ofs_x, s->ofs_y);
    lv_area_increase(&vis, s->spread + s->width, s->spread + s->width);
  }
  // A line's area spans only its end points and not its width, so a thick line can be visible
  // while that box misses the clip. Lines therefore skip this test.
  if (type != LV_DRAW_TASK_TYPE_LINE && !lv_area_is_on(&vis, &layer->_clip_area)) return;
  if (base->obj && lv_obj_has_flag(base->obj, LV_OBJ_FLAG_SEND_DRAW_TASK_EVENTS))
    lv_obj_send_event(base->obj, LV_EVENT_DRAW_TASK_ADDED, &t);
  // Runs after the event, so the mask bounds follow any change the handler made. The task is a
  // local variable, so a handler must not keep its address.
  run_task_masked(layer, &t);
}

void lv_draw_fill(lv_layer_t *layer, const lv_draw_fill_dsc_t *dsc, const lv_area_t *coords) {
  // Work on a copy: add_task writes the layer into the descriptor and a handler may edit it, while
  // the caller's must stay reusable.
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
  // Returning here also means that no draw task event is sent for an invisible or missing text.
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
  // The points may come in any order: (30,5) and (10,20) give the box 10,5 to 30,20.
  lv_area_t a = {LV_MIN(d.p1.x, d.p2.x), LV_MIN(d.p1.y, d.p2.y), LV_MAX(d.p1.x, d.p2.x), LV_MAX(d.p1.y, d.p2.y)};
  add_task(layer, LV_DRAW_TASK_TYPE_LINE, &d, &a);
}

void lv_draw_rect(lv_layer_t *layer, const lv_draw_rect_dsc_t *dsc, const lv_area_t *coords) {
  uint32_t opa = dsc->opa;
  // The parts below go from back to front: shadow, background, border, outline. Each is left out
  // when its own opacity or size makes it invisible.
  if (opa <= LV_OPA_MIN) return;
  int32_t r = clamp_radius(coords, dsc->radius);
  if (dsc->shadow_width > 0 && dsc->shadow_opa > LV_OPA_MIN) {
    lv_draw_box_shadow_dsc_t s;
    lv_draw_box_shadow_dsc_init(&s);
    s.base = dsc->base;
    // The copied base brings the owner and part along but also the rectangle's size, so the size
    // is set again for this descriptor.
    s.base.dsc_size = sizeof(s);
    // Clamped to the shadow's own (spread) box, so a circle's shadow stays a circle.
    s.radius = dsc->radius;
    s.color = dsc->shadow_color;
    s.width = dsc->shadow_width;
    s.spread = dsc->shadow_spread;
    s.ofs_x = dsc->shadow_offset_x;
    s.ofs_y = dsc->shadow_offset_y;
    // Both opacities are multiplied and scaled back to 0..255: 128 and 128 give 16384 / 255 = 64.
    s.opa = (lv_opa_t)(dsc->shadow_opa * opa / 255);
    // Needs both opacities at the top of the range, since either one being lower lets the shadow
    // show through the background.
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
    // The stops keep their own opacities; the fill applies f.opa over them once.
    f.grad = dsc->bg_grad;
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
    int32_t grow = dsc->outline_pad + dsc->outline_width;
    lv_area_t oa = *coords;
    // Grows the box by gap plus line width: x from 10 to 59 with pad 2 and width 3 becomes 5 to
    // 64, which leaves 2 free pixels between box and outline.
    lv_area_increase(&oa, grow, grow);
    // Growing the radius by the same amount keeps the curves concentric, 8 becoming 13 for a
    // growth of 5, while square corners stay square.
    b.radius = r == 0 ? 0 : r + grow;
    b.color = dsc->outline_color;
    b.width = dsc->outline_width;
    b.opa = (lv_opa_t)(dsc->outline_opa * opa / 255);
    b.side = LV_BORDER_SIDE_FULL;
    add_task(layer, LV_DRAW_TASK_TYPE_BORDER, &b, &oa);
  }
}
