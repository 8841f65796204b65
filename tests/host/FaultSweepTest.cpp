// Fault-injection sweeps: every command, with the k-th pool allocation failing for every k up
// to the number it makes, and with each class of firmware call failing from its k-th call on
// (and at that call alone). A run either fails - with a message, an error status, nothing left
// allocated or open, and no flash or disk write after the failure - or ends as the run without
// a fault does.
#include <filesystem>
#include <fstream>

#include "TestSupport.h"
#include "frontend/DmiCommand.h"
#include "flash/FlashService.h"
#include "frontend/Entry.h"
#include "sim/SimFileSystem.h"
#include "uefi/ShellLib.h"

namespace {

using sim::FirmwareCall;
using testing_support::TempDir;

struct Command {
  std::string Name;
  std::vector<std::string> Args;  // the program name first
  bool CheckSum = false;
  bool OldBackup = false;  // the stick holds an older, longer backup.bin
};

// gtest names each case after its command.
void PrintTo(const Command &Cmd, std::ostream *Out) { *Out << Cmd.Name; }

std::string FileText(const std::string &Path) {
  std::ifstream In(Path, std::ios::binary | std::ios::ate);
  if (!In) return "<none>";
  std::string Text(static_cast<size_t>(In.tellg()), '\0');
  In.seekg(0);
  In.read(Text.data(), static_cast<std::streamsize>(Text.size()));
  return Text;
}

std::vector<Command> Commands() {
  std::vector<Command> List = {
      {"Write", {"Varnolt.efi", "-w", "image.bin"}},
      {"WriteRetainAll", {"Varnolt.efi", "-w", "-r", "image.bin"}},
      {"WriteRetainDmi", {"Varnolt.efi", "-w", "-rd", "image.bin"}},
      {"WriteRetainPassword", {"Varnolt.efi", "-w", "-rp", "FS0:\\image.bin"}},
      {"WriteRetainNvram", {"Varnolt.efi", "-w", "-rn", "image.bin"}},
      {"Backup", {"Varnolt.efi", "-r", "backup.bin"}},
      {"BackupOverALongerOne", {"Varnolt.efi", "-r", "backup.bin"}, false, true},
      {"BackupToNamedVolume", {"Varnolt.efi", "-r", "FS1:\\backup.bin"}, false, true},
      {"RegionMap", {"Varnolt.efi", "-PRM"}},
      {"DumpDmi", {"Varnolt.efi", "-dmpdmi"}},
      {"ClearDmi", {"Varnolt.efi", "-clrdmi"}},
      {"AutomaticUuid", {"Varnolt.efi", "--uuid=auto"}},
      {"DmiSeveral", {"Varnolt.efi", "--mfr=ACME-2", "--uuid=auto", "--oemstr15=O15"}},
      {"CheckSum", {"CheckSum.efi", "image.bin"}, true},
  };
  for (const CHAR16 *Option : mDmiFieldOptions) {
    std::string Word = sim::ToUtf8(reinterpret_cast<const char16_t *>(Option));
    std::string Value = Word == "--uuid=" ? "00112233-4455-6677-8899-AABBCCDDEEFF" : "Value-1";
    std::string Name = "Dmi_" + Word.substr(2, Word.size() - 3);
    List.push_back({Name, {"Varnolt.efi", Word + Value}});
  }
  return List;
}

// What a run leaves: its status and console, the flash, the backup file, the fault counters.
struct Outcome {
  EFI_STATUS Status;
  std::string Out;
  std::vector<uint8_t> Flash;
  std::string Backup;
  std::string Aside;  // backup.bin.old
  bool Reset;
  sim::FaultPlan Faults;
  uint64_t Allocations;
};

class SweepBoard : public ::testing::Test {
 protected:
  static constexpr uint32_t kFlashSize = 512 * 1024;
  const std::string kOldBackup = std::string(kFlashSize + 8192, '\xEE');

  void SetUp() override {
    Machine.InstallFlashBoard(kFlashSize);
    Machine.InstallShell();
    Machine.AddVolume(Disk.Path(), "DISK");
    Machine.AddVolume(Usb.Path(), "USB", /*Removable=*/true);
    for (uint32_t Index = 0x1000; Index < kFlashSize; Index += 97) Machine.Flash[Index] = static_cast<uint8_t>(Index >> 12);
    // A DMI region with one record worth dumping.
    uint32_t DmiOffset = 0, DmiSize = 0;
    Machine.Board.FindRegion(board::REGION_DMI, &DmiOffset, &DmiSize);
    auto Acme = testing_support::DmiRecordBytes(0x7F, 1, 4, "ACME");
    Acme.push_back(0xFF);
    std::copy(Acme.begin(), Acme.end(), Machine.Flash.begin() + DmiOffset + 32);
    Original = Machine.Flash;
    // An image that changes a block in each region and outside them. The last block starts
    // with the byte a verification answer of "accepted" would be.
    std::vector<uint8_t> Image = Original;
    for (uint32_t Offset : {0x1000u, 0x2000u, 0x40000u, 0x50000u, 0x60000u, 0x70000u, kFlashSize - 4096}) {
      Image[Offset + 0x10] ^= 0x5A;
    }
    Image[kFlashSize - 4096] = 1;
    Disk.Write("image.bin", Image);
  }

