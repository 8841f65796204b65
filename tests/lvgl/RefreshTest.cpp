// What a refresh redraws: how invalidated areas are joined, and that many small changes flush
// about the pixels that changed rather than the whole screen.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "lvgl/src/lv_private.h"
#include "tests/lvgl/LvglTestSupport.h"

namespace {

uint64_t FlushedPixels(const lvtest::Ui &U) {
  uint64_t Pixels = 0;
  for (const lv_area_t &F : U.Flushed) Pixels += lv_area_get_size(&F);
  return Pixels;
}

bool Covers(const std::vector<lv_area_t> &Flushed, const lv_area_t &A) {
  for (int32_t Y = A.y1; Y <= A.y2; Y++)
    for (int32_t X = A.x1; X <= A.x2; X++) {
      bool In = false;
      for (const lv_area_t &F : Flushed) In = In || (X >= F.x1 && X <= F.x2 && Y >= F.y1 && Y <= F.y2);
      if (!In) return false;
    }
  return true;
}

TEST(LvglRefresh, TwoAreasJoinWhenTheirUnionIsNotLargerThanBothApart) {
  struct Case {
    const char *What;
    lv_area_t A, B;
    size_t Flushes;
    uint64_t Pixels;
  } Cases[] = {
      {"stacked, same width: the union is exactly both", {10, 10, 109, 19}, {10, 20, 109, 29}, 1, 2000},
      {"side by side, same height", {10, 10, 19, 59}, {20, 10, 29, 59}, 1, 1000},
      {"one inside the other", {10, 10, 109, 109}, {20, 20, 29, 29}, 1, 10000},
      {"mostly overlapping", {10, 10, 109, 59}, {10, 12, 111, 61}, 1, 102 * 52},
      {"a gap of one pixel", {10, 10, 19, 19}, {21, 10, 30, 19}, 2, 200},
      {"crossing diagonally: the union would add pixels", {0, 0, 59, 59}, {40, 40, 99, 99}, 2, 7200},
      {"far apart", {0, 0, 9, 9}, {500, 400, 509, 409}, 2, 200},
  };
  for (const Case &C : Cases) {
    SCOPED_TRACE(C.What);
    lvtest::Ui U(640, 480, 480);
    U.Refresh();
    U.Flushed.clear();
    lv_inv_area(U.Display, &C.A);
    lv_inv_area(U.Display, &C.B);
    U.Refresh();
    EXPECT_EQ(U.Flushed.size(), C.Flushes);
    EXPECT_EQ(FlushedPixels(U), C.Pixels);
    EXPECT_TRUE(Covers(U.Flushed, C.A));
    EXPECT_TRUE(Covers(U.Flushed, C.B));
  }
}

TEST(LvglRefresh, MoreAreasThanTheBufferHoldsAreJoinedNotTheScreen) {
  lvtest::Ui U(1280, 800, 800);
  U.Refresh();
  // 40 separate 10 x 10 squares in two rows, far more than the buffer's 32 areas.
  std::vector<lv_area_t> Squares;
  for (int32_t I = 0; I < 40; I++) {
    int32_t X = 100 + (I % 20) * 30, Y = 100 + (I / 20) * 200;
    Squares.push_back({X, Y, X + 9, Y + 9});
  }
  U.Flushed.clear();
  for (const lv_area_t &S : Squares) lv_inv_area(U.Display, &S);
  U.Refresh();
  EXPECT_LE(U.Flushed.size(), static_cast<size_t>(LV_INV_BUF_SIZE));
  for (const lv_area_t &S : Squares) EXPECT_TRUE(Covers(U.Flushed, S));
  // The cheapest joins merge neighbours in a row (20 px gaps), never the two rows 190 px apart.
  EXPECT_LT(FlushedPixels(U), 2u * 600u * 10u);
  for (const lv_area_t &F : U.Flushed) EXPECT_LE(F.y2 - F.y1 + 1, 10) << F.y1 << ".." << F.y2;
}

// What the buffer of invalidated areas should become, worked out the slow way: a new area takes
// the slot of the first area it holds and drops the others; when the buffer is full, of every pair (the new area last) the first cheapest
// in scan order is joined into its lower slot.
struct AreaModel {
  std::vector<lv_area_t> Areas;

  static int64_t Size(const lv_area_t &A) { return int64_t(A.x2 - A.x1 + 1) * (A.y2 - A.y1 + 1); }
  static bool In(const lv_area_t &A, const lv_area_t &B) {
    return A.x1 >= B.x1 && A.y1 >= B.y1 && A.x2 <= B.x2 && A.y2 <= B.y2;
  }
  static lv_area_t Join(const lv_area_t &A, const lv_area_t &B) {
    return {std::min(A.x1, B.x1), std::min(A.y1, B.y1), std::max(A.x2, B.x2), std::max(A.y2, B.y2)};
  }
  static int64_t Waste(const lv_area_t &A, const lv_area_t &B) {
    lv_area_t I = {std::max(A.x1, B.x1), std::max(A.y1, B.y1), std::min(A.x2, B.x2), std::min(A.y2, B.y2)};
    int64_t Both = I.x1 <= I.x2 && I.y1 <= I.y2 ? Size(I) : 0;
    return Size(Join(A, B)) - Size(A) - Size(B) + Both;
  }

