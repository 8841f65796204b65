// Software lines.
#include "lv_draw_sw_private.h"

void lv_draw_sw_line(lv_layer_t *layer, const lv_draw_line_dsc_t *d) {
  uint32_t opa = (uint32_t)d->opa * layer->opa / 255;
  if (opa <= LV_OPA_MIN || d->width <= 0) return;
  int32_t x1 = d->p1.x, y1 = d->p1.y, x2 = d->p2.x, y2 = d->p2.y;
  // Straight lines are plain rectangles and need no antialiasing. A horizontal one of width 4 at y
  // = 10 covers rows 8 to 11.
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
  // The length in 1/16 px: the root of len2 * 256 is 16 times the root of len2.
  int32_t len16 = (int32_t)lv_isqrt<uint32_t>((uint32_t)(len2 * 256 > 0xFFFFFFFF ? 0xFFFFFFFF : len2 * 256));
  for (int32_t y = a.y1; y <= a.y2; y++) {
    for (int32_t x = a.x1; x <= a.x2; x++) {
      int64_t t = ((x - x1) * dx + (y - y1) * dy);
      // t is the position along the segment times its length, so pixels beyond either end are
      // dropped and the ends are cut square.
      if (t < 0 || t > len2) continue;
      int64_t cross = (x - x1) * dy - (y - y1) * dx;
      // The cross product divided by the length is the distance to the line, here in 1/16 px.
      int32_t dist16 = (int32_t)(LV_ABS(cross) * 256 / (len16 ? len16 : 1));
      // Half the width in 1/16 px, plus half a pixel for the soft edge. At width 2, a pixel centre
      // 1 px away gets 16 - 16 + 8 = 8, half coverage.
      int32_t cov = d->width * 8 - dist16 + 8;
      if (cov <= 0) continue;
      if (cov > 16) cov = 16;
      put_px(layer, x, y, d->color, opa * (uint32_t)cov / 16);
    }
  }
}
