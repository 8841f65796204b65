// Sizes, positions, flex layout, scrolling and invalidation.
#include "lv_private.h"

// ---------------------------------------------------------------- setters
void lv_obj_set_x(lv_obj_t *obj, int32_t x) { lv_obj_set_style_x(obj, x, 0); }
void lv_obj_set_y(lv_obj_t *obj, int32_t y) { lv_obj_set_style_y(obj, y, 0); }
// Goes through the style values, so coords, and with them lv_obj_get_x and lv_obj_get_y, keep the
// old place until a layout has run.
void lv_obj_set_pos(lv_obj_t *obj, int32_t x, int32_t y) {
  lv_obj_set_x(obj, x);
  lv_obj_set_y(obj, y);
}
void lv_obj_set_width(lv_obj_t *obj, int32_t w) { lv_obj_set_style_width(obj, w, 0); }
void lv_obj_set_height(lv_obj_t *obj, int32_t h) { lv_obj_set_style_height(obj, h, 0); }
void lv_obj_set_size(lv_obj_t *obj, int32_t w, int32_t h) {
  lv_obj_set_width(obj, w);
  lv_obj_set_height(obj, h);
}
// Takes pixels, because the spaces are added to the raw number. It is the inverse of
// lv_obj_get_content_width: with 10 of space on both sides, 80 is stored as a width of 100.
void lv_obj_set_content_width(lv_obj_t *obj, int32_t w) {
  lv_obj_set_width(obj, w + lv_obj_get_style_space_left(obj, 0) + lv_obj_get_style_space_right(obj, 0));
}
void lv_obj_set_content_height(lv_obj_t *obj, int32_t h) {
  lv_obj_set_height(obj, h + lv_obj_get_style_space_top(obj, 0) + lv_obj_get_style_space_bottom(obj, 0));
}
void lv_obj_set_layout(lv_obj_t *obj, uint32_t layout) { lv_obj_set_style_layout(obj, (uint16_t)layout, 0); }
void lv_obj_set_align(lv_obj_t *obj, lv_align_t align) { lv_obj_set_style_align(obj, align, 0); }
// The offsets are stored as the style's x and y, which align_child adds to the aligned place, so
// they replace an earlier position.
void lv_obj_align(lv_obj_t *obj, lv_align_t align, int32_t x_ofs, int32_t y_ofs) {
  lv_obj_set_style_align(obj, align, 0);
  lv_obj_set_pos(obj, x_ofs, y_ofs);
}
void lv_obj_center(lv_obj_t *obj) { lv_obj_align(obj, LV_ALIGN_CENTER, 0, 0); }

// Also switches the layout to flex, since the flow is read only by objects whose layout is
// LV_LAYOUT_FLEX.
void lv_obj_set_flex_flow(lv_obj_t *obj, lv_flex_flow_t flow) {
  lv_obj_set_style_flex_flow(obj, flow, 0);
  lv_obj_set_style_layout(obj, LV_LAYOUT_FLEX, 0);
}
void lv_obj_set_flex_align(lv_obj_t *obj, lv_flex_align_t main_place, lv_flex_align_t cross_place,
                           lv_flex_align_t track_cross_place) {
  lv_obj_set_style_flex_main_place(obj, main_place, 0);
  lv_obj_set_style_flex_cross_place(obj, cross_place, 0);
  lv_obj_set_style_flex_track_place(obj, track_cross_place, 0);
  lv_obj_set_style_layout(obj, LV_LAYOUT_FLEX, 0);
}
void lv_obj_set_flex_grow(lv_obj_t *obj, uint8_t grow) {
  lv_obj_set_style_flex_grow(obj, grow, 0);
  // The parent shares out the free space among its growing children, so it is the parent that has
  // to be laid out again.
  if (obj && obj->parent) lv_obj_mark_layout_as_dirty(obj->parent);
}

// ---------------------------------------------------------------- getters
void lv_obj_get_coords(const lv_obj_t *obj, lv_area_t *coords) { *coords = obj->coords; }
// Relative to the parent's content origin, with the scroll added back so that scrolling does not
// change the result. Child x1 95, parent x1 100, scroll 20 and left space 10 give 95 - 100 + 20 -
// 10 = 5. A screen has no parent and returns its absolute x1.
int32_t lv_obj_get_x(const lv_obj_t *obj) {
  const lv_obj_t *p = obj->parent;
  if (!p) return obj->coords.x1;
  return obj->coords.x1 - p->coords.x1 + p->scroll.x - lv_obj_get_style_space_left(p, LV_PART_MAIN);
}
int32_t lv_obj_get_y(const lv_obj_t *obj) {
  const lv_obj_t *p = obj->parent;
  if (!p) return obj->coords.y1;
  return obj->coords.y1 - p->coords.y1 + p->scroll.y - lv_obj_get_style_space_top(p, LV_PART_MAIN);
}
// One past the last pixel, unlike coords.x2, which is inclusive: x 5 and width 10 give 15, while
// the last column is 14.
int32_t lv_obj_get_x2(const lv_obj_t *obj) { return lv_obj_get_x(obj) + lv_obj_get_width(obj); }
int32_t lv_obj_get_y2(const lv_obj_t *obj) { return lv_obj_get_y(obj) + lv_obj_get_height(obj); }
// The stored style value, not a measured place: an offset from the alignment point, possibly still
// an encoded percentage.
int32_t lv_obj_get_x_aligned(const lv_obj_t *obj) { return lv_obj_get_style_x(obj, LV_PART_MAIN); }
int32_t lv_obj_get_y_aligned(const lv_obj_t *obj) { return lv_obj_get_style_y(obj, LV_PART_MAIN); }
int32_t lv_obj_get_width(const lv_obj_t *obj) { return lv_area_get_width(&obj->coords); }
int32_t lv_obj_get_height(const lv_obj_t *obj) { return lv_area_get_height(&obj->coords); }
int32_t lv_obj_get_content_width(const lv_obj_t *obj) {
  return lv_obj_get_width(obj) - lv_obj_get_style_space_left(obj, 0) - lv_obj_get_style_space_right(obj, 0);
}
int32_t lv_obj_get_content_height(const lv_obj_t *obj) {
  return lv_obj_get_height(obj) - lv_obj_get_style_space_top(obj, 0) - lv_obj_get_style_space_bottom(obj, 0);
}
// The result can be empty (x2 < x1) when the spaces take up the whole object, as they do while
// layout_obj starts measuring a content-sized one.
void lv_obj_get_content_coords(const lv_obj_t *obj, lv_area_t *area) {
  *area = obj->coords;
  area->x1 += lv_obj_get_style_space_left(obj, 0);
  area->x2 -= lv_obj_get_style_space_right(obj, 0);
  area->y1 += lv_obj_get_style_space_top(obj, 0);
  area->y2 -= lv_obj_get_style_space_bottom(obj, 0);
}

// Asks the event handlers for the size of what the object draws itself. The point starts at zero,
// so an object whose handlers leave it alone reports 0 and only its children count in
// content_extent.
int32_t lv_obj_get_self_width(const lv_obj_t *obj) {
  lv_point_t p = {0, 0};
  lv_obj_send_event((lv_obj_t *)obj, LV_EVENT_GET_SELF_SIZE, &p);
  return p.x;
}
int32_t lv_obj_get_self_height(const lv_obj_t *obj) {
  lv_point_t p = {0, 0};
  lv_obj_send_event((lv_obj_t *)obj, LV_EVENT_GET_SELF_SIZE, &p);
  return p.y;
}
// Does not compare sizes: it requests a layout and reports true in each case.
bool lv_obj_refresh_self_size(lv_obj_t *obj) {
  lv_obj_mark_layout_as_dirty(obj);
  return true;
}

// Read by lv_obj_hit_test, which accepts points this far outside the object's coords.
void lv_obj_set_ext_click_area(lv_obj_t *obj, int32_t size) { obj->ext_click_pad = size; }

