// Seeded random clicks, drags, long presses and keys into each tool window of the graphical
// shell on a simulated board that has everything the tools touch. Esc (which leaves the shell)
// is held back until the end. Each run must end with every byte and file given back, and no
// flash, file, disk or register write may come without its window's confirmation before it.
// Under the sanitized build a use-after-free or overflow anywhere ends the run with a report.
//
// VARNOLT_RANDOM_SEED (first seed), VARNOLT_RANDOM_RUNS (seeds per tool) and
// VARNOLT_RANDOM_STEPS (actions per run) make the run longer; VARNOLT_RANDOM_SECONDS keeps
// taking new seeds until that much wall time has gone (scripts/fuzz Gui).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "GuiSupport.h"
#include "TestSupport.h"
#include "frontend/Entry.h"
#include "gui/MainWindow.h"
#include "gui/port/LvglPort.h"
#include "lvgl/src/lv_private.h"
#include "sim/SimDisks.h"
#include "sim/SimFileSystem.h"
#include "sim/SimIoBoard.h"
#include "sim/SimPci.h"
#include "sim/SimSmbios.h"

namespace {

using gui_support::FindLabel;
using gui_support::kScale;
constexpr uint32_t kWidth = gui_support::kFrameDisplay.Width;
constexpr uint32_t kHeight = gui_support::kFrameDisplay.Height;

uint64_t EnvNumber(const char *Name, uint64_t Default) {
  const char *Text = std::getenv(Name);
  return Text != nullptr && *Text != '\0' ? std::strtoull(Text, nullptr, 0) : Default;
}

struct Tool {
  const char *Tab;   // the main window's tab holding its button
  const char *Name;  // the button's label
};
const Tool kTools[] = {
    {"Factory", "Bios Update"}, {"Factory", "Smbios Tool"}, {"Debug", "IO Tool"}, {"Diagnostic", "HDD Diagnostic"}};

// What a write needs before it: the button or the Enter that confirms it in its window.
enum Grant : uint8_t { kFlash = 1, kFile = 2, kBlock = 4, kRegister = 8 };

struct Confirmation {
  const char *Label;  // the text of the button's label; null: Enter in a one-line text area
  uint8_t Grants;
};
const Confirmation kConfirmations[] = {
    {"Yes", kFlash},            // the update's "Do you want to update firmware ?"
    {"Apply", kFlash},          // an SMBIOS form
    {LV_SYMBOL_OK, kFile},      // the backup's and the explorers' OK
    {"Diagnostic", kBlock},     // the HDD test's start
    {nullptr, kRegister},       // a register cell written with Enter
};

// Every write the board can see, counted.
struct Writes {
  uint64_t Flash = 0, File = 0, Block = 0, Register = 0;
};

class Monkey {
 public:
  Monkey(const Tool &T, uint32_t Seed, int Steps) : mTool(T), mRandom(Seed), mSteps(Steps) {
    mMachine.InstallShell();
    mMachine.InstallGop(kWidth, kHeight);
    mMachine.InstallAbsolutePointer(0, kWidth * kScale, 0, kHeight * kScale);
    mMachine.InstallFlashBoard(kFlashSize);
    mMachine.InstallSmbios(sim::SmbiosFixtureBoard());
    mMachine.AddVolume(mDisk.Path(), "DISK");
    mMachine.AddVolume(mUsb.Path(), "USB", /*Removable=*/true);
    mIo.Attach(mMachine);
    mPci.AddStandardFunctions();
    mPci.Install(mMachine);
    mDisks.AddAhci("WDC WD40EFRX-68N32N0", "WD-WCC7K1234567", 399);
    sim::SimNvmeController &Nvme = mDisks.AddNvmeController("Samsung SSD 980 PRO 1TB", "S5GXNF0R123456");
    mDisks.AddNvmeNamespace(Nvme, 1, 399);
    // An image the board accepts, and files the explorers list.
    std::vector<uint8_t> Image(mMachine.Flash);
    for (size_t Index = 0x2000; Index < Image.size(); Index += 4099) Image[Index] ^= 0x5A;
    mDisk.Write("image.bin", Image);
    mDisk.Write("startup.nsh", std::string("Varnolt.efi\r\n"));
    mUsb.Write("notes.txt", std::string("text\r\n"));
    for (uint8_t Index = 0; Index < 128; Index++) mIo.Cmos[Index] = static_cast<uint8_t>(Index * 3);
    mMachine.OnStall = [this] { Turn(); };
  }

