#include <cstdio>
#include <functional>

#include "TestSupport.h"
#include "sim/SimFileSystem.h"
#include "sim/SimIoBoard.h"
#include "uefi/ShellLib.h"
#include "utilities/checksum/ByteSum.h"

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
    EFI_STATUS Status;
  } Rows[] = {
      {{"CheckSum.efi"}, "Usage is: CheckSum filenameUnable to open (NULL)\n", EFI_SUCCESS},
      {{"CheckSum.efi", "?x"}, "CheckSum Version: 1.0\nUsage is: CHKSUM <filename.ext> \n", EFI_SUCCESS},
      {{"CheckSum.efi", "?"}, "CheckSum Version: 1.0\nUsage is: CHKSUM <filename.ext> \n", EFI_SUCCESS},
      {{"CheckSum.efi", "a", "b"}, "ERROR! Parameters more than 2.\n", EFI_INVALID_PARAMETER},
  };
  for (auto &Row : Rows) {
    Machine.ClearConsole();
    EXPECT_EQ(Run(Row.Args), Row.Status) << Row.Want;
    EXPECT_EQ(Machine.Console(), Row.Want);
  }
}

// Reads that return less than asked, a pool too tight for one large buffer, and a size that
// does not fit 32 bits still give the whole file's size and sum.
TEST_F(CheckSum, ReadsInPiecesWhateverTheSize) {
  Dir.Write("abc", "abc");
  Dir.Write("ones.bin", std::vector<uint8_t>(65536, 1));
  Dir.Write("big.bin", std::vector<uint8_t>(8192, 2));
  sim::Volume &Volume = *Machine.VolumeAt(0);
  struct {
    const char *Name;
    std::function<void()> Arrange;
    std::string Want;
  } Rows[] = {
      {"ones.bin", [&] { Volume.MaxReadBytes = 1000; }, Report("ones.bin", "0x10000", "0x00010000", "0000")},
      {"big.bin", [&] { Machine.FailAllocationsAbove = 4096; }, Report("big.bin", "0x2000", "0x00004000", "4000")},
      // 4 GiB and 3 bytes: "abc" and zeros.
      {"abc", [&] { Volume.ZeroFilledTo["abc"] = (1ull << 32) + 3; }, Report("abc", "0x100000003", "0x00000126", "0126")},
  };
  for (auto &Row : Rows) {
    Machine.ClearConsole();
    Row.Arrange();
    EXPECT_EQ(Run({"CheckSum.efi", Row.Name}), EFI_SUCCESS) << Row.Name;
    EXPECT_EQ(Machine.Console(), Row.Want);
    EXPECT_EQ(Machine.LiveAllocations(), 0u);
    Volume.MaxReadBytes = SIZE_MAX;
    Machine.FailAllocationsAbove = SIZE_MAX;
  }
}

