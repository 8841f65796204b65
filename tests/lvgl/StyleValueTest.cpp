// The resolved style values objects keep: after any change to styles, states or the tree, a
// lookup must give what a lookup through the styles gives.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "lvgl/src/lvgl_private.h"
#include "tests/lvgl/LvglTestSupport.h"

namespace {

// One lookup the test repeats: a part and a property of one scene object, read in whatever state
// that object has at the time.
struct Probe {
  int Obj;  // index into the scene's objects
  lv_part_t Part;
  lv_style_prop_t Prop;
};

// Parent, child and grandchild, each with theme styles; a shared style on the child.
struct Scene {
  lv_style_t Shared;
  // The order is fixed, because kProbes and the cases address objects by index: 0 parent, 1 text
  // area, 2 its label, 3 a separate object on the screen.
  std::vector<lv_obj_t *> Objs;
  Scene() {
    lv_style_init(&Shared);
    lv_style_set_pad_left(&Shared, 3);
    lv_obj_t *Parent = lv_obj_create(lv_screen_active());
    lv_obj_t *Child = lv_textarea_create(Parent);
    // The text area makes this label itself, so it is a grandchild that inherits text properties
    // through two levels.
    lv_obj_t *Grand = lv_textarea_get_label(Child);
    lv_obj_add_style(Child, &Shared, 0);
    Objs = {Parent, Child, Grand, lv_obj_create(lv_screen_active())};
  }
  ~Scene() { lv_style_reset(&Shared); }
};

// Each case has to move at least one of these values, so a new case may need a new probe here.
const Probe kProbes[] = {
    {0, LV_PART_MAIN, LV_STYLE_PAD_LEFT},         {0, LV_PART_MAIN, LV_STYLE_BORDER_WIDTH},
    {0, LV_PART_MAIN, LV_STYLE_TEXT_LETTER_SPACE}, {0, LV_PART_SCROLLBAR, LV_STYLE_WIDTH},
    {1, LV_PART_MAIN, LV_STYLE_PAD_LEFT},         {1, LV_PART_MAIN, LV_STYLE_BORDER_WIDTH},
    {1, LV_PART_MAIN, LV_STYLE_BG_COLOR},         {1, LV_PART_CURSOR, LV_STYLE_BORDER_WIDTH},
    {1, LV_PART_CURSOR, LV_STYLE_TEXT_LETTER_SPACE}, {1, LV_PART_MAIN, LV_STYLE_TEXT_FONT},
    {2, LV_PART_MAIN, LV_STYLE_TEXT_LETTER_SPACE}, {2, LV_PART_MAIN, LV_STYLE_TEXT_FONT},
    {2, LV_PART_MAIN, LV_STYLE_PAD_LEFT},         {2, LV_PART_MAIN, LV_STYLE_WIDTH},
    {3, LV_PART_MAIN, LV_STYLE_BORDER_WIDTH},     {3, LV_PART_MAIN, LV_STYLE_TEXT_LETTER_SPACE},
    {3, LV_PART_MAIN, LV_STYLE_PAD_LEFT},
};

std::vector<lv_style_value_t> Uncached(const Scene &S) {
  std::vector<lv_style_value_t> V;
  for (const Probe &P : kProbes) V.push_back(lv_obj_get_style_prop_uncached(S.Objs[P.Obj], P.Part, P.Prop));
  return V;
}

// Compares the whole union, so bytes outside the member a property uses count as well.
bool Same(const lv_style_value_t &A, const lv_style_value_t &B) { return std::memcmp(&A, &B, sizeof(A)) == 0; }

// At file scope because the case lambdas capture nothing and receive only the Scene.
lv_style_t mExtra;

// Each case reads all probes to fill the kept values, makes one change, then compares kept lookups
// with uncached ones. In "shared style value", probe 4 reads 3 before and must read 11 after,
// although the case never calls lv_obj_report_style_change.
TEST(LvglStyleValues, KeptValuesFollowEveryChange) {
  struct Case {
    const char *Name;
    std::function<void(Scene &)> Setup;  // before the values are read
    std::function<void(Scene &)> Change;
  } Cases[] = {
      {"shared style value", nullptr, [](Scene &S) { lv_style_set_pad_left(&S.Shared, 11); }},
      {"shared style new property", nullptr, [](Scene &S) { lv_style_set_border_width(&S.Shared, 7); }},
      {"shared style property removed", nullptr, [](Scene &S) { lv_style_remove_prop(&S.Shared, LV_STYLE_PAD_LEFT); }},
      {"shared style reset", nullptr, [](Scene &S) { lv_style_reset(&S.Shared); }},
      {"style added", nullptr, [](Scene &S) { lv_obj_add_style(S.Objs[3], &S.Shared, 0); }},
      {"style removed", nullptr, [](Scene &S) { lv_obj_remove_style(S.Objs[1], &S.Shared, 0); }},
      {"all styles removed", nullptr, [](Scene &S) { lv_obj_remove_style_all(S.Objs[1]); }},
      {"local value", nullptr, [](Scene &S) { lv_obj_set_style_border_width(S.Objs[0], 9, 0); }},
      {"local value of a part", nullptr, [](Scene &S) { lv_obj_set_style_width(S.Objs[0], 17, LV_PART_SCROLLBAR); }},
      {"local value removed", [](Scene &S) { lv_obj_set_style_pad_left(S.Objs[2], 6, 0); },
       [](Scene &S) { lv_obj_remove_local_style_prop(S.Objs[2], LV_STYLE_PAD_LEFT, 0); }},
      {"inherited value on the parent", nullptr, [](Scene &S) { lv_obj_set_style_text_letter_space(S.Objs[0], 4, 0); }},
      {"inherited font on the parent", nullptr, [](Scene &S) { lv_obj_set_style_text_font(S.Objs[0], nullptr, 0); }},
      {"state added",
       [](Scene &S) {
         // The style is attached for a state the object does not have yet, so only adding that
         // state in Change brings it into play.
         lv_style_set_border_width(&mExtra, 13);
         lv_obj_add_style(S.Objs[1], &mExtra, LV_STATE_CHECKED);
       },
       [](Scene &S) { lv_obj_add_state(S.Objs[1], LV_STATE_CHECKED); }},
      {"state of the parent removed",
       [](Scene &S) {
         // Letter space is inherited, so losing the state on object 0 can also change what objects
         // 1 and 2 read.
         lv_style_set_text_letter_space(&mExtra, 8);
         lv_obj_add_style(S.Objs[0], &mExtra, LV_STATE_FOCUSED);
         lv_obj_add_state(S.Objs[0], LV_STATE_FOCUSED);
       },
       [](Scene &S) { lv_obj_remove_state(S.Objs[0], LV_STATE_FOCUSED); }},
      {"state set for a moment, as widgets do to read another state's look",
       [](Scene &S) {
         // Change writes the state field directly, with no call that could drop kept values, so
         // the lookup has to take the current state into account: probe 4 goes from 3 to 21.
         lv_style_set_pad_left(&mExtra, 21);
         lv_obj_add_style(S.Objs[1], &mExtra, LV_STATE_PRESSED);
       },
       [](Scene &S) { S.Objs[1]->state = LV_STATE_PRESSED; }},
      {"state of a parent set for a moment: its children inherit from it",
       [](Scene &S) {
         // Here the label's own state stays the same; its value moves only because its parent's
         // does.
         lv_style_set_text_letter_space(&mExtra, 9);
         lv_obj_add_style(S.Objs[1], &mExtra, LV_STATE_PRESSED);
       },
       [](Scene &S) { lv_obj_set_state_for_look(S.Objs[1], LV_STATE_PRESSED); }},
      {"state of a parent put back after a moment",
       [](Scene &S) {
         // The reverse direction: values are first read and kept under the pressed look, then must
         // not outlive it.
         lv_style_set_text_letter_space(&mExtra, 9);
         lv_obj_add_style(S.Objs[1], &mExtra, LV_STATE_PRESSED);
         lv_obj_set_state_for_look(S.Objs[1], LV_STATE_PRESSED);
       },
       [](Scene &S) { lv_obj_set_state_for_look(S.Objs[1], LV_STATE_DEFAULT); }},
      {"new parent", nullptr, [](Scene &S) { lv_obj_set_parent(S.Objs[1], S.Objs[3]); }},
  };
  for (const Case &C : Cases) {
    SCOPED_TRACE(C.Name);
    lvtest::Ui U;
    // Needed in every round before Setup writes to it, since the previous round ended by resetting
    // it.
    lv_style_init(&mExtra);
    Scene S;
    // Object 3 gets text values of its own, so moving object 1 under it gives the moved subtree
    // something different to inherit.
    lv_obj_set_style_text_letter_space(S.Objs[3], 1, 0);
    lv_obj_set_style_text_font(S.Objs[3], &lv_font_montserrat_14, 0);
    if (C.Setup) C.Setup(S);
    // Every probe read once, so a stale kept value would show.
    std::vector<lv_style_value_t> Before = Uncached(S);
    // A mismatch here ends the whole test, as the comparison after the change would mean little;
    // the later EXPECT goes on and reports each stale probe.
    for (size_t I = 0; I < std::size(kProbes); I++) {
      const Probe &P = kProbes[I];
      ASSERT_TRUE(Same(lv_obj_get_style_prop(S.Objs[P.Obj], P.Part, P.Prop), Before[I])) << "probe " << I;
    }
    C.Change(S);
    std::vector<lv_style_value_t> After = Uncached(S);
    bool Changed = false;
    for (size_t I = 0; I < std::size(kProbes); I++) {
      const Probe &P = kProbes[I];
      Changed = Changed || !Same(Before[I], After[I]);
      EXPECT_TRUE(Same(lv_obj_get_style_prop(S.Objs[P.Obj], P.Part, P.Prop), After[I])) << "probe " << I;
    }
    // Without this, a case that touches nothing probed would pass even if kept values were never
    // refreshed.
    EXPECT_TRUE(Changed) << "the change must move at least one probed value";
    lv_style_reset(&mExtra);
  }
}

}  // namespace