  void Run() {
    mMachine.RunTimeLimitMicroseconds = 0;
    EFI_STATUS Status = mMachine.Run(ApplicationEntry, {"Varnolt.efi"});
    CheckWrites();
    EXPECT_EQ(Status, EFI_SUCCESS);
    if (mMachine.WasReset) {
      // A completed update restarts the board; only a confirmed one may.
      Reset = true;
      // (An image the flash already holds is written in no block.)
      EXPECT_NE(mGranted & kFlash, 0) << "the board was reset without a confirmed update";
      // The machine would start afresh, the test process must not: what the unwound frames held.
      lv_global.event_head = nullptr;
      if (mPortInitialized) {
        LvglPortDeinit();
        FreeMainWindow();
      }
    } else {
      EXPECT_TRUE(mEscSent) << "the run ended before its Esc";
    }
    EXPECT_EQ(mMachine.LiveAllocations(), 0u) << "pool left allocated after Esc";
    for (size_t Index = 0; Index < mMachine.VolumeCount(); ++Index) EXPECT_EQ(mMachine.VolumeAt(Index)->OpenFiles, 0u);
    if (mPortInitialized) {
      ADD_FAILURE() << "the shell did not tear its LVGL port down";
      LvglPortDeinit();
      FreeMainWindow();
    }
  }

  int Violations = 0;
  bool Reset = false;
  // What the run reached, for its summary line: actions with the tool's window open, grants, writes.
  int ActionsInTool = 0;
  int Grants = 0;
  Writes Total() { return mSeen; }

 private:
  static constexpr uint32_t kFlashSize = 1u << 20;

  Writes Count() {
    Writes W;
    W.Flash = mMachine.Board.Count.Writes;
    for (const auto &Disk : mDisks.All) W.Block += Disk->WriteLog.size();
    W.File = mMachine.Faults.DiskWrites - W.Block;
    for (; mPciSeen < mPci.Log.size(); mPciSeen++) mRegisterChanges += mPci.Log[mPciSeen].Write && !mPci.Log[mPciSeen].Failed;
    for (; mMmioSeen < mMachine.MmioLog.size(); mMmioSeen++) mRegisterChanges += mMachine.MmioLog[mMmioSeen].Write;
    // The index ports take every read's index; a register's value is what changes.
    mRegisterChanges += Changed(mCmos, mIo.Cmos.data(), mIo.Cmos.size());
    for (size_t Device = 0; Device < mIo.SioDevices.size(); Device++)
      mRegisterChanges += Changed(mSio[Device], mIo.SioDevices[Device].data(), mIo.SioDevices[Device].size());
    W.Register = mRegisterChanges;
    return W;
  }
  static uint64_t Changed(std::vector<uint8_t> &Seen, const uint8_t *Now, size_t Size) {
    if (Seen.size() != Size) {
      Seen.assign(Now, Now + Size);
      return 0;
    }
    uint64_t N = 0;
    for (size_t Index = 0; Index < Size; Index++) N += Seen[Index] != Now[Index];
    Seen.assign(Now, Now + Size);
    return N;
  }

  static void OnConfirm(lv_event_t *Event) {
    auto *Self = static_cast<Monkey *>(lv_event_get_user_data(Event));
    lv_obj_t *Target = lv_event_get_current_target_obj(Event);
    for (const Confirmation &C : kConfirmations) {
      lv_obj_t *Label = lv_obj_get_child(Target, 0);
      bool IsIt = C.Label == nullptr ? lv_obj_check_type(Target, &lv_textarea_class)
                                     : Label != nullptr && lv_obj_check_type(Label, &lv_label_class) &&
                                           std::strcmp(lv_label_get_text(Label), C.Label) == 0;
      if (IsIt) {
        Self->mGranted |= C.Grants;
        Self->Grants++;
      }
    }
  }