// ---------------------------------------------------------------- layout engine
void lv_obj_mark_layout_as_dirty(lv_obj_t *obj) {
  // The screen's flag is the one lv_obj_layout_screen tests, so marking the object alone would not
  // start a layout. A layout then covers the whole screen tree.
  obj->layout_inv = 1;
  lv_obj_t *scr = lv_obj_get_screen(obj);
  if (scr) scr->layout_inv = 1;
}

// Coords are absolute, so a shift has to reach the entire subtree or the descendants would be left
// behind.
static void move_tree(lv_obj_t *obj, int32_t dx, int32_t dy) {
  lv_area_move(&obj->coords, dx, dy);
  for (uint32_t i = 0; i < obj->child_cnt; i++) move_tree(obj->children[i], dx, dy);
}

// Only direct children are tested for the floating flag. A floating grandchild still moves along
// with its own parent.
void lv_obj_move_children_by(lv_obj_t *obj, int32_t dx, int32_t dy, bool ignore_floating) {
  for (uint32_t i = 0; i < obj->child_cnt; i++) {
    lv_obj_t *c = obj->children[i];
    if (ignore_floating && lv_obj_has_flag(c, LV_OBJ_FLAG_FLOATING)) continue;
    move_tree(c, dx, dy);
  }
}

// Moves without resizing, and takes the already laid out subtree with it. Nothing is walked when
// the place is unchanged.
static void move_obj_to(lv_obj_t *obj, int32_t x, int32_t y) {
  int32_t dx = x - obj->coords.x1, dy = y - obj->coords.y1;
  if (dx || dy) move_tree(obj, dx, dy);
}

// Whether flex treats the child as an item. Children that fail this take no track space;
// layout_children places them with align_child instead.
static bool on_layout(const lv_obj_t *c) {
  return !(c->flags & (LV_OBJ_FLAG_HIDDEN | LV_OBJ_FLAG_IGNORE_LAYOUT | LV_OBJ_FLAG_FLOATING));
}

// The minimum is applied last, so it wins a conflict: 40 with maximum 30 and minimum 50 becomes
// 30, then 50. A limit that is neither pixels nor a percentage counts as no limit.
static int32_t clamp_size(const lv_obj_t *obj, int32_t v, bool hor, int32_t parent_content) {
  int32_t mn = hor ? lv_obj_get_style_min_width(obj, 0) : lv_obj_get_style_min_height(obj, 0);
  int32_t mx = hor ? lv_obj_get_style_max_width(obj, 0) : lv_obj_get_style_max_height(obj, 0);
  mn = LV_COORD_IS_PCT(mn) ? lv_pct_to_px(mn, parent_content) : (LV_COORD_IS_PX(mn) ? mn : 0);
  mx = LV_COORD_IS_PCT(mx) ? lv_pct_to_px(mx, parent_content) : (LV_COORD_IS_PX(mx) ? mx : LV_COORD_MAX);
  if (v > mx) v = mx;
  if (v < mn) v = mn;
  return v;
}

// Outer size needed to hold the object's own content and its children. Relies on the children
// having been sized and placed. With x1 0, spaces of 10 and a child ending at x2 59, the extent is
// 59 - 10 + 1 = 50 and the result is 70.
static int32_t content_extent(lv_obj_t *obj, bool hor) {
  int32_t self = hor ? lv_obj_get_self_width(obj) : lv_obj_get_self_height(obj);
  // Child coords already have the scroll subtracted, so the origin has it subtracted too;
  // otherwise a scrolled object would measure smaller.
  int32_t origin = hor ? obj->coords.x1 + lv_obj_get_style_space_left(obj, 0) - obj->scroll.x
                       : obj->coords.y1 + lv_obj_get_style_space_top(obj, 0) - obj->scroll.y;
  int32_t ext = self;
  for (uint32_t i = 0; i < obj->child_cnt; i++) {
    lv_obj_t *c = obj->children[i];
    // Children with LV_OBJ_FLAG_IGNORE_LAYOUT do count here, although on_layout excludes them from
    // flex.
    if (c->flags & (LV_OBJ_FLAG_HIDDEN | LV_OBJ_FLAG_FLOATING)) continue;
    int32_t cs = hor ? lv_obj_get_style_width(c, 0) : lv_obj_get_style_height(c, 0);
    // A percentage child of a content-sized parent would be circular; LVGL skips it too.
    if (LV_COORD_IS_PCT(cs) && c->layout_w < 0 && hor) continue;
    if (LV_COORD_IS_PCT(cs) && c->layout_h < 0 && !hor) continue;
    lv_align_t al = lv_obj_get_style_align(c, 0);
    bool start = hor ? (al == LV_ALIGN_DEFAULT || al == LV_ALIGN_TOP_LEFT || al == LV_ALIGN_LEFT_MID ||
                        al == LV_ALIGN_BOTTOM_LEFT)
                     : (al == LV_ALIGN_DEFAULT || al == LV_ALIGN_TOP_LEFT || al == LV_ALIGN_TOP_MID ||
                        al == LV_ALIGN_TOP_RIGHT);
    int32_t e;
    // These children are placed from the start edge, so their far edge does not depend on the size
    // being measured. A centred or end-aligned child's place does, hence the other branch.
    if (start || lv_obj_get_style_layout(obj, 0) == LV_LAYOUT_FLEX) {
      e = (hor ? c->coords.x2 : c->coords.y2) - origin + 1;
    } else {
      int32_t ofs = hor ? lv_obj_get_style_x(c, 0) : lv_obj_get_style_y(c, 0);
      // Size plus the offset in either direction: a centred child 40 wide with x offset -10 asks
      // for 50.
      e = (hor ? lv_obj_get_width(c) : lv_obj_get_height(c)) + LV_ABS(ofs);
    }
    if (e > ext) ext = e;
  }
  int32_t pads = hor ? lv_obj_get_style_space_left(obj, 0) + lv_obj_get_style_space_right(obj, 0)
                     : lv_obj_get_style_space_top(obj, 0) + lv_obj_get_style_space_bottom(obj, 0);
  return ext + pads;
}

// Declared ahead because layout_obj, layout_children and flex_layout call each other recursively.
static void layout_obj(lv_obj_t *obj);
static int32_t resolve_size(lv_obj_t *obj, bool hor, int32_t parent_content, bool *is_content);
static void set_coords_size(lv_obj_t *obj, int32_t w, int32_t h);