TEST_F(CheckSum, FailuresSayWhatFailedAndReturnTheirStatus) {
  Dir.Write("bad.bin", "xyz");
  Dir.Write("big.bin", std::vector<uint8_t>(8192, 2));
  sim::Volume &Volume = *Machine.VolumeAt(0);
  const std::string kReadFailed = "ERROR ! Read File failed!\n";
  const std::string kInfoFailed = "ERROR ! Get File Info failed!\n";
  struct {
    const char *Name;
    std::function<void()> Arrange;
    std::string Want;
    EFI_STATUS Status;
  } Rows[] = {
      {"nothere.bin", [] {}, "ERROR ! Open File failed!\n", EFI_NOT_FOUND},
      {"sub", [&] { std::filesystem::create_directory(Dir.Path() + "/sub"); },
       "ERROR ! sub is a directory, not a file!\n", EFI_INVALID_PARAMETER},
      {"bad.bin", [&] { Volume.FailRead.insert("bad.bin"); }, kReadFailed, EFI_DEVICE_ERROR},
      // The second piece fails: nothing is reported for the first.
      {"big.bin", [&] { Volume.MaxReadBytes = 4096; Volume.FailReadAt["big.bin"] = 5000; }, kReadFailed, EFI_DEVICE_ERROR},
      // The file ends before the size its information gives.
      {"big.bin", [&] { Volume.ReportedSize["big.bin"] = 9000; }, kReadFailed, EFI_END_OF_FILE},
      // No pool for even the smallest piece (the file information took the last allocation).
      {"big.bin", [&] { Machine.FailAllocationAfter = 1; }, "ERROR ! Not enough memory for the file (0x2000 bytes)!\n",
       EFI_OUT_OF_RESOURCES},
      {"big.bin", [&] { Machine.FailAllocationAfter = 0; }, kInfoFailed, EFI_DEVICE_ERROR},
      {"bad.bin", [&] { Volume.Fail(sim::Volume::FileCall::GetInfo, "bad.bin", EFI_UNSUPPORTED); }, kInfoFailed,
       EFI_DEVICE_ERROR},
  };
  for (auto &Row : Rows) {
    Machine.ClearConsole();
    Row.Arrange();
    EXPECT_EQ(Run({"CheckSum.efi", Row.Name}), Row.Status) << Row.Want;
    EXPECT_EQ(Machine.Console(), Row.Want);
    EXPECT_EQ(Machine.LiveAllocations(), 0u);
    EXPECT_EQ(Volume.OpenFiles, 0u);
    Volume.FailRead.clear();
    Volume.FailReadAt.clear();
    Volume.ReportedSize.clear();
    Volume.Faults.clear();
    Volume.MaxReadBytes = SIZE_MAX;
    Machine.FailAllocationAfter = -1;
  }
}

// A name longer than one print call holds is printed whole, and the lines after it stay lines.
TEST_F(CheckSum, ALongNameIsPrintedWhole) {
  const std::string Folder = std::string(200, 'd'), Leaf = std::string(150, 'f');
  std::filesystem::create_directories(Dir.Path() + "/" + Folder + "/" + Leaf + "x");
  Dir.Write(Folder + "/" + Leaf, "abc");
  const std::string File = Folder + "\\" + Leaf;
  struct {
    std::string Arg;
    std::string Want;
  } Rows[] = {
      {File, Report(File, "0x3", "0x00000126", "0126")},
      {File + "x", "ERROR ! " + File + "x is a directory, not a file!\n"},
  };
  for (auto &Row : Rows) {
    Machine.ClearConsole();
    Run({"CheckSum.efi", Row.Arg});
    EXPECT_EQ(Machine.Console(), Row.Want);
    EXPECT_EQ(Machine.LiveAllocations(), 0u);
  }
}

TEST_F(CheckSum, WithoutTheShellProtocolTheOpenFails) {
  Dir.Write("abc", "abc");
  Machine.UninstallShell();
  EXPECT_EQ(Run({"CheckSum.efi", "abc"}), EFI_UNSUPPORTED);
  EXPECT_EQ(Machine.Console(), "ERROR ! Open File failed!\n");
}

TEST_F(CheckSum, OutsideTheShellItSaysSoAndReturnsUnsupported) {
  Dir.Write("abc", "abc");
  EXPECT_EQ(Machine.Run(ShellCEntry, {"CheckSum.efi", "abc"}, /*WithShellParameters=*/false), EFI_UNSUPPORTED);
  EXPECT_EQ(Machine.Console(), "This program must be started from the UEFI shell.\n");
  EXPECT_EQ(Machine.LiveAllocations(), 0u);
}

// The sum byte by byte, as the printed checksum is defined.
uint32_t ReferenceSum(const uint8_t *Data, size_t Size, uint32_t Sum = 0) {
  for (size_t Index = 0; Index < Size; Index++) Sum = static_cast<uint32_t>(Sum + Data[Index]);
  return Sum;
}

std::vector<uint8_t> Noise(size_t Size, uint64_t Seed) {
  std::vector<uint8_t> Bytes(Size);
  for (auto &Byte : Bytes) {
    Seed = Seed * 6364136223846793005ull + 1442695040888963407ull;
    Byte = static_cast<uint8_t>(Seed >> 56);
  }
  return Bytes;
}

