// Glyph lookup in the generated tables.
#include "../lv_private.h"

static const lv_font_own_glyph_t *find_glyph(const lv_font_own_dsc_t *fd, uint32_t letter) {
  // The tables start with a run of consecutive code points (ASCII): most letters are at their
  // offset from the first one.
  if (fd->glyph_cnt && letter >= fd->glyphs[0].unicode) {
    uint32_t k = letter - fd->glyphs[0].unicode;
    if (k < fd->glyph_cnt && fd->glyphs[k].unicode == letter) return &fd->glyphs[k];
  }
  uint32_t lo = 0, hi = fd->glyph_cnt;
  while (lo < hi) {
    uint32_t mid = (lo + hi) / 2;
    uint32_t u = fd->glyphs[mid].unicode;
    if (u == letter) return &fd->glyphs[mid];
    if (u < letter) lo = mid + 1;
    else hi = mid;
  }
  return NULL;
}

bool lv_font_own_get_glyph_dsc(const lv_font_t *font, lv_font_glyph_dsc_t *dsc, uint32_t letter,
                               uint32_t letter_next) {
  const lv_font_own_dsc_t *fd = (const lv_font_own_dsc_t *)font->dsc;
  // A tab is a space of twice the width, as in LVGL's own fonts.
  bool tab = letter == '\t';
  const lv_font_own_glyph_t *g = find_glyph(fd, tab ? ' ' : letter);
  if (!g) return false;
  // The pair's kerning moves the next glyph, so it belongs to this glyph's advance.
  int32_t adv = tab ? 2 * g->adv_w : g->adv_w;
  if (letter_next && g->kern_left && fd->kern_values) {
    const lv_font_own_glyph_t *n = find_glyph(fd, letter_next);
    if (n && n->kern_right && g->kern_left < fd->kern_left_cnt && n->kern_right < fd->kern_right_cnt)
      adv += fd->kern_values[(uint32_t)g->kern_left * fd->kern_right_cnt + n->kern_right];
  }
  if (adv < 0) adv = 0;
  dsc->resolved_font = font;
  dsc->adv_w = (uint16_t)((adv + 8) >> 4);
  dsc->box_w = g->box_w;
  dsc->box_h = g->box_h;
  dsc->ofs_x = g->ofs_x;
  dsc->ofs_y = g->ofs_y;
  dsc->bpp = 4;
  dsc->is_placeholder = 0;
  dsc->bitmap = fd->bitmap + g->bitmap_index;
  return true;
}

bool lv_font_get_glyph_dsc(const lv_font_t *font, lv_font_glyph_dsc_t *dsc, uint32_t letter, uint32_t letter_next) {
  for (const lv_font_t *f = font; f; f = f->fallback)
    if (f->get_glyph_dsc && f->get_glyph_dsc(f, dsc, letter, letter_next)) return true;
  lv_memset(dsc, 0, sizeof(*dsc));
  dsc->resolved_font = font;
  dsc->is_placeholder = 1;
  return false;
}

uint16_t lv_font_get_glyph_width(const lv_font_t *font, uint32_t letter, uint32_t letter_next) {
  lv_font_glyph_dsc_t g;
  if (!lv_font_get_glyph_dsc(font, &g, letter, letter_next)) return 0;
  return g.adv_w;
}