// Places one child by its style alignment. The child must have its size by now, since most
// alignments subtract it, and the parent's coords must be current.
static void align_child(lv_obj_t *obj, lv_obj_t *c, const lv_area_t *content) {
  int32_t cw = lv_area_get_width(content), ch = lv_area_get_height(content);
  int32_t x = lv_obj_get_style_x(c, 0), y = lv_obj_get_style_y(c, 0);
  // Percentage offsets resolve against the parent's content box, not against the child.
  x = lv_pct_to_px(x, cw);
  y = lv_pct_to_px(y, ch);
  // Translation is added after the percentages and works the same for each alignment.
  x += lv_obj_get_style_translate_x(c, 0);
  y += lv_obj_get_style_translate_y(c, 0);
  int32_t w = lv_obj_get_width(c), h = lv_obj_get_height(c);
  int32_t bx = content->x1, by = content->y1;
  // Out-aligns refer to the parent's border box, in-aligns to its content box.
  int32_t ow = lv_obj_get_width(obj), oh = lv_obj_get_height(obj);
  int32_t ox = obj->coords.x1, oy = obj->coords.y1;
  // Halves taken apart (pw / 2 - w / 2) round as LVGL does.
  switch (lv_obj_get_style_align(c, 0)) {
    case LV_ALIGN_DEFAULT:
    case LV_ALIGN_TOP_LEFT: break;
    // With cw 100 and w 51 this gives 50 - 25 = 25, where (100 - 51) / 2 would give 24.
    case LV_ALIGN_TOP_MID: x += cw / 2 - w / 2; break;
    case LV_ALIGN_TOP_RIGHT: x += cw - w; break;
    case LV_ALIGN_BOTTOM_LEFT: y += ch - h; break;
    case LV_ALIGN_BOTTOM_MID: x += cw / 2 - w / 2; y += ch - h; break;
    case LV_ALIGN_BOTTOM_RIGHT: x += cw - w; y += ch - h; break;
    case LV_ALIGN_LEFT_MID: y += ch / 2 - h / 2; break;
    case LV_ALIGN_RIGHT_MID: x += cw - w; y += ch / 2 - h / 2; break;
    case LV_ALIGN_CENTER: x += cw / 2 - w / 2; y += ch / 2 - h / 2; break;
    default:
      // The outer alignments start from the border box corner, so the parent's spaces do not shift
      // them.
      bx = ox;
      by = oy;
      switch (lv_obj_get_style_align(c, 0)) {
        case LV_ALIGN_OUT_TOP_LEFT: y -= h; break;
        case LV_ALIGN_OUT_TOP_MID: x += ow / 2 - w / 2; y -= h; break;
        case LV_ALIGN_OUT_TOP_RIGHT: x += ow - w; y -= h; break;
        case LV_ALIGN_OUT_BOTTOM_LEFT: y += oh; break;
        case LV_ALIGN_OUT_BOTTOM_MID: x += ow / 2 - w / 2; y += oh; break;
        case LV_ALIGN_OUT_BOTTOM_RIGHT: x += ow - w; y += oh; break;
        case LV_ALIGN_OUT_LEFT_TOP: x -= w; break;
        case LV_ALIGN_OUT_LEFT_MID: x -= w; y += oh / 2 - h / 2; break;
        case LV_ALIGN_OUT_LEFT_BOTTOM: x -= w; y += oh - h; break;
        case LV_ALIGN_OUT_RIGHT_TOP: x += ow; break;
        case LV_ALIGN_OUT_RIGHT_MID: x += ow; y += oh / 2 - h / 2; break;
        case LV_ALIGN_OUT_RIGHT_BOTTOM: x += ow; y += oh - h; break;
        default: break;
      }
      break;
  }
  // Floating children stay put when the parent scrolls. This has to agree with
  // lv_obj_move_children_by, or they would jump at the next layout after a scroll.
  bool floating = lv_obj_has_flag(c, LV_OBJ_FLAG_FLOATING);
  int32_t sx = floating ? 0 : obj->scroll.x, sy = floating ? 0 : obj->scroll.y;
  move_obj_to(c, bx + x - sx, by + y - sy);
}

// Flex settings turned into main and cross axes, so that the code after it rarely needs to ask
// whether it lays out a row or a column.
typedef struct {
  bool row, wrap, rev;
  int32_t gap_main, gap_cross;
  lv_flex_align_t main_place, cross_place, track_place;
} flex_cfg_t;

static int32_t main_size(const lv_obj_t *c, bool row) { return row ? lv_obj_get_width(c) : lv_obj_get_height(c); }
static int32_t cross_size(const lv_obj_t *c, bool row) { return row ? lv_obj_get_height(c) : lv_obj_get_width(c); }

// Turns the free space into an offset before the first entry and an addition to each gap. Serves
// both the items in a track and the tracks in the object.
static void place_spread(lv_flex_align_t place, int32_t free, uint32_t n, int32_t *start, int32_t *extra_gap) {
  *start = 0;
  *extra_gap = 0;
  // The spreading modes are the enum values from SPACE_EVENLY up. When the content overflows they
  // fall back to the start, while END and CENTER keep a negative offset and overflow on the start
  // side.
  if (free < 0 && place >= LV_FLEX_ALIGN_SPACE_EVENLY) place = LV_FLEX_ALIGN_START;
  // A lone item has nothing to space from: LVGL centres it.
  if (n <= 1 && place >= LV_FLEX_ALIGN_SPACE_EVENLY) place = LV_FLEX_ALIGN_CENTER;
  // With 60 free and 3 entries: END starts at 60 and CENTER at 30; SPACE_EVENLY starts at 15 and
  // adds 15, SPACE_AROUND starts at 10 and adds 20, SPACE_BETWEEN starts at 0 and adds 30.
  switch (place) {
    case LV_FLEX_ALIGN_END: *start = free; break;
    case LV_FLEX_ALIGN_CENTER: *start = free / 2; break;
    case LV_FLEX_ALIGN_SPACE_EVENLY:
      *extra_gap = free / (int32_t)(n + 1);
      *start = *extra_gap;
      break;
    // n is at least 2 here, because a lone entry was turned into CENTER above, so the division is
    // by a nonzero count.
    case LV_FLEX_ALIGN_SPACE_AROUND:
      *extra_gap = free / (int32_t)n;
      *start = *extra_gap / 2;
      break;
    case LV_FLEX_ALIGN_SPACE_BETWEEN:
      *extra_gap = n > 1 ? free / (int32_t)(n - 1) : 0;
      break;
    default: break;
  }
}

