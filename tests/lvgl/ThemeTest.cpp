// The default theme's sizes and the colour arithmetic, against what LVGL 9.3 shows on the
// same programs.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "lvgl/src/lvgl_private.h"
#include "tests/lvgl/LvglTestSupport.h"

namespace {

// Checks blending, theme paddings, radii and state colours by building widgets on a lvtest::Ui and
// comparing their resolved styles, their coordinates or the pixels read back. Two roundings run
// through the tests: lv_color_mix divides by 255, while a translucent fill is shifted down by 8,
// so each expected value must use the right one. Sizes from the theme go through Dpx. A Ui comes
// first, as widgets need its screen; coordinates need a layout pass and pixels need Refresh.
// Comparisons mask off the top byte and keep 0xRRGGBB.
uint32_t Rgb(lv_color_t C) { return lv_color_to_u32(C) & 0xFFFFFF; }

// LV_OPA_20 is 51, so the red of 0x2196F3 over white is (33 * 51 + 255 * 204) / 255 = 210.6, kept
// as 210 or 0xD2. Rounding to nearest would give 0xD3 and fail.
TEST(LvglColour, MixRoundsDownLikeLvgl) {
  // Seen on LVGL 9.3: blue 20 % into white.
  EXPECT_EQ(Rgb(lv_color_mix(lv_palette_main(LV_PALETTE_BLUE), lv_color_white(), LV_OPA_20)), 0xD2EAFCu);
  // Every channel pair and weight: the exact quotient by 255, rounded down.
  for (uint32_t A = 0; A < 256; A += 15) {
    // Both steps divide 255, so the loops reach 0 and 255 exactly and the extremes of each operand
    // are covered with every weight.
    for (uint32_t B = 0; B < 256; B += 17) {
      for (uint32_t Mix = 0; Mix < 256; Mix++) {
        lv_color_t M = lv_color_mix(lv_color_make(A, 0, 0), lv_color_make(B, 0, 0), static_cast<uint8_t>(Mix));
        // An ASSERT rather than an EXPECT: the loops make over 70,000 comparisons, and the first
        // mismatch, printed with its operands, is enough.
        ASSERT_EQ(M.red, (A * Mix + B * (255 - Mix)) / 255) << A << " " << B << " " << Mix;
      }
    }
  }
}

// A full-screen rectangle of Colour at Opa over a Below screen, read back in the middle of a
// span and on the antialiased edge of a rounded one, which blend pixel by pixel.
TEST(LvglRender, TranslucentFillsDivideBy256) {
  // The cases include white over black and an opacity of 200, so that a rounding which happens to
  // suit one pair of colours still fails on another.
  struct Case {
    uint32_t Below, Colour;
    lv_opa_t Opa;
  } Cases[] = {{0xFFFFFF, 0x9E9E9E, LV_OPA_50}, {0xF5F5F5, 0x2196F3, LV_OPA_20},
               {0x000000, 0xFFFFFF, LV_OPA_70}, {0x123456, 0xFEDCBA, 200}};
  for (const Case &C : Cases) {
    lvtest::Ui U;
    lv_obj_set_style_bg_color(lv_screen_active(), lv_color_hex(C.Below), 0);
    lv_obj_t *Obj = lv_obj_create(lv_screen_active());
    // Without the theme's border, shadow and padding the background is the only thing this object
    // draws, so a pixel inside it depends on just the two colours and the opacity.
    lv_obj_remove_style_all(Obj);
    lv_obj_set_size(Obj, 400, 300);
    // The corner's arc is centred on 40, 40. Pixel 20, 20 lies about 28 px from there, inside the
    // radius, so it has full coverage although its row crosses the rounded edge.
    lv_obj_set_style_radius(Obj, 40, 0);
    lv_obj_set_style_bg_opa(Obj, C.Opa, 0);
    lv_obj_set_style_bg_color(Obj, lv_color_hex(C.Colour), 0);
    U.Refresh();
    uint32_t Want = 0;
    for (int Shift : {0, 8, 16}) {
      // Worked for the first case: 0x9E over 0xFF at LV_OPA_50 (127) is (158 * 127 + 255 * 128) >>
      // 8 = 205, or 0xCD. Dividing by 255 would give 206. The shift also means that white over
      // white comes out as 254.
      uint32_t F = (C.Colour >> Shift) & 0xFF, B = (C.Below >> Shift) & 0xFF;
      Want |= ((F * C.Opa + B * (255u - C.Opa)) >> 8) << Shift;
    }
    EXPECT_EQ(U.Pixel(200, 150) & 0xFFFFFF, Want) << std::hex << C.Colour;
    // The corner's pixels are blended one by one; those fully inside it come out the same.
    EXPECT_EQ(U.Pixel(20, 20) & 0xFFFFFF, Want) << std::hex << C.Colour;
  }
}

TEST(LvglMsgbox, BackdropOverWhiteIsLvglsGrey) {
  lvtest::Ui U;
  lv_obj_set_style_bg_color(lv_screen_active(), lv_color_white(), 0);
  lv_obj_t *Box = lv_msgbox_create(nullptr);
  lv_msgbox_add_text(Box, "Busy");
  U.Refresh();
  // The same sum as the first case of TranslucentFillsDivideBy256, 205 a channel. Pixel 5, 5 is
  // near the screen's corner, away from the centred box, so only the backdrop covers it.
  EXPECT_EQ(U.Pixel(5, 5) & 0xFFFFFF, 0xCDCDCDu) << "as LVGL 9.3 draws it";
}

// LVGL's pixel scaling at its default DPI.
int32_t Dpx(int32_t N) { return N == 0 ? 0 : std::max<int32_t>((LV_DPI_DEF * N + 80) / 160, 1); }

TEST(LvglTheme, PaddingsFollowTheDisplaySizeClass) {
  struct Size {
    int32_t W, H;
    int32_t Def, Small, Tiny;  // the default theme's normal, small and tiny paddings before scaling
  } Sizes[] = {{320, 240, 16, 10, 2}, {480, 320, 20, 12, 6}, {1280, 800, 24, 14, 8}};
  // The first three name a column of Sizes and change with the display; kZero, kGap10 and kKnob6
  // are the same on each of them.
  enum Pad { kDef, kSmall, kTiny, kZero, kGap10, kKnob6 };
  using Read = std::function<int32_t(lv_obj_t *Scr)>;
  // The left padding stands for both sides. Rows that end in "top" read the top padding
  // separately, because the theme may set it apart, as it does for a list or a button.
  auto Side = [](lv_obj_t *O, lv_part_t Part = LV_PART_MAIN) { return lv_obj_get_style_pad_left(O, Part); };
  // Got builds its widget under the screen it is handed and returns one resolved style value. It
  // must leave nothing outside that screen, which is why the message boxes are given a parent
  // here: without one they would go to the top layer.
  struct Case {
    const char *What;
    Read Got;
    Pad Want;
  } Cases[] = {
      {"window content", [&](lv_obj_t *S) { return Side(lv_win_get_content(lv_win_create(S))); }, kDef},
      {"window header", [&](lv_obj_t *S) { return Side(lv_win_get_header(lv_win_create(S))); }, kTiny},
      {"window header gap",
       [&](lv_obj_t *S) { return lv_obj_get_style_pad_column(lv_win_get_header(lv_win_create(S)), 0); }, kTiny},
      {"tab page", [&](lv_obj_t *S) { return Side(lv_tabview_add_tab(lv_tabview_create(S), "A")); }, kDef},
      {"list sides", [&](lv_obj_t *S) { return Side(lv_list_create(S)); }, kDef},
      {"list top", [&](lv_obj_t *S) { return lv_obj_get_style_pad_top(lv_list_create(S), 0); }, kZero},
      {"list text", [&](lv_obj_t *S) { return Side(lv_list_add_text(lv_list_create(S), "T")); }, kZero},
      {"list button", [&](lv_obj_t *S) { return Side(lv_list_add_button(lv_list_create(S), nullptr, "B")); },
       kSmall},
      {"list button top",
       [&](lv_obj_t *S) { return lv_obj_get_style_pad_top(lv_list_add_button(lv_list_create(S), nullptr, "B"), 0); },
       kSmall},
      {"message box", [&](lv_obj_t *S) { return Side(lv_msgbox_create(S)); }, kZero},
      {"message box content", [&](lv_obj_t *S) { return Side(lv_msgbox_get_content(lv_msgbox_create(S))); }, kTiny},
      {"message box content top",
       [&](lv_obj_t *S) { return lv_obj_get_style_pad_top(lv_msgbox_get_content(lv_msgbox_create(S)), 0); }, kTiny},
      {"message box header",
       [&](lv_obj_t *S) {
         lv_obj_t *B = lv_msgbox_create(S);
         // The title comes before the getter, as LVGL makes a message box's header only when
         // something is put into it.
         lv_msgbox_add_title(B, "T");
         return Side(lv_msgbox_get_header(B));
       },
       kTiny},
      {"message box footer",
       [&](lv_obj_t *S) {
         lv_obj_t *B = lv_msgbox_create(S);
         // As with the header, the footer exists only once a button has been added.
         lv_msgbox_add_footer_button(B, "OK");
         return Side(lv_msgbox_get_footer(B));
       },
       kTiny},
      {"button", [&](lv_obj_t *S) { return Side(lv_button_create(S)); }, kDef},
      {"button top", [&](lv_obj_t *S) { return lv_obj_get_style_pad_top(lv_button_create(S), 0); }, kSmall},
      {"card", [&](lv_obj_t *S) { return Side(lv_obj_create(S)); }, kDef},
      {"text area", [&](lv_obj_t *S) { return Side(lv_textarea_create(S)); }, kSmall},
      {"drop-down", [&](lv_obj_t *S) { return Side(lv_dropdown_create(S)); }, kSmall},
      {"button matrix", [&](lv_obj_t *S) { return Side(lv_buttonmatrix_create(S)); }, kSmall},
      {"table", [&](lv_obj_t *S) { return Side(lv_table_create(S)); }, kZero},
      {"table cell", [&](lv_obj_t *S) { return Side(lv_table_create(S), LV_PART_ITEMS); }, kDef},
      {"checkbox gap", [&](lv_obj_t *S) { return lv_obj_get_style_pad_column(lv_checkbox_create(S), 0); }, kGap10},
      {"slider knob", [&](lv_obj_t *S) { return Side(lv_slider_create(S), LV_PART_KNOB); }, kKnob6},
  };
  for (const Size &Z : Sizes) {
    // A new Ui for each size, since the theme picks its paddings from the display's resolution.
    lvtest::Ui U(Z.W, Z.H, 16);
    for (const Case &C : Cases) {
      // A screen of its own, never loaded: style values can be read without drawing, and deleting
      // it takes the case's widgets along, so one case cannot affect the next.
      lv_obj_t *Scr = lv_obj_create(nullptr);
      // With an LV_DPI_DEF of 130 the normal padding of 320x240 is (130 * 16 + 80) / 160 = 13 px
      // and the tiny one (130 * 2 + 80) / 160 = 2 px.
      int32_t Want = C.Want == kDef     ? Dpx(Z.Def)
                     : C.Want == kSmall ? Dpx(Z.Small)
                     : C.Want == kTiny  ? Dpx(Z.Tiny)
                     : C.Want == kGap10 ? Dpx(10)
                     : C.Want == kKnob6 ? Dpx(6)
                                        : 0;
      EXPECT_EQ(C.Got(Scr), Want) << C.What << " at " << Z.W << "x" << Z.H;
      lv_obj_delete(Scr);
    }
  }
}

// Sizes are scaled with integer division, so scaling twice is not the same as once: at 130 DPI the
// shadow's 4 becomes 3 and then 2.
TEST(LvglTheme, RadiiAndButtonShadowOfTheLargeDisplay) {
  lvtest::Ui U(1280, 800);
  lv_obj_t *Btn = lv_button_create(lv_screen_active());
  EXPECT_EQ(lv_obj_get_style_radius(Btn, 0), Dpx(16));
  EXPECT_EQ(lv_obj_get_style_radius(lv_obj_create(lv_screen_active()), 0), Dpx(12));
  // LVGL scales the shadow's offset twice.
  EXPECT_EQ(lv_obj_get_style_shadow_offset_y(Btn, 0), Dpx(Dpx(4)));
  EXPECT_EQ(lv_obj_get_style_radius(lv_checkbox_create(lv_screen_active()), LV_PART_INDICATOR), Dpx(12) / 2);
}

// The window of the toolset: a 100 % tab view in its content, the bar on the left.
struct TabbedWindow {
  // Plain pointers into the active screen's tree, not owned here. A Ui must be constructed before
  // this struct and outlive its use.
  lv_obj_t *Win, *Tabs, *Bar;
  TabbedWindow() {
    Win = lv_win_create(lv_screen_active());
    lv_win_add_title(Win, "Toolset");
    Tabs = lv_tabview_create(lv_win_get_content(Win));
    // The position goes first because LVGL applies the bar's size across its direction: on the
    // left, 120 is a width, on the top it would be a height.
    lv_tabview_set_tab_bar_position(Tabs, LV_DIR_LEFT);
    lv_tabview_set_tab_bar_size(Tabs, 120);
    // The first tab added becomes the active one, and the tests below rely on child 0 of the bar
    // being checked.
    for (const char *Name : {"Factory", "Debug"}) lv_tabview_add_tab(Tabs, Name);
    Bar = lv_tabview_get_tab_bar(Tabs);
    // Coordinates are only valid after a layout pass, and the first test reads them without
    // drawing.
    lv_obj_update_layout(Win);
  }
};

TEST(LvglTabview, InAWindowTheBarStartsAtTheContentsPadding) {
  lvtest::Ui U(1280, 800);
  TabbedWindow T;
  lv_area_t Content, Bar;
  lv_obj_get_coords(lv_win_get_content(T.Win), &Content);
  lv_obj_get_coords(T.Bar, &Bar);
  // The 20 is the normal padding of a 1280x800 display, Dpx(24) = (130 * 24 + 80) / 160 at 130
  // DPI.
  EXPECT_EQ(Bar.x1 - Content.x1, 20) << "as on LVGL 9.3";
  EXPECT_EQ(Bar.y1 - Content.y1, 20);
}

TEST(LvglTabview, LeftBarMarksTheCheckedTabAlongItsBottom) {
  lvtest::Ui U(1280, 800);
  TabbedWindow T;
  U.Refresh();
  lv_area_t Tab;
  lv_obj_get_coords(lv_obj_get_child(T.Bar, 0), &Tab);
  const uint32_t Blue = Rgb(lv_palette_main(LV_PALETTE_BLUE));
  int32_t MidX = (Tab.x1 + Tab.x2) / 2, MidY = (Tab.y1 + Tab.y2) / 2;
  // y2 is inclusive in LVGL's areas, so this is the button's own last row and not the one below
  // it.
  EXPECT_EQ(U.Pixel(MidX, Tab.y2) & 0xFFFFFF, Blue) << "bottom edge";
  EXPECT_NE(U.Pixel(Tab.x2, MidY) & 0xFFFFFF, Blue) << "right edge";
  lv_obj_get_coords(lv_obj_get_child(T.Bar, 1), &Tab);
  EXPECT_NE(U.Pixel((Tab.x1 + Tab.x2) / 2, Tab.y2) & 0xFFFFFF, Blue) << "unchecked tab";
}

TEST(LvglMsgbox, HeaderCloseButtonIsAPillAndTheTextSitsAtTheTinyPadding) {
  lvtest::Ui U(1280, 800);
  lv_obj_t *Box = lv_msgbox_create(nullptr);
  lv_msgbox_add_title(Box, "Not available");
  lv_obj_t *Text = lv_msgbox_add_text(Box, "Not in this build.");
  lv_obj_t *Close = lv_msgbox_add_close_button(Box);
  lv_obj_update_layout(Box);
  int32_t W = lv_obj_get_width(Close), H = lv_obj_get_height(Close);
  EXPECT_EQ(W, LV_DPI_DEF / 3) << "the header button class's width";
  EXPECT_GT(W, H);
  // Fully round ends need a radius of half the height; the 4 lets it fall 2 px short, so a height
  // of 40 passes from a radius of 18.
  EXPECT_GE(2 * lv_obj_get_style_radius(Close, 0) + 4, H) << "round ends";
  lv_area_t BoxArea, TextArea, Content;
  lv_obj_get_coords(Box, &BoxArea);
  lv_obj_get_coords(Text, &TextArea);
  lv_obj_get_coords(lv_msgbox_get_content(Box), &Content);
  int32_t Border = lv_obj_get_style_border_width(Box, 0);
  // The box has no padding of its own, so the text is set in by its border and the content's tiny
  // padding alone. Vertically the header lies between, hence the next check starts from the
  // content.
  EXPECT_EQ(TextArea.x1 - BoxArea.x1, Border + Dpx(8));
  EXPECT_EQ(TextArea.y1 - Content.y1, Dpx(8));
  EXPECT_EQ(BoxArea.y2 - Content.y2, Border) << "no footer: the content ends the box";
}

// What the default theme documents for a button in each state the tools give one: its
// background colour and whether the focus ring (outline) is drawn, and in which colour.
TEST(LvglTheme, ButtonStatesTakeTheThemesColours) {
  const lv_color_t Primary = lv_palette_main(LV_PALETTE_BLUE), Secondary = lv_palette_main(LV_PALETTE_RED);
  const lv_color_t Grey = lv_palette_lighten(LV_PALETTE_GREY, 2);
  auto Pressed = [](lv_color_t C) { return lv_color_darken(C, 35); };
  // The disabled look is the state's colour mixed about half with grey. This is lv_color_mix,
  // dividing by 255, and not the renderer's blend, because the theme changes the colour before the
  // fill is drawn.
  auto Faded = [&](lv_color_t C) { return lv_color_mix(Grey, C, LV_OPA_50); };
  struct Case {
    lv_state_t State;
    lv_color_t Bg;
    bool Ring;
    // Read only when Ring is true. An edited object's ring is Secondary even when unchecked, while
    // a checked one keeps a Primary ring.
    lv_color_t RingColour;
  } Cases[] = {
      {LV_STATE_DEFAULT, Primary, false, {}},
      {LV_STATE_CHECKED, Secondary, false, {}},
      {LV_STATE_PRESSED, Pressed(Primary), false, {}},
      {LV_STATE_CHECKED | LV_STATE_PRESSED, Pressed(Secondary), false, {}},
      {LV_STATE_FOCUSED, Primary, false, {}},
      {LV_STATE_FOCUSED | LV_STATE_FOCUS_KEY, Primary, true, Primary},
      {LV_STATE_CHECKED | LV_STATE_FOCUSED | LV_STATE_FOCUS_KEY, Secondary, true, Primary},
      {LV_STATE_FOCUSED | LV_STATE_FOCUS_KEY | LV_STATE_EDITED, Primary, true, Secondary},
      {LV_STATE_DISABLED, Faded(Primary), false, {}},
      {LV_STATE_CHECKED | LV_STATE_DISABLED, Faded(Secondary), false, {}},
  };
  for (const Case &C : Cases) {
    lvtest::Ui U(800, 600);
    // The ring's expected colour is worked out over white, so the screen must be exactly that.
    lv_obj_set_style_bg_color(lv_screen_active(), lv_color_white(), 0);
    // Plain and inside a list, as the tools' selectable rows are.
    lv_obj_t *List = lv_list_create(lv_screen_active());
    lv_obj_set_size(List, 300, 200);
    lv_obj_align(List, LV_ALIGN_TOP_LEFT, 400, 20);
    lv_obj_t *Buttons[] = {lv_button_create(lv_screen_active()), lv_button_create(List)};
    lv_obj_align(Buttons[0], LV_ALIGN_TOP_LEFT, 40, 40);
    for (lv_obj_t *Btn : Buttons) {
      lv_obj_set_size(Btn, 160, 60);
      lv_obj_add_state(Btn, C.State);
    }
    U.Refresh();
    for (lv_obj_t *Btn : Buttons) {
      lv_area_t A;
      lv_obj_get_coords(Btn, &A);
      // The buttons have no label, so 8 px below the top edge at half width there is nothing but
      // background, clear of the rounded corners.
      EXPECT_EQ(U.Pixel((A.x1 + A.x2) / 2, A.y1 + 8) & 0xFFFFFF, Rgb(C.Bg)) << std::hex << C.State;
      // The ring sits outline-pad beyond the edge; half opaque over the white screen.
      int32_t RingX = (A.x1 + A.x2) / 2, RingY = A.y2 + Dpx(3) + Dpx(3) / 2 + 1;
      uint32_t Ring = U.Pixel(RingX, RingY) & 0xFFFFFF;
      if (C.Ring) {
        EXPECT_NE(Ring, 0xFFFFFFu) << std::hex << C.State;
        // A Primary ring of 0x2196F3 gives 0x8FC9F8 over white; its red is (33 * 127 + 255 * 128)
        // >> 8 = 143.
        uint32_t Want = 0, Colour = Rgb(C.RingColour);
        // The renderer's blend over white, dividing by 256.
        for (int Shift : {0, 8, 16}) Want |= ((((Colour >> Shift) & 0xFF) * LV_OPA_50 + 0xFFu * (255u - LV_OPA_50)) >> 8) << Shift;
        EXPECT_EQ(Ring, Want) << std::hex << C.State;
      } else if (Btn == Buttons[0]) {
        // Only the plain button is known to have bare screen below it; the other one has the list
        // there.
        EXPECT_EQ(Ring, 0xFFFFFFu) << std::hex << C.State;
      }
    }
  }
}

// The checked state of a tab bar's button is the tab view's own, not a checked button's.
TEST(LvglTheme, CheckedTabIsMutedPrimaryNotSecondary) {
  lvtest::Ui U(1280, 800);
  TabbedWindow T;
  U.Refresh();
  lv_obj_t *Tab = lv_obj_get_child(T.Bar, 0);
  ASSERT_TRUE(lv_obj_has_state(Tab, LV_STATE_CHECKED));
  // The style keeps the full primary colour and its opacity does the muting, so both are checked:
  // the colour alone would also match an unchecked button.
  EXPECT_EQ(lv_color_to_u32(lv_obj_get_style_bg_color(Tab, 0)) & 0xFFFFFF, Rgb(lv_palette_main(LV_PALETTE_BLUE)));
  EXPECT_EQ(lv_obj_get_style_bg_opa(Tab, 0), LV_OPA_20);
}

}  // namespace