// Every start alignment and every length up to a few of the word loop's blocks, on data
// where a lane carries (all 0xFF) and on noise, from a sum near wrapping.
TEST(ByteSum, AnyAlignmentAndLengthGivesTheByteByByteSum) {
  const size_t kLongest = 2 * 1024 + 17;
  for (const std::vector<uint8_t> &Bytes : {std::vector<uint8_t>(kLongest + 16, 0xFF), Noise(kLongest + 16, 7)}) {
    for (size_t Offset = 0; Offset < 16; Offset++) {
      for (size_t Size = 0; Size <= kLongest; Size++) {
        const uint8_t *Data = Bytes.data() + Offset;
        ASSERT_EQ(SumBytes(Data, Size, 0xFFFFFF00u), ReferenceSum(Data, Size, 0xFFFFFF00u))
            << "offset " << Offset << ", " << Size << " bytes of 0x" << std::hex << int(Bytes[0]);
      }
    }
  }
  // Enough 0xFF to wrap the 32-bit sum itself.
  std::vector<uint8_t> Ones((size_t(1) << 24) + 5, 0xFF);
  EXPECT_EQ(SumBytes(Ones.data() + 1, Ones.size() - 1, 0), ReferenceSum(Ones.data() + 1, Ones.size() - 1));
}

// What CheckSum prints for a file, worked out here from its bytes.
std::string ReportOf(const std::string &Name, const std::vector<uint8_t> &Bytes) {
  uint32_t Sum = ReferenceSum(Bytes.data(), Bytes.size());
  char Size[24], Sum32[16], Sum16[8];
  std::snprintf(Size, sizeof Size, "0x%zX", Bytes.size());
  std::snprintf(Sum32, sizeof Sum32, "0x%08X", Sum);
  std::snprintf(Sum16, sizeof Sum16, "%04X", Sum & 0xFFFF);
  return Report(Name, Size, Sum32, Sum16);
}

// Files whose size is no multiple of the word, all-0xFF files that carry, and files larger
// than the read buffer, read whole or in pieces of odd sizes.
TEST_F(CheckSum, PrintedSumsMatchTheBytesWhateverTheirLayout) {
  const size_t kPastBuffer = (size_t(1) << 20) * 3 + 5;
  struct {
    const char *Name;
    std::vector<uint8_t> Bytes;
    size_t MaxRead;
  } Rows[] = {
      {"one", {0xFF}, SIZE_MAX},
      {"seven", std::vector<uint8_t>(7, 0xFF), SIZE_MAX},
      {"nine", Noise(9, 1), SIZE_MAX},
      {"ff1025", std::vector<uint8_t>(1025, 0xFF), SIZE_MAX},
      {"ff4099", std::vector<uint8_t>(4099, 0xFF), 1001},
      {"noise", Noise(100003, 2), 4097},
      {"ffbig", std::vector<uint8_t>(kPastBuffer, 0xFF), SIZE_MAX},
      {"noisebig", Noise(kPastBuffer, 3), SIZE_MAX},
      {"noisebig", Noise(kPastBuffer, 3), 65535},
  };
  sim::Volume &Volume = *Machine.VolumeAt(0);
  for (auto &Row : Rows) {
    Dir.Write(Row.Name, Row.Bytes);
    Volume.MaxReadBytes = Row.MaxRead;
    Machine.ClearConsole();
    EXPECT_EQ(Run({"CheckSum.efi", Row.Name}), EFI_SUCCESS) << Row.Name;
    EXPECT_EQ(Machine.Console(), ReportOf(Row.Name, Row.Bytes)) << Row.Name << ", reads of " << Row.MaxRead;
    EXPECT_EQ(Machine.LiveAllocations(), 0u);
  }
}

// A chip at 0x6E/0x6F whose logical device select and activate registers read back as given.
struct AnsweringChip {
  uint8_t Index = 0;
  uint8_t SelectReads = 0x06;
  uint8_t ActivateReads = 0x01;
  void Attach(sim::Machine &Board) {
    Board.OnIoWrite = [this](uint16_t Port, uint8_t, uint32_t Value) {
      if (Port == 0x6E) Index = uint8_t(Value);
    };
    Board.OnIoRead = [this](uint16_t Port, uint8_t) -> uint32_t {
      if (Port != 0x6F) return 0xFF;
      return Index == 0x07 ? SelectReads : Index == 0x30 ? ActivateReads : 0xFF;
    };
  }
};

