// Software text: glyphs and recolouring.
#include "lv_draw_sw_private.h"

// A colour at the 16 weights of a 4-bpp glyph pixel, ready to blend: the weight, and the colour's
// red-blue and green products with it, as lv_draw_sw_mix forms them.
typedef struct {
  // The colour and opacity the tables were filled for; draw_glyph compares them to decide on a
  // refill.
  uint32_t c32, opa;
  uint32_t w[16], rb[16], g[16];
} glyph_ink_t;

static void ink_set(glyph_ink_t *k, uint32_t c32, uint32_t opa) {
  k->c32 = c32;
  k->opa = opa;
  for (uint32_t v = 0; v < 16; v++) {
    // Multiplying by 17 spreads 0..15 evenly over 0..255. At opa 128, v = 8 gives 128 * 136 / 255
    // = 68.
    uint32_t w = opa * (v * 17) / 255;
    k->w[v] = w;
    k->rb[v] = (c32 & 0xFF00FFu) * w;
    k->g[v] = (c32 & 0xFF00u) * w;
  }
}

// Gives the result put_px would without masks, but takes the colour's products from the table,
// leaving only the background to multiply.
static inline void ink_px(const glyph_ink_t *ink, uint32_t *dst, uint32_t v) {
  uint32_t w = ink->w[v];
  if (w <= LV_OPA_MIN) return;
  if (w >= LV_OPA_MAX) {
    *dst = ink->c32;
    return;
  }
  uint32_t d = *dst, inv = 255 - w;
  *dst = ((((d & 0xFF00FFu) * inv + ink->rb[v]) >> 8) & 0xFF00FFu) |
         ((((d & 0xFF00u) * inv + ink->g[v]) >> 8) & 0xFF00u) | 0xFF000000u;
}

// Here x and y are the top left of the glyph's box, not the pen position. Masked layers go pixel
// by pixel through put_px, as the weight then varies with position; others use the table in ink,
// which the caller keeps from glyph to glyph.
static void draw_glyph(lv_layer_t *layer, const lv_font_glyph_dsc_t *g, int32_t x, int32_t y, lv_color_t c,
                       uint32_t opa, glyph_ink_t *ink) {
  if (!g->bitmap || g->box_w == 0) return;
  lv_area_t ga = {x, y, x + g->box_w - 1, y + g->box_h - 1};
  lv_area_t a;
  if (!lv_area_intersect(&a, &ga, &layer->_clip_area)) return;
  // Rows start on a byte, so an odd width rounds up: 5 pixels take 3 bytes.
  uint32_t row_bytes = (g->box_w + 1) / 2;
  if (layer->mask_cnt) {
    for (int32_t py = a.y1; py <= a.y2; py++) {
      const uint8_t *row = g->bitmap + (uint32_t)(py - y) * row_bytes;
      for (int32_t px = a.x1; px <= a.x2; px++) {
        uint32_t i = (uint32_t)(px - x);
        // The left pixel of each pair is in the high four bits, the right one in the low four.
        uint32_t v = (row[i >> 1] >> ((i & 1) ? 0 : 4)) & 0xF;
        if (v) put_px(layer, px, py, c, opa * (v * 17) / 255);
      }
    }
    return;
  }
  uint32_t c32 = lv_color_to_u32(c);
  // Glyphs in a row with the same colour and opacity share one table.
  if (ink->c32 != c32 || ink->opa != opa) ink_set(ink, c32, opa);
  // Whole rows go a byte (two pixels) at a time, skipping empty bytes at once.
  bool whole = a.x1 == x && a.x2 == x + g->box_w - 1;
  for (int32_t py = a.y1; py <= a.y2; py++) {
    const uint8_t *row = g->bitmap + (uint32_t)(py - y) * row_bytes;
    uint32_t *dst = px_ptr(layer, a.x1, py);
    if (whole) {
      uint32_t full = g->box_w / 2;
      for (uint32_t j = 0; j < full; j++) {
        uint32_t b = row[j];
        if (!b) continue;
        ink_px(ink, dst + 2 * j, b >> 4);
        ink_px(ink, dst + 2 * j + 1, b & 0xF);
      }
      // An odd width leaves one pixel in the high half of the last byte; the low half is padding.
      // For width 5 that is pixel 4, from row[2].
      if (g->box_w & 1) ink_px(ink, dst + 2 * full, row[full] >> 4);
      continue;
    }
    // A clipped row can start or end in the middle of a byte, so each pixel picks its own half.
    for (int32_t px = a.x1; px <= a.x2; px++, dst++) {
      uint32_t i = (uint32_t)(px - x);
      ink_px(ink, dst, (row[i >> 1] >> ((i & 1) ? 0 : 4)) & 0xF);
    }
  }
}

