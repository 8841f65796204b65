/*
 * Provides the support layer: area and colour maths, allocation wrappers, printf-style formatting,
 * logging, ticks, timers, deferred calls, random numbers, square root and drive-letter file
 * access. Settings and lists live in the shared lv_global. Time comes from lv_tick_get, which
 * lv_timer_handler compares with a timer's last run to decide whether to call it; deferred calls
 * are one-shot timers with a small heap record. File calls pick a registered driver by the letter
 * before the colon and forward to its callbacks. At shutdown, lv_fs_deinit must precede
 * lv_timer_core_deinit, since it frees the records still attached to queued timers.
 */
#include "lv_private.h"

lv_global_t lv_global;

// ---------------------------------------------------------------- areas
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
bool lv_area_intersect(lv_area_t *res, const lv_area_t *a1, const lv_area_t *a2) {
  // Built in a local so that res may be the same area as a1 or a2. It is written even when there
  // is no overlap, and then holds inverted corners, so check the return value before using it.
  lv_area_t r;
  r.x1 = LV_MAX(a1->x1, a2->x1);
  r.y1 = LV_MAX(a1->y1, a2->y1);
  r.x2 = LV_MIN(a1->x2, a2->x2);
  r.y2 = LV_MIN(a1->y2, a2->y2);
  *res = r;
  return r.x1 <= r.x2 && r.y1 <= r.y2;
}
void lv_area_join(lv_area_t *res, const lv_area_t *a1, const lv_area_t *a2) {
  // The result is the smallest area covering both inputs, including any gap between them. The
  // local again lets res alias an input.
  lv_area_t r;
  r.x1 = LV_MIN(a1->x1, a2->x1);
  r.y1 = LV_MIN(a1->y1, a2->y1);
  r.x2 = LV_MAX(a1->x2, a2->x2);
  r.y2 = LV_MAX(a1->y2, a2->y2);
  *res = r;
}
bool lv_area_is_on(const lv_area_t *a1, const lv_area_t *a2) {
  // Corners belong to the area, so two areas that share just one edge pixel count as overlapping.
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
// The extra goes on both sides, so the size grows by twice the amount: x 10..19 with w_extra 5
// becomes 5..24, width 10 to 20. Negative values shrink the area.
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

// ---------------------------------------------------------------- colours
// Material design palette: main (500), lighten 1..5 (400..50), darken 1..4 (600..900).
static const uint32_t palette_main[] = {0xF44336, 0xE91E63, 0x9C27B0, 0x673AB7, 0x3F51B5, 0x2196F3, 0x03A9F4,
                                        0x00BCD4, 0x009688, 0x4CAF50, 0x8BC34A, 0xCDDC39, 0xFFEB3B, 0xFFC107,
                                        0xFF9800, 0xFF5722, 0x795548, 0x607D8B, 0x9E9E9E};
// Rows here and in palette_dark follow the order of palette_main, because the same lv_palette_t
// value indexes the three tables.
static const uint32_t palette_light[][5] = {
    {0xEF5350, 0xE57373, 0xEF9A9A, 0xFFCDD2, 0xFFEBEE}, {0xEC407A, 0xF06292, 0xF48FB1, 0xF8BBD0, 0xFCE4EC},
    {0xAB47BC, 0xBA68C8, 0xCE93D8, 0xE1BEE7, 0xF3E5F5}, {0x7E57C2, 0x9575CD, 0xB39DDB, 0xD1C4E9, 0xEDE7F6},
    {0x5C6BC0, 0x7986CB, 0x9FA8DA, 0xC5CAE9, 0xE8EAF6}, {0x42A5F5, 0x64B5F6, 0x90CAF9, 0xBBDEFB, 0xE3F2FD},
    {0x29B6F6, 0x4FC3F7, 0x81D4FA, 0xB3E5FC, 0xE1F5FE}, {0x26C6DA, 0x4DD0E1, 0x80DEEA, 0xB2EBF2, 0xE0F7FA},
    {0x26A69A, 0x4DB6AC, 0x80CBC4, 0xB2DFDB, 0xE0F2F1}, {0x66BB6A, 0x81C784, 0xA5D6A7, 0xC8E6C9, 0xE8F5E9},
    {0x9CCC65, 0xAED581, 0xC5E1A5, 0xDCEDC8, 0xF1F8E9}, {0xD4E157, 0xDCE775, 0xE6EE9C, 0xF0F4C3, 0xF9FBE7},
    {0xFFEE58, 0xFFF176, 0xFFF59D, 0xFFF9C4, 0xFFFDE7}, {0xFFCA28, 0xFFD54F, 0xFFE082, 0xFFECB3, 0xFFF8E1},
    {0xFFA726, 0xFFB74D, 0xFFCC80, 0xFFE0B2, 0xFFF3E0}, {0xFF7043, 0xFF8A65, 0xFFAB91, 0xFFCCBC, 0xFBE9E7},
    {0x8D6E63, 0xA1887F, 0xBCAAA4, 0xD7CCC8, 0xEFEBE9}, {0x78909C, 0x90A4AE, 0xB0BEC5, 0xCFD8DC, 0xECEFF1},
    {0xBDBDBD, 0xE0E0E0, 0xEEEEEE, 0xF5F5F5, 0xFAFAFA}};
static const uint32_t palette_dark[][4] = {
    {0xE53935, 0xD32F2F, 0xC62828, 0xB71C1C}, {0xD81B60, 0xC2185B, 0xAD1457, 0x880E4F},
    {0x8E24AA, 0x7B1FA2, 0x6A1B9A, 0x4A148C}, {0x5E35B1, 0x512DA8, 0x4527A0, 0x311B92},
    {0x3949AB, 0x303F9F, 0x283593, 0x1A237E}, {0x1E88E5, 0x1976D2, 0x1565C0, 0x0D47A1},
    {0x039BE5, 0x0288D1, 0x0277BD, 0x01579B}, {0x00ACC1, 0x0097A7, 0x00838F, 0x006064},
    {0x00897B, 0x00796B, 0x00695C, 0x004D40}, {0x43A047, 0x388E3C, 0x2E7D32, 0x1B5E20},
    {0x7CB342, 0x689F38, 0x558B2F, 0x33691E}, {0xC0CA33, 0xAFB42B, 0x9E9D24, 0x827717},
    {0xFDD835, 0xFBC02D, 0xF9A825, 0xF57F17}, {0xFFB300, 0xFFA000, 0xFF8F00, 0xFF6F00},
    {0xFB8C00, 0xF57C00, 0xEF6C00, 0xE65100}, {0xF4511E, 0xE64A19, 0xD84315, 0xBF360C},
    {0x6D4C41, 0x5D4037, 0x4E342E, 0x3E2723}, {0x546E7A, 0x455A64, 0x37474F, 0x263238},
    {0x757575, 0x616161, 0x424242, 0x212121}};

lv_color_t lv_palette_main(lv_palette_t p) {
  if (p >= LV_PALETTE_LAST) return lv_color_black();
  return lv_color_hex(palette_main[p]);
}
lv_color_t lv_palette_lighten(lv_palette_t p, uint8_t lvl) {
  // Level 0 has no column and gives black. Levels count from 1, so level 1 reads column 0, and
  // levels above 5 are clamped to the lightest shade.
  if (p >= LV_PALETTE_LAST || lvl < 1) return lv_color_black();
  if (lvl > 5) lvl = 5;
  return lv_color_hex(palette_light[p][lvl - 1]);
}
lv_color_t lv_palette_darken(lv_palette_t p, uint8_t lvl) {
  if (p >= LV_PALETTE_LAST || lvl < 1) return lv_color_black();
  if (lvl > 4) lvl = 4;
  return lv_color_hex(palette_dark[p][lvl - 1]);
}
lv_color_t lv_color_lighten(lv_color_t c, lv_opa_t lvl) { return lv_color_mix(lv_color_white(), c, lvl); }
lv_color_t lv_color_darken(lv_color_t c, lv_opa_t lvl) { return lv_color_mix(lv_color_black(), c, lvl); }
uint8_t lv_color_brightness(lv_color_t c) {
  // The weights add up to 256, so the shift by 8 brings the sum back to 0..255: white gives 255,
  // pure red 255 * 77 >> 8 = 76.
  return (uint8_t)(((uint32_t)c.red * 77 + (uint32_t)c.green * 151 + (uint32_t)c.blue * 28) >> 8);
}

// ---------------------------------------------------------------- memory
void *lv_malloc(size_t size) {
  // A zero-byte request becomes one byte, so NULL from here means that the allocation failed.
  if (size == 0) size = 1;
  void *p = lv_malloc_core(size);
  if (p == NULL) LV_LOG_ERROR("couldn't allocate memory (%lu bytes)", (unsigned long)size);
  return p;
}
void *lv_malloc_zeroed(size_t size) {
  void *p = lv_malloc(size);
  if (p) lv_memset(p, 0, size);
  return p;
}
void lv_free(void *p) {
  if (p) lv_free_core(p);
}
void *lv_realloc(void *p, size_t new_size) {
  // Size 0 acts as a free, so a NULL result is not an error in that case. A NULL pointer acts as a
  // plain allocation, which lets growing arrays start out empty.
  if (new_size == 0) {
    lv_free(p);
    return NULL;
  }
  if (p == NULL) return lv_malloc(new_size);
  return lv_realloc_core(p, new_size);
}

// ---------------------------------------------------------------- formatted print
namespace {
// Bounded output sink. len counts the characters produced, not those stored, so it can run past
// cap; that is how the caller learns the full length.
struct Out {
  char *buf;
  size_t cap;
  size_t len;
  void put(char c) {
    // Keeps the last byte free for the terminator. With cap 0 nothing is written, so buf is not
    // touched.
    if (len + 1 < cap) buf[len] = c;
    len++;
  }
};

// Writes prefix, fill and text in an order that depends on the padding. Text longer than width is
// not cut; fill is then zero or negative and the loops do nothing.
void put_padded(Out &o, const char *s, size_t n, int width, bool left, char pad, const char *prefix) {
  size_t pre = 0;
  while (prefix && prefix[pre]) pre++;
  int fill = width - (int)(n + pre);
  // With zero padding the sign or 0x must come before the zeros: -42 with %05d has fill 5 - 3 = 2
  // and prints -0042. Setting pre to 0 stops the prefix being written a second time below.
  if (pad == '0') {
    for (size_t i = 0; i < pre; i++) o.put(prefix[i]);
    pre = 0;
  }
  if (!left)
    while (fill-- > 0) o.put(pad);
  for (size_t i = 0; i < pre; i++) o.put(prefix[i]);
  for (size_t i = 0; i < n; i++) o.put(s[i]);
  if (left)
    while (fill-- > 0) o.put(' ');
}
}  // namespace

// Parses flags, width, precision and length in that order, then fetches one argument per
// conversion. Returns the length the full text needs, without the terminator, even if the buffer
// was too small.
int lv_vsnprintf(char *buffer, size_t count, const char *format, va_list va) {
  Out o{buffer, count, 0};
  for (const char *f = format; *f; f++) {
    if (*f != '%') {
      o.put(*f);
      continue;
    }
    f++;
    bool left = false;
    char pad = ' ';
    bool plus = false;
    for (;; f++) {
      if (*f == '-') left = true;
      else if (*f == '0') pad = '0';
      else if (*f == '+') plus = true;
      else if (*f == ' ') {
      } else break;
    }
    int width = 0;
    if (*f == '*') {
      width = va_arg(va, int);
      // A negative width passed through * means left alignment with the absolute width, as in
      // standard printf.
      if (width < 0) {
        left = true;
        width = -width;
      }
      f++;
    }
    while (*f >= '0' && *f <= '9') width = width * 10 + (*f++ - '0');
    // -1 means no precision was given. A negative value passed through * has the same effect for
    // %s, while a bare dot means 0 and prints no characters of the string.
    int prec = -1;
    if (*f == '.') {
      f++;
      prec = 0;
      if (*f == '*') {
        prec = va_arg(va, int);
        f++;
      }
      while (*f >= '0' && *f <= '9') prec = prec * 10 + (*f++ - '0');
    }
    int lng = 0;
    while (*f == 'l') {
      lng++;
      f++;
    }
    if (*f == 'z') {
      lng = 2;
      f++;
    }
    // The h and hh prefixes are only skipped, since short and char arguments are promoted to int
    // when passed through varargs.
    if (*f == 'h') {
      f++;
      if (*f == 'h') f++;
    }
    // Left alignment overrides the 0 flag, otherwise put_padded would emit the prefix early and
    // treat the number as zero-padded.
    if (left) pad = ' ';
    char tmp[32];
    switch (*f) {
      case 'd':
      case 'i':
      case 'u':
      case 'x':
      case 'X':
      case 'p': {
        unsigned long long v;
        bool neg = false;
        unsigned base = (*f == 'x' || *f == 'X' || *f == 'p') ? 16 : 10;
        if (*f == 'p') {
          v = (unsigned long long)(uintptr_t)va_arg(va, void *);
        } else if (*f == 'd' || *f == 'i') {
          long long s = lng == 0 ? va_arg(va, int) : lng == 1 ? va_arg(va, long) : va_arg(va, long long);
          neg = s < 0;
          // Negating after adding one avoids signed overflow on the lowest long long. For -5: -(-5
          // + 1) = 4, plus 1 is 5.
          v = neg ? (unsigned long long)(-(s + 1)) + 1 : (unsigned long long)s;
        } else {
          v = lng == 0 ? va_arg(va, unsigned) : lng == 1 ? va_arg(va, unsigned long) : va_arg(va, unsigned long long);
        }
        const char *digits = *f == 'X' ? "0123456789ABCDEF" : "0123456789abcdef";
        int n = 0;
        // Digits are built from the end of tmp backwards, lowest first, and the do loop makes zero
        // print as "0". A 64-bit value needs at most 20 digits, so 32 bytes are enough.
        do {
          tmp[sizeof(tmp) - 1 - n++] = digits[v % base];
          v /= base;
        } while (v);
        const char *prefix = neg ? "-" : plus && base == 10 ? "+" : *f == 'p' ? "0x" : "";
        put_padded(o, tmp + sizeof(tmp) - n, (size_t)n, width, left, pad, prefix);
        break;
      }
      case 's': {
        const char *s = va_arg(va, const char *);
        if (!s) s = "(null)";
        size_t n = 0;
        while (s[n] && (prec < 0 || n < (size_t)prec)) n++;
        put_padded(o, s, n, width, left, ' ', "");
        break;
      }
      case 'c': {
        tmp[0] = (char)va_arg(va, int);
        put_padded(o, tmp, 1, width, left, ' ', "");
        break;
      }
      case '%':
        o.put('%');
        break;
      case 0:
        // The format ended inside a conversion. Stepping back lets the loop's f++ land on the
        // terminator again instead of running past it.
        f--;
        break;
      default:
        o.put('%');
        o.put(*f);
        break;
    }
  }
  // Terminates at the end of the text or in the last byte, whichever comes first. With count 4,
  // "hello" is stored as "hel" and 5 is returned; count 0 writes nothing.
  if (count) buffer[o.len < count ? o.len : count - 1] = 0;
  return (int)o.len;
}

int lv_snprintf(char *buffer, size_t count, const char *format, ...) {
  va_list va;
  va_start(va, format);
  int r = lv_vsnprintf(buffer, count, format, va);
  va_end(va);
  return r;
}

// ---------------------------------------------------------------- log
void lv_log_register_print_cb(lv_log_print_g_cb_t print_cb) { lv_global.log_cb = print_cb; }

void lv_log(const char *format, ...) {
  if (!lv_global.log_cb) return;
  // Longer messages are cut to 255 characters. This path skips the level filter that lv_log_add
  // applies.
  char buf[256];
  va_list va;
  va_start(va, format);
  lv_vsnprintf(buf, sizeof(buf), format, va);
  va_end(va);
  lv_global.log_cb(LV_LOG_LEVEL_USER, buf);
}

void lv_log_add(lv_log_level_t level, const char *file, int line, const char *func, const char *format, ...) {
  (void)file;
  (void)line;
  // Tested before any formatting, so filtered messages or a missing callback cost very little.
  if (level < LV_LOG_LEVEL || !lv_global.log_cb) return;
  static const char *const names[] = {"Trace", "Info", "Warn", "Error", "User"};
  char msg[200];
  va_list va;
  va_start(va, format);
  lv_vsnprintf(msg, sizeof(msg), format, va);
  va_end(va);
  char buf[256];
  lv_snprintf(buf, sizeof(buf), "[%s] %s: %s\n", names[level], func, msg);
  lv_global.log_cb(level, buf);
}

// ---------------------------------------------------------------- tick
void lv_tick_inc(uint32_t tick_period) { lv_global.tick_sys += tick_period; }
// A registered callback replaces the counter entirely; lv_tick_inc then still adds to tick_sys,
// but it is not read here.
uint32_t lv_tick_get(void) { return lv_global.tick_cb ? lv_global.tick_cb() : lv_global.tick_sys; }
// Unsigned subtraction stays correct across one wrap of the counter: from 0xFFFFFFF0 to 0x10 it
// gives 32.
uint32_t lv_tick_elaps(uint32_t prev_tick) { return lv_tick_get() - prev_tick; }
void lv_tick_set_cb(lv_tick_get_cb_t cb) { lv_global.tick_cb = cb; }

// ---------------------------------------------------------------- timers
lv_timer_t *lv_timer_create(lv_timer_cb_t timer_xcb, uint32_t period, void *user_data) {
  lv_timer_t *t = (lv_timer_t *)lv_malloc_zeroed(sizeof(lv_timer_t));
  if (!t) return NULL;
  t->period = period;
  t->timer_cb = timer_xcb;
  // A negative count means no limit, because timer_exec only counts down positive values.
  t->repeat_count = -1;
  t->last_run = lv_tick_get();
  t->user_data = user_data;
  t->auto_delete = 1;
  // New timers go to the front of the list. The flag tells a running lv_timer_handler to start
  // over, as its walk has already passed the head.
  t->next = lv_global.timer_head;
  lv_global.timer_head = t;
  lv_global.timer_created = true;
  return t;
}
lv_timer_t *lv_timer_create_basic(void) { return lv_timer_create(NULL, 500, NULL); }

void lv_timer_delete(lv_timer_t *timer) {
  // pp points at the link to change, so removing the head needs no special case. A pointer that is
  // not in the list is ignored and not freed.
  lv_timer_t **pp = &lv_global.timer_head;
  while (*pp && *pp != timer) pp = &(*pp)->next;
  if (!*pp) return;
  *pp = timer->next;
  // Tells timer_exec that its own timer was freed inside the callback, so it must not touch it
  // again.
  if (timer == lv_global.timer_act) lv_global.timer_act_deleted = true;
  lv_free(timer);
  // The handler walks the list; it restarts when a timer disappears under it.
  lv_global.timer_deleted = true;
}
void lv_timer_pause(lv_timer_t *t) { t->paused = 1; }
// last_run is left as it was, so a timer paused for longer than its period is due as soon as it
// resumes.
void lv_timer_resume(lv_timer_t *t) { t->paused = 0; }
void lv_timer_set_cb(lv_timer_t *t, lv_timer_cb_t cb) { t->timer_cb = cb; }
void lv_timer_set_period(lv_timer_t *t, uint32_t period) { t->period = period; }
// Puts the last run period + 1 ticks in the past, so the next due check passes.
void lv_timer_ready(lv_timer_t *t) { t->last_run = lv_tick_get() - t->period - 1; }
void lv_timer_set_repeat_count(lv_timer_t *t, int32_t repeat_count) { t->repeat_count = repeat_count; }
void lv_timer_set_auto_delete(lv_timer_t *t, bool auto_delete) { t->auto_delete = auto_delete; }
void lv_timer_reset(lv_timer_t *t) { t->last_run = lv_tick_get(); }
void *lv_timer_get_user_data(lv_timer_t *t) { return t->user_data; }
void lv_timer_set_user_data(lv_timer_t *t, void *user_data) { t->user_data = user_data; }
bool lv_timer_get_paused(lv_timer_t *t) { return t->paused; }
lv_timer_t *lv_timer_get_next(lv_timer_t *t) { return t ? t->next : lv_global.timer_head; }
void lv_timer_enable(bool en) { lv_global.timer_run = en; }

// Runs one timer if it is due and returns whether it ran. A timer with repeat_count 0 does not
// run.
static bool timer_exec(lv_timer_t *t) {
  if (t->paused) return false;
  if (lv_tick_elaps(t->last_run) < t->period) return false;
  if (t->repeat_count == 0) return false;
  // The time and count are updated before the callback, so changes the callback makes to them,
  // such as a new repeat count, are kept.
  t->last_run = lv_tick_get();
  if (t->repeat_count > 0) t->repeat_count--;
  // Cleared just before the callback, so afterwards the flags describe only what happened during
  // this run, including the auto-delete below.
  lv_global.timer_deleted = false;
  lv_global.timer_created = false;
  lv_global.timer_act_deleted = false;
  if (t->timer_cb) t->timer_cb(t);
  // Deleting other timers does not spare this one its auto-delete.
  if (!lv_global.timer_act_deleted && t->repeat_count == 0) {
    if (t->auto_delete) lv_timer_delete(t);
    else t->paused = 1;
  }
  return true;
}

uint32_t lv_timer_handler(void) {
  // Returns 1 without running anything if the library is not ready, timers are disabled, or a
  // timer callback calls the handler again.
  if (!lv_global.inited || !lv_global.timer_run || lv_global.timer_handler_running) return 1;
  lv_global.timer_handler_running = true;
  bool restart;
  do {
    restart = false;
    for (lv_timer_t *t = lv_global.timer_head; t;) {
      lv_global.timer_act = t;
      // This saved pointer is used only if no timer was deleted or created during the run;
      // otherwise the walk restarts from the head, since next may have been freed.
      lv_timer_t *next = t->next;
      if (timer_exec(t) && (lv_global.timer_deleted || lv_global.timer_created)) {
        restart = true;
        break;
      }
      t = next;
    }
  } while (restart);
  // Second pass: finds the shortest wait until a timer is due, e.g. period 100 with 30 elapsed
  // gives 70. If no timer can run, LV_NO_TIMER_READY is returned.
  uint32_t next_ms = LV_NO_TIMER_READY;
  for (lv_timer_t *t = lv_global.timer_head; t; t = t->next) {
    if (t->paused || t->repeat_count == 0) continue;
    uint32_t el = lv_tick_elaps(t->last_run);
    uint32_t rem = el >= t->period ? 0 : t->period - el;
    if (rem < next_ms) next_ms = rem;
  }
  lv_global.timer_act = NULL;
  lv_global.timer_handler_running = false;
  return next_ms;
}

void lv_timer_core_deinit(void) {
  while (lv_global.timer_head) lv_timer_delete(lv_global.timer_head);
}

// ---------------------------------------------------------------- async calls
typedef struct {
  lv_async_cb_t cb;
  void *user_data;
} lv_async_info_t;

static void async_timer_cb(lv_timer_t *t) {
  // Copies the record, then frees it and its timer before the user callback runs. The callback may
  // thus queue or cancel the same call without meeting this one, and timer_exec sees the deletion
  // and leaves t alone.
  lv_async_info_t info = *(lv_async_info_t *)t->user_data;
  lv_free(t->user_data);
  lv_timer_delete(t);
  info.cb(info.user_data);
}

lv_result_t lv_async_call(lv_async_cb_t async_xcb, void *user_data) {
  lv_async_info_t *info = (lv_async_info_t *)lv_malloc(sizeof(lv_async_info_t));
  if (!info) return LV_RESULT_INVALID;
  // Period 0 makes the call due as soon as the handler reaches it. The record can be filled in
  // after this, because timers run only from lv_timer_handler.
  lv_timer_t *t = lv_timer_create(async_timer_cb, 0, info);
  if (!t) {
    lv_free(info);
    return LV_RESULT_INVALID;
  }
  info->cb = async_xcb;
  info->user_data = user_data;
  lv_timer_set_repeat_count(t, 1);
  // async_timer_cb deletes its own timer, so the auto-delete is turned off.
  lv_timer_set_auto_delete(t, false);
  return LV_RESULT_OK;
}

lv_result_t lv_async_call_cancel(lv_async_cb_t async_xcb, void *user_data) {
  lv_result_t res = LV_RESULT_INVALID;
  // Removes every queued call with the same callback and user data, so duplicates go together; the
  // result is OK if at least one matched. next is read first because t may be freed.
  for (lv_timer_t *t = lv_global.timer_head; t;) {
    lv_timer_t *next = t->next;
    if (t->timer_cb == async_timer_cb) {
      lv_async_info_t *info = (lv_async_info_t *)t->user_data;
      if (info->cb == async_xcb && info->user_data == user_data) {
        lv_free(info);
        lv_timer_delete(t);
        res = LV_RESULT_OK;
      }
    }
    t = next;
  }
  return res;
}

// Frees the pending async records when the library shuts down with calls still queued.
static void async_deinit(void) {
  // Frees only the records and leaves the timers listed for lv_timer_core_deinit. The handler must
  // not run in between, because async_timer_cb reads user_data.
  for (lv_timer_t *t = lv_global.timer_head; t; t = t->next)
    if (t->timer_cb == async_timer_cb) {
      lv_free(t->user_data);
      t->user_data = NULL;
    }
}

// ---------------------------------------------------------------- random and sqrt
void lv_rand_set_seed(uint32_t seed) { lv_global.rand_seed = seed ? seed : 0x1234ABCD; }
uint32_t lv_rand(uint32_t min, uint32_t max) {
  // Zero is a fixed point of xorshift and would give zeros forever, so a zero state is replaced by
  // a fixed seed.
  if (lv_global.rand_seed == 0) lv_global.rand_seed = 0x1234ABCD;
  uint32_t x = lv_global.rand_seed;  // xorshift32
  x ^= x << 13;
  x ^= x >> 17;
  x ^= x << 5;
  lv_global.rand_seed = x;
  // The state has already advanced here, so an empty range still uses up one step of the sequence.
  // For min 5 and max 9, x % 5 is 0..4 and the result 5..9, both ends included.
  if (max <= min) return min;
  return (x % (max - min + 1)) + min;
}

void lv_sqrt(uint32_t x, uint32_t *q_int, uint32_t *q_frac, uint32_t mask) {
  // Bitwise square root of x << 8, giving 4 fractional bits in q_frac (LVGL semantics).
  (void)mask;
  // Worked example: x = 2 gives v = 512 and root 22, so q_int = 22 >> 4 = 1 and q_frac = 6 << 4 =
  // 96, meaning 1 + 96/256 = 1.375.
  uint64_t v = (uint64_t)x << 8;
  // bit walks down the powers of four, one result bit per step. The start is above any x << 8,
  // which stays under 2^40, and for x = 0 bit drops to zero and the main loop is skipped.
  uint64_t res = 0, bit = (uint64_t)1 << 46;
  while (bit > v) bit >>= 2;
  while (bit) {
    if (v >= res + bit) {
      v -= res + bit;
      res = (res >> 1) + bit;
    } else {
      res >>= 1;
    }
    bit >>= 2;
  }
  *q_int = (uint32_t)(res >> 4);
  *q_frac = (uint32_t)((res & 0xF) << 4);
}

// ---------------------------------------------------------------- file system
void lv_fs_drv_init(lv_fs_drv_t *drv) { lv_memset(drv, 0, sizeof(*drv)); }

void lv_fs_drv_register(lv_fs_drv_t *drv) {
  // The result goes into a separate variable so the stored array pointer is not lost on failure;
  // the driver is then left unregistered.
  lv_fs_drv_t **n = (lv_fs_drv_t **)lv_realloc(lv_global.fs_drvs, sizeof(lv_fs_drv_t *) * (lv_global.fs_drv_cnt + 1));
  if (!n) return;
  lv_global.fs_drvs = n;
  // Only the pointer is stored, so the driver struct must stay alive while it is registered.
  n[lv_global.fs_drv_cnt++] = drv;
}

lv_fs_drv_t *lv_fs_get_drv(char letter) {
  // If two drivers share a letter, the one registered first is found.
  for (uint32_t i = 0; i < lv_global.fs_drv_cnt; i++)
    if (lv_global.fs_drvs[i]->letter == letter) return lv_global.fs_drvs[i];
  return NULL;
}

bool lv_fs_is_ready(char letter) {
  lv_fs_drv_t *drv = lv_fs_get_drv(letter);
  if (!drv) return false;
  return drv->ready_cb ? drv->ready_cb(drv) : true;
}

// Splits a path into driver and remainder: "S:/a.txt" looks up S and sets rest to "/a.txt". rest
// is not set when the path is malformed.
static lv_fs_drv_t *fs_resolve(const char *path, const char **rest) {
  if (!path || !path[0] || path[1] != ':') return NULL;
  *rest = path + 2;
  return lv_fs_get_drv(path[0]);
}

lv_fs_res_t lv_fs_open(lv_fs_file_t *file_p, const char *path, lv_fs_mode_t mode) {
  // Cleared first, so after a failed open the other file calls see no driver and return
  // LV_FS_RES_INV_PARAM.
  file_p->drv = NULL;
  file_p->file_d = NULL;
  // Checked here as well because fs_resolve returns NULL both for a malformed path and for an
  // unknown letter, which need different error codes.
  if (!path || !path[0] || path[1] != ':') return LV_FS_RES_INV_PARAM;
  const char *rest;
  lv_fs_drv_t *drv = fs_resolve(path, &rest);
  if (!drv) return LV_FS_RES_NOT_EX;
  if (drv->ready_cb && !drv->ready_cb(drv)) return LV_FS_RES_HW_ERR;
  if (!drv->open_cb) return LV_FS_RES_NOT_IMP;
  void *fd = drv->open_cb(drv, rest, mode);
  // A driver may report failure with either NULL or -1, so neither can serve as a valid handle.
  if (fd == NULL || fd == (void *)-1) return LV_FS_RES_UNKNOWN;
  file_p->drv = drv;
  file_p->file_d = fd;
  return LV_FS_RES_OK;
}

lv_fs_res_t lv_fs_close(lv_fs_file_t *file_p) {
  if (!file_p->drv) return LV_FS_RES_INV_PARAM;
  lv_fs_res_t res = file_p->drv->close_cb ? file_p->drv->close_cb(file_p->drv, file_p->file_d) : LV_FS_RES_NOT_IMP;
  // The handle is dropped even if the driver reports an error or has no close callback, so a
  // second close returns LV_FS_RES_INV_PARAM.
  file_p->drv = NULL;
  file_p->file_d = NULL;
  return res;
}

lv_fs_res_t lv_fs_read(lv_fs_file_t *file_p, void *buf, uint32_t btr, uint32_t *br) {
  if (br) *br = 0;
  if (!file_p->drv) return LV_FS_RES_INV_PARAM;
  if (!file_p->drv->read_cb) return LV_FS_RES_NOT_IMP;
  // The driver gets a real counter to write to even when the caller passes NULL for br.
  uint32_t tmp = 0;
  lv_fs_res_t res = file_p->drv->read_cb(file_p->drv, file_p->file_d, buf, btr, &tmp);
  if (br) *br = tmp;
  return res;
}

lv_fs_res_t lv_fs_write(lv_fs_file_t *file_p, const void *buf, uint32_t btw, uint32_t *bw) {
  if (bw) *bw = 0;
  if (!file_p->drv) return LV_FS_RES_INV_PARAM;
  if (!file_p->drv->write_cb) return LV_FS_RES_NOT_IMP;
  uint32_t tmp = 0;
  lv_fs_res_t res = file_p->drv->write_cb(file_p->drv, file_p->file_d, buf, btw, &tmp);
  if (bw) *bw = tmp;
  return res;
}

lv_fs_res_t lv_fs_seek(lv_fs_file_t *file_p, uint32_t pos, lv_fs_whence_t whence) {
  if (!file_p->drv) return LV_FS_RES_INV_PARAM;
  if (!file_p->drv->seek_cb) return LV_FS_RES_NOT_IMP;
  return file_p->drv->seek_cb(file_p->drv, file_p->file_d, pos, whence);
}

lv_fs_res_t lv_fs_tell(lv_fs_file_t *file_p, uint32_t *pos) {
  *pos = 0;
  if (!file_p->drv) return LV_FS_RES_INV_PARAM;
  if (!file_p->drv->tell_cb) return LV_FS_RES_NOT_IMP;
  return file_p->drv->tell_cb(file_p->drv, file_p->file_d, pos);
}

lv_fs_res_t lv_fs_dir_open(lv_fs_dir_t *rddir_p, const char *path) {
  // Follows the same steps and error order as lv_fs_open, with the directory callbacks.
  rddir_p->drv = NULL;
  rddir_p->dir_d = NULL;
  if (!path || !path[0] || path[1] != ':') return LV_FS_RES_INV_PARAM;
  const char *rest;
  lv_fs_drv_t *drv = fs_resolve(path, &rest);
  if (!drv) return LV_FS_RES_NOT_EX;
  if (drv->ready_cb && !drv->ready_cb(drv)) return LV_FS_RES_HW_ERR;
  if (!drv->dir_open_cb) return LV_FS_RES_NOT_IMP;
  void *d = drv->dir_open_cb(drv, rest);
  if (d == NULL || d == (void *)-1) return LV_FS_RES_UNKNOWN;
  rddir_p->drv = drv;
  rddir_p->dir_d = d;
  return LV_FS_RES_OK;
}

lv_fs_res_t lv_fs_dir_read(lv_fs_dir_t *rddir_p, char *fn, uint32_t fn_len) {
  // Leaves an empty name for the caller if the read fails before reaching the driver.
  if (fn_len) fn[0] = 0;
  if (!rddir_p->drv || !rddir_p->dir_d) return LV_FS_RES_INV_PARAM;
  if (!rddir_p->drv->dir_read_cb) return LV_FS_RES_NOT_IMP;
  return rddir_p->drv->dir_read_cb(rddir_p->drv, rddir_p->dir_d, fn, fn_len);
}

lv_fs_res_t lv_fs_dir_close(lv_fs_dir_t *rddir_p) {
  if (!rddir_p->drv || !rddir_p->dir_d) return LV_FS_RES_INV_PARAM;
  lv_fs_res_t res = rddir_p->drv->dir_close_cb ? rddir_p->drv->dir_close_cb(rddir_p->drv, rddir_p->dir_d)
                                               : LV_FS_RES_NOT_IMP;
  rddir_p->drv = NULL;
  rddir_p->dir_d = NULL;
  return res;
}

// buf needs room for one letter per registered driver plus the terminator; letters come in
// registration order.
char *lv_fs_get_letters(char *buf) {
  uint32_t i = 0;
  for (; i < lv_global.fs_drv_cnt; i++) buf[i] = lv_global.fs_drvs[i]->letter;
  buf[i] = 0;
  return buf;
}

void lv_fs_deinit(void) {
  // Needs the timer list intact. Below, only the pointer array is freed; the driver structs stay
  // with whoever registered them.
  async_deinit();
  lv_free(lv_global.fs_drvs);
  lv_global.fs_drvs = NULL;
  lv_global.fs_drv_cnt = 0;
}
