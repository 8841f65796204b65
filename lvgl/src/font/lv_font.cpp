// Glyph lookup in the generated tables.
#include "../lv_private.h"

bool lv_font_own_get_glyph_dsc(const lv_font_t *font, lv_font_glyph_dsc_t *dsc, uint32_t letter,
                               uint32_t letter_next) {
  (void)letter_next;
  const lv_font_own_dsc_t *fd = (const lv_font_own_dsc_t *)font->dsc;
  uint32_t lo = 0, hi = fd->glyph_cnt;
  while (lo < hi) {
    uint32_t mid = (lo + hi) / 2;
    uint32_t u = fd->glyphs[mid].unicode;
    if (u == letter) {
      const lv_font_own_glyph_t *g = &fd->glyphs[mid];
      dsc->resolved_font = font;
      dsc->adv_w = g->adv_w;
      dsc->box_w = g->box_w;
      dsc->box_h = g->box_h;
      dsc->ofs_x = g->ofs_x;
      dsc->ofs_y = g->ofs_y;
      dsc->bpp = 4;
      dsc->is_placeholder = 0;
      dsc->bitmap = fd->bitmap + g->bitmap_index;
      return true;
    }
    if (u < letter) lo = mid + 1;
    else hi = mid;
  }
  return false;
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
