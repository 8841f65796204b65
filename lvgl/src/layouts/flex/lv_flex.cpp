// The flex layout.
#include "../lv_layout_private.h"

// Places the children of a flex container along a main and a cross axis, with rows and columns
// sharing the same code. lv_flex_layout reads the styles into this struct, collects the
// participating children in visual order, and splits them into tracks while sharing spare room
// among growing items. Only when every track has been measured does it position anything, because
// the placement of tracks depends on their total cross size. place_spread serves both axes: tracks
// within the container and items within a track.
typedef struct {
  bool row, wrap, rev;
  int32_t gap_main, gap_cross;
  lv_flex_align_t main_place, cross_place, track_place;
} flex_cfg_t;

static int32_t main_size(const lv_obj_t *c, bool row) { return row ? lv_obj_get_width(c) : lv_obj_get_height(c); }
static int32_t cross_size(const lv_obj_t *c, bool row) { return row ? lv_obj_get_height(c) : lv_obj_get_width(c); }

// Converts free room into an offset for the first item and a gap added on top of the style gap.
// With free 60 and n 3, SPACE_EVENLY gives start 15 and gap 15, SPACE_AROUND start 10 and gap 20,
// SPACE_BETWEEN start 0 and gap 30.
static void place_spread(lv_flex_align_t place, int32_t free, uint32_t n, int32_t *start, int32_t *extra_gap) {
  *start = 0;
  *extra_gap = 0;
  // Spreading negative room would make the items overlap. END and CENTER keep it, so their
  // overflow sticks out before the start edge. The comparison relies on the SPACE_ values being
  // the last in the enum.
  if (free < 0 && place >= LV_FLEX_ALIGN_SPACE_EVENLY) place = LV_FLEX_ALIGN_START;
  // A lone item has nothing to space from: LVGL centres it.
  if (n <= 1 && place >= LV_FLEX_ALIGN_SPACE_EVENLY) place = LV_FLEX_ALIGN_CENTER;
  switch (place) {
    case LV_FLEX_ALIGN_END: *start = free; break;
    case LV_FLEX_ALIGN_CENTER: *start = free / 2; break;
    case LV_FLEX_ALIGN_SPACE_EVENLY:
      *extra_gap = free / (int32_t)(n + 1);
      *start = *extra_gap;
      break;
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

void lv_flex_layout(lv_obj_t *obj, const lv_area_t *content, bool main_is_content, bool cross_is_content) {
  flex_cfg_t f;
  uint32_t flow = lv_obj_get_style_flex_flow(obj, 0);
  f.row = !(flow & LV_FLEX_COLUMN);
  // A main side sized by its content sets no limit to break at, so it stays on one track.
  f.wrap = (flow & LV_FLEX_WRAP) && !main_is_content;
  f.rev = (flow & LV_FLEX_REVERSE) != 0;
  f.gap_main = f.row ? lv_obj_get_style_pad_column(obj, 0) : lv_obj_get_style_pad_row(obj, 0);
  f.gap_cross = f.row ? lv_obj_get_style_pad_row(obj, 0) : lv_obj_get_style_pad_column(obj, 0);
  f.main_place = lv_obj_get_style_flex_main_place(obj, 0);
  f.cross_place = lv_obj_get_style_flex_cross_place(obj, 0);
  f.track_place = lv_obj_get_style_flex_track_place(obj, 0);
  // A side that takes the size of its content has no free room to place items in: any
  // alignment along it looks like START, as in LVGL.
  if (main_is_content) f.main_place = LV_FLEX_ALIGN_START;
  if (cross_is_content) f.track_place = LV_FLEX_ALIGN_START;
  int32_t main_max = f.row ? lv_area_get_width(content) : lv_area_get_height(content);
  int32_t cross_max = f.row ? lv_area_get_height(content) : lv_area_get_width(content);

  uint32_t n = 0;
  for (uint32_t i = 0; i < obj->child_cnt; i++)
    if (lv_obj_is_on_layout(obj->children[i])) n++;
  if (n == 0) return;
  // A row of a few items, as in a list button, is laid out without the heap.
  lv_obj_t *items_local[16];
  lv_obj_t **items = n <= 16 ? items_local : (lv_obj_t **)lv_malloc(sizeof(lv_obj_t *) * n);
  // Out of memory the children stay where they are, and the layout is tried again next refresh.
  if (!items) {
    lv_global.layout_incomplete = true;
    return;
  }
  uint32_t k = 0;
  for (uint32_t i = 0; i < obj->child_cnt; i++) {
    // Reversing happens only here; the later passes simply follow the order of items.
    lv_obj_t *c = obj->children[f.rev ? obj->child_cnt - 1 - i : i];
    if (lv_obj_is_on_layout(c)) items[k++] = c;
  }

  // First pass: split into tracks and grow items, remembering each track's extent.
  typedef struct {
    uint32_t first, cnt;
    // main_used includes the gaps between the track's items; cross is the extent of its largest
    // item.
    int32_t main_used, cross;
  } track_t;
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
      // A growing item counts as zero here, since its size comes from what the others leave over.
      int32_t s = grow ? 0 : main_size(c, f.row);
      int32_t add = (cnt ? f.gap_main : 0) + s;
      // The cnt test lets a track's first item in even when it is too big, so the outer loop
      // always advances. With main_max 100, gap 10 and sizes 40, 40, 30, used reaches 90 and the
      // third item would make it 130, so it opens a new track.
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
        // Rounding the running total rather than each share hands out the free room exactly: 100
        // among three items of grow 1 gives targets 33, 66, 100 and so sizes 33, 33, 34.
        int32_t target = (free * grow_seen) / grow_total;
        int32_t s = target - given;
        given = target;
        if (f.row) c->layout_w = s;
        else c->layout_h = s;
        // The item is laid out with its new main size before its cross size is measured below.
        lv_obj_layout_obj_in(c, lv_area_get_width(content), lv_area_get_height(content));
      }
      // Measured again from the actual sizes, which need not equal the shares handed out.
      used = 0;
      for (uint32_t j = first; j < first + cnt; j++) used += (j > first ? f.gap_main : 0) + main_size(items[j], f.row);
    }
    int32_t cr = 0;
    for (uint32_t j = first; j < first + cnt; j++) cr = LV_MAX(cr, cross_size(items[j], f.row));
    if (track_cnt == track_cap) {
      track_t *nt = (track_t *)lv_malloc(sizeof(track_t) * track_cap * 2);
      if (!nt) {
        lv_global.layout_incomplete = true;
        // Leaves the track loop: the tracks recorded so far are still placed, the remaining
        // children keep their positions, and the flag set above asks for another layout.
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
  // A single unwrapped track spans the whole cross side, so cross_place aligns within the
  // container: an item 30 high in 100 is centred at 35. LV_MAX keeps the track at least as large
  // as its largest item.
  if (!f.wrap && track_cnt == 1) tracks[0].cross = LV_MAX(tracks[0].cross, cross_max);

  int32_t total_cross = 0;
  for (uint32_t t = 0; t < track_cnt; t++) total_cross += (t ? f.gap_cross : 0) + tracks[t].cross;
  int32_t cross_pos, cross_extra;
  place_spread(f.wrap ? f.track_place : LV_FLEX_ALIGN_START, cross_max - total_cross, track_cnt, &cross_pos,
               &cross_extra);

  // Positions are absolute, so the scroll offset is taken off once here for all children.
  int32_t ox = content->x1 - obj->scroll.x, oy = content->y1 - obj->scroll.y;
  for (uint32_t t = 0; t < track_cnt; t++) {
    track_t *tr = &tracks[t];
    int32_t main_pos, main_extra;
    place_spread(f.main_place, main_max - tr->main_used, tr->cnt, &main_pos, &main_extra);
    for (uint32_t j = tr->first; j < tr->first + tr->cnt; j++) {
      lv_obj_t *c = items[j];
      int32_t cs = cross_size(c, f.row);
      int32_t cp = 0;
      if (f.cross_place == LV_FLEX_ALIGN_END) cp = tr->cross - cs;
      else if (f.cross_place == LV_FLEX_ALIGN_CENTER) cp = (tr->cross - cs) / 2;
      // Translation is added only to the final position and never to main_pos, so a shifted item
      // does not push its neighbours.
      int32_t tx = lv_obj_get_style_translate_x(c, 0), ty = lv_obj_get_style_translate_y(c, 0);
      if (f.row) lv_obj_layout_move_to(c, ox + main_pos + tx, oy + cross_pos + cp + ty);
      else lv_obj_layout_move_to(c, ox + cross_pos + cp + tx, oy + main_pos + ty);
      main_pos += main_size(c, f.row) + f.gap_main + main_extra;
    }
    cross_pos += tr->cross + f.gap_cross + cross_extra;
  }
  if (tracks != tracks_local) lv_free(tracks);
  if (items != items_local) lv_free(items);
}
