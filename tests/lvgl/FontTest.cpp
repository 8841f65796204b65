// LVGL's default font: which glyphs it has, its metrics, and Montserrat's kerning as text
// measurement, drawing and the caret see it.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "lvgl/src/lvgl_private.h"
#include "tests/lvgl/LvglFrame.h"
#include "tests/lvgl/LvglTestSupport.h"

namespace {

int Channel(uint32_t Px, int Shift) { return static_cast<int>((Px >> Shift) & 0xFF); }
uint32_t Rgb(const lvtest::Ui &U, int32_t X, int32_t Y) { return U.Pixel(X, Y) & 0xFFFFFF; }
void WhiteScreen() { lv_obj_set_style_bg_color(lv_screen_active(), lv_color_white(), 0); }

// The degree sign, the bullet and every LV_SYMBOL_* but the empty placeholder.
const char *const kSymbols[] = {
    "\xC2\xB0" /* degree */, LV_SYMBOL_BULLET,
    LV_SYMBOL_AUDIO, LV_SYMBOL_VIDEO, LV_SYMBOL_LIST, LV_SYMBOL_OK, LV_SYMBOL_CLOSE,
    LV_SYMBOL_POWER, LV_SYMBOL_SETTINGS, LV_SYMBOL_HOME, LV_SYMBOL_DOWNLOAD, LV_SYMBOL_DRIVE,
    LV_SYMBOL_REFRESH, LV_SYMBOL_MUTE, LV_SYMBOL_VOLUME_MID, LV_SYMBOL_VOLUME_MAX,
    LV_SYMBOL_IMAGE, LV_SYMBOL_EDIT, LV_SYMBOL_TINT, LV_SYMBOL_PREV, LV_SYMBOL_PLAY, LV_SYMBOL_PAUSE,
    LV_SYMBOL_STOP, LV_SYMBOL_NEXT, LV_SYMBOL_EJECT, LV_SYMBOL_LEFT, LV_SYMBOL_RIGHT,
    LV_SYMBOL_PLUS, LV_SYMBOL_MINUS, LV_SYMBOL_EYE_OPEN, LV_SYMBOL_EYE_CLOSE, LV_SYMBOL_WARNING,
    LV_SYMBOL_SHUFFLE, LV_SYMBOL_UP, LV_SYMBOL_DOWN, LV_SYMBOL_LOOP, LV_SYMBOL_DIRECTORY,
    LV_SYMBOL_UPLOAD, LV_SYMBOL_CALL, LV_SYMBOL_CUT, LV_SYMBOL_COPY, LV_SYMBOL_SAVE,
    LV_SYMBOL_BARS, LV_SYMBOL_ENVELOPE, LV_SYMBOL_CHARGE, LV_SYMBOL_PASTE, LV_SYMBOL_BELL,
    LV_SYMBOL_KEYBOARD, LV_SYMBOL_GPS, LV_SYMBOL_NEW_LINE, LV_SYMBOL_FILE, LV_SYMBOL_BACKSPACE,
    LV_SYMBOL_TRASH, LV_SYMBOL_WIFI, LV_SYMBOL_BATTERY_FULL, LV_SYMBOL_BATTERY_3,
    LV_SYMBOL_BATTERY_2, LV_SYMBOL_BATTERY_1, LV_SYMBOL_BATTERY_EMPTY, LV_SYMBOL_USB,
    LV_SYMBOL_BLUETOOTH, LV_SYMBOL_SD_CARD};

uint32_t FirstCode(const char *S) {
  uint32_t I = 0;
  return lv_text_utf8_next(S, &I);
}

// Sum of a 4-bit glyph's coverage, in 1/15 of a pixel; with Clip, only of the pixels that fall
// inside it when the glyph's box starts at (X0, Y0).
uint32_t BitmapInk(const lv_font_glyph_dsc_t &G, const lv_area_t *Clip = nullptr, int32_t X0 = 0, int32_t Y0 = 0) {
  uint32_t RowBytes = (G.box_w + 1u) / 2, Ink = 0;
  for (uint32_t Y = 0; Y < G.box_h; Y++)
    for (uint32_t X = 0; X < G.box_w; X++) {
      lv_point_t P = {X0 + (int32_t)X, Y0 + (int32_t)Y};
      if (Clip && !lv_area_is_point_on(Clip, &P, 0)) continue;
      uint8_t B = G.bitmap[Y * RowBytes + X / 2];
      Ink += X % 2 ? B & 0xF : B >> 4;
    }
  return Ink;
}

TEST(LvglFont, EveryAsciiCharacterDegreeBulletAndSymbolHasAGlyph) {
  const lv_font_t *F = LV_FONT_DEFAULT;
  lv_font_glyph_dsc_t G;
  for (uint32_t C = 0x21; C <= 0x7E; C++) {
    ASSERT_TRUE(lv_font_get_glyph_dsc(F, &G, C, 0)) << C;
    EXPECT_GT(G.box_w, 0) << C;
    EXPECT_GT(G.adv_w, 0) << C;
  }
  ASSERT_TRUE(lv_font_get_glyph_dsc(F, &G, ' ', 0));
  EXPECT_GT(G.adv_w, 0);
  std::vector<const uint8_t *> Bitmaps;
  for (const char *S : kSymbols) {
    uint32_t I = 0;
    uint32_t Code = lv_text_utf8_next(S, &I);
    ASSERT_TRUE(lv_font_get_glyph_dsc(F, &G, Code, 0)) << std::hex << Code;
    EXPECT_GT(G.box_w, 0) << std::hex << Code;
    Bitmaps.push_back(G.bitmap);
  }
  // Each symbol is a glyph of its own, not one icon repeated under several codes.
  std::sort(Bitmaps.begin(), Bitmaps.end());
  EXPECT_EQ(std::unique(Bitmaps.begin(), Bitmaps.end()), Bitmaps.end());
  uint32_t I = 0;
  EXPECT_FALSE(lv_font_get_glyph_dsc(F, &G, lv_text_utf8_next(LV_SYMBOL_DUMMY, &I), 0));
}

// Line height and base line are those of LVGL's own Montserrat 14. The glyph rows pin what the
// 14 px Medium gives: 10 px capitals and figures sitting on the base line, an 8 px x-height, a
// 3 px descender, and whole-pixel advances rounded from 1/16 px (the space is 3.75 px).
TEST(LvglFont, MetricsMatchLvglsMontserrat14) {
  const lv_font_t *F = LV_FONT_DEFAULT;
  EXPECT_EQ(lv_font_get_line_height(F), 16);
  EXPECT_EQ(F->base_line, 3);
  struct {
    uint32_t Letter;
    int AdvW, BoxH, OfsY;
  } Cases[] = {{' ', 4, 0, 0}, {'H', 11, 10, 0}, {'x', 8, 8, 0}, {'g', 10, 11, -3}, {'0', 9, 10, 0}};
  for (const auto &C : Cases) {
    lv_font_glyph_dsc_t G;
    ASSERT_TRUE(lv_font_get_glyph_dsc(F, &G, C.Letter, 0)) << C.Letter;
    EXPECT_EQ(G.adv_w, C.AdvW) << C.Letter;
    EXPECT_EQ(G.box_h, C.BoxH) << C.Letter;
    EXPECT_EQ(G.ofs_y, C.OfsY) << C.Letter;
  }
}

TEST(LvglFont, KerningNarrowsKernedPairsOnly) {
  const lv_font_t *F = LV_FONT_DEFAULT;
  struct {
    const char *Pair;
    bool Kerned;
  } Cases[] = {{"To", true}, {"LT", true}, {"Yo", true}, {"W.", true}, {"HH", false}, {"nn", false}, {"11", false}};
  for (const auto &C : Cases) {
    int32_t Alone = lv_font_get_glyph_width(F, C.Pair[0], 0) + lv_font_get_glyph_width(F, C.Pair[1], 0);
    int32_t Kerned = lv_font_get_glyph_width(F, C.Pair[0], C.Pair[1]) + lv_font_get_glyph_width(F, C.Pair[1], 0);
    EXPECT_EQ(lv_text_get_width(C.Pair, 2, F, 0), Kerned) << C.Pair;
    if (C.Kerned) EXPECT_LT(Kerned, Alone) << C.Pair;
    else EXPECT_EQ(Kerned, Alone) << C.Pair;
  }
  // A next letter the text font lacks (a symbol, an unknown code) leaves the advance alone.
  uint32_t I = 0;
  uint32_t Ok = lv_text_utf8_next(LV_SYMBOL_OK, &I);
  for (uint32_t Next : {Ok, 0x4E2Du, 0x7Fu})
    EXPECT_EQ(lv_font_get_glyph_width(F, 'T', Next), lv_font_get_glyph_width(F, 'T', 0)) << std::hex << Next;
}

// Label size, drawing and the caret all place the second letter of a kerned pair at the same
// kerned position.
TEST(LvglFont, LayoutDrawingAndCaretAgreeOnKerning) {
  lvtest::Ui U;
  WhiteScreen();
  const lv_font_t *F = LV_FONT_DEFAULT;
  int32_t TAlone = lv_font_get_glyph_width(F, 'T', 0);
  int32_t Kern = lv_font_get_glyph_width(F, 'T', 'o') - TAlone;
  ASSERT_LT(Kern, 0);
  lv_obj_t *Pair = lv_label_create(lv_screen_active());
  lv_label_set_text(Pair, "To");
  lv_obj_set_pos(Pair, 20, 20);
  lv_obj_t *O = lv_label_create(lv_screen_active());
  lv_label_set_text(O, "o");
  lv_obj_set_pos(O, 20 + TAlone, 60);
  U.Refresh();
  EXPECT_EQ(lv_obj_get_width(Pair), lv_text_get_width("To", 2, F, 0));
  auto RightInk = [&](lv_obj_t *L) {
    int32_t Right = -1;
    for (int32_t Y = L->coords.y1; Y <= L->coords.y2; Y++)
      for (int32_t X = L->coords.x1; X <= L->coords.x2 + 2; X++)
        if (Channel(Rgb(U, X, Y), 0) < 0xF0) Right = std::max(Right, X);
    return Right;
  };
  ASSERT_GT(RightInk(O), 0);
  EXPECT_EQ(RightInk(Pair), RightInk(O) + Kern);
  lv_point_t P;
  lv_label_get_letter_pos(Pair, 1, &P);
  EXPECT_EQ(P.x, TAlone + Kern);
}

// A tab is a blank of two spaces' width (rounded once from 1/16 px), in measuring and drawing.
TEST(LvglFont, TabIsADoubleSpace) {
  lvtest::Ui U;
  WhiteScreen();
  const lv_font_t *F = LV_FONT_DEFAULT;
  lv_font_glyph_dsc_t Tab, Space;
  ASSERT_TRUE(lv_font_get_glyph_dsc(F, &Tab, '\t', 0));
  ASSERT_TRUE(lv_font_get_glyph_dsc(F, &Space, ' ', 0));
  EXPECT_FALSE(Tab.is_placeholder);
  EXPECT_EQ(Tab.box_w, Space.box_w);
  EXPECT_GE(Tab.adv_w, 2 * Space.adv_w - 1);
  EXPECT_LE(Tab.adv_w, 2 * Space.adv_w + 1);
  EXPECT_GT(Tab.adv_w, Space.adv_w);
  EXPECT_EQ(lv_text_get_width("a\tb", 3, F, 0), lv_text_get_width("ab", 2, F, 0) + Tab.adv_w);
  lv_obj_t *WithTab = lv_label_create(lv_screen_active());
  lv_label_set_text(WithTab, "a\tb");
  lv_obj_set_pos(WithTab, 20, 20);
  U.Refresh();
  lv_point_t B;
  lv_label_get_letter_pos(WithTab, 2, &B);
  EXPECT_EQ(B.x, lv_font_get_glyph_width(F, 'a', '\t') + Tab.adv_w);
  EXPECT_EQ(lv_obj_get_width(WithTab), lv_text_get_width("a\tb", 3, F, 0));
}

// Where an icon is in both FontAwesome's solid and regular sets, the font has the solid one,
// as LVGL's does: most of its box is ink (the outlined regular icons cover under half).
TEST(LvglFont, SymbolsInBothSetsAreTheSolidIcons) {
  const lv_font_t *F = LV_FONT_DEFAULT;
  for (const char *S : {LV_SYMBOL_FILE, LV_SYMBOL_DIRECTORY, LV_SYMBOL_ENVELOPE, LV_SYMBOL_COPY, LV_SYMBOL_SAVE,
                        LV_SYMBOL_KEYBOARD, LV_SYMBOL_TRASH}) {
    uint32_t Code = FirstCode(S);
    lv_font_glyph_dsc_t G;
    ASSERT_TRUE(lv_font_get_glyph_dsc(F, &G, Code, 0)) << std::hex << Code;
    ASSERT_EQ(G.bpp, 4);
    uint32_t Ink = BitmapInk(G);
    EXPECT_GT(Ink, 0.6 * 15 * G.box_w * G.box_h) << std::hex << Code;
  }
}

// Hit-testing walks the same kerned advances: a point on a letter's left edge finds that
// letter, one pixel left of the next letter's edge finds the gap after it, all along a text
// whose pairs are kerned.
TEST(LvglFont, LetterHitTestingFollowsTheKernedPositions) {
  lvtest::Ui U;
  const char *Text = "AVAVATAVAWAY To";
  int32_t Unkerned = 0;
  for (const char *C = Text; *C; C++) Unkerned += lv_font_get_glyph_width(LV_FONT_DEFAULT, *C, 0);
  ASSERT_LT(lv_text_get_width(Text, lv_strlen(Text), LV_FONT_DEFAULT, 0), Unkerned - 4);
  lv_obj_t *L = lv_label_create(lv_screen_active());
  lv_label_set_text(L, Text);
  lv_obj_update_layout(L);
  uint32_t N = lv_strlen(Text);
  for (uint32_t Id = 0; Id < N; Id++) {
    lv_point_t At, Next;
    lv_label_get_letter_pos(L, Id, &At);
    lv_label_get_letter_pos(L, Id + 1, &Next);
    ASSERT_LT(At.x, Next.x) << Id;
    lv_point_t Left = {At.x, At.y + 5}, BeforeNext = {Next.x - 1, At.y + 5};
    EXPECT_EQ(lv_label_get_letter_on(L, &Left, false), Id) << Id;
    EXPECT_EQ(lv_label_get_letter_on(L, &BeforeNext, false), Id + 1) << Id;
  }
}

// Every symbol drawn in black on white puts its glyph on the screen where the font places it: the
// ink on the screen is the ink of its bitmap, less what overhangs the label (a label clips its
// text to itself, so an icon one pixel wider than its advance loses that column, as in LVGL).
// The sheet is saved as lvgl_font.png.
TEST(LvglFont, EverySymbolIsDrawnWhereTheFontPlacesIt) {
  lvtest::Ui U;
  WhiteScreen();
  lv_obj_t *Text = lv_label_create(lv_screen_active());
  lv_label_set_text(Text, " !\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`\n"
                          "abcdefghijklmnopqrstuvwxyz{|}~ 25\xC2\xB0" "C " LV_SYMBOL_BULLET " AVATAR To WAVE");
  lv_obj_set_pos(Text, 20, 10);
  std::vector<lv_obj_t *> Labels;
  for (const char *S : kSymbols) {
    lv_obj_t *L = lv_label_create(lv_screen_active());
    lv_label_set_text(L, S);
    lv_obj_set_style_text_color(L, lv_color_black(), 0);
    size_t K = Labels.size();
    lv_obj_set_pos(L, 20 + (int32_t)(K % 16) * 30, 60 + (int32_t)(K / 16) * 30);
    Labels.push_back(L);
  }
  U.Refresh();
  EXPECT_TRUE(lvtest::MatchesFrame(U, "lvgl_font"));
  for (size_t K = 0; K < Labels.size(); K++) {
    lv_font_glyph_dsc_t G;
    ASSERT_TRUE(lv_font_get_glyph_dsc(LV_FONT_DEFAULT, &G, FirstCode(kSymbols[K]), 0));
    double Drawn = 0;
    const lv_area_t &A = Labels[K]->coords;
    for (int32_t Y = A.y1 - 2; Y <= A.y2 + 2; Y++)
      for (int32_t X = A.x1 - 2; X <= A.x2 + 2; X++) Drawn += (255 - Channel(Rgb(U, X, Y), 0)) / 255.0;
    const lv_font_t *F = LV_FONT_DEFAULT;
    int32_t GlyphX = A.x1 + G.ofs_x, GlyphY = A.y1 + F->line_height - F->base_line - G.box_h - G.ofs_y;
    double Expected = BitmapInk(G, &A, GlyphX, GlyphY) / 15.0;
    EXPECT_GT(Expected, 0.9 * BitmapInk(G) / 15.0) << K;
    EXPECT_NEAR(Drawn, Expected, 0.02 * Expected) << K;
  }
}

}  // namespace
