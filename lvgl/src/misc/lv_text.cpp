// Text measurement and line breaking.
#include "../lv_private.h"

// Decodes UTF-8, measures text and finds where lines break. lv_text_get_next_line does the main
// work: it steps through the letters with the decoder, skips recolour commands, adds up glyph
// widths and returns how many bytes the line takes. The width functions call it once with a
// practically unlimited width, and lv_text_get_size calls it repeatedly until the text is used up.
// Positions and lengths are in bytes, not letters, and malformed sequences decode to '?' while
// still moving forward.
uint32_t lv_text_utf8_next(const char *txt, uint32_t *i) {
  const uint8_t *s = (const uint8_t *)txt;
  uint32_t c = s[*i];
  if (c < 0x80) {
    (*i)++;
    return c;
  }
  // The lead byte gives the number of continuation bytes and the first payload bits. For 0xC3
  // 0xA9, n is 1 and r starts as 3, then becomes (3 << 6) | 0x29 = 0xE9. A stray continuation byte
  // gives n = 0 and ends as '?'.
  uint32_t n = (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : 0;
  uint32_t r = n == 1 ? c & 0x1F : n == 2 ? c & 0x0F : c & 0x07;
  (*i)++;
  for (uint32_t k = 0; k < n; k++) {
    uint8_t b = s[*i];
    // The offending byte is not consumed, so decoding resumes on it, and a truncated sequence
    // stops at the terminator instead of reading past it.
    if ((b & 0xC0) != 0x80) return '?';
    r = (r << 6) | (b & 0x3F);
    (*i)++;
  }
  return n ? r : '?';
}

uint32_t lv_text_get_encoded_length(const char *txt) {
  uint32_t i = 0, n = 0;
  while (txt[i]) {
    lv_text_utf8_next(txt, &i);
    n++;
  }
  return n;
}

// Length of a recolour command at s ("#rrggbb " opens, a lone '#' closes), 0 if none.
static uint32_t recolor_cmd_len(const char *s, uint32_t remaining, bool *open) {
  if (s[0] != '#') return 0;
  if (!*open) {
    if (remaining < 7) return 0;
    for (int i = 1; i <= 6; i++) {
      char c = s[i];
      bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
      if (!hex) return 0;
    }
    *open = true;
    // One following space belongs to the command, so "#ff0000 Hi" skips 8 bytes and measures just
    // "Hi".
    return (remaining > 7 && s[7] == ' ') ? 8 : 7;
  }
  *open = false;
  return 1;
}

uint32_t lv_text_get_next_line(const char *txt, uint32_t len, const lv_font_t *font, int32_t letter_space,
                               int32_t max_width, int32_t *used_width, lv_text_flag_t flag) {
  bool recolor = (flag & LV_TEXT_FLAG_RECOLOR) != 0;
  bool open = false;
  int32_t w = 0;
  uint32_t i = 0;
  uint32_t last_space = 0;  // bytes up to and including the last break opportunity
  int32_t w_at_space = 0;
  while (i < len && txt[i]) {
    if (recolor) {
      bool o = open;
      uint32_t cl = recolor_cmd_len(txt + i, len - i, &o);
      if (cl) {
        open = o;
        i += cl;
        continue;
      }
    }
    uint32_t start = i;
    uint32_t letter = lv_text_utf8_next(txt, &i);
    if (letter == '\n' || letter == '\r') {
      // CR LF counts as one break. The returned length includes the line ending, the width does
      // not.
      if (letter == '\r' && i < len && txt[i] == '\n') i++;
      if (used_width) *used_width = w;
      return i;
    }
    // The letter after the measured range still kerns with its last one, so a prefix measures
    // up to where the next letter is drawn.
    uint32_t ni = i;
    uint32_t next = txt[i] ? lv_text_utf8_next(txt, &ni) : 0;
    int32_t gw = lv_font_get_glyph_width(font, letter, next);
    int32_t nw = w + gw + (w > 0 ? letter_space : 0);
    // A letter at offset 0 is accepted even when it is too wide, so the result is never 0 for
    // non-empty text and callers keep advancing.
    if (nw > max_width && start > 0) {
      if (last_space && !(flag & LV_TEXT_FLAG_BREAK_ALL)) {
        if (used_width) *used_width = w_at_space;
        return last_space;
      }
      if (used_width) *used_width = w;
      return start;
    }
    w = nw;
    if (letter == ' ' || letter == '-') {
      last_space = i;
      // A space at the break does not count towards the width, but a hyphen does. With 5 px glyphs
      // and spacing 1, "ab " reaches 17 and is recorded as 17 - 5 - 1 = 11.
      w_at_space = letter == ' ' ? w - gw - (w > gw ? letter_space : 0) : w;
    }
  }
  if (used_width) *used_width = w;
  return i;
}

int32_t lv_text_get_width_with_flags(const char *txt, uint32_t length, const lv_font_t *font, int32_t letter_space,
                                     lv_text_flag_t flags) {
  int32_t w = 0;
  // Measuring stops at the first line ending, so this is the width of the first line only.
  lv_text_get_next_line(txt, length, font, letter_space, LV_COORD_MAX, &w, flags);
  return w;
}

int32_t lv_text_get_width(const char *txt, uint32_t length, const lv_font_t *font, int32_t letter_space) {
  return lv_text_get_width_with_flags(txt, length, font, letter_space, LV_TEXT_FLAG_NONE);
}

void lv_text_get_size(lv_point_t *size_res, const char *text, const lv_font_t *font, int32_t letter_space,
                      int32_t line_space, int32_t max_width, lv_text_flag_t flag) {
  size_res->x = 0;
  size_res->y = 0;
  if (!text || !font) return;
  if (flag & LV_TEXT_FLAG_EXPAND) max_width = LV_COORD_MAX;
  uint32_t len = (uint32_t)lv_strlen(text);
  uint32_t pos = 0;
  int32_t lines = 0;
  while (pos < len) {
    int32_t w = 0;
    uint32_t n = lv_text_get_next_line(text + pos, len - pos, font, letter_space, max_width, &w, flag);
    if (n == 0) break;
    size_res->x = LV_MAX(size_res->x, w);
    lines++;
    pos += n;
  }
  // A trailing newline starts one more (empty) line.
  if (len == 0 || text[len - 1] == '\n') lines++;
  // Line space goes between lines only: two lines of height 20 with spacing 4 give 44. Empty text
  // still has the height of one line.
  size_res->y = lines * font->line_height + (lines > 0 ? (lines - 1) * line_space : 0);
}
