// Kept style values against values looked up afresh, over random trees and random changes:
// local and shared styles per part and state, states, new parents, deletions, handlers that
// restyle during a layout and a local style that cannot grow.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "lvgl/src/lvgl_private.h"
#include "tests/lvgl/LvglTestSupport.h"

namespace {

// A second font by address, so an inherited font that went stale shows.
const lv_font_t kOtherFont = lv_font_montserrat_14;

const lv_style_prop_t kProps[] = {
    LV_STYLE_TEXT_COLOR, LV_STYLE_TEXT_FONT,   LV_STYLE_TEXT_OPA,  LV_STYLE_TEXT_LETTER_SPACE, LV_STYLE_TEXT_ALIGN,
    LV_STYLE_PAD_TOP,    LV_STYLE_BG_COLOR,    LV_STYLE_BG_OPA,    LV_STYLE_BORDER_WIDTH,      LV_STYLE_RADIUS,
    LV_STYLE_OPA,        LV_STYLE_WIDTH,       LV_STYLE_PAD_ROW,
};
const lv_part_t kParts[] = {LV_PART_MAIN, LV_PART_SCROLLBAR, LV_PART_INDICATOR, LV_PART_KNOB};
const lv_state_t kStates[] = {LV_STATE_DEFAULT, LV_STATE_PRESSED, LV_STATE_CHECKED, LV_STATE_FOCUSED,
                              LV_STATE_DISABLED, LV_STATE_CHECKED | LV_STATE_PRESSED};

// By the member the property uses: the rest of the union is not part of the value.
bool Same(lv_style_prop_t Prop, const lv_style_value_t &A, const lv_style_value_t &B) {
  if (Prop == LV_STYLE_TEXT_FONT) return A.ptr == B.ptr;
  if (Prop == LV_STYLE_TEXT_COLOR || Prop == LV_STYLE_BG_COLOR) return lv_color_eq(A.color, B.color);
  return A.num == B.num;
}

lv_style_value_t RandomValue(std::mt19937 &Random, lv_style_prop_t Prop) {
  lv_style_value_t V;
  std::memset(&V, 0, sizeof(V));
  if (Prop == LV_STYLE_TEXT_FONT) V.ptr = Random() % 2 ? &kOtherFont : LV_FONT_DEFAULT;
  else if (Prop == LV_STYLE_TEXT_COLOR || Prop == LV_STYLE_BG_COLOR) V.color = lv_color_hex(Random() & 0xFFFFFF);
  else if (Prop == LV_STYLE_WIDTH) V.num = 20 + int32_t(Random() % 200);
  else if (Prop == LV_STYLE_TEXT_ALIGN) V.num = int32_t(Random() % 4);
  else V.num = int32_t(Random() % 256);
  return V;
}

// Everything kept is dropped: what is read next is looked up through the styles.
void ForgetKeptValues() {
  if (++lv_global.style_gen == 0) lv_global.style_gen = 1;
  lv_style_values_changed();
}

void Collect(lv_obj_t *Obj, std::vector<lv_obj_t *> &Out) {
  Out.push_back(Obj);
  for (uint32_t I = 0; I < lv_obj_get_child_count(Obj); I++) Collect(lv_obj_get_child(Obj, (int32_t)I), Out);
}

bool HasLocal(const lv_obj_t *Obj, lv_style_prop_t Prop, lv_style_selector_t Sel) {
  lv_style_value_t V;
  for (uint32_t I = 0; I < Obj->style_cnt && Obj->styles[I].is_local; I++)
    if (Obj->styles[I].selector == Sel) return lv_style_get_prop(Obj->styles[I].style, Prop, &V) == LV_STYLE_RES_FOUND;
  return false;
}

bool IsInside(const lv_obj_t *Obj, const lv_obj_t *Ancestor) {
  for (; Obj; Obj = lv_obj_get_parent(Obj))
    if (Obj == Ancestor) return true;
  return false;
}

struct World {
  std::mt19937 Random;
  lv_obj_t *Root;
  std::vector<lv_obj_t *> Ours;  // made by the test: these may be moved and deleted
  lv_style_t Shared[3];
  int Restyles = 0;  // handler restyles left in this step
  std::string Last;  // the changes of this step, for a failure's message

  explicit World(unsigned Seed) : Random(Seed) {
    for (lv_style_t &S : Shared) {
      lv_style_init(&S);
      lv_style_prop_t Prop = kProps[Random() % std::size(kProps)];
      lv_style_set_prop(&S, Prop, RandomValue(Random, Prop));
    }
    Root = lv_obj_create(lv_screen_active());
    lv_obj_set_size(Root, 600, 500);
    Ours.push_back(Root);
  }
  ~World() {
    lv_obj_delete(Root);
    for (lv_style_t &S : Shared) lv_style_reset(&S);
  }

