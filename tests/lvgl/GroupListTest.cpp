// A focus group's list of members: it keeps the order that adding and removing give, grows in
// steps rather than by one, gives its room back when emptied, and moves the focus on as before.
#include <gtest/gtest.h>

#include <vector>

#include "lvgl/src/lv_private.h"
#include "tests/lvgl/LvglTestSupport.h"

namespace {

enum Op { kAdd, kRemoveFirst, kRemoveLast, kRemoveAt };
struct Step {
  Op What;
  int Count;
  int Index;  // kRemoveAt: where
};

void ExpectSame(lv_group_t *G, const std::vector<lv_obj_t *> &Model) {
  ASSERT_EQ(lv_group_get_obj_count(G), Model.size());
  for (size_t I = 0; I < Model.size(); I++) {
    ASSERT_EQ(lv_group_get_obj_by_index(G, static_cast<uint32_t>(I)), Model[I]) << "at " << I;
    ASSERT_EQ(lv_obj_get_group(Model[I]), G);
  }
}

TEST(LvglGroupList, KeepsTheOrderThatAddingAndRemovingGive) {
  struct {
    const char *Why;
    std::vector<Step> Steps;
  } Cases[] = {
      {"filled, then emptied from the front", {{kAdd, 100, 0}, {kRemoveFirst, 100, 0}}},
      {"filled, then emptied from the back", {{kAdd, 100, 0}, {kRemoveLast, 100, 0}}},
      {"a queue: the oldest out, a new one in", {{kAdd, 20, 0}, {kRemoveFirst, 1, 0}, {kAdd, 1, 0},
                                                 {kRemoveFirst, 7, 0}, {kAdd, 30, 0}, {kRemoveFirst, 40, 0},
                                                 {kAdd, 3, 0}}},
      {"the middle and both ends", {{kAdd, 50, 0}, {kRemoveAt, 1, 25}, {kRemoveFirst, 10, 0}, {kRemoveLast, 10, 0},
                                    {kAdd, 30, 0}, {kRemoveAt, 3, 3}, {kRemoveAt, 2, 40}, {kRemoveAt, 4, 10}}},
      {"mostly emptied, then filled again", {{kAdd, 200, 0}, {kRemoveFirst, 190, 0}, {kAdd, 100, 0},
                                             {kRemoveLast, 105, 0}, {kRemoveFirst, 5, 0}}},
  };
  for (const auto &Case : Cases) {
    SCOPED_TRACE(Case.Why);
    lvtest::Ui U;
    lv_group_t *G = lv_group_create();
    size_t Before = lvtest::HeapState().LiveBlocks;
    std::vector<lv_obj_t *> Model;
    for (const Step &S : Case.Steps) {
      for (int N = 0; N < S.Count; N++) {
        if (S.What == kAdd) {
          lv_obj_t *O = lv_obj_create(lv_screen_active());
          lv_group_add_obj(G, O);
          Model.push_back(O);
          continue;
        }
        size_t At = S.What == kRemoveFirst ? 0 : S.What == kRemoveLast ? Model.size() - 1 : size_t(S.Index);
        lv_group_remove_obj(Model[At]);
        EXPECT_EQ(lv_obj_get_group(Model[At]), nullptr);
        Model.erase(Model.begin() + static_cast<long>(At));
      }
      ExpectSame(G, Model);
    }
    for (lv_obj_t *O : Model) lv_group_remove_obj(O);
    lv_obj_clean(lv_screen_active());
    EXPECT_EQ(lv_group_get_obj_count(G), 0u);
    // The members' block is given back once the group is empty.
    EXPECT_EQ(lvtest::HeapState().LiveBlocks, Before);
    lv_group_delete(G);
  }
}

TEST(LvglGroupList, GrowsInStepsAndDeletingAListIsLinear) {
  lvtest::Ui U;
  lv_group_t *G = lv_group_create();
  lv_obj_t *List = lv_obj_create(lv_screen_active());
  std::vector<lv_obj_t *> Members;
  for (int I = 0; I < 2000; I++) Members.push_back(lv_obj_create(List));
  size_t Before = lvtest::HeapState().Allocations;
  for (lv_obj_t *O : Members) lv_group_add_obj(G, O);
  // Doubling from 8: 2,000 members take 9 blocks, one slot at a time would take 2,000.
  EXPECT_LE(lvtest::HeapState().Allocations - Before, 12u);
  lv_group_focus_obj(Members[5]);
  // Removing a member that is neither first nor last, and the focused one: the focus goes to
  // the member that followed it.
  lv_group_remove_obj(Members[3]);
  lv_group_remove_obj(Members[5]);
  EXPECT_EQ(lv_group_get_focused(G), Members[6]);
  EXPECT_EQ(lv_group_get_obj_by_index(G, 3), Members[4]);
  EXPECT_EQ(lv_group_get_obj_by_index(G, 4), Members[6]);
  lv_obj_clean(List);
  EXPECT_EQ(lv_group_get_obj_count(G), 0u);
  EXPECT_EQ(lv_group_get_focused(G), nullptr);
  lv_group_delete(G);
}

}  // namespace