  // Hooks every confirmation on screen, ahead of the tool's own handler, so that a write it
  // makes at once finds its grant.
  void HookConfirmations(lv_obj_t *Obj) {
    if (Obj == nullptr) return;
    lv_obj_t *Label = lv_obj_get_child(Obj, 0);
    bool Hook = lv_obj_check_type(Obj, &lv_textarea_class);
    lv_event_code_t Code = Hook ? LV_EVENT_READY : LV_EVENT_CLICKED;
    if (!Hook && Label != nullptr && lv_obj_check_type(Label, &lv_label_class)) {
      for (const Confirmation &C : kConfirmations)
        if (C.Label != nullptr && std::strcmp(lv_label_get_text(Label), C.Label) == 0) Hook = true;
    }
    if (Hook) {
      lv_obj_remove_event_cb_with_user_data(Obj, OnConfirm, this);
      lv_obj_add_event_cb(Obj, OnConfirm, static_cast<lv_event_code_t>(Code | LV_EVENT_PREPROCESS), this);
    }
    for (uint32_t Index = 0; Index < lv_obj_get_child_count(Obj); Index++) HookConfirmations(lv_obj_get_child(Obj, Index));
  }

  void CheckWrites() {
    Writes Now = Count();
    struct {
      const char *What;
      uint64_t Before, After;
      uint8_t Grant;
    } Kinds[] = {{"flash", mSeen.Flash, Now.Flash, kFlash},
                 {"file", mSeen.File, Now.File, kFile},
                 {"disk block", mSeen.Block, Now.Block, kBlock},
                 {"register", mSeen.Register, Now.Register, kRegister}};
    for (const auto &K : Kinds) {
      if (K.After != K.Before && (mGranted & K.Grant) == 0 && Violations++ < 5)
        ADD_FAILURE() << "action " << mStep << ": a " << K.What << " write without its confirmation";
    }
    mSeen = Now;
  }

  // Tool windows are the windows beside the main one.
  static int OpenWindows() {
    int N = 0;
    for (lv_obj_t *Root : {lv_screen_active(), lv_layer_top()}) {
      for (uint32_t Index = 0; Root != nullptr && Index < lv_obj_get_child_count(Root); Index++)
        N += lv_obj_check_type(lv_obj_get_child(Root, Index), &lv_win_class);
    }
    return N;
  }

  // Clickable objects, and among them the widgets (anything but a plain container): the
  // buttons, fields and lists a user aims at.
  void CollectTargets(lv_obj_t *Obj, std::vector<lv_obj_t *> &Out, std::vector<lv_obj_t *> &Widgets) {
    if (Obj == nullptr || lv_obj_has_flag(Obj, LV_OBJ_FLAG_HIDDEN)) return;
    if (lv_obj_has_flag(Obj, LV_OBJ_FLAG_CLICKABLE)) {
      Out.push_back(Obj);
      if (!lv_obj_check_type(Obj, &lv_obj_class)) Widgets.push_back(Obj);
    }
    for (uint32_t Index = 0; Index < lv_obj_get_child_count(Obj); Index++)
      CollectTargets(lv_obj_get_child(Obj, Index), Out, Widgets);
  }

  lv_point_t RandomPoint() {
    std::vector<lv_obj_t *> Targets, Widgets;
    CollectTargets(lv_layer_top(), Targets, Widgets);
    if (Targets.empty() || Pick(10) < 2) CollectTargets(lv_screen_active(), Targets, Widgets);
    if (Targets.empty() || Pick(10) == 0)
      return {static_cast<int32_t>(Pick(kWidth)), static_cast<int32_t>(Pick(kHeight))};
    std::vector<lv_obj_t *> &From = !Widgets.empty() && Pick(10) < 7 ? Widgets : Targets;
    lv_area_t A;
    lv_obj_get_coords(From[Pick(static_cast<uint32_t>(From.size()))], &A);
    return InArea(A);
  }
  static lv_point_t Centre(lv_obj_t *Obj) {
    lv_area_t A;
    lv_obj_get_coords(Obj, &A);
    return {(A.x1 + A.x2) / 2, (A.y1 + A.y2) / 2};
  }
  uint32_t Pick(uint32_t Below) { return Below == 0 ? 0 : static_cast<uint32_t>(mRandom() % Below); }