// Collects the items, splits them into tracks while sizing the growing ones, then places track by
// track. Non-growing items must already have their sizes. main_is_content says the main side is
// being measured from the items, so it can neither limit a track nor offer space to grow into.
static void flex_layout(lv_obj_t *obj, const lv_area_t *content, bool main_is_content) {
  flex_cfg_t f;
  uint32_t flow = lv_obj_get_style_flex_flow(obj, 0);
  f.row = !(flow & LV_FLEX_COLUMN);
  // A content-sized main side starts out with no room at all, so wrapping against it would put
  // each item on a track of its own.
  f.wrap = (flow & LV_FLEX_WRAP) && !main_is_content;
  f.rev = (flow & LV_FLEX_REVERSE) != 0;
  // The names follow the grid: pad_column is the space between columns, so it separates the items
  // of a row.
  f.gap_main = f.row ? lv_obj_get_style_pad_column(obj, 0) : lv_obj_get_style_pad_row(obj, 0);
  f.gap_cross = f.row ? lv_obj_get_style_pad_row(obj, 0) : lv_obj_get_style_pad_column(obj, 0);
  f.main_place = lv_obj_get_style_flex_main_place(obj, 0);
  f.cross_place = lv_obj_get_style_flex_cross_place(obj, 0);
  f.track_place = lv_obj_get_style_flex_track_place(obj, 0);
  int32_t main_max = f.row ? lv_area_get_width(content) : lv_area_get_height(content);
  int32_t cross_max = f.row ? lv_area_get_height(content) : lv_area_get_width(content);

  uint32_t n = 0;
  for (uint32_t i = 0; i < obj->child_cnt; i++)
    if (on_layout(obj->children[i])) n++;
  // Returns before the allocation, so items is not requested with a size of zero.
  if (n == 0) return;
  lv_obj_t **items = (lv_obj_t **)lv_malloc(sizeof(lv_obj_t *) * n);
  // Out of memory the children stay where they are, and the layout is tried again next refresh.
  if (!items) {
    lv_global.layout_incomplete = true;
    return;
  }
  uint32_t k = 0;
  for (uint32_t i = 0; i < obj->child_cnt; i++) {
    // Reverse order walks the children backwards: with 3 children the indices are 2, 1, 0.
    // Everything below then works in placing order.
    lv_obj_t *c = obj->children[f.rev ? obj->child_cnt - 1 - i : i];
    if (on_layout(c)) items[k++] = c;
  }

  // First pass: split into tracks and grow items, remembering each track's extent.
  typedef struct {
    uint32_t first, cnt;
    int32_t main_used, cross;
  } track_t;
  // Up to 16 tracks need no heap; beyond that the array is moved to allocated memory and doubled.
  track_t tracks_local[16];
  track_t *tracks = tracks_local;
  uint32_t track_cap = 16, track_cnt = 0;
  uint32_t i = 0;
  while (i < n) {
    uint32_t first = i;
    int32_t used = 0, grow_total = 0;
    uint32_t cnt = 0;
    while (i < n) {
      lv_obj_t *c = items[i];
      uint8_t grow = lv_obj_get_style_flex_grow(c, 0);
      // A growing item counts as zero when tracks are split, so it does not cause a break by its
      // size, only by its gap.
      int32_t s = grow ? 0 : main_size(c, f.row);
      int32_t add = (cnt ? f.gap_main : 0) + s;
      // The cnt test lets the first item in whatever its size, so an oversized item gets its own
      // track and the loop always advances. With main_max 100, gap 10 and items of 40, two fit
      // (90) and the third would need 140, so it starts a new track.
      if (cnt && f.wrap && (used + add > main_max || lv_obj_has_flag(c, LV_OBJ_FLAG_FLEX_IN_NEW_TRACK))) break;
      used += add;
      grow_total += grow;
      cnt++;
      i++;
    }
    if (grow_total && !main_is_content) {
      int32_t free = main_max - used;
      if (free < 0) free = 0;
      int32_t given = 0, grow_seen = 0;
      for (uint32_t j = first; j < first + cnt; j++) {
        lv_obj_t *c = items[j];
        uint8_t grow = lv_obj_get_style_flex_grow(c, 0);
        if (!grow) continue;
        grow_seen += grow;
        // Works on running totals so that rounding loses no pixel: 100 free and three grow factors
        // of 1 give targets 33, 66 and 100, hence sizes 33, 33 and 34.
        int32_t target = (free * grow_seen) / grow_total;
        int32_t s = target - given;
        given = target;
        // resolve_size returns this imposed size before it looks at the style, so width, minimum
        // and maximum do not apply along the main axis.
        if (f.row) c->layout_w = s;
        else c->layout_h = s;
        // Has to run before the track's cross size is taken below, because the item's other side
        // may depend on the size just given.
        layout_obj(c);
      }
      // Added up again because the growing items counted as zero in the first sum.
      used = 0;
      for (uint32_t j = first; j < first + cnt; j++) used += (j > first ? f.gap_main : 0) + main_size(items[j], f.row);
    }
    int32_t cr = 0;
    for (uint32_t j = first; j < first + cnt; j++) cr = LV_MAX(cr, cross_size(items[j], f.row));
    if (track_cnt == track_cap) {
      track_t *nt = (track_t *)lv_malloc(sizeof(track_t) * track_cap * 2);
      if (!nt) {
        lv_global.layout_incomplete = true;
        // Leaves the splitting loop only. The tracks recorded so far are still placed, and the
        // remaining items keep their place until the retry.
        break;
      }
      lv_memcpy(nt, tracks, sizeof(track_t) * track_cnt);
      // The first array is on the stack and must not be freed.
      if (tracks != tracks_local) lv_free(tracks);
      tracks = nt;
      track_cap *= 2;
    }
    tracks[track_cnt].first = first;
    tracks[track_cnt].cnt = cnt;
    tracks[track_cnt].main_used = used;
    tracks[track_cnt].cross = cr;
    track_cnt++;
  }
  // Without wrapping, the single track fills the object's cross side, so that cross_place aligns
  // items within the whole content box rather than against the largest item.
  if (!f.wrap && track_cnt == 1) tracks[0].cross = LV_MAX(tracks[0].cross, cross_max);

  int32_t total_cross = 0;
  for (uint32_t t = 0; t < track_cnt; t++) total_cross += (t ? f.gap_cross : 0) + tracks[t].cross;
  int32_t cross_pos, cross_extra;
  // track_place matters only when wrapping. The free space may be negative if the tracks overflow.
  place_spread(f.wrap ? f.track_place : LV_FLEX_ALIGN_START, cross_max - total_cross, track_cnt, &cross_pos,
               &cross_extra);

  int32_t ox = content->x1 - obj->scroll.x, oy = content->y1 - obj->scroll.y;
  for (uint32_t t = 0; t < track_cnt; t++) {
    track_t *tr = &tracks[t];
    int32_t main_pos, main_extra;
    // Each track spreads its own free space, so a last track with fewer items can get wider gaps
    // than the others.
    place_spread(f.main_place, main_max - tr->main_used, tr->cnt, &main_pos, &main_extra);
    for (uint32_t j = tr->first; j < tr->first + tr->cnt; j++) {
      lv_obj_t *c = items[j];
      int32_t cs = cross_size(c, f.row);
      // Any cross placement other than END or CENTER leaves the item at the start of its track.
      int32_t cp = 0;
      if (f.cross_place == LV_FLEX_ALIGN_END) cp = tr->cross - cs;
      else if (f.cross_place == LV_FLEX_ALIGN_CENTER) cp = (tr->cross - cs) / 2;
      // Translation moves the item alone. main_pos is advanced without it, so the neighbours do
      // not shift.
      int32_t tx = lv_obj_get_style_translate_x(c, 0), ty = lv_obj_get_style_translate_y(c, 0);
      if (f.row) move_obj_to(c, ox + main_pos + tx, oy + cross_pos + cp + ty);
      else move_obj_to(c, ox + cross_pos + cp + tx, oy + main_pos + ty);
      main_pos += main_size(c, f.row) + f.gap_main + main_extra;
    }
    cross_pos += tr->cross + f.gap_cross + cross_extra;
  }
  if (tracks != tracks_local) lv_free(tracks);
  lv_free(items);
}

// Chooses which children layout_children sizes. Placing happens in each of the passes, since
// alignment depends on the parent's current size.
typedef enum {
  LAYOUT_ALL,        // lay out every child, except those whose size waits for this object's
  LAYOUT_FOLLOWERS,  // lay out again the children whose size follows this object's
  LAYOUT_NONE,       // only place the children
} layout_pass_t;

static bool is_pct(int32_t v) { return LV_COORD_IS_PCT(v); }

// Flex lays out its grown items itself, with the size it gives them.
static bool grown_by_flex(const lv_obj_t *obj, const lv_obj_t *c, bool w_content, bool h_content) {
  // Must match the condition under which flex_layout grows items. If the two disagreed, a child
  // would be laid out twice or not at all.
  if (lv_obj_get_style_layout(obj, 0) != LV_LAYOUT_FLEX || !on_layout(c) || !lv_obj_get_style_flex_grow(c, 0))
    return false;
  bool row = !(lv_obj_get_style_flex_flow(obj, 0) & LV_FLEX_COLUMN);
  // A main side measured from its content has no free space to hand out, so its growing items are
  // laid out like ordinary ones.
  return !(row ? w_content : h_content);
}

// Each subtree is laid out once per size of its parent rather than once per pass of every
// ancestor, which would grow exponentially with nested content-sized objects.
static void layout_children(lv_obj_t *obj, bool w_content, bool h_content, layout_pass_t pass) {
  lv_area_t content;
  lv_obj_get_content_coords(obj, &content);
  bool flex = lv_obj_get_style_layout(obj, 0) == LV_LAYOUT_FLEX;
  for (uint32_t i = 0; i < obj->child_cnt; i++) {
    lv_obj_t *c = obj->children[i];
    bool pw = is_pct(lv_obj_get_style_width(c, 0)), ph = is_pct(lv_obj_get_style_height(c, 0));
    bool grown = grown_by_flex(obj, c, w_content, h_content);
    if (pass == LAYOUT_ALL) {
      // -1 means no imposed size. Without the reset, a size from earlier growing would keep
      // overriding the style.
      c->layout_w = -1;
      c->layout_h = -1;
      if (grown) {
      } else if ((w_content && pw) || (h_content && ph)) {
        // Sized by a percentage of a side still being measured: nothing yet, as the side is.
        bool dummy;
        // Only the side that waits is resolved, against a content box that is still empty; the
        // other side keeps its present size. The subtree is laid out later, in the
        // LAYOUT_FOLLOWERS pass, which such a child always triggers.
        int32_t w = w_content && pw ? resolve_size(c, true, lv_area_get_width(&content), &dummy) : lv_obj_get_width(c);
        int32_t h = h_content && ph ? resolve_size(c, false, lv_area_get_height(&content), &dummy)
                                    : lv_obj_get_height(c);
        set_coords_size(c, w, h);
      } else {
        // The child's subtree is finished, relative to the child's present corner, before the
        // child is placed. move_obj_to then carries it along.
        layout_obj(c);
      }
    } else if (pass == LAYOUT_FOLLOWERS && !grown && (pw || ph)) {
      // One percentage side is enough to lay the child out again, because its content may depend
      // on both sides.
      c->layout_w = -1;
      c->layout_h = -1;
      layout_obj(c);
    }
    // Comes after the sizing, which alignment needs. In a flex object only the children outside
    // the flow are placed here.
    if (!flex || !on_layout(c)) align_child(obj, c, &content);
  }
  if (flex) {
    uint32_t flow = lv_obj_get_style_flex_flow(obj, 0);
    bool row = !(flow & LV_FLEX_COLUMN);
    // Runs after the loop so that the non-growing items have their sizes. Growing items are laid
    // out here in each pass, including LAYOUT_NONE.
    flex_layout(obj, &content, row ? w_content : h_content);
  }
}

