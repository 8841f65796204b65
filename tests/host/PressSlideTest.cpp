// A press that starts on a confirmation's accepting button and is released on its Cancel: the box
// closes with the button first pressed, nothing is written, and the next press in the tool works.
// Under the sanitizers this is where a freed button was told it lost the focus.
#include <functional>
#include <string>
#include <vector>

#include "GuiSupport.h"
#include "SmbiosToolSupport.h"
#include "TestSupport.h"
#include "frontend/Entry.h"
#include "gui/MainWindow.h"
#include "gui/port/LvglPort.h"
#include "lvgl/src/lv_private.h"
#include "sim/SimFileSystem.h"
#include "sim/SimSmbios.h"
#include "tools/update/UpdateTool.h"

namespace {

using gui_support::FindLabel;
using gui_support::kScale;
constexpr uint32_t kWidth = gui_support::kFrameDisplay.Width;
constexpr uint32_t kHeight = gui_support::kFrameDisplay.Height;

lv_obj_t *Find(lv_obj_t *Root, const std::function<bool(lv_obj_t *)> &Is) {
  if (Root == nullptr) return nullptr;
  if (Is(Root)) return Root;
  for (uint32_t Index = 0; Index < lv_obj_get_child_count(Root); Index++)
    if (lv_obj_t *Found = Find(lv_obj_get_child(Root, Index), Is)) return Found;
  return nullptr;
}
lv_obj_t *OnScreen(const std::function<bool(lv_obj_t *)> &Is) {
  lv_obj_t *Found = Find(lv_layer_top(), Is);
  return Found != nullptr ? Found : Find(lv_screen_active(), Is);
}
lv_obj_t *Labelled(const std::string &Text) {
  lv_obj_t *Label = OnScreen([&](lv_obj_t *O) { return lv_obj_check_type(O, &lv_label_class) && Text == lv_label_get_text(O); });
  return Label != nullptr ? lv_obj_get_parent(Label) : nullptr;
}
lv_point_t Centre(lv_obj_t *Obj) {
  lv_area_t A;
  lv_obj_get_coords(Obj, &A);
  return {(A.x1 + A.x2) / 2, (A.y1 + A.y2) / 2};
}

class PressSlide : public ::testing::Test {
 protected:
  void SetUp() override {
    smbios_support::InstallSmbiosBoard(Machine, sim::SmbiosFixtureBoard());
    Machine.AddVolume(Disk.Path(), "DISK");
    Disk.Write("startup.nsh", std::string("Varnolt.efi\r\n"));
    for (uint32_t Index = 0x1000; Index < Machine.Flash.size(); Index += 97) Machine.Flash[Index] = uint8_t(Index >> 8);
    Original = Machine.Flash;
    Machine.OnStall = [this] {
      if (Script.Tick()) Machine.Keys.push_back({SCAN_ESC, 0});
    };
  }
  void TearDown() override {
    EXPECT_EQ(Machine.LiveAllocations(), 0u);
    EXPECT_EQ(Machine.Board.Count.Writes, 0u) << "the press released on Cancel wrote the flash";
    EXPECT_EQ(Machine.Flash, Original);
  }