  void Add(const lv_area_t &A) {
    for (const lv_area_t &E : Areas)
      if (In(A, E)) return;
    long First = -1;
    for (size_t K = 0; K < Areas.size();) {
      if (In(Areas[K], A)) {
        if (First < 0) {
          First = long(K++);
          continue;
        }
        Areas[K] = Areas.back();
        Areas.pop_back();
        continue;
      }
      K++;
    }
    if (First >= 0) {
      Areas[size_t(First)] = A;
      return;
    }
    if (Areas.size() < LV_INV_BUF_SIZE) {
      Areas.push_back(A);
      return;
    }
    std::vector<lv_area_t> All = Areas;
    All.push_back(A);
    size_t BestI = 0, BestJ = 0;
    int64_t Best = INT64_MAX;
    for (size_t I = 0; I < All.size(); I++)
      for (size_t J = I + 1; J < All.size(); J++)
        if (Waste(All[I], All[J]) < Best) Best = Waste(All[I], All[J]), BestI = I, BestJ = J;
    Areas[BestI] = Join(All[BestI], All[BestJ]);
    if (BestJ < Areas.size()) Areas[BestJ] = A;
    for (size_t K = 0; K < Areas.size();) {
      if (K != BestI && In(Areas[K], Areas[BestI])) {
        Areas[K] = Areas.back();
        Areas.pop_back();
        if (BestI == Areas.size()) BestI = K;
        continue;
      }
      K++;
    }
  }
};

TEST(LvglRefresh, AFullBufferJoinsTheCheapestPairOfAllPairs) {
  struct Case {
    const char *What;
    uint32_t Seed;
    int Count;
    int32_t MaxSide;  // areas of 1..MaxSide px a side
    int32_t Spread;   // placed in a Spread x Spread square
    int BigEvery;     // every BigEvery-th area is up to 8 times larger (0: none), swallowing others
  } Cases[] = {
      {"small areas far apart", 1, 400, 12, 1200, 0},
      {"cells of a dense grid", 2, 600, 30, 500, 0},
      {"large overlapping areas", 3, 300, 300, 700, 0},
      {"many equal costs: tiny squares on a lattice", 4, 500, 1, 64, 0},
      {"now and then an area that holds several others", 5, 800, 20, 600, 7},
      {"often an area that holds several others", 6, 800, 10, 300, 3},
  };
  for (const Case &C : Cases) {
    SCOPED_TRACE(C.What);
    lvtest::Ui U(1280, 800, 800);
    U.Refresh();
    AreaModel Model;
    uint32_t Rng = C.Seed;
    auto Next = [&Rng](int32_t N) {
      Rng = Rng * 1664525u + 1013904223u;
      return int32_t((Rng >> 8) % uint32_t(N));
    };
    for (int I = 0; I < C.Count; I++) {
      int32_t X = Next(C.Spread), Y = Next(C.Spread) % 800;
      int32_t Side = C.BigEvery && I % C.BigEvery == 0 ? 8 * C.MaxSide : C.MaxSide;
      lv_area_t A = {X, Y, std::min(X + Next(Side), 1279), std::min(Y + Next(Side), 799)};
      lv_inv_area(U.Display, &A);
      Model.Add(A);
      ASSERT_EQ(U.Display->inv_p, Model.Areas.size()) << "after area " << I;
      for (size_t K = 0; K < Model.Areas.size(); K++) {
        const lv_area_t &Got = U.Display->inv_areas[K], &Want = Model.Areas[K];
        ASSERT_TRUE(Got.x1 == Want.x1 && Got.y1 == Want.y1 && Got.x2 == Want.x2 && Got.y2 == Want.y2)
            << "after area " << I << ", slot " << K;
      }
    }
  }
}

// The register dumps of the tool windows: a 16 x 16 grid of one-line text areas whose texts all
// change at once.
struct Grid {
  lv_obj_t *Box;
  std::vector<lv_obj_t *> Cells;
};

Grid BuildGrid() {
  Grid G;
  G.Box = lv_obj_create(lv_screen_active());
  lv_obj_set_size(G.Box, 660, 560);
  lv_obj_center(G.Box);
  for (int32_t I = 0; I < 256; I++) {
    lv_obj_t *Cell = lv_textarea_create(G.Box);
    lv_textarea_set_one_line(Cell, true);
    lv_obj_set_style_pad_all(Cell, 4, 0);
    lv_obj_set_size(Cell, 36, 30);
    lv_obj_set_pos(Cell, (I % 16) * 36, (I / 16) * 30);
    lv_textarea_set_text(Cell, "00");
    G.Cells.push_back(Cell);
  }
  return G;
}

TEST(LvglRefresh, AGridWhoseTextsAllChangeFlushesAboutTheGrid) {
  lvtest::Ui U(1280, 800, 800);
  Grid G = BuildGrid();
  U.Run(50);
  U.Refresh();
  static const char kHex[] = "0123456789ABCDEF";
  U.Flushed.clear();
  for (size_t I = 0; I < G.Cells.size(); I++) {
    char Text[3] = {kHex[(I * 7 >> 4) & 0xF], kHex[I * 7 & 0xF], 0};
    lv_textarea_set_text(G.Cells[I], Text);
  }
  U.Refresh();
  lv_area_t Box;
  lv_obj_get_coords(G.Box, &Box);
  uint64_t GridPixels = lv_area_get_size(&Box);
  EXPECT_LE(FlushedPixels(U), GridPixels * 3 / 2);
  EXPECT_LT(FlushedPixels(U), 1280u * 800u / 2);
  for (const lv_area_t &F : U.Flushed) EXPECT_TRUE(lv_area_is_in(&F, &Box, 0));
  // What the partial refresh left on the screen is what a full redraw draws.
  std::vector<uint32_t> Partial = U.Frame;
  lv_obj_invalidate(lv_screen_active());
  U.Refresh();
  EXPECT_EQ(U.Frame, Partial);
}

// Deleting a child redraws where it was (and its parent's scrollbars), not the whole parent.
TEST(LvglRefresh, ADeletedChildFlushesAboutItsOwnArea) {
  struct Case {
    const char *What;
    bool Overflowing;  // the parent scrolls and shows its scrollbars
  } Cases[] = {{"in a parent without scrollbars", false}, {"in a parent with scrollbars", true}};
  for (const Case &C : Cases) {
    SCOPED_TRACE(C.What);
    lvtest::Ui U(800, 600, 600);
    lv_obj_t *Parent = lv_obj_create(lv_screen_active());
    lv_obj_set_size(Parent, 600, 400);
    lv_obj_center(Parent);
    if (C.Overflowing) {
      lv_obj_t *Tall = lv_obj_create(Parent);
      lv_obj_set_size(Tall, 100, 1000);
    }
    lv_obj_t *Box = lv_msgbox_create(Parent);
    lv_msgbox_add_text(Box, "going");
    lv_obj_set_size(Box, 160, 100);
    U.Refresh();
    lv_area_t Where;
    lv_obj_get_coords(Box, &Where);
    U.Flushed.clear();
    lv_obj_delete(Box);
    U.Refresh();
    lv_area_t Around = Where;
    lv_area_increase(&Around, 40, 40);  // its shadow
    lv_area_t Scrollbars;
    lv_obj_get_coords(Parent, &Scrollbars);
    Scrollbars.x1 = Scrollbars.x2 - 40;
    for (const lv_area_t &F : U.Flushed) {
      EXPECT_TRUE(lv_area_is_in(&F, &Around, 0) || (C.Overflowing && lv_area_is_in(&F, &Scrollbars, 0)))
          << F.x1 << "," << F.y1 << " " << lv_area_get_width(&F) << "x" << lv_area_get_height(&F);
    }
    EXPECT_LT(FlushedPixels(U), lv_area_get_size(&Around) + (C.Overflowing ? lv_area_get_size(&Scrollbars) : 0));
    std::vector<uint32_t> Partial = U.Frame;
    lv_obj_invalidate(lv_screen_active());
    U.Refresh();
    EXPECT_EQ(U.Frame, Partial);
  }
}

// Text added at the cursor of a tall text area redraws the lines it touches and the cursor, not
// the whole box; whatever is redrawn leaves what a full redraw draws.
TEST(LvglRefresh, TextAddedToATextAreaFlushesAboutItsLines) {
  struct Case {
    const char *What;
    bool OneLine;
    const char *Added;
    bool Small;  // the change stays within the lines: no scrolling, no growth
  } Cases[] = {{"a wrapping area, a new line", false, "Success!\n", true},
               {"a wrapping area, letters on the last line", false, "VerifyBios . . .", true},
               {"a wrapping area scrolled to the cursor", false, "1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n12\n13\n14\n15\n16\n"
                                                               "17\n18\n19\n20\n21\n22\n23\n24\n25\n26\n27\n28\n29\n30\n", false},
               {"a one-line area", true, "more", false}};
  for (const Case &C : Cases) {
    SCOPED_TRACE(C.What);
    lvtest::Ui U(800, 600, 600);
    lv_obj_t *Area = lv_textarea_create(lv_screen_active());
    lv_textarea_set_one_line(Area, C.OneLine);
    lv_obj_add_state(Area, LV_STATE_FOCUSED);
    lv_obj_set_size(Area, 700, C.OneLine ? 60 : 500);
    lv_obj_center(Area);
    lv_textarea_set_text(Area, "Current rom part size:0x01000000 \n Current BIOS Version:1.0 \n");
    U.Refresh();
    U.Flushed.clear();
    lv_textarea_add_text(Area, C.Added);
    U.Refresh();
    lv_area_t Box;
    lv_obj_get_coords(Area, &Box);
    if (C.Small) {
      EXPECT_LT(FlushedPixels(U), lv_area_get_size(&Box) / 3);
    }
    std::vector<uint32_t> Partial = U.Frame;
    lv_obj_invalidate(lv_screen_active());
    U.Refresh();
    EXPECT_EQ(U.Frame, Partial);
  }
}

}  // namespace
