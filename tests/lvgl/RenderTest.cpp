// The renderer seen through pixels: rectangles, borders, outlines, shadows, clip corners,
// images, text and recolour, the draw-task hook and the pointer's cursor image.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "lvgl/src/draw/sw/lv_draw_sw_private.h"
#include "lvgl/src/lvgl_private.h"
#include "tests/lvgl/LvglTestSupport.h"

namespace {

constexpr uint32_t kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF, kWhite = 0xFFFFFF;

uint32_t Rgb(const lvtest::Ui &U, int32_t X, int32_t Y) { return U.Pixel(X, Y) & 0xFFFFFF; }

// A plain white screen so that every colour seen comes from the objects under test.
void WhiteScreen() {
  lv_obj_set_style_bg_color(lv_screen_active(), lv_color_white(), 0);
}

using lvtest::Filled;

int Channel(uint32_t Px, int Shift) { return static_cast<int>((Px >> Shift) & 0xFF); }

TEST(LvglRender, RadiusBorderSidesAndCircles) {
  lvtest::Ui U;
  WhiteScreen();
  lv_obj_t *Round = Filled(lv_screen_active(), 100, 100, 80, 80, kBlue);
  lv_obj_set_style_radius(Round, LV_RADIUS_CIRCLE, 0);
  lv_obj_t *Sides = Filled(lv_screen_active(), 300, 100, 100, 60, kWhite);
  lv_obj_set_style_border_width(Sides, 4, 0);
  lv_obj_set_style_border_color(Sides, lv_color_hex(kRed), 0);
  lv_obj_set_style_border_side(Sides, static_cast<lv_border_side_t>(LV_BORDER_SIDE_LEFT | LV_BORDER_SIDE_BOTTOM), 0);
  U.Refresh();
  // A circle: the bounding box's corner is outside, the edge midpoints and centre inside.
  EXPECT_EQ(Rgb(U, 101, 101), kWhite);
  EXPECT_EQ(Rgb(U, 140, 140), kBlue);
  EXPECT_EQ(Rgb(U, 140, 101), kBlue);
  EXPECT_EQ(Rgb(U, 101, 140), kBlue);
  // Antialiased: somewhere along the diagonal there is a blend of blue and white.
  bool Blend = false;
  for (int32_t D = 0; D < 20; D++) {
    uint32_t P = Rgb(U, 100 + D, 100 + D);
    if (P != kWhite && P != kBlue) Blend = true;
  }
  EXPECT_TRUE(Blend);
  // Border sides: only left and bottom.
  EXPECT_EQ(Rgb(U, 301, 130), kRed);
  EXPECT_EQ(Rgb(U, 350, 158), kRed);
  EXPECT_EQ(Rgb(U, 398, 130), kWhite);
  EXPECT_EQ(Rgb(U, 350, 101), kWhite);
  EXPECT_EQ(Rgb(U, 306, 130), kWhite) << "4 px wide";
}

TEST(LvglRender, OutlineShadowAndOffset) {
  lvtest::Ui U;
  WhiteScreen();
  lv_obj_t *Out = Filled(lv_screen_active(), 100, 100, 60, 60, kGreen);
  lv_obj_set_style_outline_width(Out, 4, 0);
  lv_obj_set_style_outline_pad(Out, 3, 0);
  lv_obj_set_style_outline_color(Out, lv_color_hex(kBlue), 0);
  lv_obj_t *Sh = Filled(lv_screen_active(), 400, 100, 100, 100, kWhite);
  lv_obj_set_style_shadow_width(Sh, 24, 0);
  lv_obj_set_style_shadow_offset_x(Sh, 6, 0);
  lv_obj_set_style_shadow_offset_y(Sh, 9, 0);
  lv_obj_set_style_shadow_color(Sh, lv_color_black(), 0);
  U.Refresh();
  EXPECT_EQ(Rgb(U, 130, 130), kGreen);
  EXPECT_EQ(Rgb(U, 98, 130), kWhite) << "the pad between the body and the outline";
  EXPECT_EQ(Rgb(U, 100 - 3 - 2, 130), kBlue);
  EXPECT_EQ(Rgb(U, 100 - 3 - 4 - 1, 130), kWhite);
  // The shadow falls right and down: darker there than on the opposite sides.
  int Right = Channel(Rgb(U, 503, 150), 0), Left = Channel(Rgb(U, 397, 150), 0);
  int Below = Channel(Rgb(U, 450, 204), 0), Above = Channel(Rgb(U, 450, 97), 0);
  EXPECT_LT(Right, Left);
  EXPECT_LT(Below, Above);
  EXPECT_LT(Below, 200);
  // Soft: it fades out with distance.
  EXPECT_LT(Channel(Rgb(U, 450, 204), 0), Channel(Rgb(U, 450, 214), 0));
  EXPECT_EQ(Rgb(U, 450, 240), kWhite);
  // A transparent object casts its shadow around itself, not onto its own body: the body is
  // masked out one pixel in from its edge, with antialiased rounded corners.
  lv_obj_t *Glass = Filled(lv_screen_active(), 100, 400, 200, 100, kWhite);
  lv_obj_set_style_bg_opa(Glass, LV_OPA_TRANSP, 0);
  lv_obj_set_style_shadow_width(Glass, 20, 0);
  lv_obj_set_style_shadow_color(Glass, lv_color_hex(kBlue), 0);
  lv_obj_set_style_radius(Glass, 12, 0);
  U.Refresh();
  EXPECT_EQ(Rgb(U, 200, 450), kWhite) << "nothing in the middle of the body";
  EXPECT_EQ(Rgb(U, 115, 415), kWhite);
  EXPECT_EQ(Rgb(U, 101, 450), kWhite) << "masked from one pixel in";
  EXPECT_NE(Rgb(U, 100, 450), kWhite) << "the body's edge pixel keeps the shadow";
  EXPECT_NE(Rgb(U, 97, 450), kWhite) << "around the body";
  EXPECT_NE(Rgb(U, 101, 401), kWhite) << "outside the rounded corner's arc";
  EXPECT_EQ(Rgb(U, 106, 406), kWhite) << "inside the arc";
  lv_obj_delete(Glass);
  // The invalidated area includes the shadow: moving the box clears it.
  lv_obj_set_pos(Sh, 600, 400);
  U.Refresh();
  EXPECT_EQ(Rgb(U, 450, 204), kWhite);
  EXPECT_EQ(Rgb(U, 503, 150), kWhite);
}

// Each stop carries its own opacity and the background's applies once over the whole fill, so
// a stop's pixels are the stop colour over white at bg_opa * stop_opa.
TEST(LvglRender, GradientStopsAndBackgroundOpacityApplyOnce) {
  struct Case {
    lv_opa_t Bg, Main, Grad;
    lv_grad_dir_t Dir;
  } Cases[] = {
      {LV_OPA_COVER, LV_OPA_COVER, LV_OPA_COVER, LV_GRAD_DIR_HOR},
      {LV_OPA_50, LV_OPA_COVER, LV_OPA_COVER, LV_GRAD_DIR_HOR},
      {LV_OPA_50, LV_OPA_COVER, LV_OPA_COVER, LV_GRAD_DIR_VER},
      {LV_OPA_COVER, LV_OPA_40, LV_OPA_70, LV_GRAD_DIR_HOR},
      {LV_OPA_70, LV_OPA_COVER, LV_OPA_30, LV_GRAD_DIR_VER},
      {LV_OPA_60, LV_OPA_80, LV_OPA_20, LV_GRAD_DIR_HOR},
      {200, 10, 255, LV_GRAD_DIR_VER},
  };
  const uint32_t MainColour = 0x2060C0, GradColour = 0xE04010;
  auto Expected = [](uint32_t Colour, uint32_t Opa) {
    if (Opa <= LV_OPA_MIN) return kWhite;
    if (Opa >= LV_OPA_MAX) return Colour;
    return lv_draw_sw_mix<uint32_t>(0xFF000000u | kWhite, 0xFF000000u | Colour, Opa) & 0xFFFFFF;
  };
  for (const Case &C : Cases) {
    lvtest::Ui U;
    WhiteScreen();
    lv_obj_t *Obj = Filled(lv_screen_active(), 100, 100, 120, 80, MainColour);
    lv_obj_set_style_bg_opa(Obj, C.Bg, 0);
    lv_obj_set_style_bg_grad_color(Obj, lv_color_hex(GradColour), 0);
    lv_obj_set_style_bg_grad_dir(Obj, C.Dir, 0);
    lv_obj_set_style_bg_main_opa(Obj, C.Main, 0);
    lv_obj_set_style_bg_grad_opa(Obj, C.Grad, 0);
    U.Refresh();
    bool Hor = C.Dir == LV_GRAD_DIR_HOR;
    int32_t EndX = Hor ? 219 : 150, EndY = Hor ? 140 : 179;
    SCOPED_TRACE(testing::Message() << "bg " << +C.Bg << " main " << +C.Main << " grad " << +C.Grad << " hor " << Hor);
    EXPECT_EQ(Rgb(U, 100, 100), Expected(MainColour, C.Bg * C.Main / 255));
    EXPECT_EQ(Rgb(U, EndX, EndY), Expected(GradColour, C.Bg * C.Grad / 255));
  }
}

TEST(LvglRender, ClipCornerCutsChildrenToTheRadius) {
  for (bool Clip : {false, true}) {
    lvtest::Ui U;
    WhiteScreen();
    lv_obj_t *Card = Filled(lv_screen_active(), 100, 100, 200, 120, kWhite);
    lv_obj_set_style_radius(Card, 30, 0);
    lv_obj_set_style_clip_corner(Card, Clip, 0);
    lv_obj_t *Fill = Filled(Card, 0, 0, 200, 120, kRed);
    (void)Fill;
    U.Refresh();
    EXPECT_EQ(Rgb(U, 102, 102), Clip ? kWhite : kRed) << Clip;
    EXPECT_EQ(Rgb(U, 200, 160), kRed);
  }
}

TEST(LvglRender, ArgbImageBlendsByItsAlpha) {
  lvtest::Ui U;
  WhiteScreen();
  static uint32_t Px[4 * 2];
  for (int I = 0; I < 4; I++) Px[I] = 0xFF0000FF;       // opaque blue row
  for (int I = 4; I < 8; I++) Px[I] = 0x800000FFu;       // half-transparent blue row
  static lv_image_dsc_t Img;
  Img.header.magic = LV_IMAGE_HEADER_MAGIC;
  Img.header.cf = LV_COLOR_FORMAT_ARGB8888;
  Img.header.w = 4;
  Img.header.h = 2;
  Img.header.stride = 16;
  Img.data = reinterpret_cast<const uint8_t *>(Px);
  Img.data_size = sizeof(Px);
  lv_obj_t *Im = lv_image_create(lv_screen_active());
  lv_image_set_src(Im, &Img);
  lv_obj_set_pos(Im, 50, 60);
  lv_obj_update_layout(Im);
  EXPECT_EQ(lv_obj_get_width(Im), 4);
  EXPECT_EQ(lv_obj_get_height(Im), 2);
  U.Refresh();
  EXPECT_EQ(Rgb(U, 51, 60), kBlue);
  uint32_t Half = Rgb(U, 51, 61);
  EXPECT_NEAR(Channel(Half, 16), 0x7F, 2);
  // Blends divide by 256: even a full channel over a full one loses a step, as on LVGL.
  EXPECT_EQ(Channel(Half, 0), (0xFF * 0x80 + 0xFF * 0x7F) >> 8);
  EXPECT_EQ(Rgb(U, 55, 60), kWhite);
}

// A symbol in an image of fixed size is drawn though no layout asked for its size: centred,
// the same pixels as the content-sized one.
TEST(LvglRender, ASymbolImageOfFixedSizeDrawsItsSymbolCentred) {
  lvtest::Ui U;
  WhiteScreen();
  lv_obj_t *Sized = lv_image_create(lv_screen_active());
  lv_image_set_src(Sized, LV_SYMBOL_DIRECTORY);
  lv_obj_set_pos(Sized, 20, 20);
  lv_obj_t *Fixed = lv_image_create(lv_screen_active());
  lv_obj_set_size(Fixed, 60, 60);
  lv_obj_set_pos(Fixed, 200, 20);
  lv_image_set_src(Fixed, LV_SYMBOL_DIRECTORY);
  U.Refresh();
  int32_t W = lv_obj_get_width(Sized), H = lv_obj_get_height(Sized);
  ASSERT_GT(W, 0);
  ASSERT_GT(H, 0);
  int Inked = 0;
  for (int32_t Y = 0; Y < H; Y++) {
    for (int32_t X = 0; X < W; X++) {
      uint32_t Want = Rgb(U, 20 + X, 20 + Y);
      if (Want != kWhite) ++Inked;
      ASSERT_EQ(Rgb(U, 200 + (60 - W) / 2 + X, 20 + (60 - H) / 2 + Y), Want) << X << "," << Y;
    }
  }
  EXPECT_GT(Inked, 0);
}

// A symbol in an image of fixed size is centred by its size in the font it is drawn in, also
// when the font changes after it was first drawn.
TEST(LvglRender, ASymbolImageOfFixedSizeFollowsAFontChange) {
  static lv_font_t Tall = lv_font_montserrat_14;
  Tall.line_height = 40;
  lvtest::Ui U;
  WhiteScreen();
  lv_obj_t *Fresh = lv_image_create(lv_screen_active());
  lv_obj_set_size(Fresh, 60, 60);
  lv_obj_set_pos(Fresh, 20, 20);
  lv_obj_set_style_text_font(Fresh, &Tall, 0);
  lv_image_set_src(Fresh, LV_SYMBOL_DIRECTORY);
  lv_obj_t *Changed = lv_image_create(lv_screen_active());
  lv_obj_set_size(Changed, 60, 60);
  lv_obj_set_pos(Changed, 200, 20);
  lv_image_set_src(Changed, LV_SYMBOL_DIRECTORY);
  U.Refresh();
  lv_obj_set_style_text_font(Changed, &Tall, 0);
  U.Refresh();
  int Inked = 0;
  for (int32_t Y = 0; Y < 60; Y++) {
    for (int32_t X = 0; X < 60; X++) {
      uint32_t Want = Rgb(U, 20 + X, 20 + Y);
      if (Want != kWhite) ++Inked;
      ASSERT_EQ(Rgb(U, 200 + X, 20 + Y), Want) << X << "," << Y;
    }
  }
  EXPECT_GT(Inked, 0);
}

TEST(LvglRender, TextIsMediumWeightAndUsesTheTextColour) {
  lvtest::Ui U;
  WhiteScreen();
  lv_obj_t *L = lv_label_create(lv_screen_active());
  lv_label_set_text(L, "HIIH");
  lv_obj_set_style_text_color(L, lv_color_black(), 0);
  lv_obj_set_pos(L, 20, 20);
  U.Refresh();
  lv_area_t A;
  lv_obj_get_coords(L, &A);
  int Solid = 0, Partial = 0;
  for (int32_t Y = A.y1; Y <= A.y2; Y++)
    for (int32_t X = A.x1; X <= A.x2; X++) {
      int V = Channel(Rgb(U, X, Y), 0);
      if (V < 40) Solid++;
      else if (V <= 215) Partial++;
    }
  // Medium weight, rendered without horizontal hinting: each vertical stem of "HIIH" holds about
  // one and a half pixels of ink (a regular weight has barely one), smeared over a solid column
  // and its partly covered neighbours.
  EXPECT_GT(Solid, 40);
  EXPECT_GT(Partial, Solid / 2);
  // A row just above the base line, below the H's crossbar.
  int32_t Row = A.y1 + LV_FONT_DEFAULT->line_height - LV_FONT_DEFAULT->base_line - 2;
  double Ink = 0;
  for (int32_t X = A.x1; X <= A.x2; X++) Ink += (255 - Channel(Rgb(U, X, Row), 0)) / 255.0;
  EXPECT_GT(Ink / 6, 1.25);
  EXPECT_LT(Ink / 6, 1.8);
  // Vertical stems: a column through the first H's stem is dark for most of the cap height.
  int Dark = 0;
  for (int32_t Y = A.y1; Y <= A.y2; Y++) {
    for (int32_t X = A.x1; X < A.x1 + 4; X++)
      if (Channel(Rgb(U, X, Y), 0) < 64) {
        Dark++;
        break;
      }
  }
  EXPECT_GE(Dark, 9);
}

TEST(LvglRender, LabelRecolourCommandsPaintSpansAndTakeNoSpace) {
  lvtest::Ui U;
  WhiteScreen();
  lv_obj_t *Coloured = lv_label_create(lv_screen_active());
  lv_label_set_recolor(Coloured, true);
  lv_label_set_text(Coloured, "#ff0000 RED# plain #0000ff blue#");
  lv_obj_set_pos(Coloured, 10, 10);
  lv_obj_t *Plain = lv_label_create(lv_screen_active());
  lv_label_set_text(Plain, "RED plain blue");
  lv_obj_set_pos(Plain, 10, 40);
  lv_obj_t *Raw = lv_label_create(lv_screen_active());
  lv_label_set_text(Raw, "#ff0000 RED# plain #0000ff blue#");  // recolour off: shown as typed
  lv_obj_set_pos(Raw, 10, 70);
  U.Refresh();
  EXPECT_EQ(lv_obj_get_width(Coloured), lv_obj_get_width(Plain));
  EXPECT_GT(lv_obj_get_width(Raw), lv_obj_get_width(Plain));
  int32_t WRed = lv_text_get_width("RED", 3, LV_FONT_DEFAULT, 0);
  int32_t WPlain = lv_text_get_width("RED plain ", 10, LV_FONT_DEFAULT, 0);
  auto Count = [&](int32_t X1, int32_t X2, bool (*Is)(uint32_t)) {
    int N = 0;
    for (int32_t Y = Coloured->coords.y1; Y <= Coloured->coords.y2; Y++)
      for (int32_t X = X1; X <= X2; X++) N += Is(Rgb(U, X, Y));
    return N;
  };
  auto Reddish = [](uint32_t P) { return Channel(P, 16) > 180 && Channel(P, 8) < 90 && Channel(P, 0) < 90; };
  auto Bluish = [](uint32_t P) { return Channel(P, 0) > 180 && Channel(P, 16) < 90 && Channel(P, 8) < 90; };
  auto Greyish = [](uint32_t P) { return P != kWhite && Channel(P, 16) == Channel(P, 0) && Channel(P, 16) < 120; };
  int32_t X0 = Coloured->coords.x1;
  EXPECT_GT(Count(X0, X0 + WRed - 1, Reddish), 20);
  EXPECT_EQ(Count(X0, X0 + WRed - 1, Bluish), 0);
  EXPECT_GT(Count(X0 + WRed + 4, X0 + WPlain - 4, Greyish), 20) << "between the spans: the label's own colour";
  EXPECT_EQ(Count(X0 + WRed + 4, X0 + WPlain - 4, Reddish), 0);
  EXPECT_GT(Count(X0 + WPlain, Coloured->coords.x2, Bluish), 20);
}

// A widget drawing a grid of cells, each fill tagged with its row and column.
constexpr int kRows = 2, kCols = 3, kCell = 30;
extern const lv_obj_class_t GridClass;
void GridEvent(const lv_obj_class_t *, lv_event_t *E) {
  if (lv_obj_event_base(&GridClass, E) != LV_RESULT_OK) return;
  if (lv_event_get_code(E) != LV_EVENT_DRAW_MAIN) return;
  lv_obj_t *Obj = lv_event_get_current_target_obj(E);
  lv_layer_t *Layer = lv_event_get_layer(E);
  for (int R = 0; R < kRows; R++)
    for (int C = 0; C < kCols; C++) {
      lv_draw_rect_dsc_t D;
      lv_draw_rect_dsc_init(&D);
      lv_obj_init_draw_rect_dsc(Obj, LV_PART_ITEMS, &D);
      D.bg_color = lv_color_hex(kWhite);
      D.bg_opa = LV_OPA_COVER;
      D.base.id1 = static_cast<uint32_t>(R);
      D.base.id2 = static_cast<uint32_t>(C);
      lv_area_t A = {Obj->coords.x1 + C * kCell, Obj->coords.y1 + R * kCell, Obj->coords.x1 + (C + 1) * kCell - 1,
                     Obj->coords.y1 + (R + 1) * kCell - 1};
      lv_draw_rect(Layer, &D, &A);
    }
}
const lv_obj_class_t GridClass = {&lv_obj_class, nullptr, nullptr, GridEvent, nullptr, "grid", kCols * kCell,
                                  kRows * kCell, LV_OBJ_CLASS_EDITABLE_INHERIT, LV_OBJ_CLASS_GROUP_DEF_INHERIT,
                                  sizeof(lv_obj_t), 0};

struct Seen {
  std::vector<lv_draw_task_type_t> Types;
  std::vector<lv_part_t> Parts;
  std::vector<uint32_t> Ids;
};

TEST(LvglDrawTask, HandlerSeesPartAndIdsAndChangesTheFill) {
  lvtest::Ui U;
  WhiteScreen();
  static Seen S;
  S = Seen();
  lv_obj_t *Grid = lv_obj_class_create_obj(&GridClass, lv_screen_active());
  lv_obj_class_init_obj(Grid);
  lv_obj_remove_style_all(Grid);
  lv_obj_set_pos(Grid, 100, 100);
  lv_obj_add_flag(Grid, LV_OBJ_FLAG_SEND_DRAW_TASK_EVENTS);
  lv_obj_add_event_cb(
      Grid,
      [](lv_event_t *E) {
        lv_draw_task_t *T = lv_event_get_draw_task(E);
        auto *Base = static_cast<lv_draw_dsc_base_t *>(lv_draw_task_get_draw_dsc(T));
        S.Types.push_back(lv_draw_task_get_type(T));
        S.Parts.push_back(Base->part);
        if (Base->part != LV_PART_ITEMS) return;
        S.Ids.push_back(Base->id1 * 10 + Base->id2);
        lv_draw_fill_dsc_t *F = lv_draw_task_get_fill_dsc(T);
        if (F && Base->id1 == 1 && Base->id2 == 2) F->color = lv_color_hex(kRed);
      },
      LV_EVENT_DRAW_TASK_ADDED, nullptr);
  U.Refresh();
  // Cells crossing a buffer band are drawn once per band, so compare the set of ids.
  std::sort(S.Ids.begin(), S.Ids.end());
  S.Ids.erase(std::unique(S.Ids.begin(), S.Ids.end()), S.Ids.end());
  std::vector<uint32_t> Want = {0, 1, 2, 10, 11, 12};
  EXPECT_EQ(S.Ids, Want);
  for (lv_draw_task_type_t T : S.Types) EXPECT_EQ(T, LV_DRAW_TASK_TYPE_FILL);
  EXPECT_EQ(Rgb(U, 100 + 2 * kCell + kCell / 2, 100 + kCell + kCell / 2), kRed);
  EXPECT_EQ(Rgb(U, 100 + 1 * kCell + kCell / 2, 100 + kCell + kCell / 2), kWhite);
  EXPECT_EQ(Rgb(U, 100 + 2 * kCell + kCell / 2, 100 + kCell / 2), kWhite);
  // Without the flag the handler is not asked.
  S = Seen();
  lv_obj_remove_flag(Grid, LV_OBJ_FLAG_SEND_DRAW_TASK_EVENTS);
  lv_obj_invalidate(Grid);
  U.Refresh();
  EXPECT_TRUE(S.Types.empty());
  EXPECT_EQ(Rgb(U, 100 + 2 * kCell + kCell / 2, 100 + kCell + kCell / 2), kWhite);
}

TEST(LvglDrawTask, LabelAndBorderDescriptorsCanBeChanged) {
  lvtest::Ui U;
  WhiteScreen();
  lv_obj_t *Btn = lv_button_create(lv_screen_active());
  lv_obj_set_pos(Btn, 100, 100);
  lv_obj_set_size(Btn, 200, 60);
  lv_obj_set_style_border_width(Btn, 3, 0);
  lv_obj_t *L = lv_label_create(Btn);
  lv_label_set_text(L, "MMMM");
  lv_obj_center(L);
  static int Labels, Borders;
  Labels = Borders = 0;
  auto Hook = [](lv_event_t *E) {
    lv_draw_task_t *T = lv_event_get_draw_task(E);
    if (lv_draw_label_dsc_t *D = lv_draw_task_get_label_dsc(T)) {
      Labels++;
      D->color = lv_color_hex(kRed);
    }
    if (lv_draw_border_dsc_t *D = lv_draw_task_get_border_dsc(T)) {
      Borders++;
      D->color = lv_color_hex(kGreen);
    }
  };
  lv_obj_add_flag(L, LV_OBJ_FLAG_SEND_DRAW_TASK_EVENTS);
  lv_obj_add_event_cb(L, Hook, LV_EVENT_DRAW_TASK_ADDED, nullptr);
  lv_obj_add_flag(Btn, LV_OBJ_FLAG_SEND_DRAW_TASK_EVENTS);
  lv_obj_add_event_cb(Btn, Hook, LV_EVENT_DRAW_TASK_ADDED, nullptr);
  U.Refresh();
  EXPECT_GE(Labels, 1);
  EXPECT_GE(Borders, 1);
  int Red = 0;
  for (int32_t Y = L->coords.y1; Y <= L->coords.y2; Y++)
    for (int32_t X = L->coords.x1; X <= L->coords.x2; X++) {
      uint32_t P = Rgb(U, X, Y);
      if (Channel(P, 16) > 200 && Channel(P, 8) < 60) Red++;
    }
  EXPECT_GT(Red, 30);
  EXPECT_EQ(Rgb(U, 200, 101), kGreen);
}

TEST(LvglCursor, TheCursorImageFollowsThePointer) {
  lvtest::Ui U;
  WhiteScreen();
  static uint32_t Px[6 * 6];
  for (uint32_t &P : Px) P = 0xFFFF0000;
  static lv_image_dsc_t Img;
  Img.header.magic = LV_IMAGE_HEADER_MAGIC;
  Img.header.cf = LV_COLOR_FORMAT_ARGB8888;
  Img.header.w = 6;
  Img.header.h = 6;
  Img.header.stride = 24;
  Img.data = reinterpret_cast<const uint8_t *>(Px);
  Img.data_size = sizeof(Px);
  lv_obj_t *Cur = lv_image_create(lv_screen_active());
  lv_image_set_src(Cur, &Img);
  lv_indev_set_cursor(U.Pointer, Cur);
  EXPECT_EQ(lv_obj_get_parent(Cur), lv_layer_sys());
  EXPECT_FALSE(lv_obj_has_flag(Cur, LV_OBJ_FLAG_CLICKABLE));
  // A button under the cursor still gets the click.
  int Clicked = 0;
  lv_obj_t *Btn = lv_button_create(lv_screen_active());
  lv_obj_set_pos(Btn, 280, 180);
  lv_obj_set_size(Btn, 60, 60);
  lv_obj_add_event_cb(Btn, [](lv_event_t *E) { ++*static_cast<int *>(lv_event_get_user_data(E)); },
                      LV_EVENT_CLICKED, &Clicked);
  struct Case {
    int32_t X, Y;
  } Cases[] = {{300, 200}, {10, 700}, {1020, 5}};
  for (const Case &C : Cases) {
    U.MoveTo(C.X, C.Y);
    U.Refresh();
    lv_area_t A;
    lv_obj_get_coords(Cur, &A);
    EXPECT_EQ(A.x1, C.X);
    EXPECT_EQ(A.y1, C.Y);
    EXPECT_EQ(Rgb(U, C.X + 1, C.Y + 1), kRed);
  }
  EXPECT_NE(Rgb(U, 301, 201), kRed) << "the old place is redrawn";
  U.Click(300, 200);
  EXPECT_EQ(Clicked, 1);
}

}  // namespace