  Outcome Run(const Command &Cmd) {
    Machine.Flash = Original;
    Machine.Board.Count = {};
    std::filesystem::remove(Usb.File("backup.bin"));
    std::filesystem::remove(Usb.File("backup.bin.old"));
    std::filesystem::remove(Usb.File("backup.bin.partial"));
    if (Cmd.OldBackup) Usb.Write("backup.bin", kOldBackup);
    Machine.ClearConsole();
    Machine.AllocationCalls = 0;
    EFI_STATUS Status = Machine.Run(Cmd.CheckSum ? ShellCEntry : ApplicationEntry, Cmd.Args);
    Machine.FailAllocationAfter = -1;
    Machine.FailAllocationAt = -1;
    EXPECT_EQ(Machine.LiveAllocations(), 0u) << "pool leak";
    for (size_t Index = 0; Index < Machine.VolumeCount(); ++Index) EXPECT_EQ(Machine.VolumeAt(Index)->OpenFiles, 0u);
    Outcome Result = {Status, Machine.Console(), Machine.Flash, FileText(Usb.File("backup.bin")), FileText(Usb.File("backup.bin.old")), Machine.WasReset, Machine.Faults, Machine.AllocationCalls};
    Machine.Faults = {};
    return Result;
  }

  // Strict: the fault must end the run in a failure. Otherwise the run may also get over it,
  // but then it must end as the clean run did.
  void Judge(const Command &Cmd, const Outcome &Clean, const Outcome &Got, bool Strict, const std::string &What) {
    SCOPED_TRACE(Cmd.Name + ": " + What);
    ASSERT_TRUE(Got.Faults.Failed) << "the fault was never met";
    if (!EFI_ERROR(Got.Status) && !Strict) {
      EXPECT_EQ(Got.Status, Clean.Status);
      EXPECT_TRUE(Got.Flash == Clean.Flash) << "a run that got over the fault left another flash";
      EXPECT_EQ(Got.Backup, Clean.Backup);
      EXPECT_EQ(Got.Reset, Clean.Reset);
      return;
    }
    EXPECT_TRUE(EFI_ERROR(Got.Status)) << "status 0x" << std::hex << Got.Status << "\n" << Got.Out;
    // A message of its own: not just the clean run's output cut short.
    EXPECT_NE(Clean.Out.rfind(Got.Out, 0), 0u) << "no message\n" << Got.Out;
    std::string LastLine = Clean.Out.substr(Clean.Out.find_last_of('\n', Clean.Out.size() - 2) + 1);
    EXPECT_FALSE(Got.Out.size() >= LastLine.size() && Got.Out.compare(Got.Out.size() - LastLine.size(), LastLine.size(),
                                                                      LastLine) == 0)
        << "the failed run ends as a good one\n" << Got.Out;
    EXPECT_EQ(Got.Faults.FlashWritesAtFailure, Machine.Board.Count.Writes) << "flash written after the failure";
    // The one write a failure may be followed by gives the older backup its name back.
    bool Restored = Cmd.OldBackup && Got.Backup == kOldBackup && Got.Aside == "<none>" &&
                    Got.Faults.DiskWrites == Got.Faults.DiskWritesAtFailure + 1;
    if (!Restored) EXPECT_EQ(Got.Faults.DiskWritesAtFailure, Got.Faults.DiskWrites) << "disk written after the failure";
    // Never a backup cut short: the old one as it was, or none.
    EXPECT_TRUE(Got.Backup == "<none>" || (Cmd.OldBackup && Got.Backup == kOldBackup)) << "a backup was left";
    // And the older one survives every failure, under its name or, as the message says, aside.
    if (Cmd.OldBackup) {
      EXPECT_TRUE(Got.Backup == kOldBackup || Got.Aside == kOldBackup) << "the older backup was lost\n" << Got.Out;
      if (Got.Aside == kOldBackup) EXPECT_NE(Got.Out.find("backup.bin.old"), std::string::npos) << Got.Out;
    }
    EXPECT_FALSE(Got.Reset);
  }

  Outcome CleanRun(const Command &Cmd) {
    Outcome Clean = Run(Cmd);
    EXPECT_EQ(Clean.Status, EFI_SUCCESS) << Clean.Out;
    EXPECT_FALSE(Clean.Faults.Failed);
    return Clean;
  }

