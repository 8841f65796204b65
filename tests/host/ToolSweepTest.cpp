// Fault-injection sweeps of the tool windows' main actions, as for the commands: each class of
// firmware call failing from its k-th call on, and at that call alone, for every k the action
// makes. The shell gives back every byte, nothing is written after the failure, and what
// reaches the flash is the whole change or nothing.
#include <functional>
#include <memory>

#include "GuiSupport.h"
#include "SmbiosToolSupport.h"
#include "TestSupport.h"
#include "Smbios/SmbiosTool.h"
#include "frontend/Entry.h"
#include "sim/SimSmbios.h"

namespace {

using gui_support::FindLabel;
using smbios_support::Click;
using smbios_support::FormFields;
using smbios_support::MessageText;
using smbios_support::ModifyButton;
using smbios_support::TypeButton;
using sim::FirmwareCall;

struct Shell {
  std::unique_ptr<sim::Machine> Machine = std::make_unique<sim::Machine>();
  Shell() { smbios_support::InstallSmbiosBoard(*Machine, sim::SmbiosFixtureBoard()); }
  // Body runs once the main window stands, then Esc leaves.
  void Run(const std::function<void()> &Body) { smbios_support::RunInShell(*Machine, Body); }
};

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
    Click(ModifyButton());
    ASSERT_NE(SmbiosToolForm(), nullptr);
    std::vector<lv_obj_t *> Areas = FormFields();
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
          // Got over the fault: the one write, said as done; or the write went through and the
          // read after it failed, which is said as not known.
          EXPECT_EQ(Got.Writes, Clean.Writes);
          if (Got.Message != Clean.Message) {
            EXPECT_EQ(Got.Message.rfind("Reading back the DMI region failed", 0), 0u) << Got.Message;
            EXPECT_EQ(Got.Faults.FlashWritesAtFailure, Got.Writes) << "a failure before the write";
          }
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