  template <typename T>
  T Pick(const std::vector<T> &From) { return From[Random() % From.size()]; }
  // Half of them the main part in any state, so that some local styles fill up and grow.
  lv_style_selector_t RandomSelector() {
    if (Random() % 2) return LV_PART_MAIN;
    return kParts[Random() % std::size(kParts)] | kStates[Random() % std::size(kStates)];
  }
  lv_style_prop_t RandomProp() { return kProps[Random() % std::size(kProps)]; }

  static void Restyle(lv_event_t *E) {
    auto *W = static_cast<World *>(lv_event_get_user_data(E));
    if (W->Restyles <= 0) return;
    W->Restyles--;
    lv_obj_t *Target = static_cast<lv_obj_t *>(lv_event_get_current_target(E));
    if (W->Random() % 2 && lv_obj_get_parent(Target) && IsInside(Target, W->Root) && Target != W->Root)
      Target = lv_obj_get_parent(Target);
    lv_style_prop_t Prop = W->Random() % 2 ? LV_STYLE_TEXT_COLOR : LV_STYLE_TEXT_LETTER_SPACE;
    lv_obj_set_local_style_prop(Target, Prop, RandomValue(W->Random, Prop), 0);
  }

  void Create() {
    if (Ours.size() >= 40) return;
    lv_obj_t *Parent = Pick(Ours), *Obj = nullptr;
    switch (Random() % 6) {
      case 0: Obj = lv_label_create(Parent); break;
      case 1: Obj = lv_button_create(Parent); break;
      case 2: Obj = lv_slider_create(Parent); break;
      case 3: Obj = lv_checkbox_create(Parent); break;
      case 4: Obj = lvtest::Plain(Parent); break;
      default: Obj = lv_obj_create(Parent); break;
    }
    ASSERT_NE(Obj, nullptr);
    if (Random() % 4 == 0) lv_obj_add_event_cb(Obj, Restyle, LV_EVENT_SIZE_CHANGED, this);
    Ours.push_back(Obj);
  }

  void Delete() {
    lv_obj_t *Obj = Pick(Ours);
    if (Obj == Root) return;
    std::vector<lv_obj_t *> Kept;
    for (lv_obj_t *O : Ours)
      if (!IsInside(O, Obj)) Kept.push_back(O);
    Ours.swap(Kept);
    lv_obj_delete(Obj);
  }

  void Move() {
    lv_obj_t *Obj = Pick(Ours), *To = Pick(Ours);
    if (Obj == Root || IsInside(To, Obj)) return;
    lv_obj_set_parent(Obj, To);
  }