  void Point(lv_point_t P, bool Down) {
    Machine.AbsoluteStates.push_back({uint64_t(P.x) * kScale, uint64_t(P.y) * kScale, 0, Down ? 1u : 0u});
  }
  // Presses on what Press finds, slides onto what Release finds (the same when null) and lets go.
  void Slide(std::function<lv_obj_t *()> Press, std::function<lv_obj_t *()> Release = nullptr) {
    Script.After(6, [this, Press] {
      lv_obj_t *Obj = Press();
      ASSERT_NE(Obj, nullptr);
      At = Centre(Obj);
      Point(At, true);
    });
    if (Release) {
      Script.After(3, [this, Release] {
        lv_obj_t *Obj = Release();
        ASSERT_NE(Obj, nullptr);
        At = Centre(Obj);
        Point(At, true);
      });
    }
    Script.After(3, [this] { Point(At, false); });
  }
  void Click(const std::string &Text) {
    Slide([Text] { return Labelled(Text); });
  }
  void Run() {
    Script.After(6, [this] { Machine.Keys.push_back({SCAN_ESC, 0}); });
    EXPECT_EQ(Machine.Run(ApplicationEntry, {"Varnolt.efi"}), EFI_SUCCESS);
    EXPECT_TRUE(Script.Steps.empty());
    EXPECT_FALSE(Script.RanDry);
  }
  // No input device or group keeps an object that is not in the tree any more.
  static void ExpectReferencesLive() {
    for (lv_indev_t *I = lv_indev_get_next(nullptr); I; I = lv_indev_get_next(I)) {
      for (lv_obj_t *O : {I->act_obj, I->last_obj, I->scroll_obj, I->last_pressed})
        EXPECT_TRUE(O == nullptr || lv_obj_is_valid(O));
    }
  }

  testing_support::TempDir Disk;
  sim::Machine Machine;
  gui_support::Script Script;
  std::vector<uint8_t> Original;
  lv_point_t At{0, 0};
};

TEST_F(PressSlide, UpdateConfirmationPressedOnYesReleasedOnCancel) {
  Click("Bios Update");
  Click(LV_SYMBOL_SAVE " Save");
  // The "Select FilePath" window's close button.
  Slide([] {
    lv_obj_t *Title = OnScreen([](lv_obj_t *O) {
      return lv_obj_check_type(O, &lv_label_class) && std::string(lv_label_get_text(O)) == "Select FilePath";
    });
    return Title != nullptr ? Find(lv_obj_get_parent(Title), [](lv_obj_t *O) { return lv_obj_check_type(O, &lv_button_class); })
                            : nullptr;
  });
  Click(LV_SYMBOL_FILE " File");
  Click("FS0:\\");
  Click("startup.nsh");
  Click(LV_SYMBOL_OK);
  Click(LV_SYMBOL_DOWNLOAD " Prog");
  Script.After(6, [] { ASSERT_NE(Labelled("Yes"), nullptr) << "the confirmation is not shown"; });
  Slide([] { return Labelled("Yes"); }, [] { return Labelled("Cancel"); });
  Script.After(6, [] {
    EXPECT_EQ(FindLabel(lv_layer_top(), "Do you want to update firmware ?"), nullptr) << "the box stays";
    ExpectReferencesLive();
  });
  lv_obj_t **Text = new lv_obj_t *(nullptr);
  Slide([Text] {
    *Text = Find(update_tool::mUpdateWindow, [](lv_obj_t *O) { return lv_obj_check_type(O, &lv_textarea_class); });
    return *Text;
  });
  Script.After(3, [Text] {
    lv_indev_t *Pointer = lv_indev_get_next(nullptr);
    while (Pointer != nullptr && lv_indev_get_type(Pointer) != LV_INDEV_TYPE_POINTER) Pointer = lv_indev_get_next(Pointer);
    ASSERT_NE(Pointer, nullptr);
    EXPECT_EQ(Pointer->last_pressed, *Text) << "the press on the text area did not reach it";
    delete Text;
  });
  Run();
}

TEST_F(PressSlide, SmbiosFormPressedOnApplyReleasedOnCancel) {
  Click("Smbios Tool");
  Slide([] { return smbios_support::TypeButton(1); });
  Slide([] { return smbios_support::ModifyButton(); });
  Script.After(6, [] { ASSERT_NE(Labelled("Apply"), nullptr) << "the form is not shown"; });
  Slide([] { return Labelled("Apply"); }, [] { return Labelled("Cancel"); });
  Script.After(6, [] {
    EXPECT_EQ(Labelled("Apply"), nullptr) << "the form stays";
    ExpectReferencesLive();
  });
  // Any button next: Modify again, whose form comes back.
  Slide([] { return smbios_support::ModifyButton(); });
  Script.After(6, [] { EXPECT_NE(Labelled("Apply"), nullptr) << "the next press did not work"; });
  Run();
}

}  // namespace