  TempDir Disk;
  TempDir Usb;
  sim::Machine Machine;
  std::vector<uint8_t> Original;
};

class FaultSweep : public SweepBoard, public ::testing::WithParamInterface<Command> {};

TEST_P(FaultSweep, EveryPoolAllocationFailingInTurn) {
  const Command &Cmd = GetParam();
  const Outcome Clean = CleanRun(Cmd);
  ASSERT_GT(Clean.Allocations, 0u);
  for (uint64_t K = 0; K < Clean.Allocations; ++K) {
    Machine.FailAllocationAfter = static_cast<int>(K);
    Judge(Cmd, Clean, Run(Cmd), /*Strict=*/true, "allocations from " + std::to_string(K) + " on failing");
    Machine.FailAllocationAt = static_cast<int64_t>(K);
    Judge(Cmd, Clean, Run(Cmd), /*Strict=*/false, "allocation " + std::to_string(K) + " failing");
  }
}

TEST_P(FaultSweep, EveryFirmwareCallClassFailingInTurn) {
  const Command &Cmd = GetParam();
  const Outcome Clean = CleanRun(Cmd);
  size_t ClassesMet = 0;
  for (size_t Class = 0; Class < sim::kFirmwareCallClasses; ++Class) {
    auto Kind = static_cast<FirmwareCall>(Class);
    uint64_t Calls = Clean.Faults.CallsOf(Kind);
    ClassesMet += Calls != 0;
    for (uint64_t K = 0; K < Calls; ++K) {
      for (bool Once : {false, true}) {
        Machine.Faults.FailClass = Kind;
        Machine.Faults.FailFrom = K;
        Machine.Faults.FailOnce = Once;
        Judge(Cmd, Clean, Run(Cmd), /*Strict=*/!Once,
              std::string(sim::FirmwareCallName(Kind)) + (Once ? " call " : " calls from ") + std::to_string(K) +
                  (Once ? " failing" : " on failing"));
      }
    }
  }
  EXPECT_GE(ClassesMet, 2u);
}

INSTANTIATE_TEST_SUITE_P(Commands, FaultSweep, ::testing::ValuesIn(Commands()),
                         [](const ::testing::TestParamInfo<Command> &Info) { return Info.param.Name; });

// Every chunk's answer counts, the last one's too. A handler that fails on it leaves RSI on
// the chunk, whose first byte here reads as "accepted": that is no answer, and nothing is
// written.
TEST_F(SweepBoard, AVerificationTheFirmwareNeverAnsweredAcceptsNothing) {
  const Command Write = {"Write", {"Varnolt.efi", "-w", "image.bin"}};
  CleanRun(Write);
  size_t LastVerify = 0, Verifies = 0;
  for (size_t Index = 0; Index < Machine.Smis.size(); ++Index) {
    if (Machine.Smis[Index].In.Rax == 0x05D0) LastVerify = Index, ++Verifies;
  }
  ASSERT_EQ(Verifies, kFlashSize / 4096);
  Machine.Faults.FailClass = FirmwareCall::Smi;
  Machine.Faults.FailFrom = LastVerify;
  Machine.Faults.FailOnce = true;
  Outcome Got = Run(Write);
  EXPECT_EQ(Got.Status, EFI_SECURITY_VIOLATION) << Got.Out;
  EXPECT_EQ(Machine.Board.Count.Writes, 0u);
  EXPECT_TRUE(Got.Flash == Original);
}

// A table protocol that fails at every index: the walk gives up after a run of failures and
// says the FADT was not found, instead of asking for ever.
TEST_F(SweepBoard, AnAcpiProtocolThatAlwaysFailsEndsTheWalk) {
  LibrarySetup(nullptr, Machine.SystemTable());
  Machine.Faults.FailClass = FirmwareCall::AcpiTable;
  EXPECT_EQ(GetSmiCommandPort(), static_cast<UINT32>(SMI_PORT_NO_FADT));
  EXPECT_EQ(Machine.Faults.CallsOf(FirmwareCall::AcpiTable), static_cast<uint64_t>(ACPI_TABLE_FAILURES_IN_A_ROW));
  std::string Out = Machine.Console();
  EXPECT_NE(Out.find("Error getting ACPI table at index 7: Device Error\nFADT (FACP) table not found.\n"),
            std::string::npos)
      << Out;
  // One table that loads starts the count again.
  Machine.Faults = {};
  Machine.AcpiTables.clear();
  for (int Index = 0; Index < 20; ++Index) {
    Machine.AcpiTables.push_back({sim::Machine::MakeTable("SSDT", 36), Index % 7 == 6 ? EFI_SUCCESS : EFI_DEVICE_ERROR});
  }
  Machine.AcpiTables.push_back({sim::Machine::MakeFadt(0xB2)});
  EXPECT_EQ(GetSmiCommandPort(), 0xB2u);
}

}  // namespace