  // One random change; Reads looks some values up in between, so kept values are not only
  // the ones of the last check.
  void Change() {
    std::vector<lv_obj_t *> All;
    Collect(Root, All);
    lv_obj_t *Obj = Pick(All);
    unsigned Op = Random() % 18;
    Last += std::to_string(Op) + " ";
    switch (Op) {
      case 0: Create(); break;
      case 1: Delete(); break;
      case 2: Move(); break;
      case 3:
      case 4:
      case 5: {
        lv_style_prop_t Prop = RandomProp();
        lv_obj_set_local_style_prop(Obj, Prop, RandomValue(Random, Prop), RandomSelector());
        break;
      }
      case 6: lv_obj_remove_local_style_prop(Obj, RandomProp(), RandomSelector()); break;
      case 7: lv_obj_add_style(Obj, &Shared[Random() % 3], RandomSelector()); break;
      case 8: lv_obj_remove_style(Obj, Random() % 4 ? &Shared[Random() % 3] : nullptr, LV_PART_ANY | LV_STATE_ANY); break;
      case 9: {
        lv_style_t *S = &Shared[Random() % 3];
        lv_style_prop_t Prop = RandomProp();
        if (Random() % 3) lv_style_set_prop(S, Prop, RandomValue(Random, Prop));
        else lv_style_remove_prop(S, Prop);
        lv_obj_report_style_change(S);
        break;
      }
      case 10:
      case 11: {
        lv_state_t State = kStates[1 + Random() % (std::size(kStates) - 1)];
        if (Random() % 2) lv_obj_add_state(Obj, State);
        else lv_obj_remove_state(Obj, State);
        break;
      }
      case 12:
        // The theme's styles again, in place of all the object had.
        if (Random() % 2) lv_theme_apply(Obj);
        else if (Random() % 4 == 0) lv_obj_remove_style_all(Obj);
        break;
      case 15:
        // A redraw reads looks in other states and parts, widgets set states for a moment.
        lv_obj_invalidate(Root);
        lv_refr_now(lv_display_get_default());
        break;
      case 16: {
        lv_obj_t *Parent = Pick(Ours);
        std::vector<lv_obj_t *> Kept;
        for (lv_obj_t *O : Ours)
          if (O == Parent || !IsInside(O, Parent)) Kept.push_back(O);
        Ours.swap(Kept);
        lv_obj_clean(Parent);
        break;
      }
      case 13:
        // Layout sends SIZE_CHANGED, and some handlers restyle their object or its parent.
        Restyles = 3;
        lv_obj_set_width(Pick(Ours), 30 + int32_t(Random() % 300));
        lv_obj_update_layout(Root);
        Restyles = 0;
        break;
      case 14: {
        // An allocation fails: a new local property takes or not, and nothing else changes.
        lv_style_selector_t Sel = RandomSelector();
        lv_style_prop_t Prop = RandomProp();
        // Mostly one the style does not hold yet, so that a full one has to grow.
        for (int Try = 0; Try < 8 && HasLocal(Obj, Prop, Sel); Try++) Prop = RandomProp();
        lv_part_t Part = lv_obj_style_get_selector_part(Sel);
        ForgetKeptValues();
        std::vector<lv_style_value_t> Others;
        for (lv_part_t P : kParts)
          for (lv_style_prop_t Q : kProps) Others.push_back(lv_obj_get_style_prop(Obj, P, Q));
        lv_style_value_t Old = lv_obj_get_style_prop(Obj, Part, Prop), New = RandomValue(Random, Prop);
        lvtest::HeapState().FailAfter = long(Random() % 2);
        lv_obj_set_local_style_prop(Obj, Prop, New, Sel);
        lvtest::HeapState().FailAfter = -1;
        lv_style_value_t Now = lv_obj_get_style_prop(Obj, Part, Prop);
        ForgetKeptValues();
        lv_style_value_t Fresh = lv_obj_get_style_prop(Obj, Part, Prop);
        EXPECT_TRUE(Same(Prop, Now, Fresh)) << "kept value after a refused allocation";
        // A selector of another state may not show in the object's state.
        if (lv_obj_style_get_selector_state(Sel) == LV_STATE_DEFAULT) {
          EXPECT_TRUE(Same(Prop, Fresh, New) || Same(Prop, Fresh, Old)) << "neither the old nor the new value";
        }
        size_t At = 0;
        for (lv_part_t P : kParts)
          for (lv_style_prop_t Q : kProps) {
            if (Q != Prop) {
              EXPECT_TRUE(Same(Q, Others[At], lv_obj_get_style_prop(Obj, P, Q))) << "property " << int(Q);
            }
            At++;
          }
        break;
      }
      default: {
        // The state set for a moment, as widgets do to read another state's look.
        lv_state_t Saved = lv_obj_get_state(Obj);
        lv_obj_set_state_for_look(Obj, kStates[Random() % std::size(kStates)]);
        Compare("state for a moment");
        lv_obj_set_state_for_look(Obj, Saved);
        break;
      }
    }
  }

  void Reads() {
    std::vector<lv_obj_t *> All;
    Collect(Root, All);
    for (int I = 0; I < 8; I++)
      (void)lv_obj_get_style_prop(Pick(All), kParts[Random() % std::size(kParts)], RandomProp());
  }

  // Every object's kept values, then the same looked up afresh.
  void Compare(const char *When) {
    std::vector<lv_obj_t *> All;
    Collect(Root, All);
    std::vector<lv_style_value_t> Kept;
    for (lv_obj_t *Obj : All)
      for (lv_part_t Part : kParts)
        for (lv_style_prop_t Prop : kProps) Kept.push_back(lv_obj_get_style_prop(Obj, Part, Prop));
    ForgetKeptValues();
    size_t At = 0;
    for (size_t O = 0; O < All.size(); O++)
      for (lv_part_t Part : kParts)
        for (lv_style_prop_t Prop : kProps) {
          lv_style_value_t Fresh = lv_obj_get_style_prop(All[O], Part, Prop);
          ASSERT_TRUE(Same(Prop, Kept[At], Fresh)) << When << ": object " << O << " of " << All.size() << ", part 0x"
                                             << std::hex << Part << std::dec << ", property " << int(Prop) << " after " << Last << " kept " << Kept[At].num << " fresh " << Fresh.num << " state " << lv_obj_get_state(All[O]) << " styles " << All[O]->style_cnt << " kids " << All[O]->child_cnt;
          At++;
        }
  }
};

TEST(LvglStyleValueModel, KeptValuesMatchAFreshLookupAfterRandomChanges) {
  for (unsigned Seed = 1; Seed <= 40; Seed++) {
    SCOPED_TRACE(Seed);
    lvtest::Ui U;
    {
      World W(Seed);
      for (int I = 0; I < 8; I++) W.Create();
      W.Compare("start");
      for (int Step = 0; Step < 200 && !::testing::Test::HasFailure(); Step++) {
        int Changes = 1 + int(W.Random() % 3);
        for (int C = 0; C < Changes && !::testing::Test::HasFailure(); C++) {
          W.Change();
          if (W.Random() % 2) W.Reads();
        }
        W.Compare("after a step");
        W.Last.clear();
      }
    }
  }
}

}  // namespace