// Whether a child's size follows this object's size, so a size change needs a relayout of it.
static bool children_follow_size(const lv_obj_t *obj, bool hor) {
  bool flex = lv_obj_get_style_layout(obj, 0) == LV_LAYOUT_FLEX;
  for (uint32_t i = 0; i < obj->child_cnt; i++) {
    const lv_obj_t *c = obj->children[i];
    int32_t v = hor ? lv_obj_get_style_width(c, 0) : lv_obj_get_style_height(c, 0);
    if (LV_COORD_IS_PCT(v)) return true;
    // Counts for both axes, since growing can depend on the object's size along either, according
    // to the flow.
    if (flex && lv_obj_get_style_flex_grow(c, 0)) return true;
  }
  return false;
}

// An imposed size comes first, then content sizing, then the clamped percentage or pixel value. A
// width of 50% in a parent content of 200 gives 100, or 80 with a maximum of 80.
static int32_t resolve_size(lv_obj_t *obj, bool hor, int32_t parent_content, bool *is_content) {
  int32_t imposed = hor ? obj->layout_w : obj->layout_h;
  *is_content = false;
  if (imposed >= 0) return imposed;
  int32_t v = hor ? lv_obj_get_style_width(obj, 0) : lv_obj_get_style_height(obj, 0);
  if (v == LV_SIZE_CONTENT) {
    *is_content = true;
    // The 0 is only a placeholder: is_content tells the caller to measure, and layout_obj puts the
    // spaces in its place.
    return 0;
  }
  if (LV_COORD_IS_PCT(v)) return clamp_size(obj, lv_pct_to_px(v, parent_content), hor, parent_content);
  return clamp_size(obj, v, hor, parent_content);
}

// Keeps the top left corner. The far edges are inclusive, so a width of 0 gives x2 = x1 - 1, an
// empty area.
static void set_coords_size(lv_obj_t *obj, int32_t w, int32_t h) {
  obj->coords.x2 = obj->coords.x1 + w - 1;
  obj->coords.y2 = obj->coords.y1 + h - 1;
}

// Sizes the object from its parent and lays out its subtree. For a content-sized side it lays out
// the children first, measures them, then corrects those that depend on the result. Placing the
// object itself is left to the caller, so the parent's size must be set beforehand.
static void layout_obj(lv_obj_t *obj) {
  lv_obj_t *p = obj->parent;
  int32_t pcw, pch;
  bool wc = false, hc = false;
  int32_t w, h;
  if (p) {
    pcw = lv_obj_get_content_width(p);
    pch = lv_obj_get_content_height(p);
    w = resolve_size(obj, true, pcw, &wc);
    h = resolve_size(obj, false, pch, &hc);
  } else {
    // A root takes the display's resolution and ignores its own width and height styles. Without a
    // display it keeps its present size.
    lv_display_t *d = lv_obj_get_display(obj);
    pcw = d ? d->hor_res : lv_obj_get_width(obj);
    pch = d ? d->ver_res : lv_obj_get_height(obj);
    w = pcw;
    h = pch;
    lv_area_set(&obj->coords, 0, 0, w - 1, h - 1);
  }
  // Only the spaces count at first, so the content box is empty and percentage children resolve to
  // nothing instead of a size left over from the last layout.
  if (wc) w = lv_obj_get_style_space_left(obj, 0) + lv_obj_get_style_space_right(obj, 0);
  if (hc) h = lv_obj_get_style_space_top(obj, 0) + lv_obj_get_style_space_bottom(obj, 0);
  set_coords_size(obj, w, h);
  layout_children(obj, wc, hc, LAYOUT_ALL);
  if (wc || hc) {
    // With spaces of 10 on each side, a 40 wide child and a 50% wide one, w starts at 20. The
    // percentage child is skipped in the measurement, so w becomes 60, and the next pass gives
    // that child 20, half of the content width 40.
    if (wc) w = clamp_size(obj, content_extent(obj, true), true, pcw);
    if (hc) h = clamp_size(obj, content_extent(obj, false), false, pch);
    set_coords_size(obj, w, h);
    bool resize = (wc && children_follow_size(obj, true)) || (hc && children_follow_size(obj, false));
    // Even when no child changes size, they are placed again, as centred and end-aligned ones were
    // placed against the provisional size.
    layout_children(obj, wc, hc, resize ? LAYOUT_FOLLOWERS : LAYOUT_NONE);
    // Children given their final width can come out with another height, so the height is measured
    // once more. The width is not measured again, which bounds the work.
    if (resize && hc) {
      h = clamp_size(obj, content_extent(obj, false), false, pch);
      set_coords_size(obj, w, h);
      layout_children(obj, wc, hc, LAYOUT_NONE);
    }
  }
  obj->layout_inv = 0;
}

// Compares the finished layout with what was last recorded and requests redrawing for the
// difference. Runs after the whole tree is laid out, so the provisional places used while
// measuring cause no redraw.
static void post_layout(lv_obj_t *obj) {
  int32_t ext = lv_obj_calculate_ext_draw_size(obj, LV_PART_MAIN);
  // Handlers can change ext, for example to make room for what they draw outside the object.
  lv_obj_send_event(obj, LV_EVENT_REFR_EXT_DRAW_SIZE, &ext);
  lv_area_t old = obj->last_coords;
  bool moved = old.x1 != obj->coords.x1 || old.y1 != obj->coords.y1 || old.x2 != obj->coords.x2 ||
               old.y2 != obj->coords.y2;
  // Taken before old is enlarged below, which would make the sizes differ.
  bool resized = lv_area_get_width(&old) != lv_obj_get_width(obj) || lv_area_get_height(&old) != lv_obj_get_height(obj);
  if (moved || ext != obj->ext_draw_size) {
    if (old.x2 >= old.x1 && old.y2 >= old.y1) {
      // The old area is grown by the old extent, so this must come before ext_draw_size is
      // overwritten; otherwise remains of an old shadow or outline could stay on the display.
      lv_area_increase(&old, obj->ext_draw_size, obj->ext_draw_size);
      lv_obj_invalidate_area(obj, &old);
    }
    obj->ext_draw_size = ext;
    obj->last_coords = obj->coords;
    // Covers the new place, and relies on the new extent having been stored already.
    lv_obj_invalidate(obj);
    // Sent once the new coords and extent are stored, so handlers read the final size. A mere move
    // does not send it.
    if (resized) lv_obj_send_event(obj, LV_EVENT_SIZE_CHANGED, &old);
  }
  for (uint32_t i = 0; i < obj->child_cnt; i++) post_layout(obj->children[i]);
}

void lv_obj_layout_screen(lv_obj_t *scr) {
  // Event handlers run during a layout and may ask for one themselves; that nested call returns at
  // once instead of entering the tree halfway through.
  if (!scr || lv_global.layout_running) return;
  lv_global.layout_running = true;
  // Handlers called from post_layout can mark the screen again, which starts another round. The
  // limit of 4 stops handlers that keep doing so; the mark then stays for the next call.
  for (int round = 0; round < 4 && scr->layout_inv; round++) {
    scr->layout_inv = 0;
    layout_obj(scr);
    post_layout(scr);
  }
  // Set only after the loop, so a failed allocation is tried again at a later call rather than in
  // further rounds now.
  if (lv_global.layout_incomplete) scr->layout_inv = 1;
  lv_global.layout_incomplete = false;
  lv_global.layout_running = false;
}

