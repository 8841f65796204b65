// Editing the object tree: a random run of moves, reparents, deletes and cleans keeps every
// parent's children in the order a plain model gives, and deletions set off from DELETE and
// CHILD_DELETED handlers free each object once.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "lvgl/src/lv_private.h"
#include "tests/lvgl/LvglTestSupport.h"

namespace {

using lvtest::Plain;

using List = std::vector<lv_obj_t *>;

void ExpectSame(lv_obj_t *Parent, const List &Model) {
  ASSERT_EQ(lv_obj_get_child_count(Parent), Model.size());
  const int32_t N = static_cast<int32_t>(Model.size());
  for (int32_t I = 0; I < N; I++) {
    ASSERT_EQ(lv_obj_get_child(Parent, I), Model[I]) << "at " << I;
    ASSERT_EQ(lv_obj_get_child(Parent, I - N), Model[I]) << "at " << I - N;
    ASSERT_EQ(lv_obj_get_index(Model[I]), I);
    ASSERT_EQ(lv_obj_get_parent(Model[I]), Parent);
  }
  EXPECT_EQ(lv_obj_get_child(Parent, N), nullptr);
  EXPECT_EQ(lv_obj_get_child(Parent, -N - 1), nullptr);
}

// Where lv_obj_move_to_index puts a child of a parent with Count children: a negative index
// counts from the back, and one out of range goes to the nearer end.
size_t MovedTo(int32_t Index, size_t Count) {
  int64_t I = Index < 0 ? static_cast<int64_t>(Count) + Index : Index;
  return static_cast<size_t>(std::min<int64_t>(std::max<int64_t>(I, 0), static_cast<int64_t>(Count) - 1));
}

TEST(LvglTreeEdit, ARandomRunOfEditsKeepsTheOrderAPlainModelGives) {
  for (uint32_t Seed : {1u, 7u, 2026u}) {
    SCOPED_TRACE(Seed);
    lvtest::Ui U;
    size_t Before = lvtest::HeapState().LiveBlocks;
    std::mt19937 Rng(Seed);
    auto Pick = [&](size_t N) { return static_cast<size_t>(Rng() % N); };
    lv_obj_t *Parents[3];
    List Model[3];
    for (lv_obj_t *&P : Parents) P = Plain(lv_screen_active());
    for (int Step = 0; Step < 3000; Step++) {
      size_t P = Pick(3);
      List &M = Model[P];
      int Op = static_cast<int>(Pick(M.empty() ? 1 : 8));
      switch (Op) {
        case 0: {  // add at the back
          M.push_back(Plain(Parents[P]));
          break;
        }
        case 1: {  // delete one
          size_t I = Pick(M.size());
          lv_obj_delete(M[I]);
          M.erase(M.begin() + static_cast<long>(I));
          break;
        }
        case 2: {  // move to an index, negative or out of range as often as not
          size_t I = Pick(M.size());
          int32_t To = static_cast<int32_t>(Pick(M.size() * 2 + 2)) - static_cast<int32_t>(M.size() + 1);
          lv_obj_t *O = M[I];
          lv_obj_move_to_index(O, To);
          M.erase(M.begin() + static_cast<long>(I));
          M.insert(M.begin() + static_cast<long>(MovedTo(To, M.size() + 1)), O);
          break;
        }
        case 3: {  // to the front or the back
          size_t I = Pick(M.size());
          lv_obj_t *O = M[I];
          bool Fore = Pick(2) == 0;
          if (Fore) lv_obj_move_foreground(O);
          else lv_obj_move_background(O);
          M.erase(M.begin() + static_cast<long>(I));
          M.insert(Fore ? M.end() : M.begin(), O);
          break;
        }
        case 4: {  // to another parent, at its back
          size_t I = Pick(M.size()), To = (P + 1 + Pick(2)) % 3;
          lv_obj_t *O = M[I];
          lv_obj_set_parent(O, Parents[To]);
          M.erase(M.begin() + static_cast<long>(I));
          Model[To].push_back(O);
          break;
        }
        case 5: {  // the first or the last goes
          bool First = Pick(2) == 0;
          lv_obj_delete(First ? M.front() : M.back());
          if (First) M.erase(M.begin());
          else M.pop_back();
          break;
        }
        case 6: {  // now and then all of them
          if (Pick(20) == 0) {
            lv_obj_clean(Parents[P]);
            M.clear();
          } else {
            M.push_back(Plain(Parents[P]));
          }
          break;
        }
        default: {  // a few at once
          for (size_t K = Pick(12); K > 0; K--) M.push_back(Plain(Parents[P]));
          break;
        }
      }
      for (size_t K = 0; K < 3; K++) {
        ExpectSame(Parents[K], Model[K]);
        if (HasFatalFailure()) return;
      }
    }
    for (lv_obj_t *P : Parents) lv_obj_delete(P);
    EXPECT_EQ(lvtest::HeapState().LiveBlocks, Before);
  }
}

// Who deletes what from which handler.
enum Target { kNextSibling, kParent, kScreen };
struct Deleter {
  lv_obj_t *Obj = nullptr;  // what to delete, once
  bool Cleans = false;      // or to clean
  int Deletes = 0;          // DELETE events seen, over all objects
};

void DeleteOnce(lv_event_t *E) {
  Deleter *D = static_cast<Deleter *>(lv_event_get_user_data(E));
  lv_obj_t *O = D->Obj;
  D->Obj = nullptr;
  if (O && D->Cleans) lv_obj_clean(O);
  else if (O) lv_obj_delete(O);
}

void CountDelete(lv_event_t *E) { static_cast<Deleter *>(lv_event_get_user_data(E))->Deletes++; }

TEST(LvglTreeEdit, DeletionsFromDeleteAndChildDeletedHandlersFreeEachObjectOnce) {
  struct {
    const char *Why;
    bool Clean;             // the box is cleaned, or its first child deleted
    bool OnScreen;          // the box is a screen of its own
    lv_event_code_t Event;  // where the handler sits: the first child's DELETE or the box's CHILD_DELETED
    Target What;
    bool Cleans = false;  // the handler cleans its target rather than deleting it
  } Cases[] = {
      {"clean, a child deletes the next sibling", true, false, LV_EVENT_DELETE, kNextSibling},
      {"clean, a child deletes the box", true, false, LV_EVENT_DELETE, kParent},
      {"clean, a child deletes the screen", true, false, LV_EVENT_DELETE, kScreen},
      {"clean, the box deletes itself when told a child went", true, false, LV_EVENT_CHILD_DELETED, kParent},
      {"clean, the box deletes the screen when told a child went", true, false, LV_EVENT_CHILD_DELETED, kScreen},
      {"clean, the box deletes its next child when told one went", true, false, LV_EVENT_CHILD_DELETED,
       kNextSibling},
      {"clean, a child cleans the screen", true, false, LV_EVENT_DELETE, kScreen, true},
      {"clean, the box cleans itself again when told a child went", true, false, LV_EVENT_CHILD_DELETED, kParent,
       true},
      {"one child deleted, the box cleans the screen when told", false, false, LV_EVENT_CHILD_DELETED, kScreen, true},
      {"a screen cleaned, a child deletes the screen", true, true, LV_EVENT_DELETE, kParent},
      {"a screen cleaned, deleting itself when told a child went", true, true, LV_EVENT_CHILD_DELETED, kParent},
      {"one child deleted, it deletes the box", false, false, LV_EVENT_DELETE, kParent},
      {"one child deleted, the box deletes itself when told", false, false, LV_EVENT_CHILD_DELETED, kParent},
      {"one child deleted, the box deletes the screen when told", false, false, LV_EVENT_CHILD_DELETED, kScreen},
  };
  for (const auto &Case : Cases) {
    SCOPED_TRACE(Case.Why);
    lvtest::Ui U;
    size_t Before = lvtest::HeapState().LiveBlocks;
    lv_obj_t *Scr = lv_obj_create(NULL);
    lv_obj_t *Box = Case.OnScreen ? Scr : Plain(Scr);
    Deleter D;
    List Kids;
    for (int I = 0; I < 4; I++) Kids.push_back(Plain(Box));
    lv_obj_t *All[] = {Scr, Box, Kids[0], Kids[1], Kids[2], Kids[3]};
    size_t Objects = Case.OnScreen ? 5 : 6;
    for (size_t I = Case.OnScreen ? 1 : 0; I < 6; I++) lv_obj_add_event_cb(All[I], CountDelete, LV_EVENT_DELETE, &D);
    D.Cleans = Case.Cleans;
    D.Obj = Case.What == kNextSibling ? Kids[1] : Case.What == kParent ? Box : Scr;
    if (Case.Event == LV_EVENT_DELETE) lv_obj_add_event_cb(Kids[0], DeleteOnce, LV_EVENT_DELETE, &D);
    else lv_obj_add_event_cb(Box, DeleteOnce, LV_EVENT_CHILD_DELETED, &D);
    if (Case.Clean) lv_obj_clean(Box);
    else lv_obj_delete(Kids[0]);
    EXPECT_EQ(D.Obj, nullptr) << "the handler ran";
    bool ScrGone = !Case.Cleans && (Case.What == kScreen || (Case.What == kParent && Case.OnScreen));
    bool BoxGone = ScrGone || (Case.What == kParent && !Case.Cleans) || (Case.What == kScreen && Case.Cleans);
    // What is left is whole: the screen, and the box with the children not deleted.
    size_t Left = ScrGone ? 0 : BoxGone ? 1 : Case.Clean ? 2 : Case.What == kNextSibling ? 4 : 5;
    if (Case.OnScreen && !ScrGone) Left--;
    EXPECT_EQ(static_cast<size_t>(D.Deletes), Objects - Left);
    if (!ScrGone) {
      size_t KidsLeft = BoxGone || Case.Clean ? 0 : Case.What == kNextSibling ? 2 : 3;
      if (!BoxGone) {
        EXPECT_EQ(lv_obj_get_child_count(Box), KidsLeft);
      } else {
        EXPECT_EQ(lv_obj_get_child_count(Scr), 0u);
      }
      U.Refresh();
      lv_obj_delete(Scr);
    }
    U.Run(20);
    EXPECT_EQ(lvtest::HeapState().LiveBlocks, Before);
  }
}

}  // namespace