// The device is switched on only once the chip has taken logical device 6: with no chip, a
// locked one or one that selects another device, the activate register is never written, and
// an activation that does not hold is no success.
TEST(SioActivate, ActivatesOnlyTheDeviceTheChipSelected) {
  const sim::IoAccess Select[] = {{true, 0x6E, 1, 0x07}, {true, 0x6F, 1, 0x06}};
  const sim::IoAccess Activate[] = {{true, 0x6E, 1, 0x30}, {true, 0x6F, 1, 0x01}};
  auto Read = [](uint8_t Value) { return sim::IoAccess{false, 0x6F, 1, Value}; };
  const std::string kNoChip = "Error: No Super I/O at ports 0x6E/0x6F took logical device 6 (register 0x07 reads ";
  struct {
    const char *Name;
    std::function<void(sim::Machine &, sim::IoBoard &, AnsweringChip &)> Arrange;
    bool Activated;
    uint8_t SelectReads;
    uint8_t ActivateReads;
    std::string Console;
    EFI_STATUS Status;
  } Rows[] = {
      {"unlocked chip", [](sim::Machine &M, sim::IoBoard &B, AnsweringChip &) { B.Attach(M); B.SioConfigMode = true; },
       true, 0x06, 0x01, "", EFI_SUCCESS},
      {"no chip", [](sim::Machine &, sim::IoBoard &, AnsweringChip &) {}, false, 0xFF, 0, kNoChip + "0xFF); nothing was activated.\n",
       EFI_NOT_FOUND},
      {"locked chip", [](sim::Machine &M, sim::IoBoard &B, AnsweringChip &) { B.Attach(M); }, false, 0xFF, 0,
       kNoChip + "0xFF); nothing was activated.\n", EFI_NOT_FOUND},
      {"chip without device 6", [](sim::Machine &M, sim::IoBoard &, AnsweringChip &C) { C.SelectReads = 0x05; C.Attach(M); },
       false, 0x05, 0, kNoChip + "0x05); nothing was activated.\n", EFI_NOT_FOUND},
      {"activation that does not hold", [](sim::Machine &M, sim::IoBoard &, AnsweringChip &C) { C.ActivateReads = 0x00; C.Attach(M); },
       true, 0x06, 0x00,
       "Error: Logical device 6 of the Super I/O at ports 0x6E/0x6F did not switch on (register 0x30 reads 0x00).\n",
       EFI_DEVICE_ERROR},
  };
  for (auto &Row : Rows) {
    for (auto Args : std::vector<std::vector<std::string>>{{"SioActivate.efi"}, {"SioActivate.efi", "-x", "2e"}}) {
      sim::Machine Machine;
      sim::IoBoard Board;
      Board.SioIndexPort = 0x6E;
      Board.SioDataPort = 0x6F;
      AnsweringChip Chip;
      Row.Arrange(Machine, Board, Chip);
      auto Devices = Board.SioDevices;
      EXPECT_EQ(Machine.Run(SioActivateMain, Args), Row.Status) << Row.Name;
      std::vector<sim::IoAccess> Want(std::begin(Select), std::end(Select));
      Want.push_back(Read(Row.SelectReads));
      if (Row.Activated) {
        Want.insert(Want.end(), std::begin(Activate), std::end(Activate));
        Want.push_back(Read(Row.ActivateReads));
      }
      EXPECT_EQ(Machine.IoLog, Want) << Row.Name;
      EXPECT_EQ(Machine.Console(), Row.Console) << Row.Name;
      // What the simulated chip holds afterwards: device 6 on, or every device as it was.
      if (Board.SioConfigMode) Devices[6][0x30] = 0x01;
      EXPECT_EQ(Board.SioDevices, Devices) << Row.Name;
    }
  }
}

}  // namespace