// Lays out the entire screen the object is on, since its size and place can depend on any
// ancestor. Costs little when nothing is marked.
void lv_obj_update_layout(const lv_obj_t *obj) {
  if (!obj) return;
  lv_obj_layout_screen(lv_obj_get_screen(obj));
}

// Includes screens that are not shown, so their coords are current before they are loaded.
void lv_obj_layout_all(lv_display_t *d) {
  for (uint32_t i = 0; i < d->screen_cnt; i++) lv_obj_layout_screen(d->screens[i]);
  lv_obj_layout_screen(d->bottom_layer);
  lv_obj_layout_screen(d->top_layer);
  lv_obj_layout_screen(d->sys_layer);
}

// Places the object once and stores the result as a plain position. It does not follow the base if
// that moves or changes size later.
void lv_obj_align_to(lv_obj_t *obj, const lv_obj_t *base, lv_align_t align, int32_t x_ofs, int32_t y_ofs) {
  // The computation uses measured sizes, so pending changes must be applied first.
  lv_obj_update_layout(obj);
  if (base == NULL) base = obj->parent;
  if (!base || !obj->parent) return;
  // The base may be on another screen, which the first call did not lay out.
  lv_obj_update_layout(base);
  // Inner alignments refer to the base's content box, outer ones to its whole box; halves are
  // taken apart (bw / 2 - w / 2) as LVGL does.
  int32_t bw = lv_obj_get_width(base), bh = lv_obj_get_height(base);
  int32_t cw = lv_obj_get_content_width(base), ch = lv_obj_get_content_height(base);
  int32_t bl = lv_obj_get_style_space_left(base, 0), bt = lv_obj_get_style_space_top(base, 0);
  int32_t w = lv_obj_get_width(obj), h = lv_obj_get_height(obj);
  int32_t x = 0, y = 0;
  // x and y are the object's corner relative to the base's outer corner, so the inner cases add
  // the base's spaces.
  switch (align) {
    case LV_ALIGN_CENTER: x = bl + cw / 2 - w / 2; y = bt + ch / 2 - h / 2; break;
    case LV_ALIGN_DEFAULT:
    case LV_ALIGN_TOP_LEFT: x = bl; y = bt; break;
    case LV_ALIGN_TOP_MID: x = bl + cw / 2 - w / 2; y = bt; break;
    case LV_ALIGN_TOP_RIGHT: x = bl + cw - w; y = bt; break;
    case LV_ALIGN_BOTTOM_LEFT: x = bl; y = bt + ch - h; break;
    case LV_ALIGN_BOTTOM_MID: x = bl + cw / 2 - w / 2; y = bt + ch - h; break;
    case LV_ALIGN_BOTTOM_RIGHT: x = bl + cw - w; y = bt + ch - h; break;
    case LV_ALIGN_LEFT_MID: x = bl; y = bt + ch / 2 - h / 2; break;
    case LV_ALIGN_RIGHT_MID: x = bl + cw - w; y = bt + ch / 2 - h / 2; break;
    case LV_ALIGN_OUT_TOP_LEFT: y = -h; break;
    // For a base 100 wide and an object 40 wide, x is 50 - 20 = 30. A y of -h puts the bottom edge
    // right above the base.
    case LV_ALIGN_OUT_TOP_MID: x = bw / 2 - w / 2; y = -h; break;
    case LV_ALIGN_OUT_TOP_RIGHT: x = bw - w; y = -h; break;
    case LV_ALIGN_OUT_BOTTOM_LEFT: y = bh; break;
    case LV_ALIGN_OUT_BOTTOM_MID: x = bw / 2 - w / 2; y = bh; break;
    case LV_ALIGN_OUT_BOTTOM_RIGHT: x = bw - w; y = bh; break;
    case LV_ALIGN_OUT_LEFT_TOP: x = -w; break;
    case LV_ALIGN_OUT_LEFT_MID: x = -w; y = bh / 2 - h / 2; break;
    case LV_ALIGN_OUT_LEFT_BOTTOM: x = -w; y = bh - h; break;
    case LV_ALIGN_OUT_RIGHT_TOP: x = bw; break;
    case LV_ALIGN_OUT_RIGHT_MID: x = bw; y = bh / 2 - h / 2; break;
    case LV_ALIGN_OUT_RIGHT_BOTTOM: x = bw; y = bh - h; break;
  }
  const lv_obj_t *p = obj->parent;
  // Stored relative to the parent's content origin, as a plain top-left position.
  int32_t px = p->coords.x1 + lv_obj_get_style_space_left(p, 0) - p->scroll.x;
  int32_t py = p->coords.y1 + lv_obj_get_style_space_top(p, 0) - p->scroll.y;
  // With the previous alignment left in place, the position stored next would be taken as an
  // offset from another point.
  lv_obj_set_style_align(obj, LV_ALIGN_TOP_LEFT, 0);
  // Turns the absolute target into a parent-relative one: base x1 120, x 30, offset 5 and px 110
  // give 45, and align_child later adds the 110 back to reach 155.
  lv_obj_set_pos(obj, base->coords.x1 + x + x_ofs - px, base->coords.y1 + y + y_ofs - py);
}

// ---------------------------------------------------------------- invalidation and visibility
int32_t lv_obj_calculate_ext_draw_size(lv_obj_t *obj, lv_part_t part) {
  int32_t s = 0;
  int32_t sw = lv_obj_get_style_shadow_width(obj, part);
  // A shadow that is practically transparent needs no room.
  if (sw && lv_obj_get_style_shadow_opa(obj, part) > LV_OPA_MIN) {
    int32_t sp = lv_obj_get_style_shadow_spread(obj, part);
    int32_t ox = LV_ABS(lv_obj_get_style_shadow_offset_x(obj, part));
    int32_t oy = LV_ABS(lv_obj_get_style_shadow_offset_y(obj, part));
    // Half the blur width lies outside the object, and the larger offset covers all four sides.
    // Width 20, spread 2 and offsets 0 and 5 give 10 + 1 + 2 + 5 = 18.
    s = LV_MAX(s, sw / 2 + 1 + sp + LV_MAX(ox, oy));
  }
  int32_t ow = lv_obj_get_style_outline_width(obj, part);
  if (ow && lv_obj_get_style_outline_opa(obj, part) > LV_OPA_MIN)
    s = LV_MAX(s, ow + lv_obj_get_style_outline_pad(obj, part));
  int32_t tw = LV_MAX(lv_obj_get_style_transform_width(obj, part), lv_obj_get_style_transform_height(obj, part));
  // Added rather than compared, because shadow and outline lie around the enlarged object: 18 from
  // the shadow and a transform of 4 give 22. A negative transform does not reduce the extent.
  if (tw > 0) s += tw;
  return s;
}

void lv_obj_refresh_ext_draw_size(lv_obj_t *obj) {
  int32_t ext = lv_obj_calculate_ext_draw_size(obj, LV_PART_MAIN);
  lv_obj_send_event(obj, LV_EVENT_REFR_EXT_DRAW_SIZE, &ext);
  if (ext != obj->ext_draw_size) {
    // Redrawn with the old extent and again with the new one, so that both a shrinking and a
    // growing effect are covered.
    lv_obj_invalidate(obj);
    obj->ext_draw_size = ext;
    lv_obj_invalidate(obj);
  }
}

static bool is_layer_or_active(lv_display_t *d, const lv_obj_t *scr) {
  return scr == d->act_scr || scr == d->top_layer || scr == d->sys_layer || scr == d->bottom_layer;
}