// Reads exactly six hex digits. It stops at the first other character, so it never reads past a
// terminator, and *c is written only on success.
static bool parse_hex_color(const char *s, lv_color_t *c) {
  uint32_t v = 0;
  for (int i = 0; i < 6; i++) {
    char ch = s[i];
    uint32_t n;
    if (ch >= '0' && ch <= '9') n = (uint32_t)(ch - '0');
    else if (ch >= 'a' && ch <= 'f') n = (uint32_t)(ch - 'a' + 10);
    else if (ch >= 'A' && ch <= 'F') n = (uint32_t)(ch - 'A' + 10);
    else return false;
    v = (v << 4) | n;
  }
  *c = lv_color_hex(v);
  return true;
}

void lv_draw_sw_label(lv_layer_t *layer, const lv_draw_label_dsc_t *d, const lv_area_t *coords) {
  if (!d->text || !d->font) return;
  uint32_t opa = (uint32_t)d->opa * layer->opa / 255;
  if (opa <= LV_OPA_MIN) return;
  const lv_font_t *font = d->font;
  int32_t line_h = font->line_height + d->line_space;
  int32_t max_w = (d->flag & LV_TEXT_FLAG_EXPAND) ? LV_COORD_MAX : lv_area_get_width(coords);
  const char *txt = d->text;
  // A length of 0 means the text runs to its terminator.
  uint32_t len = d->text_length ? d->text_length : (uint32_t)lv_strlen(txt);
  int32_t y = coords->y1 + d->ofs_y;
  bool recolor = (d->flag & LV_TEXT_FLAG_RECOLOR) != 0;
  bool in_color = false;
  lv_color_t cur = d->color;
  glyph_ink_t ink;
  ink.c32 = 0;
  ink.opa = 0;  // no glyph is drawn at opacity 0: the first one fills the table
  uint32_t pos = 0;
  while (pos < len) {
    // Lines only go further down, so the first one below the clip area or coords ends the drawing.
    if (y > layer->_clip_area.y2 || y > coords->y2) break;
    int32_t line_w = 0;
    uint32_t n = lv_text_get_next_line(txt + pos, len - pos, font, d->letter_space, max_w, &line_w, d->flag);
    // Without this a line of no bytes would leave pos unchanged and loop forever.
    if (n == 0) break;
    // Lines wholly above the clip area are measured but not drawn, since their length is needed to
    // find the next line.
    if (y + line_h > layer->_clip_area.y1) {
      int32_t x = coords->x1 + d->ofs_x;
      if (d->align == LV_TEXT_ALIGN_CENTER) x += (lv_area_get_width(coords) - line_w) / 2;
      else if (d->align == LV_TEXT_ALIGN_RIGHT) x += lv_area_get_width(coords) - line_w;
      uint32_t i = 0;
      while (i < n) {
        const char *s = txt + pos + i;
        if (recolor && *s == '#') {
          // The '#' and its six digits must fit on this line. In "#FF0000 red#" the first 8 bytes,
          // space included, are skipped, "red" is drawn in that colour and the last '#' restores
          // d->color. An opening '#' without a valid colour is drawn as a normal character.
          if (!in_color && i + 7 <= n && parse_hex_color(s + 1, &cur)) {
            in_color = true;
            i += 7;
            if (i < n && txt[pos + i] == ' ') i++;
            continue;
          }
          if (in_color) {
            in_color = false;
            cur = d->color;
            i++;
            continue;
          }
        }
        uint32_t letter = lv_text_utf8_next(txt + pos, &i);
        if (letter == '\n' || letter == '\r') continue;
        uint32_t next_i = i;
        // The following letter is needed for kerning. It is decoded with its own index, so i stays
        // on it for the next round.
        uint32_t next = txt[pos + i] ? lv_text_utf8_next(txt + pos, &next_i) : 0;
        lv_font_glyph_dsc_t g;
        if (!lv_font_get_glyph_dsc(font, &g, letter, next)) continue;
        // The baseline lies base_line above the bottom of the line, and ofs_y raises the box from
        // it. With line_height 16, base_line 3, box_h 10 and ofs_y 0, the box starts at y + 3.
        int32_t gy = y + (font->line_height - font->base_line) - g.box_h - g.ofs_y;
        draw_glyph(layer, &g, x + g.ofs_x, gy, in_color ? cur : d->color, opa, &ink);
        x += g.adv_w + d->letter_space;
      }
      if (d->decor & LV_TEXT_DECOR_UNDERLINE) {
        lv_area_t ul = {coords->x1, y + font->line_height - font->base_line + 1, coords->x1 + line_w - 1,
                        y + font->line_height - font->base_line + 1};
        lv_draw_sw_blend_fill(layer, &ul, d->color, (lv_opa_t)d->opa);
      }
    }
    // n includes the break character, so pos lands on the start of the next line.
    pos += n;
    y += line_h;
  }
}
