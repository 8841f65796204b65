#include "TestSupport.h"
#include "sim/SimFileSystem.h"
#include "uefi/ShellLib.h"

extern "C" EFI_STATUS EFIAPI SioActivateMain(EFI_HANDLE ImageHandle, EFI_SYSTEM_TABLE *SystemTable);

namespace {

using testing_support::TempDir;

class CheckSum : public ::testing::Test {
 protected:
  void SetUp() override {
    Machine.InstallShell();
    Machine.AddVolume(Dir.Path());
  }
  EFI_STATUS Run(const std::vector<std::string> &Args) { return Machine.Run(ShellCEntry, Args); }
  TempDir Dir;
  sim::Machine Machine;
};

std::string Report(const std::string &Name, const std::string &Size, const std::string &Sum32, const std::string &Sum16) {
  return "======= File Info =======\nFile name            : " + Name + "\nFile size            : " + Size +
         "\nChecksum(File Size)  : " + Sum32 + "\nChecksum(OXA History): " + Sum16 + "\n";
}

TEST_F(CheckSum, SizesAndSums) {
  Dir.Write("abc", "abc");
  Dir.Write("empty", "");
  Dir.Write("ones.bin", std::vector<uint8_t>(65536, 1));
  Dir.Write("-v", "\xff\xff");
  struct {
    const char *Arg;
    std::string Want;
  } Rows[] = {
      {"abc", Report("abc", "0x3", "0x00000126", "0126")},
      {"empty", Report("empty", "0x0", "0x00000000", "0000")},
      {"ONES.BIN", Report("ONES.BIN", "0x10000", "0x00010000", "0000")},
      {"FS0:\\abc", Report("FS0:\\abc", "0x3", "0x00000126", "0126")},
      {"-v", Report("-v", "0x2", "0x000001FE", "01FE")},  // options are not recognised
  };
  for (auto &Row : Rows) {
    Machine.ClearConsole();
    EXPECT_EQ(Run({"CheckSum.efi", Row.Arg}), EFI_SUCCESS) << Row.Arg;
    EXPECT_EQ(Machine.Console(), Row.Want);
    EXPECT_EQ(Machine.LiveAllocations(), 0u);
    EXPECT_EQ(Machine.VolumeAt(0)->OpenFiles, 0u);
  }
}

TEST_F(CheckSum, ArgumentCountsAndVersion) {
  struct {
    std::vector<std::string> Args;
    std::string Want;
  } Rows[] = {
      {{"CheckSum.efi"}, "Usage is: CheckSum filenameUnable to open (NULL)\n"},
      {{"CheckSum.efi", "?x"}, "CheckSum Version: 1.0\nUsage is: CHKSUM <filename.ext> \n"},
      {{"CheckSum.efi", "?"}, "CheckSum Version: 1.0\nUsage is: CHKSUM <filename.ext> \n"},
      {{"CheckSum.efi", "a", "b"}, "ERROR! Parameters more than 2.\n"},
  };
  for (auto &Row : Rows) {
    Machine.ClearConsole();
    EXPECT_EQ(Run(Row.Args), EFI_SUCCESS);
    EXPECT_EQ(Machine.Console(), Row.Want);
  }
}

TEST_F(CheckSum, FailuresEndWithTheirStatusAndNothingLeftOpen) {
  Dir.Write("bad.bin", "xyz");
  Dir.Write("big.bin", std::vector<uint8_t>(8192, 2));
  EXPECT_EQ(Run({"CheckSum.efi", "nothere.bin"}), EFI_NOT_FOUND);
  EXPECT_EQ(Machine.Console(), "ERROR ! Open File failed!\n");

  Machine.ClearConsole();
  Machine.VolumeAt(0)->FailRead.insert("bad.bin");
  EXPECT_EQ(Run({"CheckSum.efi", "bad.bin"}), EFI_DEVICE_ERROR);
  EXPECT_EQ(Machine.Console(), "ERROR ! Read File failed!\n");

  // A file larger than one pool allocation can hold.
  Machine.ClearConsole();
  Machine.FailAllocationsAbove = 4096;
  EXPECT_EQ(Run({"CheckSum.efi", "big.bin"}), EFI_OUT_OF_RESOURCES);
  EXPECT_EQ(Machine.Console(), "ERROR ! Not enough memory for the file (0x2000 bytes)!\n");
  EXPECT_EQ(Machine.LiveAllocations(), 0u);
  EXPECT_EQ(Machine.VolumeAt(0)->OpenFiles, 0u);
}

TEST_F(CheckSum, WithoutTheShellProtocolTheOpenFails) {
  Dir.Write("abc", "abc");
  Machine.UninstallShell();
  EXPECT_EQ(Run({"CheckSum.efi", "abc"}), EFI_UNSUPPORTED);
  EXPECT_EQ(Machine.Console(), "ERROR ! Open File failed!\n");
}

TEST(SioActivate, FourWritesWhateverTheArguments) {
  const std::vector<sim::IoAccess> Want = {
      {true, 0x6E, 1, 0x07}, {true, 0x6F, 1, 0x06}, {true, 0x6E, 1, 0x30}, {true, 0x6F, 1, 0x01}};
  for (auto Args : std::vector<std::vector<std::string>>{{"SioActivate.efi"}, {"SioActivate.efi", "-x", "2e"}}) {
    sim::Machine Machine;
    EXPECT_EQ(Machine.Run(SioActivateMain, Args), EFI_SUCCESS);
    EXPECT_EQ(Machine.IoLog, Want);
    EXPECT_EQ(Machine.Console(), "");
  }
}

}  // namespace