// Clips area in place to the part that can show. When it returns false, area may already be partly
// clipped, so callers pass a copy.
bool lv_obj_area_is_visible(const lv_obj_t *obj, lv_area_t *area) {
  lv_display_t *d = lv_obj_get_display(obj);
  if (!d) return false;
  lv_obj_t *scr = lv_obj_get_screen(obj);
  // Other loaded screens are not shown, so changes on them need no redraw.
  if (!is_layer_or_active(d, scr)) return false;
  lv_area_t disp_area = {0, 0, d->hor_res - 1, d->ver_res - 1};
  if (!lv_area_intersect(area, area, &disp_area)) return false;
  if (obj->flags & LV_OBJ_FLAG_HIDDEN) return false;
  for (const lv_obj_t *p = obj->parent; p; p = p->parent) {
    if (p->flags & LV_OBJ_FLAG_HIDDEN) return false;
    // A parent with visible overflow does not clip its children, but the ancestors above it still
    // do.
    if (!lv_obj_has_flag(p, LV_OBJ_FLAG_OVERFLOW_VISIBLE)) {
      lv_area_t pa = p->coords;
      // The parent's extra draw size counts as part of its visible area.
      lv_area_increase(&pa, p->ext_draw_size, p->ext_draw_size);
      if (!lv_area_intersect(area, area, &pa)) return false;
    }
  }
  return true;
}

// Tests the object's own coords; a shadow or outline that alone reaches the display does not make
// it visible.
bool lv_obj_is_visible(const lv_obj_t *obj) {
  lv_area_t a = obj->coords;
  return lv_obj_area_is_visible(obj, &a);
}

void lv_obj_invalidate_area(const lv_obj_t *obj, const lv_area_t *area) {
  lv_display_t *d = lv_obj_get_display(obj);
  if (!d) return;
  lv_area_t a = *area;
  if (!lv_obj_area_is_visible(obj, &a)) return;
  lv_inv_area(d, &a);
}

// Includes the extra draw size, so shadow and outline are redrawn with the object.
void lv_obj_invalidate(const lv_obj_t *obj) {
  if (!obj) return;
  lv_area_t a = obj->coords;
  lv_area_increase(&a, obj->ext_draw_size, obj->ext_draw_size);
  lv_obj_invalidate_area(obj, &a);
}

bool lv_obj_hit_test(lv_obj_t *obj, const lv_point_t *point) {
  lv_area_t a = obj->coords;
  lv_area_increase(&a, obj->ext_click_pad, obj->ext_click_pad);
  // The radius of 0 makes the test a plain rectangle: rounded corners count as hits.
  return lv_area_is_point_on(&a, point, 0);
}

// ---------------------------------------------------------------- scrolling
void lv_obj_set_scrollbar_mode(lv_obj_t *obj, lv_scrollbar_mode_t mode) {
  obj->scrollbar_mode = mode;
  lv_obj_invalidate(obj);
}
lv_scrollbar_mode_t lv_obj_get_scrollbar_mode(const lv_obj_t *obj) { return (lv_scrollbar_mode_t)obj->scrollbar_mode; }
void lv_obj_set_scroll_dir(lv_obj_t *obj, lv_dir_t dir) { obj->scroll_dir = dir; }
lv_dir_t lv_obj_get_scroll_dir(const lv_obj_t *obj) { return (lv_dir_t)obj->scroll_dir; }
void lv_obj_set_scroll_snap_x(lv_obj_t *obj, lv_scroll_snap_t a) { obj->scroll_snap_x = a; }
void lv_obj_set_scroll_snap_y(lv_obj_t *obj, lv_scroll_snap_t a) { obj->scroll_snap_y = a; }
void lv_obj_update_snap(lv_obj_t *obj, lv_anim_enable_t anim_en) { (void)obj, (void)anim_en; }
int32_t lv_obj_get_scroll_x(const lv_obj_t *obj) { return obj->scroll.x; }
int32_t lv_obj_get_scroll_y(const lv_obj_t *obj) { return obj->scroll.y; }
// How far the content can still move down, which is the distance already scrolled. It is negative
// when the content was pulled beyond its start.
int32_t lv_obj_get_scroll_top(lv_obj_t *obj) { return obj->scroll.y; }
int32_t lv_obj_get_scroll_left(lv_obj_t *obj) { return obj->scroll.x; }

// How far the content can still move up; a negative result means spare room below it. For y 0 to
// 99 with bottom padding 10, no border and a child ending at 149, it is 149 - 89 = 60.
int32_t lv_obj_get_scroll_bottom(lv_obj_t *obj) {
  // Stands for no visible child, and loses against the self size in the final maximum.
  int32_t child_res = LV_COORD_MIN;
  for (uint32_t i = 0; i < obj->child_cnt; i++) {
    lv_obj_t *c = obj->children[i];
    if (c->flags & (LV_OBJ_FLAG_HIDDEN | LV_OBJ_FLAG_FLOATING)) continue;
    child_res = LV_MAX(child_res, c->coords.y2);
  }
  int32_t pad_top = lv_obj_get_style_pad_top(obj, 0), pad_bottom = lv_obj_get_style_pad_bottom(obj, 0);
  int32_t bw = lv_obj_get_style_border_width(obj, 0);
  if (child_res != LV_COORD_MIN) child_res -= (obj->coords.y2 - pad_bottom - bw);
  int32_t self_h = lv_obj_get_self_height(obj);
  self_h = self_h - (lv_obj_get_height(obj) - pad_top - pad_bottom - 2 * bw);
  // The self size is unaffected by scrolling, so the scroll is subtracted here. Child coords have
  // already moved with it.
  self_h -= obj->scroll.y;
  return LV_MAX(child_res, self_h);
}

// The horizontal counterpart of lv_obj_get_scroll_bottom, with the same treatment of scroll and of
// missing children.
int32_t lv_obj_get_scroll_right(lv_obj_t *obj) {
  int32_t child_res = LV_COORD_MIN;
  for (uint32_t i = 0; i < obj->child_cnt; i++) {
    lv_obj_t *c = obj->children[i];
    if (c->flags & (LV_OBJ_FLAG_HIDDEN | LV_OBJ_FLAG_FLOATING)) continue;
    child_res = LV_MAX(child_res, c->coords.x2);
  }
  int32_t pad_left = lv_obj_get_style_pad_left(obj, 0), pad_right = lv_obj_get_style_pad_right(obj, 0);
  int32_t bw = lv_obj_get_style_border_width(obj, 0);
  if (child_res != LV_COORD_MIN) child_res -= (obj->coords.x2 - pad_right - bw);
  int32_t self_w = lv_obj_get_self_width(obj);
  self_w = self_w - (lv_obj_get_width(obj) - pad_left - pad_right - 2 * bw);
  self_w -= obj->scroll.x;
  return LV_MAX(child_res, self_w);
}

void lv_obj_scrollbar_invalidate(lv_obj_t *obj) { lv_obj_invalidate(obj); }

// dx and dy are the movement of the content, so the scroll position changes the opposite way: dy
// -30 moves the children up and raises scroll.y by 30. No limits are applied here.
void lv_obj_scroll_by(lv_obj_t *obj, int32_t dx, int32_t dy, lv_anim_enable_t anim_en) {
  (void)anim_en;
  if (dx == 0 && dy == 0) return;
  obj->scroll.x -= dx;
  obj->scroll.y -= dy;
  // Keeps the coords in step with scroll at once, so callers can read them without waiting for a
  // layout.
  lv_obj_move_children_by(obj, dx, dy, true);
  lv_obj_invalidate(obj);
  // Children moved without a relayout; record where they are drawn now.
  lv_obj_mark_layout_as_dirty(obj);
  lv_obj_send_event(obj, LV_EVENT_SCROLL, NULL);
}

