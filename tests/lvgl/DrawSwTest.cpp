// The software renderer draws fills, borders and shadows a row at a time; what it leaves must be
// what the per-pixel definitions give: a rounded rectangle's coverage from the distance to its
// corner circle, a border as the outer shape less the inner one, a shadow as a smooth ramp of
// the distance to its rounded core.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "lvgl/src/draw/sw/lv_draw_sw_private.h"
#include "tests/lvgl/LvglTestSupport.h"

namespace {

constexpr int32_t kW = 240, kH = 160;

// A kW by kH XRGB8888 layer drawing into Buf, clipped to the whole of it.
lv_layer_t LayerOn(std::vector<uint32_t> &Buf) {
  lv_layer_t L;
  lv_memset(&L, 0, sizeof(L));
  L.buf = Buf.data();
  L.stride_px = kW;
  L.buf_area = {0, 0, kW - 1, kH - 1};
  L._clip_area = L.buf_area;
  L.opa = LV_OPA_COVER;
  L.color_format = LV_COLOR_FORMAT_XRGB8888;
  return L;
}

uint32_t Isqrt(uint32_t V) {
  uint32_t R = 0;
  while ((uint64_t)(R + 1) * (R + 1) <= V) R++;
  return R;
}

// Coverage of (X, Y) by a rounded rectangle, antialiased over one pixel.
uint32_t RoundedCov(const lv_area_t &A, int32_t R, int32_t X, int32_t Y) {
  if (X < A.x1 || X > A.x2 || Y < A.y1 || Y > A.y2) return 0;
  int32_t Cx = X < A.x1 + R ? A.x1 + R : X > A.x2 - R ? A.x2 - R + 1 : INT32_MIN;
  int32_t Cy = Y < A.y1 + R ? A.y1 + R : Y > A.y2 - R ? A.y2 - R + 1 : INT32_MIN;
  if (R <= 0 || Cx == INT32_MIN || Cy == INT32_MIN) return 255;
  int32_t Dx = X * 16 + 8 - Cx * 16, Dy = Y * 16 + 8 - Cy * 16;
  int32_t Cov = R * 16 - (int32_t)Isqrt((uint32_t)(Dx * Dx + Dy * Dy)) + 8;
  return Cov <= 0 ? 0 : Cov >= 16 ? 255 : (uint32_t)Cov * 255 / 16;
}

int32_t ClampRadius(const lv_area_t &A, int32_t R) {
  int32_t Short = std::min(A.x2 - A.x1 + 1, A.y2 - A.y1 + 1);
  return std::max(0, std::min(R, Short / 2));
}

// What one pixel becomes: coverage, the layer's masks, then the renderer's own mixing rule.
void Put(lv_layer_t &L, std::vector<uint32_t> &Buf, int32_t X, int32_t Y, uint32_t Colour, uint32_t Opa) {
  if (X < L._clip_area.x1 || X > L._clip_area.x2 || Y < L._clip_area.y1 || Y > L._clip_area.y2) return;
  for (uint8_t I = 0; I < L.mask_cnt; I++) Opa = Opa * RoundedCov(L.masks[I].area, L.masks[I].radius, X, Y) / 255;
  if (Opa <= LV_OPA_MIN) return;
  uint32_t &P = Buf[(size_t)Y * kW + X];
  P = Opa >= LV_OPA_MAX ? (0xFF000000u | Colour) : lv_draw_sw_mix<uint32_t>(P, 0xFF000000u | Colour, Opa);
}

enum Kind { kFill, kBorder, kShadow };

struct Case {
  const char *What;
  Kind K;
  lv_area_t A;
  int32_t Radius, Width;  // border or shadow width
  int Side;               // border sides
  lv_opa_t Opa;
  lv_area_t Clip;
  int32_t Spread = 0, OfsX = 0, OfsY = 0;
  bool Cover = false;  // the shadow's object has an opaque background
  bool Mask = false;   // under a clip-corner mask
};

void Reference(lv_layer_t &L, std::vector<uint32_t> &Buf, const Case &C, uint32_t Colour) {
  uint32_t Opa = (uint32_t)C.Opa * L.opa / 255;
  if (Opa <= LV_OPA_MIN) return;
  int32_t R = ClampRadius(C.A, C.Radius);
  if (C.K == kFill || C.K == kBorder) {
    lv_area_t In = C.A;
    int32_t Bw = C.Width;
    In.x1 += (C.Side & LV_BORDER_SIDE_LEFT) ? Bw : -(R + Bw);
    In.x2 -= (C.Side & LV_BORDER_SIDE_RIGHT) ? Bw : -(R + Bw);
    In.y1 += (C.Side & LV_BORDER_SIDE_TOP) ? Bw : -(R + Bw);
    In.y2 -= (C.Side & LV_BORDER_SIDE_BOTTOM) ? Bw : -(R + Bw);
    bool HasIn = C.K == kBorder && In.x1 <= In.x2 && In.y1 <= In.y2;
    int32_t Rin = HasIn ? ClampRadius(In, std::max(R - Bw, 0)) : 0;
    for (int32_t Y = C.A.y1; Y <= C.A.y2; Y++)
      for (int32_t X = C.A.x1; X <= C.A.x2; X++) {
        uint32_t Cov = RoundedCov(C.A, R, X, Y);
        if (HasIn) Cov = Cov * (255 - RoundedCov(In, Rin, X, Y)) / 255;
        if (Cov) Put(L, Buf, X, Y, Colour, Opa * Cov / 255);
      }
    return;
  }
  lv_area_t Core = C.A;
  lv_area_move(&Core, C.OfsX, C.OfsY);
  lv_area_increase(&Core, C.Spread, C.Spread);
  R = ClampRadius(Core, C.Radius);
  int32_t Half = C.Width / 2 + 1, Sw16 = C.Width * 16;
  uint32_t InvSw = (256u << 16) / (uint32_t)Sw16;
  int32_t ObjR = ClampRadius(C.A, C.Radius);
  // Without an opaque body the shadow is masked out of the body, one pixel in from its edge.
  lv_area_t Body = C.A;
  lv_area_increase(&Body, -1, -1);
  int32_t BodyR = ClampRadius(Body, C.Radius);
  int32_t Cx2 = Core.x1 + Core.x2 + 1, Cy2 = Core.y1 + Core.y2 + 1;
  int32_t Bx = (Core.x2 - Core.x1 + 1) * 8 - R * 16, By = (Core.y2 - Core.y1 + 1) * 8 - R * 16;
  for (int32_t Y = Core.y1 - Half; Y <= Core.y2 + Half; Y++)
    for (int32_t X = Core.x1 - Half; X <= Core.x2 + Half; X++) {
      if (C.Cover && L.opa >= LV_OPA_MAX && Y >= C.A.y1 && Y <= C.A.y2) {
        bool Mid = Y >= C.A.y1 + ObjR && Y <= C.A.y2 - ObjR;
        if (X >= (Mid ? C.A.x1 : C.A.x1 + ObjR) && X <= (Mid ? C.A.x2 : C.A.x2 - ObjR)) continue;
      }
      int32_t Px = std::abs((X * 2 + 1) * 8 - Cx2 * 8) - Bx, Py = std::abs((Y * 2 + 1) * 8 - Cy2 * 8) - By;
      int32_t Qx = std::max(Px, 0), Qy = std::max(Py, 0);
      int32_t Outside = Qx && Qy ? (int32_t)Isqrt((uint32_t)(Qx * Qx + Qy * Qy)) : std::max(Qx, Qy);
      int32_t U = Sw16 / 2 - (Outside + std::min(std::max(Px, Py), 0) - R * 16);
      if (U <= 0) continue;
      int32_t T = U >= Sw16 ? 256 : (int32_t)(((uint32_t)U * InvSw) >> 16);
      uint32_t Cov = std::min((uint32_t)(T * T * (768 - 2 * T)) >> 16, 255u);
      uint32_t Out = C.Cover ? 255 : 255 - RoundedCov(Body, BodyR, X, Y);
      Put(L, Buf, X, Y, Colour, Opa * Cov / 255 * Out / 255);
    }
}

void Draw(lv_layer_t &L, const Case &C, uint32_t Colour) {
  if (C.K == kFill) {
    lv_draw_fill_dsc_t D;
    lv_draw_fill_dsc_init(&D);
    D.color = lv_color_hex(Colour);
    D.opa = C.Opa;
    D.radius = C.Radius;
    lv_draw_sw_fill(&L, &D, &C.A);
  } else if (C.K == kBorder) {
    lv_draw_border_dsc_t D;
    lv_draw_border_dsc_init(&D);
    D.color = lv_color_hex(Colour);
    D.opa = C.Opa;
    D.radius = ClampRadius(C.A, C.Radius);
    D.width = C.Width;
    D.side = (lv_border_side_t)C.Side;
    lv_draw_sw_border(&L, &D, &C.A);
  } else {
    lv_draw_box_shadow_dsc_t D;
    lv_draw_box_shadow_dsc_init(&D);
    D.color = lv_color_hex(Colour);
    D.opa = C.Opa;
    D.radius = C.Radius;
    D.width = C.Width;
    D.spread = C.Spread;
    D.ofs_x = C.OfsX;
    D.ofs_y = C.OfsY;
    D.bg_cover = C.Cover;
    lv_draw_sw_box_shadow(&L, &D, &C.A);
  }
}

TEST(LvglDrawSw, RowRunsLeaveWhatThePerPixelCoverageGives) {
  constexpr lv_area_t All = {0, 0, kW - 1, kH - 1};
  const Case Cases[] = {
      // Four radii measured, then a border whose outer corner is one of them and whose inner
      // one is new: the new one must not take the outer one's place.
      {"radius 4", kFill, {0, 0, 20, 20}, 4, 0, 0, 255, All},
      {"radius 5", kFill, {30, 0, 50, 20}, 5, 0, 0, 255, All},
      {"radius 6", kFill, {60, 0, 80, 20}, 6, 0, 0, 255, All},
      {"radius 7", kFill, {90, 0, 110, 20}, 7, 0, 0, 255, All},
      {"border of radius 4, inner radius 2", kBorder, {120, 0, 150, 25}, 4, 2, LV_BORDER_SIDE_FULL, 255, All},
      {"square fill", kFill, {10, 10, 60, 40}, 0, 0, 0, 255, All},
      {"rounded fill, half opaque", kFill, {20, 15, 120, 90}, 12, 0, 0, 128, All},
      {"circle", kFill, {100, 40, 159, 99}, 1000, 0, 0, 255, All},
      {"a radius too large for a cached corner", kFill, {30, 60, 229, 159}, 45, 0, 0, 200, All},
      {"clipped through a corner", kFill, {40, 40, 140, 120}, 20, 0, 0, 255, {50, 45, 100, 60}},
      {"one pixel high", kFill, {5, 150, 200, 150}, 6, 0, 0, 255, All},
      {"faint: below the visible opacity", kFill, {0, 0, 100, 100}, 5, 0, 0, 2, All},
      {"thin rounded border", kBorder, {12, 12, 80, 50}, 10, 2, LV_BORDER_SIDE_FULL, 255, All},
      {"thick border, radius below its width", kBorder, {90, 20, 200, 120}, 8, 14, LV_BORDER_SIDE_FULL, 180, All},
      {"left and bottom sides", kBorder, {30, 70, 130, 150}, 16, 5, LV_BORDER_SIDE_LEFT | LV_BORDER_SIDE_BOTTOM, 255,
       All},
      {"top side, clipped", kBorder, {60, 10, 220, 90}, 30, 6, LV_BORDER_SIDE_TOP, 255, {100, 0, 239, 50}},
      {"border wider than the box", kBorder, {150, 100, 170, 115}, 5, 20, LV_BORDER_SIDE_FULL, 255, All},
      {"a rounded border after many other radii", kBorder, {5, 5, 70, 60}, 30, 4,
       LV_BORDER_SIDE_FULL, 255, All},
      {"wide soft shadow", kShadow, {60, 40, 180, 110}, 8, 24, 0, 255, All, 0, 2, 3},
      {"shadow under an opaque body", kShadow, {40, 30, 150, 100}, 10, 6, 0, 200, All, 2, 0, 4, true},
      {"round shadow, clipped", kShadow, {120, 60, 180, 120}, 1000, 16, 0, 255, {100, 50, 160, 159}, 0, -3, 0},
      {"narrow shadow with spread", kShadow, {100, 20, 104, 150}, 2, 10, 0, 150, All, 3, 1, 1},
      // The corner measured for the first is kept for the second; the third's is too large to keep.
      {"shadow whose corner is measured", kShadow, {20, 20, 110, 140}, 8, 24, 0, 230, All, 0, 2, 3, true},
      {"shadow of the same corner, its sides cut by the clip", kShadow, {130, 30, 200, 120}, 8, 24, 0, 255,
       {118, 10, 139, 150}, 0, 2, 3, true},
      {"shadow of a corner too large to keep", kShadow, {40, 20, 200, 140}, 40, 14, 0, 255, All, 0, 0, 0, true},
      {"faint wide shadow, translucent body", kShadow, {30, 40, 210, 120}, 4, 40, 0, 40, {0, 0, 239, 100}, 1},
      // Its left soft edge lies far outside the layer: the rows along the sides have no left part.
      {"shadow reaching far past the left", kShadow, {-400, 30, 200, 120}, 6, 20, 0, 255, All},
      {"shadow clipped to its middle", kShadow, {-300, 30, 500, 120}, 6, 20, 0, 255, {10, 0, 200, 159}},
      // A cell's shape is recorded once and played for the next cells of the same shape, clipped
      // or not; another opacity, width or inner box is another shape.
      {"cell fill", kFill, {8, 8, 43, 37}, 10, 0, 0, 255, All},
      {"cell border", kBorder, {8, 8, 43, 37}, 10, 2, LV_BORDER_SIDE_FULL, 255, All},
      {"the next cell's fill", kFill, {44, 8, 79, 37}, 10, 0, 0, 255, All},
      {"the next cell's border, clipped through its corners", kBorder, {44, 8, 79, 37}, 10, 2, LV_BORDER_SIDE_FULL,
       255, {46, 9, 77, 20}},
      {"the same border, translucent", kBorder, {80, 8, 115, 37}, 10, 2, LV_BORDER_SIDE_FULL, 120, All},
      {"the same border, its left side only", kBorder, {116, 8, 151, 37}, 10, 2, LV_BORDER_SIDE_LEFT, 255, All},
      {"the same border but for its left side", kBorder, {116, 40, 151, 69}, 10, 2,
       LV_BORDER_SIDE_TOP | LV_BORDER_SIDE_RIGHT | LV_BORDER_SIDE_BOTTOM, 255, All},
      {"the same border but for its top", kBorder, {152, 40, 187, 69}, 10, 2,
       LV_BORDER_SIDE_LEFT | LV_BORDER_SIDE_RIGHT | LV_BORDER_SIDE_BOTTOM, 255, All},
      {"a wider cell", kBorder, {152, 8, 207, 37}, 10, 2, LV_BORDER_SIDE_FULL, 255, All},
      {"a cell cut at its left and right", kFill, {200, 40, 239, 69}, 10, 0, 0, 255, {205, 40, 236, 69}},
      {"filled under a clip-corner mask", kFill, {0, 0, 239, 159}, 0, 0, 0, 200, All, 0, 0, 0, false, true},
      {"bordered under a clip-corner mask", kBorder, {20, 20, 200, 140}, 6, 3, LV_BORDER_SIDE_FULL, 255, All, 0, 0,
       0, false, true},
  };
  lvtest::Ui U(kW, kH, kH);  // the library initialised, for the renderer's corner cache
  std::vector<uint32_t> Got(kW * kH), Want(kW * kH);
  for (size_t I = 0; I < Got.size(); I++) Got[I] = Want[I] = 0xFF000000u | (uint32_t)(I * 2654435761u >> 8);
  lv_layer_t L = LayerOn(Got);
  uint32_t Colour = 0x3366CC;
  for (const Case &C : Cases) {
    SCOPED_TRACE(C.What);
    L._clip_area = C.Clip;
    if (C.Mask) lv_draw_layer_push_mask(&L, &All, 40);
    Colour = (Colour * 1103515245u + 12345u) & 0xFFFFFF;
    Draw(L, C, Colour);
    Reference(L, Want, C, Colour);
    if (C.Mask) lv_draw_layer_pop_mask(&L);
    size_t Bad = 0, First = 0;
    for (size_t I = 0; I < Got.size(); I++)
      if (Got[I] != Want[I] && Bad++ == 0) First = I;
    ASSERT_EQ(Bad, 0u) << "first at " << First % kW << "," << First / kW;
  }
}

// Runs of every opacity and of every length up to two four-pixel groups and a few, so that the
// groups and the pixels after them all meet the one-pixel rule.
TEST(LvglDrawSw, TranslucentRunsMixEveryOpacityAsOnePixelDoes) {
  lvtest::Ui U(kW, kH, kH);
  std::vector<uint32_t> Got(kW * kH), Want(kW * kH);
  for (size_t I = 0; I < Got.size(); I++) Got[I] = Want[I] = 0xFF000000u | (uint32_t)(I * 2654435761u >> 8);
  constexpr lv_area_t All = {0, 0, kW - 1, kH - 1};
  lv_layer_t L = LayerOn(Got);
  uint32_t Colour = 0x13579B;
  for (int32_t Opa = 0; Opa <= 255; Opa++) {
    int32_t Y = Opa % kH, X = (Opa / kH) * 120 + Opa % 3;
    Colour = (Colour * 1103515245u + 12345u) & 0xFFFFFF;
    Case C = {"run", kFill, {X, Y, X + 1 + Opa % 11, Y}, 0, 0, 0, (lv_opa_t)Opa, All};
    Draw(L, C, Colour);
    Reference(L, Want, C, Colour);
  }
  for (size_t I = 0; I < Got.size(); I++) ASSERT_EQ(Got[I], Want[I]) << "at " << I % kW << "," << I / kW;
}

// Pixels at weights of their own (a shadow's edge), every weight once, in groups of four and
// after them, as one pixel blends.
TEST(LvglDrawSw, WeightedRunsBlendEachPixelAsOnePixelDoes) {
  std::vector<uint8_t> W(259);
  std::vector<uint32_t> Got(W.size()), Want(W.size());
  for (size_t I = 0; I < W.size(); I++) {
    W[I] = (uint8_t)((I * 97) % 256);
    Got[I] = Want[I] = 0xFF000000u | (uint32_t)(I * 2654435761u >> 8);
  }
  const uint32_t Colour = 0xFF8844AAu;
  lv_draw_sw_blend_weights(Got.data(), W.data(), (int32_t)W.size(), Colour);
  for (size_t I = 0; I < W.size(); I++) {
    if (W[I] >= LV_OPA_MAX) Want[I] = Colour;
    else if (W[I] > LV_OPA_MIN) Want[I] = lv_draw_sw_mix<uint32_t>(Want[I], Colour, W[I]);
    ASSERT_EQ(Got[I], Want[I]) << "weight " << (int)W[I];
  }
  // The same weights down several rows at once, from a column that is not a multiple of four,
  // for as many columns as make whole groups, groups and a few, and a few alone.
  std::vector<uint32_t> Rows(kW * kH), Expect;
  for (size_t I = 0; I < Rows.size(); I++) Rows[I] = 0xFF000000u | (uint32_t)(I * 2246822519u >> 7);
  Expect = Rows;
  lv_layer_t L = LayerOn(Rows);
  const int32_t Widths[] = {3, 32, 37, 70};
  int32_t X = 5;
  for (int32_t N : Widths) {
    lv_draw_sw_blend_weights_rows(&L, X, 10, 14, W.data() + N, N, Colour);
    for (int32_t Y = 10; Y <= 14; Y++)
      for (int32_t I = 0; I < N; I++) {
        uint32_t &P = Expect[(size_t)Y * kW + X + I], Wt = W[(size_t)(N + I)];
        if (Wt >= LV_OPA_MAX) P = Colour;
        else if (Wt > LV_OPA_MIN) P = lv_draw_sw_mix<uint32_t>(P, Colour, Wt);
      }
    X += N + 3;
  }
  for (size_t I = 0; I < Rows.size(); I++) ASSERT_EQ(Rows[I], Expect[I]) << "at " << I % kW << "," << I / kW;
}

// Through the task entry points, which leave out the masks that cannot cut a task: every pixel
// must still be what the masks make of it, inside their straight parts, across their corners and
// beyond their edges.
TEST(LvglDrawSw, TasksUnderAClipCornerMaskAreCutWhereTheMaskCuts) {
  lvtest::Ui U(kW, kH, kH);
  std::vector<uint32_t> Got(kW * kH), Want(kW * kH);
  for (size_t I = 0; I < Got.size(); I++) Got[I] = Want[I] = 0xFF000000u | (uint32_t)(I * 2654435761u >> 8);
  constexpr lv_area_t All = {0, 0, kW - 1, kH - 1};
  const Case Cases[] = {
      {"inside the straight part, across", kFill, {50, 12, 190, 40}, 0, 0, 0, 255, All},
      {"inside the straight part, down", kFill, {12, 45, 40, 110}, 4, 0, 0, 180, All},
      {"in a corner", kFill, {10, 10, 60, 60}, 0, 0, 0, 255, All},
      {"over the whole mask", kFill, {0, 0, 239, 159}, 0, 0, 0, 200, All},
      {"a straight band leaving the mask", kFill, {45, 0, 100, 159}, 0, 0, 0, 255, All},
      {"border across two corners", kBorder, {5, 100, 235, 155}, 8, 3, LV_BORDER_SIDE_FULL, 255, All},
      {"border in the middle", kBorder, {60, 60, 150, 100}, 6, 2, LV_BORDER_SIDE_FULL, 255, All},
      {"shadow reaching a corner", kShadow, {150, 20, 215, 70}, 6, 20, 0, 255, All, 0, 4, 4},
      {"shadow in the middle", kShadow, {80, 50, 140, 90}, 6, 10, 0, 255, All},
  };
  lv_layer_t L = LayerOn(Got);
  const lv_area_t MaskBox = {10, 10, 229, 149};
  uint32_t Colour = 0x2468AC;
  for (const Case &C : Cases) {
    SCOPED_TRACE(C.What);
    L._clip_area = C.Clip;
    lv_draw_layer_push_mask(&L, &MaskBox, 30);
    Colour = (Colour * 1103515245u + 12345u) & 0xFFFFFF;
    lv_color_t Col = lv_color_hex(Colour);
    if (C.K == kFill) {
      lv_draw_fill_dsc_t D;
      lv_draw_fill_dsc_init(&D);
      D.color = Col;
      D.opa = C.Opa;
      D.radius = C.Radius;
      lv_draw_fill(&L, &D, &C.A);
    } else if (C.K == kBorder) {
      lv_draw_border_dsc_t D;
      lv_draw_border_dsc_init(&D);
      D.color = Col;
      D.opa = C.Opa;
      D.radius = C.Radius;
      D.width = C.Width;
      D.side = (lv_border_side_t)C.Side;
      lv_draw_border(&L, &D, &C.A);
    } else {
      lv_draw_box_shadow_dsc_t D;
      lv_draw_box_shadow_dsc_init(&D);
      D.color = Col;
      D.opa = C.Opa;
      D.radius = C.Radius;
      D.width = C.Width;
      D.ofs_x = C.OfsX;
      D.ofs_y = C.OfsY;
      lv_draw_box_shadow(&L, &D, &C.A);
    }
    Reference(L, Want, C, Colour);
    EXPECT_EQ(L.mask_cnt, 1);
    lv_draw_layer_pop_mask(&L);
    size_t Bad = 0, First = 0;
    for (size_t I = 0; I < Got.size(); I++)
      if (Got[I] != Want[I] && Bad++ == 0) First = I;
    ASSERT_EQ(Bad, 0u) << "first at " << First % kW << "," << First / kW;
  }
}

// Random scenes: shapes of a few sizes drawn in turn (more of them than the renderer keeps),
// every kind of edge case among them, into a layer placed elsewhere with a wider stride. Each
// pixel must be what the per-pixel definitions give, and what the renderer leaves with nothing
// kept from the shapes before.
void ForgetKept() {
  for (auto &S : lv_global.shapes) S.valid = false;
  for (auto &C : lv_global.shadow_corners) C.sw16 = 0;
  for (auto &C : lv_global.circles) C.r = 0;
}

TEST(LvglDrawSw, RandomScenesLeaveWhatThePerPixelCoverageGivesWithOrWithoutWhatIsKept) {
  constexpr lv_area_t All = {0, 0, kW - 1, kH - 1};
  lvtest::Ui U(kW, kH, kH);
  uint32_t Seed = 0x9E3779B9u;
  auto Rand = [&Seed](uint32_t N) {
    Seed ^= Seed << 13, Seed ^= Seed >> 17, Seed ^= Seed << 5;
    return N ? Seed % N : 0;
  };
  auto Pick = [&Rand](std::initializer_list<int32_t> L) { return L.begin()[Rand((uint32_t)L.size())]; };
  struct Shape {
    int32_t W, H, R, Bw;
  };
  const Shape Pool[] = {{36, 30, 10, 2}, {36, 30, 10, 3}, {36, 30, 9, 2}, {37, 30, 10, 2},
                        {60, 24, LV_RADIUS_CIRCLE, 4}, {20, 20, 10, 1}, {1, 1, 3, 1}, {2, 40, 5, 1}};
  const int32_t Strides[] = {kW, kW + 3, kW + 16};
  for (int Scene = 0; Scene < 300; Scene++) {
    SCOPED_TRACE(testing::Message() << "scene " << Scene);
    int32_t Ox = (int32_t)Rand(61) - 30, Oy = (int32_t)Rand(41) - 20, Stride = Strides[Rand(3)];
    std::vector<uint32_t> Want(kW * kH), Fresh(kW * kH), Got((size_t)Stride * kH);
    for (size_t I = 0; I < Want.size(); I++) Want[I] = Fresh[I] = 0xFF000000u | (uint32_t)(I * 2654435761u >> 8);
    for (int32_t Y = 0; Y < kH; Y++)
      for (int32_t X = 0; X < kW; X++) Got[(size_t)Y * Stride + X] = Want[(size_t)Y * kW + X];
    lv_layer_t Lw = LayerOn(Want), Lf = LayerOn(Fresh), Lg = LayerOn(Got);
    Lg.stride_px = Stride;
    lv_area_move(&Lg.buf_area, Ox, Oy);
    // Now and then the scene is a translucent layer's.
    Lw.opa = Lf.opa = Lg.opa = (lv_opa_t)(Rand(4) ? 255 : Pick({254, 253, 128, 4, 2}));
    for (int Shot = 0; Shot < 6; Shot++) {
      Case C = {"random", (Kind)Rand(3), {}, 0, 0, LV_BORDER_SIDE_FULL, 255, All};
      int32_t W, H;
      if (Rand(4)) {
        const Shape &S = Pool[Rand(sizeof(Pool) / sizeof(Pool[0]))];
        W = S.W, H = S.H, C.Radius = S.R, C.Width = S.Bw;
      } else {
        W = 1 + (int32_t)Rand(Pick({2, 5, 40, 120})), H = 1 + (int32_t)Rand(Pick({2, 5, 40, 120}));
        C.Radius = Pick({0, 1, 2, 3, 5, 8, 15, 40, LV_RADIUS_CIRCLE, (int32_t)Rand(70)});
        C.Width = 1 + (int32_t)Rand(Pick({2, 6, 30}));
      }
      // Shadows of one radius whose widths share a half differ only in their corners' ramp.
      if (C.K == kShadow) C.Width = Pick({0, 1, 2, 3, 6, 7, 16, 17, 33, (int32_t)Rand(50)});
      if (C.K == kShadow && Rand(2)) C.Radius = Pick({4, 10, LV_RADIUS_CIRCLE});
      C.A.x1 = (int32_t)Rand(kW + 60) - 40, C.A.y1 = (int32_t)Rand(kH + 60) - 40;
      C.A.x2 = C.A.x1 + W - 1, C.A.y2 = C.A.y1 + H - 1;
      if (C.K == kBorder && Rand(3) == 0) C.Side = 1 + (int)Rand(15);
      C.Opa = (lv_opa_t)Pick({0, 1, 2, 3, 4, 5, 6, 127, 128, 250, 251, 252, 253, 254, 255, (int32_t)Rand(256)});
      if (Rand(3) == 0) {
        lv_area_t Cl = {(int32_t)Rand(kW), (int32_t)Rand(kH), (int32_t)Rand(kW), (int32_t)Rand(kH)};
        if (Cl.x1 > Cl.x2) std::swap(Cl.x1, Cl.x2);
        if (Cl.y1 > Cl.y2) std::swap(Cl.y1, Cl.y2);
        C.Clip = Cl;
      }
      C.Spread = Rand(2) ? 0 : (int32_t)Rand(21) - 10;
      C.OfsX = Rand(2) ? 0 : (int32_t)Rand(31) - 15;
      C.OfsY = Rand(2) ? 0 : (int32_t)Rand(31) - 15;
      C.Cover = Rand(2);
      C.Mask = Rand(8) == 0;
      uint32_t Colour = Rand(0x1000000);
      SCOPED_TRACE(testing::Message() << "kind " << C.K << " at " << C.A.x1 << "," << C.A.y1 << " size " << W << "x"
                                      << H << " radius " << C.Radius << " width " << C.Width << " side " << C.Side
                                      << " opa " << (int)C.Opa << " clip " << C.Clip.x1 << "," << C.Clip.y1 << ","
                                      << C.Clip.x2 << "," << C.Clip.y2 << " spread " << C.Spread << " ofs "
                                      << C.OfsX << "," << C.OfsY << " cover " << C.Cover << " mask " << C.Mask);
      const lv_area_t MaskBox = {(int32_t)Rand(40), (int32_t)Rand(40), kW - 1 - (int32_t)Rand(40),
                                 kH - 1 - (int32_t)Rand(40)};
      int32_t MaskR = (int32_t)Rand(50);
      // The same case moved with the layer it draws into.
      Case M = C;
      lv_area_move(&M.A, Ox, Oy);
      lv_area_move(&M.Clip, Ox, Oy);
      lv_area_t MaskMoved = MaskBox;
      lv_area_move(&MaskMoved, Ox, Oy);
      Lw._clip_area = Lf._clip_area = C.Clip;
      Lg._clip_area = M.Clip;
      if (C.Mask) {
        lv_draw_layer_push_mask(&Lw, &MaskBox, MaskR);
        lv_draw_layer_push_mask(&Lf, &MaskBox, MaskR);
        lv_draw_layer_push_mask(&Lg, &MaskMoved, MaskR);
      }
      Draw(Lg, M, Colour);
      ForgetKept();
      Draw(Lf, C, Colour);
      if (C.K != kShadow || C.Width > 0) Reference(Lw, Want, C, Colour);
      if (C.Mask) lv_draw_layer_pop_mask(&Lw), lv_draw_layer_pop_mask(&Lf), lv_draw_layer_pop_mask(&Lg);
      size_t BadKept = 0, BadRef = 0, First = 0;
      for (int32_t Y = 0; Y < kH; Y++)
        for (int32_t X = 0; X < kW; X++) {
          size_t I = (size_t)Y * kW + X;
          if (Got[(size_t)Y * Stride + X] != Fresh[I] && BadKept++ == 0) First = I;
          if (Fresh[I] != Want[I] && BadRef++ == 0 && !BadKept) First = I;
        }
      ASSERT_EQ(BadKept, 0u) << "kept shapes: first at " << First % kW << "," << First / kW;
      ASSERT_EQ(BadRef, 0u) << "first at " << First % kW << "," << First / kW;
    }
  }
}

// Runs of every length up to two eight-pixel turns and one more, from every start within eight,
// at the opacities about the thresholds: each pixel of the run as one pixel blends, none beside it.
TEST(LvglDrawSw, SpansOfEveryLengthAndStartBlendOnlyTheirPixels) {
  lvtest::Ui U(kW, kH, kH);
  std::vector<uint32_t> Got(kW * kH), Want;
  for (size_t I = 0; I < Got.size(); I++) Got[I] = 0xFF000000u | (uint32_t)(I * 2654435761u >> 8);
  Want = Got;
  lv_layer_t L = LayerOn(Got);
  const lv_opa_t Opas[] = {0, 2, 3, 128, 252, 253, 254, 255};
  int32_t Y = 0;
  uint32_t Colour = 0x2A5B8C;
  for (lv_opa_t Opa : Opas)
    for (int32_t Start = 0; Start < 8; Start++, Y++) {
      int32_t X = 4 + Start;
      for (int32_t Len = 0; Len <= 17; Len++) {
        Colour = (Colour * 1103515245u + 12345u) & 0xFFFFFF;
        lv_draw_sw_blend_span(&L, Y, X, X + Len - 1, lv_color_hex(Colour), Opa);
        for (int32_t I = 0; I < Len; I++) Put(L, Want, X + I, Y, Colour, Opa);
        X += Len + 1 + (Len & 3);
      }
    }
  for (size_t I = 0; I < Got.size(); I++) ASSERT_EQ(Got[I], Want[I]) << "at " << I % kW << "," << I / kW;
}

}  // namespace
