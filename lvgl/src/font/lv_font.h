// Bitmap fonts and text measurement.
#pragma once
#include "../misc/lv_types.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct {
  const lv_font_t *resolved_font;
  uint16_t adv_w;
  uint16_t box_w;
  uint16_t box_h;
  int16_t ofs_x;
  int16_t ofs_y;
  uint8_t bpp;
  uint8_t is_placeholder;
  const uint8_t *bitmap;  // 4-bit rows, each row starting on a byte
} lv_font_glyph_dsc_t;

struct _lv_font_t {
  bool (*get_glyph_dsc)(const lv_font_t *font, lv_font_glyph_dsc_t *dsc, uint32_t letter, uint32_t letter_next);
  int32_t line_height;
  int32_t base_line;
  uint8_t subpx;
  int8_t underline_position;
  int8_t underline_thickness;
  const void *dsc;
  const lv_font_t *fallback;
  void *user_data;
};

// The glyph tables fontgen emits. Advances and kerning are in 1/16 px; a glyph's advance is
// rounded to whole pixels only after its pair's kerning is added.
typedef struct {
  uint32_t unicode;
  uint32_t bitmap_index;
  uint16_t adv_w;
  uint8_t box_w;
  uint8_t box_h;
  int8_t ofs_x;
  int8_t ofs_y;
  uint8_t kern_left;   // kerning class as the first glyph of a pair, 0: none
  uint8_t kern_right;  // kerning class as the second glyph, 0: none
} lv_font_own_glyph_t;

typedef struct {
  const uint8_t *bitmap;
  const lv_font_own_glyph_t *glyphs;
  uint32_t glyph_cnt;
  const int8_t *kern_values;  // [kern_left_cnt][kern_right_cnt]
  uint16_t kern_left_cnt;
  uint16_t kern_right_cnt;
} lv_font_own_dsc_t;

bool lv_font_own_get_glyph_dsc(const lv_font_t *font, lv_font_glyph_dsc_t *dsc, uint32_t letter,
                               uint32_t letter_next);

extern const lv_font_t lv_font_montserrat_14;
#define LV_FONT_DEFAULT (&lv_font_montserrat_14)
#define LV_FONT_MONTSERRAT_14 1
static inline const lv_font_t *lv_font_default(void) { return LV_FONT_DEFAULT; }

bool lv_font_get_glyph_dsc(const lv_font_t *font, lv_font_glyph_dsc_t *dsc, uint32_t letter, uint32_t letter_next);
uint16_t lv_font_get_glyph_width(const lv_font_t *font, uint32_t letter, uint32_t letter_next);
static inline int32_t lv_font_get_line_height(const lv_font_t *font) { return font->line_height; }

typedef enum {
  LV_TEXT_FLAG_NONE = 0x00,
  LV_TEXT_FLAG_EXPAND = 0x01,
  LV_TEXT_FLAG_FIT = 0x02,
  LV_TEXT_FLAG_BREAK_ALL = 0x04,
  LV_TEXT_FLAG_RECOLOR = 0x08,
} lv_text_flag_t;

#define LV_TXT_COLOR_CMD "#"
uint32_t lv_text_utf8_next(const char *txt, uint32_t *i);
uint32_t lv_text_get_encoded_length(const char *txt);
void lv_text_get_size(lv_point_t *size_res, const char *text, const lv_font_t *font, int32_t letter_space,
                      int32_t line_space, int32_t max_width, lv_text_flag_t flag);
int32_t lv_text_get_width(const char *txt, uint32_t length, const lv_font_t *font, int32_t letter_space);
int32_t lv_text_get_width_with_flags(const char *txt, uint32_t length, const lv_font_t *font, int32_t letter_space,
                                     lv_text_flag_t flags);
// Length in bytes of the next line of txt that fits max_width (including the break character).
uint32_t lv_text_get_next_line(const char *txt, uint32_t len, const lv_font_t *font, int32_t letter_space,
                               int32_t max_width, int32_t *used_width, lv_text_flag_t flag);

#ifdef __cplusplus
}
#endif