  // The main window's own close button ends the shell as Esc does: held back like Esc.
  static bool OnShellsClose(lv_point_t P) {
    lv_obj_t *Main = lv_obj_get_child_by_type(lv_screen_active(), 0, &lv_win_class);
    lv_obj_t *Header = Main != nullptr ? lv_win_get_header(Main) : nullptr;
    for (uint32_t Index = 0; Header != nullptr && Index < lv_obj_get_child_count(Header); Index++) {
      lv_obj_t *Button = lv_obj_get_child(Header, Index);
      if (!lv_obj_check_type(Button, &lv_button_class)) continue;
      lv_area_t A;
      lv_obj_get_coords(Button, &A);
      if (P.x >= A.x1 - 2 && P.x <= A.x2 + 2 && P.y >= A.y1 - 2 && P.y <= A.y2 + 2) return true;
    }
    return false;
  }

  void Point(lv_point_t P, bool Down) {
    if (OnShellsClose(P)) P = {1, 1};
    mMachine.AbsoluteStates.push_back({uint64_t(P.x) * kScale, uint64_t(P.y) * kScale, 0, Down ? 1u : 0u});
  }
  void Key(CHAR16 Scan, CHAR16 Char) { mMachine.Keys.push_back({Scan, Char}); }

  void ClickLabel(const char *Text) {
    lv_obj_t *Label = FindLabel(lv_layer_top(), Text);
    if (Label == nullptr) Label = FindLabel(lv_screen_active(), Text);
    if (Label == nullptr) return;
    lv_area_t A;
    lv_obj_get_coords(lv_obj_get_parent(Label), &A);
    lv_point_t P = {(A.x1 + A.x2) / 2, (A.y1 + A.y2) / 2};
    mPlan.push_back({0, P, true});
    mPlan.push_back({3, P, false});
  }

  // One action: a list of pointer states or keys, each some turns after the one before.
  struct Move {
    int Wait;
    lv_point_t At;
    bool Down;
    CHAR16 Scan = 0, Char = 0;
    bool IsKey = false;
    lv_obj_t *InListOf = nullptr;  // the point is taken in this drop-down's open list when it comes
  };

  void CollectDropdowns(lv_obj_t *Obj, std::vector<lv_obj_t *> &Out) {
    if (Obj == nullptr || lv_obj_has_flag(Obj, LV_OBJ_FLAG_HIDDEN)) return;
    if (lv_obj_check_type(Obj, &lv_dropdown_class)) Out.push_back(Obj);
    for (uint32_t Index = 0; Index < lv_obj_get_child_count(Obj); Index++) CollectDropdowns(lv_obj_get_child(Obj, Index), Out);
  }
  lv_point_t InArea(const lv_area_t &A) {
    int32_t W = LV_MAX(1, A.x2 - A.x1 + 1), H = LV_MAX(1, A.y2 - A.y1 + 1);
    lv_point_t P = {A.x1 + static_cast<int32_t>(Pick(static_cast<uint32_t>(W))),
                    A.y1 + static_cast<int32_t>(Pick(static_cast<uint32_t>(H)))};
    P.x = LV_CLAMP(0, P.x, static_cast<int32_t>(kWidth) - 1);
    P.y = LV_CLAMP(0, P.y, static_cast<int32_t>(kHeight) - 1);
    return P;
  }

