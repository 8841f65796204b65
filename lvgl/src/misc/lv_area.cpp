// Areas and points: intersection, union, containment, alignment.
#include "../lv_private.h"

// Edges are inclusive throughout: an area from x1 = 3 to x2 = 3 is one pixel wide, and one with x2
// below x1 is empty. The functions work only on the structures passed in and keep no state.
// Results go to the caller's structure, which may be an input as well.
void lv_area_set(lv_area_t *a, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  a->x1 = x1;
  a->y1 = y1;
  a->x2 = x2;
  a->y2 = y2;
}
void lv_area_copy(lv_area_t *dest, const lv_area_t *src) { *dest = *src; }
uint32_t lv_area_get_size(const lv_area_t *a) {
  return (uint32_t)(lv_area_get_width(a)) * (uint32_t)lv_area_get_height(a);
}
// Columns 0..9 and 5..14 give 5..9 and true; 0..4 and 5..9 give 5..4 and false. *res is written
// either way, so it is a usable area only when the result is true.
bool lv_area_intersect(lv_area_t *res, const lv_area_t *a1, const lv_area_t *a2) {
  lv_area_t r;
  r.x1 = LV_MAX(a1->x1, a2->x1);
  r.y1 = LV_MAX(a1->y1, a2->y1);
  r.x2 = LV_MIN(a1->x2, a2->x2);
  r.y2 = LV_MIN(a1->y2, a2->y2);
  *res = r;
  return r.x1 <= r.x2 && r.y1 <= r.y2;
}
void lv_area_join(lv_area_t *res, const lv_area_t *a1, const lv_area_t *a2) {
  lv_area_t r;
  r.x1 = LV_MIN(a1->x1, a2->x1);
  r.y1 = LV_MIN(a1->y1, a2->y1);
  r.x2 = LV_MAX(a1->x2, a2->x2);
  r.y2 = LV_MAX(a1->y2, a2->y2);
  *res = r;
}
// Sharing one row or column of pixels is enough.
bool lv_area_is_on(const lv_area_t *a1, const lv_area_t *a2) {
  return a1->x1 <= a2->x2 && a1->x2 >= a2->x1 && a1->y1 <= a2->y2 && a1->y2 >= a2->y1;
}
bool lv_area_is_in(const lv_area_t *ain, const lv_area_t *h, int32_t radius) {
  (void)radius;
  return ain->x1 >= h->x1 && ain->y1 >= h->y1 && ain->x2 <= h->x2 && ain->y2 <= h->y2;
}
bool lv_area_is_point_on(const lv_area_t *a, const lv_point_t *p, int32_t radius) {
  (void)radius;
  return p->x >= a->x1 && p->x <= a->x2 && p->y >= a->y1 && p->y <= a->y2;
}
// Negative extras shrink the area, possibly until it is empty.
void lv_area_increase(lv_area_t *a, int32_t w_extra, int32_t h_extra) {
  a->x1 -= w_extra;
  a->x2 += w_extra;
  a->y1 -= h_extra;
  a->y2 += h_extra;
}
void lv_area_move(lv_area_t *a, int32_t x_ofs, int32_t y_ofs) {
  a->x1 += x_ofs;
  a->x2 += x_ofs;
  a->y1 += y_ofs;
  a->y2 += y_ofs;
}
