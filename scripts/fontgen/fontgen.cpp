// Rasterises glyphs with FreeType into the 4-bit tables of lv_font_own_dsc_t and writes them as
// a C++ source file, with the text font's kerning as left/right classes. scripts/gen-font runs it.
// Usage: fontgen <out.cpp> <symbol> <px> <font> <ranges> [<font> <ranges>]...
//   font:   a font file, or several joined with '+' (each code point comes from the first of them
//           that has it, e.g. solid+regular+brands icon sets)
//   ranges: comma-separated code points or a-b spans, in hex (0x20-0x7F,0xF001); code=source
//           stores the font's glyph for source under code (0xF8A2=0xF3BE). A span skips the code
//           points no font has; a single code point the fonts lack is an error.
// The first font's pair kerning (GPOS 'kern' feature, else the old 'kern' table) is kept for
// the pairs among its own glyphs. Advances and kerning are stored in 1/16 px; line height and
// base line come from the rendered glyphs' extents.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include FT_TRUETYPE_TAGS_H

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {
struct Glyph {
  uint32_t unicode;
  uint32_t bitmap_index;
  int adv_w;  // 1/16 px
  int box_w, box_h, ofs_x, ofs_y;
  int kern_left, kern_right;  // kerning classes, 0 = none
};

struct Code {
  uint32_t code, source;
  bool optional;  // from a span: skipped when no font has it
};

std::vector<Code> parse_ranges(const char *s) {
  std::vector<Code> out;
  std::string str(s);
  size_t pos = 0;
  while (pos < str.size()) {
    size_t comma = str.find(',', pos);
    std::string item = str.substr(pos, comma == std::string::npos ? std::string::npos : comma - pos);
    size_t eq = item.find('=');
    if (eq != std::string::npos) {
      out.push_back({(uint32_t)std::strtoul(item.substr(0, eq).c_str(), nullptr, 0),
                     (uint32_t)std::strtoul(item.substr(eq + 1).c_str(), nullptr, 0), false});
    } else {
      size_t dash = item.find('-');
      uint32_t a = std::strtoul(item.substr(0, dash).c_str(), nullptr, 0);
      uint32_t b = dash == std::string::npos ? a : std::strtoul(item.substr(dash + 1).c_str(), nullptr, 0);
      for (uint32_t c = a; c <= b; c++) out.push_back({c, c, a != b});
    }
    if (comma == std::string::npos) break;
    pos = comma + 1;
  }
  return out;
}

std::vector<std::string> split(const std::string &s, char sep) {
  std::vector<std::string> out;
  size_t pos = 0;
  for (;;) {
    size_t n = s.find(sep, pos);
    out.push_back(s.substr(pos, n == std::string::npos ? std::string::npos : n - pos));
    if (n == std::string::npos) return out;
    pos = n + 1;
  }
}

// Big-endian reader over one sfnt table; reads past the end give 0 and mark the table bad, so a
// damaged table yields no kerning rather than garbage.
struct Table {
  std::vector<uint8_t> d;
  mutable bool bad = false;
  uint32_t u16(size_t o) const {
    if (o + 2 > d.size()) return bad = true, 0;
    return (uint32_t)d[o] << 8 | d[o + 1];
  }
  int32_t s16(size_t o) const { return (int16_t)u16(o); }
  uint32_t u32(size_t o) const { return u16(o) << 16 | u16(o + 2); }
};

bool load_table(FT_Face face, FT_ULong tag, Table *t) {
  FT_ULong len = 0;
  if (FT_Load_Sfnt_Table(face, tag, 0, nullptr, &len) || len == 0) return false;
  t->d.resize(len);
  return FT_Load_Sfnt_Table(face, tag, 0, t->d.data(), &len) == 0;
}

// Coverage index of glyph g, -1 when not covered.
int coverage_index(const Table &t, size_t o, uint32_t g) {
  uint32_t fmt = t.u16(o);
  if (fmt == 1) {
    uint32_t n = t.u16(o + 2);
    for (uint32_t i = 0; i < n && !t.bad; i++)
      if (t.u16(o + 4 + 2 * i) == g) return (int)i;
  } else if (fmt == 2) {
    uint32_t n = t.u16(o + 2);
    for (uint32_t i = 0; i < n && !t.bad; i++) {
      size_t r = o + 4 + 6 * i;
      if (g >= t.u16(r) && g <= t.u16(r + 2)) return (int)(t.u16(r + 4) + g - t.u16(r));
    }
  }
  return -1;
}

uint32_t class_of(const Table &t, size_t o, uint32_t g) {
  uint32_t fmt = t.u16(o);
  if (fmt == 1) {
    uint32_t start = t.u16(o + 2), n = t.u16(o + 4);
    if (g >= start && g < start + n) return t.u16(o + 6 + 2 * (g - start));
  } else if (fmt == 2) {
    uint32_t n = t.u16(o + 2);
    for (uint32_t i = 0; i < n && !t.bad; i++) {
      size_t r = o + 4 + 6 * i;
      if (g >= t.u16(r) && g <= t.u16(r + 2)) return t.u16(r + 4);
    }
  }
  return 0;
}

int value_record_size(uint32_t fmt) { return 2 * __builtin_popcount(fmt & 0xFF); }

// The horizontal advance adjustment inside a value record (0 when the record has none).
int x_advance(const Table &t, size_t rec, uint32_t fmt) {
  if (!(fmt & 0x4)) return 0;
  return t.s16(rec + 2 * __builtin_popcount(fmt & 0x3));
}

// One PairPos subtable (formats 1 and 2): true when it applies to (g1, g2), with the first
// glyph's advance adjustment in *value.
bool pair_pos(const Table &t, size_t st, uint32_t g1, uint32_t g2, int *value) {
  uint32_t fmt = t.u16(st);
  int cov = coverage_index(t, st + t.u16(st + 2), g1);
  if (cov < 0) return false;
  uint32_t vf1 = t.u16(st + 4), vf2 = t.u16(st + 6);
  int rec = 2 + value_record_size(vf1) + value_record_size(vf2);
  if (fmt == 1) {
    if ((uint32_t)cov >= t.u16(st + 8)) return false;
    size_t set = st + t.u16(st + 10 + 2 * cov);
    uint32_t n = t.u16(set);
    for (uint32_t i = 0; i < n && !t.bad; i++) {
      size_t r = set + 2 + (size_t)rec * i;
      if (t.u16(r) == g2) {
        *value = x_advance(t, r + 2, vf1);
        return true;
      }
    }
    return false;
  }
  if (fmt == 2) {
    uint32_t c1 = class_of(t, st + t.u16(st + 8), g1), c2 = class_of(t, st + t.u16(st + 10), g2);
    uint32_t n1 = t.u16(st + 12), n2 = t.u16(st + 14);
    if (c1 >= n1 || c2 >= n2) return false;
    *value = x_advance(t, st + 16 + (size_t)(rec - 2) * (c1 * n2 + c2), vf1);
    return true;
  }
  return false;
}

// Pair adjustments of the GPOS lookups that any 'kern' feature uses, in font units.
struct GposKerning {
  Table t;
  std::vector<std::vector<size_t>> lookups;  // per lookup: absolute PairPos subtable offsets

  bool load(FT_Face face) {
    if (!load_table(face, TTAG_GPOS, &t)) return false;
    size_t features = t.u16(6), lookup_list = t.u16(8);
    std::vector<uint32_t> indices;
    uint32_t nf = t.u16(features);
    for (uint32_t i = 0; i < nf; i++) {
      size_t r = features + 2 + 6 * i;
      if (t.u32(r) != FT_MAKE_TAG('k', 'e', 'r', 'n')) continue;
      size_t f = features + t.u16(r + 4);
      uint32_t n = t.u16(f + 2);
      for (uint32_t k = 0; k < n; k++) indices.push_back(t.u16(f + 4 + 2 * k));
    }
    std::sort(indices.begin(), indices.end());
    indices.erase(std::unique(indices.begin(), indices.end()), indices.end());
    for (uint32_t li : indices) {
      if (li >= t.u16(lookup_list)) continue;
      size_t l = lookup_list + t.u16(lookup_list + 2 + 2 * li);
      uint32_t type = t.u16(l), n = t.u16(l + 4);
      std::vector<size_t> subs;
      for (uint32_t s = 0; s < n; s++) {
        size_t st = l + t.u16(l + 6 + 2 * s);
        uint32_t st_type = type;
        if (type == 9) {  // extension: the real subtable sits at a 32-bit offset
          st_type = t.u16(st + 2);
          st = st + t.u32(st + 4);
        }
        if (st_type == 2) subs.push_back(st);
      }
      lookups.push_back(subs);
    }
    return !t.bad && !lookups.empty();
  }

  int pair(uint32_t g1, uint32_t g2) const {
    int sum = 0;
    for (const auto &subs : lookups)
      for (size_t st : subs) {
        int v = 0;
        if (pair_pos(t, st, g1, g2, &v)) {
          sum += v;
          break;
        }
      }
    return t.bad ? 0 : sum;
  }
};

uint8_t to4(uint8_t v) { return static_cast<uint8_t>((v * 15 + 127) / 255); }
}  // namespace

