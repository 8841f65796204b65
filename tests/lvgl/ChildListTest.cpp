// An object's list of children: it keeps the order that adding, deleting and moving give, grows
// in steps rather than by one, gives room back, and a clean deletes every child once, even when
// a child's DELETE handler deletes the object being cleaned.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lvgl/src/lv_private.h"
#include "tests/lvgl/LvglTestSupport.h"

namespace {

using lvtest::Plain;

enum Op { kAdd, kDeleteFirst, kDeleteLast, kDeleteAt, kMoveAway, kToIndex };
struct Step {
  Op What;
  int Count;  // objects for kAdd, deletions or moves for the others
  int Index;  // kDeleteAt, kMoveAway: where; kToIndex: the child at Index goes to Count
};

void ExpectSame(lv_obj_t *Parent, const std::vector<lv_obj_t *> &Model) {
  ASSERT_EQ(lv_obj_get_child_count(Parent), Model.size());
  for (size_t I = 0; I < Model.size(); I++) {
    ASSERT_EQ(lv_obj_get_child(Parent, static_cast<int32_t>(I)), Model[I]) << "at " << I;
    ASSERT_EQ(lv_obj_get_index(Model[I]), static_cast<int32_t>(I));
    ASSERT_EQ(lv_obj_get_parent(Model[I]), Parent);
  }
}

TEST(LvglChildList, KeepsTheOrderThatAddingDeletingAndMovingGive) {
  struct {
    const char *Why;
    std::vector<Step> Steps;
  } Cases[] = {
      {"filled, then emptied from the front", {{kAdd, 100, 0}, {kDeleteFirst, 100, 0}}},
      {"filled, then emptied from the back", {{kAdd, 100, 0}, {kDeleteLast, 100, 0}}},
      {"a queue: the oldest out, a new one in", {{kAdd, 20, 0}, {kDeleteFirst, 1, 0}, {kAdd, 1, 0},
                                                 {kDeleteFirst, 7, 0}, {kAdd, 30, 0}, {kDeleteFirst, 40, 0},
                                                 {kAdd, 3, 0}}},
      {"the middle and both ends", {{kAdd, 50, 0}, {kDeleteAt, 1, 25}, {kDeleteFirst, 10, 0}, {kDeleteLast, 10, 0},
                                    {kAdd, 30, 0}, {kDeleteAt, 3, 3}, {kDeleteAt, 2, 40}, {kMoveAway, 4, 10}}},
      {"moved within after the front went", {{kAdd, 30, 0}, {kDeleteFirst, 5, 0}, {kToIndex, 0, 24},
                                             {kToIndex, 24, 0}, {kToIndex, 10, 3}, {kAdd, 5, 0}}},
      {"mostly emptied, then filled again", {{kAdd, 200, 0}, {kDeleteFirst, 190, 0}, {kAdd, 100, 0},
                                             {kDeleteLast, 105, 0}, {kDeleteFirst, 5, 0}}},
  };
  for (const auto &Case : Cases) {
    SCOPED_TRACE(Case.Why);
    lvtest::Ui U;
    size_t Before = lvtest::HeapState().LiveBlocks;
    lv_obj_t *Parent = Plain(lv_screen_active());
    lv_obj_t *Elsewhere = Plain(lv_screen_active());
    std::vector<lv_obj_t *> Model, Away;
    for (const Step &S : Case.Steps) {
      for (int N = 0; N < (S.What == kToIndex ? 1 : S.Count); N++) {
        switch (S.What) {
          case kAdd: Model.push_back(Plain(Parent)); break;
          case kDeleteFirst:
            lv_obj_delete(Model.front());
            Model.erase(Model.begin());
            break;
          case kDeleteLast:
            lv_obj_delete(Model.back());
            Model.pop_back();
            break;
          case kDeleteAt:
            lv_obj_delete(Model[S.Index]);
            Model.erase(Model.begin() + S.Index);
            break;
          case kMoveAway:
            lv_obj_set_parent(Model[S.Index], Elsewhere);
            Away.push_back(Model[S.Index]);
            Model.erase(Model.begin() + S.Index);
            break;
          case kToIndex: {
            lv_obj_t *O = Model[S.Index];
            lv_obj_move_to_index(O, S.Count);
            Model.erase(Model.begin() + S.Index);
            Model.insert(Model.begin() + S.Count, O);
            break;
          }
        }
      }
      ExpectSame(Parent, Model);
      ExpectSame(Elsewhere, Away);
    }
    lv_obj_delete(Parent);
    lv_obj_delete(Elsewhere);
    EXPECT_EQ(lvtest::HeapState().LiveBlocks, Before);
  }
}

TEST(LvglChildList, GrowsInStepsAndGivesRoomBack) {
  lvtest::Ui U;
  lv_obj_t *Parent = Plain(lv_screen_active());
  constexpr int kMany = 1000;
  std::vector<lv_obj_t *> Kids;
  int Moves = 0;
  lv_obj_t **Block = nullptr;
  for (int I = 0; I < kMany; I++) {
    Kids.push_back(Plain(Parent));
    if (Parent->children != Block) Moves++;
    Block = Parent->children;
  }
  // Grown by half again each time: about log1.5(1000) = 17 moves, where a list grown by one
  // slot would move 1000 times.
  EXPECT_LT(Moves, 2 * 17);

  // Ten children left of a thousand hold at most four times the room of ten children made so.
  for (int I = 0; I < kMany - 10; I++) lv_obj_delete(Kids[I]);
  lv_obj_t *Fresh = Plain(lv_screen_active());
  size_t BeforeTen = lvtest::HeapState().LiveBytes;
  for (int I = 0; I < 10; I++) Plain(Fresh);
  size_t Ten = lvtest::HeapState().LiveBytes - BeforeTen;
  size_t BeforeClean = lvtest::HeapState().LiveBytes;
  lv_obj_clean(Parent);
  size_t Left = BeforeClean - lvtest::HeapState().LiveBytes;
  EXPECT_LE(Left, Ten + 4 * 10 * sizeof(void *)) << "the emptied list kept room for a thousand";
  EXPECT_EQ(Parent->children, nullptr);
}

struct Log {
  std::vector<std::string> Lines;
  lv_obj_t *DeleteOnFirst = nullptr;  // deleted by the first child's DELETE handler
};

void Record(lv_event_t *E) {
  auto *L = static_cast<Log *>(lv_event_get_user_data(E));
  lv_obj_t *T = static_cast<lv_obj_t *>(lv_event_get_current_target(E));
  const char *Name = static_cast<const char *>(lv_obj_get_user_data(T));
  lv_event_code_t Code = lv_event_get_code(E);
  L->Lines.push_back(std::string(Name) + (Code == LV_EVENT_DELETE ? ":delete" : Code == LV_EVENT_SCROLL ? ":scroll"
                                                                                                         : ":child-deleted"));
  if (Code == LV_EVENT_DELETE && L->DeleteOnFirst != nullptr && std::string(Name) == "c0") {
    lv_obj_t *Doomed = L->DeleteOnFirst;
    L->DeleteOnFirst = nullptr;
    lv_obj_delete(Doomed);
  }
}

TEST(LvglChildList, CleanDeletesEachChildOnceInOrderAndScrollsBackOnce) {
  struct {
    const char *Why;
    bool Scrolled;
    bool FirstDeletesParent;
    std::vector<std::string> Want;
  } Cases[] = {
      {"children first to last, a child-deleted for each",
       false,
       false,
       {"c0:delete", "box:child-deleted", "c1:delete", "box:child-deleted", "c2:delete", "box:child-deleted"}},
      {"a scrolled box scrolls back once, after its last child",
       true,
       false,
       {"c0:delete", "box:child-deleted", "c1:delete", "box:child-deleted", "c2:delete", "box:child-deleted",
        "box:scroll"}},
      {"the first child's handler deletes the box: it goes with its children after the loop",
       false,
       true,
       {"c0:delete", "box:delete", "c1:delete", "c2:delete"}},
  };
  for (const auto &Case : Cases) {
    SCOPED_TRACE(Case.Why);
    Log L;
    lvtest::Ui U;
    size_t Before = lvtest::HeapState().LiveBlocks;
    lv_obj_t *Box = Plain(lv_screen_active());
    lv_obj_set_size(Box, 100, 50);
    lv_obj_set_flex_flow(Box, LV_FLEX_FLOW_COLUMN);
    lv_obj_set_user_data(Box, (void *)"box");
    static const char *Names[] = {"c0", "c1", "c2"};
    for (const char *Name : Names) {
      lv_obj_t *C = Plain(Box);
      lv_obj_set_size(C, 100, 40);
      lv_obj_set_user_data(C, (void *)Name);
      lv_obj_add_event_cb(C, Record, LV_EVENT_DELETE, &L);
    }
    lv_obj_update_layout(Box);
    if (Case.Scrolled) {
      lv_obj_scroll_to_y(Box, 70, LV_ANIM_OFF);
      ASSERT_EQ(lv_obj_get_scroll_y(Box), 70);
    }
    lv_obj_add_event_cb(Box, Record, LV_EVENT_DELETE, &L);
    lv_obj_add_event_cb(Box, Record, LV_EVENT_CHILD_DELETED, &L);
    lv_obj_add_event_cb(Box, Record, LV_EVENT_SCROLL, &L);
    if (Case.FirstDeletesParent) L.DeleteOnFirst = Box;
    lv_obj_clean(Box);
    EXPECT_EQ(L.Lines, Case.Want);
    if (Case.FirstDeletesParent) {
      EXPECT_EQ(lv_obj_get_child_count(lv_screen_active()), 0u);
      EXPECT_EQ(lvtest::HeapState().LiveBlocks, Before);
    } else {
      EXPECT_EQ(lv_obj_get_child_count(Box), 0u);
      EXPECT_EQ(lv_obj_get_scroll_y(Box), 0);
      U.Refresh();
      lv_obj_delete(Box);
      EXPECT_EQ(lvtest::HeapState().LiveBlocks, Before);
    }
  }
}

}  // namespace
