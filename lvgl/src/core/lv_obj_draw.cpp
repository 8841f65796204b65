// Draw descriptors from an object's styles.
#include "../lv_private.h"

// Fills rectangle, label, image and line draw descriptors from the styles that an object has for
// one part. Each function records the object and part in the descriptor's base, then copies the
// style values over. Background, border and text colours pass through the part's colour filter
// here; the other colours are copied as the style gives them. The filter leaves a colour alone
// when its opacity is negligible or no callback is set.
static lv_color_t filtered(const lv_obj_t *obj, lv_part_t part, lv_color_t c) {
  lv_opa_t f = lv_obj_get_style_color_filter_opa(obj, part);
  if (f <= LV_OPA_MIN) return c;
  const lv_color_filter_dsc_t *dsc = lv_obj_get_style_color_filter_dsc(obj, part);
  return dsc && dsc->filter_cb ? dsc->filter_cb(dsc, c, f) : c;
}

// Groups that would not show are skipped and their fields keep what the caller had in them, so the
// descriptor must be initialised beforehand.
void lv_obj_init_draw_rect_dsc(lv_obj_t *obj, lv_part_t part, lv_draw_rect_dsc_t *d) {
  d->base.obj = obj;
  d->base.part = part;
  d->opa = lv_obj_get_style_opa(obj, part);
  // A fully transparent part leaves here with only the base and opa set; radius, widths and the
  // rest are not written.
  if (d->opa <= LV_OPA_MIN) return;
  int32_t r = lv_obj_get_style_radius(obj, part);
  d->radius = r;
  d->bg_opa = lv_obj_get_style_bg_opa(obj, part);
  if (d->bg_opa > LV_OPA_MIN) {
    d->bg_color = filtered(obj, part, lv_obj_get_style_bg_color(obj, part));
    lv_grad_dir_t gd = lv_obj_get_style_bg_grad_dir(obj, part);
    d->bg_grad.dir = gd;
    if (gd != LV_GRAD_DIR_NONE) {
      // Reuses the colour filtered above, so the filter is not applied to it twice.
      d->bg_grad.stops[0].color = d->bg_color;
      // Clamped before the cast, as a uint8_t would wrap: 300 becomes 255 here rather than 44.
      d->bg_grad.stops[0].frac = (uint8_t)LV_CLAMP(0, lv_obj_get_style_bg_main_stop(obj, part), 255);
      d->bg_grad.stops[0].opa = lv_obj_get_style_bg_main_opa(obj, part);
      d->bg_grad.stops[1].color = filtered(obj, part, lv_obj_get_style_bg_grad_color(obj, part));
      d->bg_grad.stops[1].frac = (uint8_t)LV_CLAMP(0, lv_obj_get_style_bg_grad_stop(obj, part), 255);
      d->bg_grad.stops[1].opa = lv_obj_get_style_bg_grad_opa(obj, part);
      d->bg_grad.stops_count = 2;
    }
  }
  d->border_width = lv_obj_get_style_border_width(obj, part);
  // The width is stored even when it is 0, which tells that the other border fields were not
  // filled; outline and shadow work the same way.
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
  // Both opacities are on a 0 to 255 scale, so their product is divided by 255: 128 and 128 give
  // 16384 / 255 = 64. The product is formed as an int and narrowed only afterwards. Rectangles
  // differ: they keep the object's opacity and the background's in separate fields.
  d->opa = (lv_opa_t)(lv_obj_get_style_text_opa(obj, part) * lv_obj_get_style_opa(obj, part) / 255);
  d->color = filtered(obj, part, lv_obj_get_style_text_color(obj, part));
  d->font = lv_obj_get_style_text_font(obj, part);
  d->letter_space = lv_obj_get_style_text_letter_space(obj, part);
  d->line_space = lv_obj_get_style_text_line_space(obj, part);
  d->decor = lv_obj_get_style_text_decor(obj, part);
  lv_text_align_t al = lv_obj_get_style_text_align(obj, part);
  // AUTO is resolved to left here without looking at the text, so the descriptor does not carry
  // AUTO.
  d->align = al == LV_TEXT_ALIGN_AUTO ? LV_TEXT_ALIGN_LEFT : al;
}

void lv_obj_init_draw_image_dsc(lv_obj_t *obj, lv_part_t part, lv_draw_image_dsc_t *d) {
  d->base.obj = obj;
  d->base.part = part;
  // The part's overall opacity scales the image's own, as for labels: 200 and 128 give 25600 / 255
  // = 100. The recolour strength below is not scaled.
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
  // One style property sets both ends, so they cannot differ through styles.
  d->round_start = d->round_end = lv_obj_get_style_line_rounded(obj, part);
  d->dash_width = lv_obj_get_style_line_dash_width(obj, part);
  d->dash_gap = lv_obj_get_style_line_dash_gap(obj, part);
}