void lv_obj_scroll_by_bounded(lv_obj_t *obj, int32_t dx, int32_t dy, lv_anim_enable_t anim_en) {
  // The limits below are computed from coords, which must be current.
  lv_obj_update_layout(obj);
  if (dy < 0) {
    // Spare room is negative and becomes 0, so content that fits is not moved this way. With 60
    // left, a dy of -80 is cut to -60.
    int32_t sb = LV_MAX(lv_obj_get_scroll_bottom(obj), 0);
    if (-dy > sb) dy = -sb;
  } else if (dy > 0) {
    int32_t st = LV_MAX(lv_obj_get_scroll_top(obj), 0);
    if (dy > st) dy = st;
  }
  if (dx < 0) {
    int32_t sr = LV_MAX(lv_obj_get_scroll_right(obj), 0);
    if (-dx > sr) dx = -sr;
  } else if (dx > 0) {
    int32_t sl = LV_MAX(lv_obj_get_scroll_left(obj), 0);
    if (dx > sl) dx = sl;
  }
  lv_obj_scroll_by(obj, dx, dy, anim_en);
}

void lv_obj_scroll_to(lv_obj_t *obj, int32_t x, int32_t y, lv_anim_enable_t anim_en) {
  lv_obj_scroll_to_x(obj, x, anim_en);
  lv_obj_scroll_to_y(obj, y, anim_en);
}
void lv_obj_scroll_to_x(lv_obj_t *obj, int32_t x, lv_anim_enable_t anim_en) {
  // The difference is reversed because it describes the content's movement: from scroll 30 to 100
  // the content moves by -70.
  lv_obj_scroll_by_bounded(obj, obj->scroll.x - x, 0, anim_en);
}
void lv_obj_scroll_to_y(lv_obj_t *obj, int32_t y, lv_anim_enable_t anim_en) {
  lv_obj_scroll_by_bounded(obj, 0, obj->scroll.y - y, anim_en);
}

void lv_obj_readjust_scroll(lv_obj_t *obj, lv_anim_enable_t anim_en) {
  (void)anim_en;
  (void)obj;
}

// Moves the parent's content by the smallest distance that brings the area into its content box.
// An area that already fits inside gives 0 and nothing happens.
static void scroll_area_into_view(lv_obj_t *child, lv_obj_t *p, const lv_area_t *a) {
  if (!lv_obj_has_flag(p, LV_OBJ_FLAG_SCROLLABLE)) return;
  lv_area_t c;
  lv_obj_get_content_coords(p, &c);
  int32_t dx = 0, dy = 0;
  if (p->scroll_dir & LV_DIR_VER) {
    // An area taller than the box cannot fit, so its top is shown. Otherwise, with a box from 10
    // to 89 and an area ending at 119, dy is 89 - 119 = -30.
    if (a->y1 < c.y1 || lv_area_get_height(a) > lv_area_get_height(&c)) dy = c.y1 - a->y1;
    else if (a->y2 > c.y2) dy = c.y2 - a->y2;
  }
  if (p->scroll_dir & LV_DIR_HOR) {
    if (a->x1 < c.x1 || lv_area_get_width(a) > lv_area_get_width(&c)) dx = c.x1 - a->x1;
    else if (a->x2 > c.x2) dx = c.x2 - a->x2;
  }
  (void)child;
  lv_obj_scroll_by_bounded(p, dx, dy, LV_ANIM_OFF);
}

void lv_obj_scroll_to_view(lv_obj_t *obj, lv_anim_enable_t anim_en) {
  (void)anim_en;
  lv_obj_update_layout(obj);
  if (obj->parent) scroll_area_into_view(obj, obj->parent, &obj->coords);
}

void lv_obj_scroll_to_view_recursive(lv_obj_t *obj, lv_anim_enable_t anim_en) {
  (void)anim_en;
  lv_obj_update_layout(obj);
  for (lv_obj_t *p = obj->parent; p; p = p->parent) {
    // Read again for each ancestor, since the scroll of the one before may have moved the object.
    lv_area_t a = obj->coords;
    scroll_area_into_view(obj, p, &a);
  }
}

void lv_obj_get_scrollbar_area(lv_obj_t *obj, lv_area_t *hor, lv_area_t *ver) {
  // Both start as empty areas (x2 < x1), which is what the caller gets for a bar that is not to be
  // drawn.
  lv_area_set(hor, 0, 0, -1, -1);
  lv_area_set(ver, 0, 0, -1, -1);
  if (!lv_obj_has_flag(obj, LV_OBJ_FLAG_SCROLLABLE)) return;
  lv_scrollbar_mode_t mode = (lv_scrollbar_mode_t)obj->scrollbar_mode;
  if (mode == LV_SCROLLBAR_MODE_OFF) return;
  if (mode == LV_SCROLLBAR_MODE_ACTIVE && !lv_obj_has_state(obj, LV_STATE_SCROLLED)) return;
  int32_t st = LV_MAX(lv_obj_get_scroll_top(obj), 0), sb = LV_MAX(lv_obj_get_scroll_bottom(obj), 0);
  int32_t sl = LV_MAX(lv_obj_get_scroll_left(obj), 0), sr = LV_MAX(lv_obj_get_scroll_right(obj), 0);
  // Mode ON shows the bar even when nothing can be scrolled; the other modes reaching this point
  // need some distance on either side.
  bool ver_draw = (obj->scroll_dir & LV_DIR_VER) && (mode == LV_SCROLLBAR_MODE_ON || st > 0 || sb > 0);
  bool hor_draw = (obj->scroll_dir & LV_DIR_HOR) && (mode == LV_SCROLLBAR_MODE_ON || sl > 0 || sr > 0);
  if (!ver_draw && !hor_draw) return;
  // The bar's thickness is the width style of the scrollbar part, for the horizontal bar too. Only
  // a positive pixel value gives a bar.
  int32_t tickness = lv_obj_get_style_width(obj, LV_PART_SCROLLBAR);
  if (!LV_COORD_IS_PX(tickness) || tickness <= 0) return;
  int32_t top = lv_obj_get_style_pad_top(obj, LV_PART_SCROLLBAR);
  int32_t bottom = lv_obj_get_style_pad_bottom(obj, LV_PART_SCROLLBAR);
  int32_t left = lv_obj_get_style_pad_left(obj, LV_PART_SCROLLBAR);
  int32_t right = lv_obj_get_style_pad_right(obj, LV_PART_SCROLLBAR);
  int32_t obj_h = lv_obj_get_height(obj), obj_w = lv_obj_get_width(obj);
  int32_t end_space = LV_MAX(bottom, right);
  if (ver_draw) {
    // With both bars shown, each track ends short of the corner so that they do not overlap.
    int32_t track_h = obj_h - top - bottom - (hor_draw ? tickness + end_space : 0);
    int32_t content_h = obj_h + st + sb;
    // The bar takes the visible share of the track. For a height of 100, st 20, sb 80 and a track
    // of 90, the content is 200 and the bar 90 * 100 / 200 = 45.
    int32_t sb_h = content_h > 0 ? (track_h * obj_h) / content_h : track_h;
    // Keeps the bar visible for very long content. It must precede the position below, which uses
    // the final length.
    sb_h = LV_MAX(sb_h, LV_DPX(10));
    int32_t range = st + sb;
    // Scales the scrolled share to the room the bar has left: (90 - 45) * 20 / 100 = 9 from the
    // start. At the end st equals range, so the bar ends exactly with the track.
    int32_t y1 = obj->coords.y1 + top + (range > 0 ? ((track_h - sb_h) * st) / range : 0);
    ver->x2 = obj->coords.x2 - right;
    ver->x1 = ver->x2 - tickness + 1;
    ver->y1 = y1;
    ver->y2 = y1 + sb_h - 1;
  }
  if (hor_draw) {
    // Mirrors the vertical case, with the left distance taking the role of the top one.
    int32_t track_w = obj_w - left - right - (ver_draw ? tickness + end_space : 0);
    int32_t content_w = obj_w + sl + sr;
    int32_t sb_w = content_w > 0 ? (track_w * obj_w) / content_w : track_w;
    sb_w = LV_MAX(sb_w, LV_DPX(10));
    int32_t range = sl + sr;
    int32_t x1 = obj->coords.x1 + left + (range > 0 ? ((track_w - sb_w) * sl) / range : 0);
    hor->y2 = obj->coords.y2 - bottom;
    hor->y1 = hor->y2 - tickness + 1;
    hor->x1 = x1;
    hor->x2 = x1 + sb_w - 1;
  }
}
