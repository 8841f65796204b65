// Software image drawing.
#include "lv_draw_sw_private.h"

void lv_draw_sw_image(lv_layer_t *layer, const lv_draw_image_dsc_t *d, const lv_area_t *coords) {
  lv_image_src_t type = lv_image_src_get_type(d->src);
  // A symbol's source is itself the text, so it goes through the label code, with the recolour as
  // text colour or black without one.
  if (type == LV_IMAGE_SRC_SYMBOL) {
    lv_draw_label_dsc_t l;
    lv_draw_label_dsc_init(&l);
    l.text = (const char *)d->src;
    l.color = d->recolor_opa > LV_OPA_MIN ? d->recolor : lv_color_black();
    l.opa = d->opa;
    // Lifts the width limit, so a symbol wider than coords is not wrapped.
    l.flag = LV_TEXT_FLAG_EXPAND;
    lv_draw_sw_label(layer, &l, coords);
    return;
  }
  if (type != LV_IMAGE_SRC_VARIABLE) return;
  const lv_image_dsc_t *img = (const lv_image_dsc_t *)d->src;
  uint32_t cf = img->header.cf;
  if (cf != LV_COLOR_FORMAT_ARGB8888 && cf != LV_COLOR_FORMAT_XRGB8888 && cf != LV_COLOR_FORMAT_RGB888) return;
  uint32_t opa = (uint32_t)d->opa * layer->opa / 255;
  if (opa <= LV_OPA_MIN) return;
  int32_t iw = (int32_t)img->header.w, ih = (int32_t)img->header.h;
  uint32_t bpp = cf == LV_COLOR_FORMAT_RGB888 ? 3 : 4;
  // A stride of 0 means packed rows: 10 pixels of RGB888 take 30 bytes.
  uint32_t stride = img->header.stride ? img->header.stride : (uint32_t)iw * bpp;
  lv_area_t a;
  if (!lv_area_intersect(&a, coords, &layer->_clip_area)) return;
  for (int32_t y = a.y1; y <= a.y2; y++) {
    // The remainder tiles the image over a larger area: with an image 10 high, row 12 reads row 2.
    // Since a lies inside coords, the offset is never negative.
    int32_t sy = (y - coords->y1) % ih;
    const uint8_t *row = img->data + (uint32_t)sy * stride;
    for (int32_t x = a.x1; x <= a.x2; x++) {
      int32_t sx = (x - coords->x1) % iw;
      const uint8_t *p = row + (uint32_t)sx * bpp;
      lv_color_t c = lv_color_make(p[2], p[1], p[0]);
      // Only ARGB8888 uses its fourth byte; the other formats are drawn opaque.
      uint32_t alpha = cf == LV_COLOR_FORMAT_ARGB8888 ? p[3] : 255;
      // Recolouring changes the colour alone, so the image's alpha still gives the shape.
      if (d->recolor_opa > LV_OPA_MIN) c = lv_color_mix(d->recolor, c, d->recolor_opa);
      put_px(layer, x, y, c, opa * alpha / 255);
    }
  }
}
