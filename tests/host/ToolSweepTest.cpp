// Fault-injection sweeps of the tool windows' main actions, as for the commands: each class of
// firmware call failing from its k-th call on, and at that call alone, for every k the action
// makes. The shell gives back every byte, nothing is written after the failure, and what
// reaches the flash is the whole change or nothing.
#include <functional>
#include <memory>

#include "GuiSupport.h"
#include "TestSupport.h"
#include "Smbios/SmbiosTool.h"
#include "frontend/Entry.h"
#include "sim/SimSmbios.h"

namespace {

using gui_support::FindLabel;
using sim::FirmwareCall;

struct Shell {
  std::unique_ptr<sim::Machine> Machine = std::make_unique<sim::Machine>();
  Shell() {
    Machine->InstallShell();
    Machine->InstallGop(gui_support::kWidth, gui_support::kHeight);
    Machine->InstallAbsolutePointer(0, gui_support::kWidth * gui_support::kScale, 0,
                                    gui_support::kHeight * gui_support::kScale);
    Machine->InstallFlashBoard(1u << 20);
    Machine->InstallSmbios(sim::SmbiosFixtureBoard());
  }
  // Body runs once the main window stands, then Esc leaves.
  void Run(const std::function<void()> &Body) {
    int Turn = 0;
    Machine->OnStall = [&] {
      if (++Turn == 3) {
        Body();
        Machine->Keys.push_back({SCAN_ESC, 0});
      }
    };
    EXPECT_EQ(Machine->Run(ApplicationEntry, {"Varnolt.efi"}), EFI_SUCCESS);
    EXPECT_EQ(Machine->LiveAllocations(), 0u) << "the shell gives back every byte";
  }
};

void Click(lv_obj_t *Obj) {
  ASSERT_NE(Obj, nullptr);
  lv_obj_send_event(Obj, LV_EVENT_CLICKED, nullptr);
}

lv_obj_t *TypeButton(uint8_t Type) {
  lv_obj_t *List = SmbiosToolTypeList();
  for (uint32_t Index = 0; List != nullptr && Index < lv_obj_get_child_count(List); ++Index) {
    lv_obj_t *Child = lv_obj_get_child(List, static_cast<int32_t>(Index));
    auto *Entry = static_cast<smbios_type_entry *>(lv_obj_get_user_data(Child));
    if (Entry != nullptr && Entry->Type == Type) return Child;
  }
  return nullptr;
}

std::string MessageText() {
  lv_obj_t *Top = lv_layer_top();
  if (lv_obj_get_child_count(Top) == 0) return "";
  lv_obj_t *Box = lv_obj_get_child(lv_obj_get_child(Top, -1), 0);
  return lv_label_get_text(lv_obj_get_child(lv_msgbox_get_content(Box), 0));
}

struct ApplyOutcome {
  std::vector<uint8_t> Flash;
  std::string Message;
  sim::FaultPlan Faults;
  uint32_t Writes;
};

// The SMBIOS tool's type 1 form with a serial number, applied once.
ApplyOutcome ApplySerial(Shell &Sim) {
  ApplyOutcome Out;
  Sim.Run([&] {
    smbios_tool_open(nullptr);
    Click(TypeButton(1));
    lv_obj_t *Content = lv_win_get_content(SmbiosToolWindow());
    Click(lv_obj_get_child(lv_obj_get_child(Content, 0), 0));
    ASSERT_NE(SmbiosToolForm(), nullptr);
    lv_obj_t *Fields = lv_msgbox_get_content(SmbiosToolForm());
    std::vector<lv_obj_t *> Areas;
    for (uint32_t Row = 0; Row < lv_obj_get_child_count(Fields); ++Row) {
      lv_obj_t *Obj = lv_obj_get_child(Fields, static_cast<int32_t>(Row));
      for (uint32_t Index = 0; Index < lv_obj_get_child_count(Obj); ++Index) {
        lv_obj_t *Child = lv_obj_get_child(Obj, static_cast<int32_t>(Index));
        if (lv_obj_check_type(Child, &lv_textarea_class)) Areas.push_back(Child);
      }
    }
    ASSERT_EQ(Areas.size(), 5u);
    lv_textarea_set_text(Areas[3], "SWEEP-SN");
    Click(lv_obj_get_parent(FindLabel(SmbiosToolForm(), "Apply")));
    Out.Message = MessageText();
  });
  Out.Flash = Sim.Machine->Flash;
  Out.Faults = Sim.Machine->Faults;
  Out.Writes = Sim.Machine->Board.Count.Writes;
  return Out;
}

TEST(ToolSweep, SmbiosFormApplyWithEachFirmwareCallClassFailingInTurn) {
  std::vector<uint8_t> Before;
  ApplyOutcome Clean;
  {
    Shell Sim;
    Before = Sim.Machine->Flash;
    Clean = ApplySerial(Sim);
  }
  ASSERT_EQ(Clean.Message, "Update type 1 success!");
  ASSERT_EQ(Clean.Writes, 1u);
  ASSERT_FALSE(Clean.Flash == Before);
  size_t Runs = 0;
  for (size_t Class = 0; Class < sim::kFirmwareCallClasses; ++Class) {
    auto Kind = static_cast<FirmwareCall>(Class);
    for (uint64_t K = 0; K < Clean.Faults.CallsOf(Kind); ++K) {
      for (bool Once : {false, true}) {
        SCOPED_TRACE(std::string(sim::FirmwareCallName(Kind)) + (Once ? " call " : " calls from ") + std::to_string(K));
        Shell Sim;
        Sim.Machine->Faults.FailClass = Kind;
        Sim.Machine->Faults.FailFrom = K;
        Sim.Machine->Faults.FailOnce = Once;
        ApplyOutcome Got = ApplySerial(Sim);
        ++Runs;
        ASSERT_TRUE(Got.Faults.Failed);
        if (Got.Flash == Clean.Flash) {
          // Got over the fault: the one write, said as done.
          EXPECT_EQ(Got.Writes, Clean.Writes);
          EXPECT_EQ(Got.Message, Clean.Message);
        } else {
          EXPECT_TRUE(Got.Flash == Before) << "a partial change";
          EXPECT_EQ(Got.Faults.FlashWritesAtFailure, Got.Writes) << "flash written after the failure";
          EXPECT_NE(Got.Message, Clean.Message) << "a failure reported as a success";
          EXPECT_FALSE(Got.Message.empty()) << "a failure without a word";
        }
      }
    }
  }
  EXPECT_GT(Runs, 4u);
}

}  // namespace