int main(int argc, char **argv) {
  if (argc < 6 || (argc - 4) % 2) {
    std::fprintf(stderr, "usage: fontgen out.cpp symbol px font[+font...] ranges [font[+font...] ranges]...\n");
    return 2;
  }
  const char *out_path = argv[1];
  const char *symbol = argv[2];
  int px = std::atoi(argv[3]);

  FT_Library lib;
  if (FT_Init_FreeType(&lib)) return 1;
  std::vector<Glyph> glyphs;
  std::vector<uint8_t> bitmap;
  // The text font's glyph ids, for its kerning.
  std::map<uint32_t, FT_UInt> text_ids;
  std::map<std::pair<uint32_t, uint32_t>, int> kern;  // (left, right) -> 1/16 px
  const char *kern_source = "none";

  for (int a = 4; a + 1 < argc; a += 2) {
    std::vector<FT_Face> faces;
    for (const std::string &path : split(argv[a], '+')) {
      FT_Face face;
      if (FT_New_Face(lib, path.c_str(), 0, &face)) {
        std::fprintf(stderr, "fontgen: cannot open %s\n", path.c_str());
        return 1;
      }
      FT_Set_Pixel_Sizes(face, 0, px);
      faces.push_back(face);
    }
    for (Code c : parse_ranges(argv[a + 1])) {
      uint32_t cp = c.code;
      FT_Face face = nullptr;
      FT_UInt idx = 0;
      for (FT_Face f : faces)
        if ((idx = FT_Get_Char_Index(f, c.source)) != 0) {
          face = f;
          break;
        }
      if (!face && c.optional) continue;
      if (!face) {
        std::fprintf(stderr, "fontgen: %s has no glyph for U+%04X\n", argv[a], c.source);
        return 1;
      }
      // Light auto-hinting fits stems to the pixel grid vertically only: horizontal stems stay
      // at their true width (a medium weight keeps its ~1.5 px strokes instead of being snapped
      // thin) and advances stay fractional, the way LVGL's own converter renders.
      if (FT_Load_Glyph(face, idx, FT_LOAD_TARGET_LIGHT | FT_LOAD_FORCE_AUTOHINT) ||
          FT_Render_Glyph(face->glyph, FT_RENDER_MODE_LIGHT)) {
        std::fprintf(stderr, "fontgen: cannot render U+%04X\n", cp);
        return 1;
      }
      FT_GlyphSlot g = face->glyph;
      Glyph out{};
      out.unicode = cp;
      out.bitmap_index = static_cast<uint32_t>(bitmap.size());
      out.adv_w = static_cast<int>((g->linearHoriAdvance + 2048) >> 12);  // 16.16 -> 1/16 px
      // Quantise to 4 bits, then drop the rows and columns left empty, so the box is the ink.
      int w = static_cast<int>(g->bitmap.width), h = static_cast<int>(g->bitmap.rows);
      std::vector<uint8_t> px4((size_t)w * h);
      for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) px4[(size_t)y * w + x] = to4(g->bitmap.buffer[y * g->bitmap.pitch + x]);
      int x0 = w, x1 = -1, y0 = h, y1 = -1;
      for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
          if (px4[(size_t)y * w + x]) {
            x0 = std::min(x0, x), x1 = std::max(x1, x);
            y0 = std::min(y0, y), y1 = std::max(y1, y);
          }
      if (x1 >= 0) {
        out.box_w = x1 - x0 + 1;
        out.box_h = y1 - y0 + 1;
        out.ofs_x = g->bitmap_left + x0;
        out.ofs_y = g->bitmap_top - (y1 + 1);
      }
      for (int y = y0; y <= y1; y++)
        for (int x = x0; x <= x1; x += 2) {
          // Two pixels a byte, high nibble first, rows start on a byte.
          uint8_t lo = x + 1 <= x1 ? px4[(size_t)y * w + x + 1] : 0;
          bitmap.push_back(static_cast<uint8_t>((px4[(size_t)y * w + x] << 4) | lo));
        }
      if (a == 4 && face == faces[0]) text_ids[cp] = idx;
      glyphs.push_back(out);
    }

    if (a == 4) {
      FT_Face face = faces[0];
      double scale = 16.0 * px / face->units_per_EM;
      GposKerning gpos;
      bool have_gpos = gpos.load(face);
      if (have_gpos) kern_source = "GPOS";
      else if (FT_HAS_KERNING(face)) kern_source = "kern table";
      for (const auto &l : text_ids)
        for (const auto &r : text_ids) {
          int units = 0;
          if (have_gpos) {
            units = gpos.pair(l.second, r.second);
          } else if (FT_HAS_KERNING(face)) {
            FT_Vector v;
            if (FT_Get_Kerning(face, l.second, r.second, FT_KERNING_UNSCALED, &v) == 0) units = (int)v.x;
          }
          int v = (int)std::lround(units * scale);
          if (v) kern[{l.first, r.first}] = std::max(-128, std::min(127, v));
        }
    }
    for (FT_Face f : faces) FT_Done_Face(f);
  }
  FT_Done_FreeType(lib);
  std::sort(glyphs.begin(), glyphs.end(), [](const Glyph &a, const Glyph &b) { return a.unicode < b.unicode; });
  for (size_t i = 1; i < glyphs.size(); i++)
    if (glyphs[i].unicode == glyphs[i - 1].unicode) {
      std::fprintf(stderr, "fontgen: U+%04X given twice\n", glyphs[i].unicode);
      return 1;
    }

  // Kerning classes: glyphs whose rows (as left glyph) or columns (as right glyph) of the pair
  // table are equal share a class; class 0 is "no kerning".
  std::map<std::vector<int>, int> left_classes, right_classes;
  for (Glyph &l : glyphs) {
    std::vector<int> row, col;
    for (const Glyph &r : glyphs) {
      auto it = kern.find({l.unicode, r.unicode});
      row.push_back(it == kern.end() ? 0 : it->second);
      it = kern.find({r.unicode, l.unicode});
      col.push_back(it == kern.end() ? 0 : it->second);
    }
    if (std::any_of(row.begin(), row.end(), [](int v) { return v != 0; })) {
      auto it = left_classes.emplace(row, (int)left_classes.size() + 1).first;
      l.kern_left = it->second;
    }
    if (std::any_of(col.begin(), col.end(), [](int v) { return v != 0; })) {
      auto it = right_classes.emplace(col, (int)right_classes.size() + 1).first;
      l.kern_right = it->second;
    }
  }
  if (left_classes.size() > 255 || right_classes.size() > 255) {
    std::fprintf(stderr, "fontgen: too many kerning classes\n");
    return 1;
  }
  int left_cnt = (int)left_classes.size() + 1, right_cnt = (int)right_classes.size() + 1;
  std::vector<int> class_values((size_t)left_cnt * right_cnt, 0);
  for (const Glyph &l : glyphs)
    for (const Glyph &r : glyphs) {
      auto it = kern.find({l.unicode, r.unicode});
      if (it != kern.end()) class_values[(size_t)l.kern_left * right_cnt + r.kern_right] = it->second;
    }

  int ascent = 0, descent = 0;
  for (const Glyph &g : glyphs) {
    if (!g.box_h) continue;
    ascent = std::max(ascent, g.ofs_y + g.box_h);
    descent = std::min(descent, g.ofs_y);
  }
  std::fprintf(stderr, "fontgen: %zu glyphs, line height %d, base line %d, %zu kerning pairs (%s) in %dx%d classes\n",
               glyphs.size(), ascent - descent, -descent, kern.size(), kern_source, left_cnt, right_cnt);

  FILE *f = std::fopen(out_path, "w");
  if (!f) return 1;
  std::fprintf(f, "// Generated by scripts/gen-font from third_party/fonts; do not edit.\n#include \"lvgl/lvgl.h\"\n\n");
  std::fprintf(f, "static const uint8_t glyph_bitmap[] = {");
  for (size_t i = 0; i < bitmap.size(); i++) std::fprintf(f, "%s0x%02X,", i % 16 ? "" : "\n    ", bitmap[i]);
  if (bitmap.empty()) std::fprintf(f, "0");
  std::fprintf(f, "\n};\n\nstatic const lv_font_own_glyph_t glyph_dsc[] = {\n");
  for (const Glyph &g : glyphs)
    std::fprintf(f, "    {0x%04X, %u, %d, %d, %d, %d, %d, %d, %d},\n", g.unicode, g.bitmap_index, g.adv_w, g.box_w,
                 g.box_h, g.ofs_x, g.ofs_y, g.kern_left, g.kern_right);
  std::fprintf(f, "};\n\n// Kerning in 1/16 px, [left class][right class].\nstatic const int8_t kern_values[] = {");
  for (size_t i = 0; i < class_values.size(); i++)
    std::fprintf(f, "%s%d,", i % (size_t)right_cnt ? " " : "\n    ", class_values[i]);
  std::fprintf(f, "\n};\n\nstatic const lv_font_own_dsc_t font_dsc = {glyph_bitmap, glyph_dsc, %zu, kern_values, %d, %d};\n\n",
               glyphs.size(), left_cnt, right_cnt);
  std::fprintf(f,
               "extern \"C\" const lv_font_t %s = {lv_font_own_get_glyph_dsc, %d, %d, 0, -1, 1, &font_dsc, NULL, "
               "NULL};\n",
               symbol, ascent - descent, -descent);
  std::fclose(f);
  return 0;
}