  void PlanAction() {
    // With no tool window open (closed by a click, never opened), open the tool again.
    if (OpenWindows() < 2 && Pick(4) != 0) {
      ClickLabel(mTool.Tab);
      mPlan.push_back({4, {0, 0}, false, 0, 0, true});  // a pause: the tab switches
      ClickLabel(mTool.Name);
      return;
    }
    uint32_t Kind = Pick(100);
    std::vector<lv_obj_t *> Dropdowns;
    if (Kind < 6) {
      CollectDropdowns(lv_layer_top(), Dropdowns);
      CollectDropdowns(lv_screen_active(), Dropdowns);
    }
    if (!Dropdowns.empty()) {
      // A drop-down opened and one of its options clicked: most of what a window can do waits
      // behind a choice, which scattered clicks seldom make.
      lv_obj_t *D = Dropdowns[Pick(static_cast<uint32_t>(Dropdowns.size()))];
      lv_point_t P = Centre(D);
      mPlan.push_back({0, P, true});
      mPlan.push_back({2, P, false});
      Move Option = {4, P, true};
      Option.InListOf = D;
      mPlan.push_back(Option);
      Move Up = {2, P, false};
      Up.InListOf = D;
      mPlan.push_back(Up);
    } else if (Kind < 16) {
      // From one widget straight onto another: a press that changes its mind.
      lv_point_t P = RandomPoint();
      mPlan.push_back({0, P, true});
      lv_point_t Q = RandomPoint();
      mPlan.push_back({2, Q, true});
      mPlan.push_back({2, Q, false});
    } else if (Kind < 45) {
      lv_point_t P = RandomPoint();
      mPlan.push_back({0, P, true});
      mPlan.push_back({static_cast<int>(1 + Pick(3)), P, false});
    } else if (Kind < 60) {
      lv_point_t P = RandomPoint();
      mPlan.push_back({0, P, true});
      for (uint32_t Slide = 0, N = 1 + Pick(4); Slide < N; Slide++) mPlan.push_back({1, RandomPoint(), true});
      mPlan.push_back({1, mPlan.back().At, false});
    } else if (Kind < 66) {
      lv_point_t P = RandomPoint();
      mPlan.push_back({0, P, true});
      mPlan.push_back({static_cast<int>(45 + Pick(30)), P, true});
      mPlan.push_back({1, Pick(2) ? P : RandomPoint(), false});
    } else {
      static const CHAR16 kScans[] = {SCAN_UP, SCAN_DOWN, SCAN_LEFT, SCAN_RIGHT, SCAN_HOME, SCAN_END, SCAN_DELETE,
                                      SCAN_PAGE_UP, SCAN_PAGE_DOWN};
      static const char kChars[] = "\t\t\t\r\r\r\b\b0123456789abcdefABCDEFxz.:\\ -_";
      Move K = {0, {0, 0}, false};
      K.IsKey = true;
      if (Pick(4) == 0) K.Scan = kScans[Pick(sizeof(kScans) / sizeof(kScans[0]))];
      else K.Char = static_cast<CHAR16>(kChars[Pick(sizeof(kChars) - 1)]);
      mPlan.push_back(K);
    }
  }

  // What the input devices and groups refer to is in the object tree: a reference to a freed
  // object shows here even without the sanitizers.
  void CheckReferences() {
    if (!mPortInitialized || mDangling > 0) return;
    std::vector<lv_obj_t *> Held;
    for (lv_indev_t *I = lv_indev_get_next(nullptr); I; I = lv_indev_get_next(I))
      Held.insert(Held.end(), {I->act_obj, I->last_obj, I->scroll_obj, I->last_pressed, I->cursor});
    for (lv_group_t *G = lv_global.group_head; G; G = G->next) Held.push_back(G->obj_focus);
    for (lv_obj_t *O : Held) {
      if (O == nullptr || lv_obj_is_valid(O)) continue;
      mDangling++;
      ADD_FAILURE() << "action " << mStep << ": an input device or group refers to a deleted object";
      return;
    }
  }

  void Turn() {
    CheckWrites();
    CheckReferences();
    if (OpenWindows() < 2) mGranted = 0;  // a confirmation holds while its window stands
    if (mEscSent) return;
    if (mWait > 0) {
      mWait--;
      return;
    }
    if (mPlanAt == mPlan.size()) {
      mPlan.clear();
      mPlanAt = 0;
      if (mStep == mSteps) {
        // Everything the actions started has had its time; the one Esc leaves the shell.
        if (++mDrain < 200) return;
        Key(SCAN_ESC, 0);
        mEscSent = true;
        return;
      }
      mStep++;
      ActionsInTool += OpenWindows() >= 2;
      HookConfirmations(lv_layer_top());
      HookConfirmations(lv_screen_active());
      PlanAction();
      if (mPlan.empty()) return;
    }
    Move &M = mPlan[mPlanAt++];
    if (M.InListOf != nullptr) {
      lv_obj_t *List = lv_obj_is_valid(M.InListOf) && lv_dropdown_is_open(M.InListOf) ? lv_dropdown_get_list(M.InListOf)
                                                                                      : nullptr;
      if (List != nullptr && M.Down) {
        lv_area_t A;
        lv_obj_get_coords(List, &A);
        M.At = InArea(A);
        mOptionAt = M.At;
      } else if (List != nullptr || !M.Down) {
        M.At = mOptionAt;
      }
    }
    if (M.IsKey) {
      if (M.Scan != 0 || M.Char != 0) Key(M.Scan, M.Char);
    } else {
      Point(M.At, M.Down);
    }
    mWait = mPlanAt < mPlan.size() ? mPlan[mPlanAt].Wait : 2;
  }

  Tool mTool;
  std::mt19937 mRandom;
  int mSteps;
  int mStep = 0;
  int mWait = 0;
  int mDrain = 0;
  bool mEscSent = false;
  uint8_t mGranted = 0;
  Writes mSeen;
  uint64_t mRegisterChanges = 0;
  int mDangling = 0;
  size_t mPciSeen = 0, mMmioSeen = 0;
  std::vector<uint8_t> mCmos;
  std::vector<uint8_t> mSio[32];
  std::vector<Move> mPlan;
  size_t mPlanAt = 0;
  lv_point_t mOptionAt = {0, 0};

  testing_support::TempDir mDisk;
  testing_support::TempDir mUsb;
  sim::Machine mMachine;
  sim::IoBoard mIo;
  sim::PciBus mPci;
  sim::Disks mDisks{mMachine};
};

class RandomInput : public ::testing::TestWithParam<Tool> {};

TEST_P(RandomInput, LeavesNothingBehindAndWritesOnlyWhatWasConfirmed) {
  uint64_t First = EnvNumber("VARNOLT_RANDOM_SEED", 1);
  uint64_t Runs = EnvNumber("VARNOLT_RANDOM_RUNS", 2);
  int Steps = static_cast<int>(EnvNumber("VARNOLT_RANDOM_STEPS", 150));
  uint64_t Seconds = EnvNumber("VARNOLT_RANDOM_SECONDS", 0);
  auto Start = std::chrono::steady_clock::now();
  for (uint64_t Run = 0;; Run++) {
    if (Seconds == 0 ? Run == Runs
                     : std::chrono::steady_clock::now() - Start >= std::chrono::seconds(Seconds))
      break;
    uint32_t Seed = static_cast<uint32_t>(First + Run);
    SCOPED_TRACE(std::string(GetParam().Name) + ", seed " + std::to_string(Seed) + " (VARNOLT_RANDOM_SEED=" +
                 std::to_string(Seed) + " VARNOLT_RANDOM_RUNS=1 replays it)");
    Monkey M(GetParam(), Seed, Steps);
    M.Run();
    Writes W = M.Total();
    std::printf("%s seed %u: %d of %d actions in the tool, %d confirmations, writes: flash %llu, file %llu, "
                "block %llu, register %llu\n",
                GetParam().Name, Seed, M.ActionsInTool, Steps, M.Grants, (unsigned long long)W.Flash,
                (unsigned long long)W.File, (unsigned long long)W.Block, (unsigned long long)W.Register);
    // Input that never reaches the tool tests nothing.
    if (!M.Reset) {
      EXPECT_GT(M.ActionsInTool, Steps / 2);
    }
    if (HasFailure()) break;
  }
}

INSTANTIATE_TEST_SUITE_P(Tools, RandomInput, ::testing::ValuesIn(kTools), [](const ::testing::TestParamInfo<Tool> &I) {
  std::string Name;
  for (const char *C = I.param.Name; *C; C++)
    if (*C != ' ') Name += *C;
  return Name;
});

}  // namespace
