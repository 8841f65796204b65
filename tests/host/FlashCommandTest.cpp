#include <functional>
#include <tuple>

#include "BoardFixture.h"
#include "frontend/FlashCommand.h"

namespace {

using testing_support::Lines;

const char kBanner[] =
    "******************************************************************************************\n"
    "*                               Bios Update Tool Version 1.1                             *\n"
    "*                                Varnolt firmware toolset                                *\n"
    "******************************************************************************************\n";

class FlashCommand : public BoardTest {
 protected:
  // The original flash with one byte changed in every block; the identification is kept.
  std::vector<uint8_t> ChangedImage() {
    std::vector<uint8_t> Image = Original;
    for (uint32_t Offset = 0; Offset < kFlashSize; Offset += 4096) Image[Offset + 0x800] ^= 0x5A;
    return Image;
  }
  void WriteImage(const std::string &Name, const std::vector<uint8_t> &Image) { Disk.Write(Name, Image); }
  bool BlockChanged(uint32_t Offset) { return Machine.Flash[Offset + 0x800] != Original[Offset + 0x800]; }

  // A run whose outcome is a failure: the console, and the status the shell sees.
  struct Outcome {
    std::string Out;
    EFI_STATUS Status;
  };
  Outcome RunCommand(const std::vector<std::string> &Args) {
    Machine.ClearConsole();
    Machine.Board.Count = {};
    std::vector<std::string> Full = {"Varnolt.efi"};
    Full.insert(Full.end(), Args.begin(), Args.end());
    EFI_STATUS Status = Machine.Run(ApplicationEntry, Full);
    EXPECT_EQ(Machine.LiveAllocations(), 0u) << "pool leak";
    for (size_t Index = 0; Index < Machine.VolumeCount(); ++Index) EXPECT_EQ(Machine.VolumeAt(Index)->OpenFiles, 0u);
    return {Machine.Console(), Status};
  }

  // Offsets of the blocks where the flash differs from Expected.
  std::vector<uint32_t> BlocksNotLike(const std::vector<uint8_t> &Expected) {
    std::vector<uint32_t> Differ;
    for (uint32_t Offset = 0; Offset < kFlashSize; Offset += 4096) {
      if (!std::equal(Expected.begin() + Offset, Expected.begin() + Offset + 4096, Machine.Flash.begin() + Offset)) {
        Differ.push_back(Offset);
      }
    }
    return Differ;
  }

  // The image up to Blocks blocks, the original flash after them.
  std::vector<uint8_t> ImageUpTo(const std::vector<uint8_t> &Image, uint32_t Blocks) {
    std::vector<uint8_t> Expected = Original;
    std::copy(Image.begin(), Image.begin() + Blocks * 4096, Expected.begin());
    return Expected;
  }

  std::string UsbText(const std::string &Name) {
    std::ifstream In(Usb.File(Name));
    return std::string(std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>());
  }
  bool OldBackupKept() { return UsbText("backup.bin") == "old backup"; }

  void ResetBoard() {
    Machine.Flash = Original;
    Machine.Board.Fault = {};
    Machine.Board.SetDefaultMap();
    Machine.FailAllocationAfter = -1;
  }
};

// The name a backup is written under until it is complete.
const char kPartial[] = "backup.bin.partial";

const char kIncomplete[] = "the flash is incomplete - do not power off, run the update again.\n";

// Retain options combine: every region named is kept, wherever the option stands.
TEST_F(FlashCommand, RetainOptionsCombineAndKeepEveryRegionNamed) {
  const uint8_t Dmi = board::REGION_DMI, Nvram = board::REGION_NVRAM, Password = board::REGION_PASSWORD;
  struct {
    std::vector<std::string> Args;
    std::vector<uint8_t> Kept;
  } Rows[] = {
      {{"-w", "image.bin"}, {}},
      {{"-w", "-rd", "image.bin"}, {Dmi}},
      {{"-w", "-rp", "image.bin"}, {Password}},
      {{"-w", "-rd", "-rn", "image.bin"}, {Dmi, Nvram}},
      {{"-w", "-rn", "image.bin", "-RP"}, {Nvram, Password}},
      {{"-w", "-rd", "-rd", "image.bin"}, {Dmi}},
      {{"-w", "-rd", "-r", "image.bin"}, {Dmi, Nvram, Password}},
      {{"-W", "-R", "image.bin"}, {Dmi, Nvram, Password}},
  };
  for (auto &Row : Rows) {
    Machine.Flash = Original;
    WriteImage("image.bin", ChangedImage());
    std::string Out = Run(Row.Args);
    EXPECT_NE(Out.find("Firmware update completed !\n"), std::string::npos) << Out;
    for (uint32_t Offset = 0; Offset < kFlashSize; Offset += 4096) {
      bool Retained = false;
      for (uint8_t Type : Row.Kept) {
        auto [Start, Size] = Region(Type);
        Retained |= Offset >= Start && Offset < Start + Size;
      }
      EXPECT_EQ(BlockChanged(Offset), !Retained) << Row.Args[1] << " block 0x" << std::hex << Offset;
    }
  }
}

// A word that is no option, or a second file name, is refused before anything is read: a
// mistyped option never becomes the image or the backup.
TEST_F(FlashCommand, WordsThatAreNoOptionAndSecondFileNamesAreRefusedBeforeAnyAccess) {
  WriteImage("image.bin", ChangedImage());
  WriteImage("a.bin", ChangedImage());
  WriteImage("b.bin", ChangedImage());
  Usb.Write("backup.bin", "old backup");
  struct {
    std::vector<std::string> Args;
    std::string Message;
  } Rows[] = {
      {{"-w", "-rx", "FS1:\\backup.bin"}, "\nError: Unknown option -rx; the flash was not touched.\n"},
      {{"-w", "-rd", "image.bin", "--sn=1"}, "\nError: Unknown option --sn=1; the flash was not touched.\n"},
      {{"-w", "-reboot", "image.bin", "-"}, "\nError: Unknown option -; the flash was not touched.\n"},
      {{"-w", "a.bin", "b.bin"}, "\nError: More than one image file named (a.bin, b.bin); the flash was not touched.\n"},
      {{"-w", "a.bin", "-rd", "a.bin"},
       "\nError: More than one image file named (a.bin, a.bin); the flash was not touched.\n"},
      {{"-r", "-rd"}, "\nError: Unknown option -rd; no backup was written.\n"},
      {{"-r", "backup.bin", "other.bin"},
       "\nError: More than one backup file named (backup.bin, other.bin); no backup was written.\n"},
  };
  for (auto &Row : Rows) {
    ResetBoard();
    Machine.WasReset = false;
    Machine.Smis.clear();
    auto Result = RunCommand(Row.Args);
    EXPECT_EQ(Result.Status, EFI_INVALID_PARAMETER) << Row.Args[1];
    EXPECT_EQ(Result.Out, kBanner + Row.Message) << Row.Args[1];
    EXPECT_TRUE(Machine.Smis.empty()) << Row.Args[1];
    EXPECT_FALSE(Machine.WasReset);
    EXPECT_EQ(Machine.Flash, Original);
    EXPECT_TRUE(OldBackupKept());
  }
}

TEST_F(FlashCommand, AnIdenticalImageCostsOnlyReadsAndEveryWrittenBlockIsReadBack) {
  WriteImage("same.rom", Original);
  Run({"-w", "same.rom"});
  EXPECT_EQ(Machine.Board.Count.Writes, 0u);
  EXPECT_EQ(Machine.Board.Count.Reads, kFlashSize / 4096);
  EXPECT_EQ(Machine.Board.Count.Verifies, kFlashSize / 4096);

  // Ten changed blocks: ten writes, each read back once.
  std::vector<uint8_t> Image = Original;
  for (uint32_t Offset = 0x10000; Offset < 0x1A000; Offset += 4096) Image[Offset + 7] ^= 0xFF;
  WriteImage("ten.rom", Image);
  Run({"-w", "ten.rom"});
  EXPECT_EQ(Machine.Board.Count.Writes, 10u);
  EXPECT_EQ(Machine.Board.Count.Reads, kFlashSize / 4096 + 10);
  EXPECT_EQ(Machine.Flash, Image);
}

// Each failure of the write pass stops it where it happened: nothing is written after it, the
// message names the block, the status is an error and -reboot does not reset.
TEST_F(FlashCommand, AFailingWritePassStopsAtTheBlockAndSaysTheFlashIsIncomplete) {
  const std::vector<uint8_t> Image = ChangedImage();
  WriteImage("image.bin", Image);
  struct {
    const char *What;
    std::function<void(board::Faults &)> Fault;
    std::string Message;
    uint32_t Writes;        // write calls made, the failing one included
    uint32_t BlocksAsImage; // blocks from 0 that hold the image afterwards
  } Rows[] = {
      {"every write refused", [](board::Faults &F) { F.WriteStatus = 0x05; },
       "\nError: Writing the flash failed at offset 0x00000000 (firmware status 0x05): " + std::string(kIncomplete), 1, 0},
      {"write refused at block 5", [](board::Faults &F) { F.FailWritesFrom = 5; },
       "\nError: Writing the flash failed at offset 0x00005000 (firmware status 0x05): " + std::string(kIncomplete), 6, 5},
      {"the last block's write refused", [](board::Faults &F) { F.FailWritesFrom = kFlashSize / 4096 - 1; },
       "\nError: Writing the flash failed at offset 0x000FF000 (firmware status 0x05): " + std::string(kIncomplete),
       kFlashSize / 4096, kFlashSize / 4096 - 1},
      {"every read failing", [](board::Faults &F) { F.ReadStatus = 0x81; },
       "\nError: Reading the flash failed at offset 0x00000000 (firmware status 0x81); nothing was written.\n", 0, 0},
      {"reads failing from block 3", [](board::Faults &F) { F.FailReadsFrom = 6; },
       "\nError: Reading the flash failed at offset 0x00003000 (firmware status 0x05): " + std::string(kIncomplete), 3, 3},
      {"read-back failing", [](board::Faults &F) { F.FailReadsFrom = 1; },
       "\nError: Reading back the block at offset 0x00000000 failed (firmware status 0x05): " + std::string(kIncomplete),
       1, 1},
      {"a cell that keeps a wrong bit", [](board::Faults &F) { F.BadCellOffset = 0x4800; },
       "\nError: The block at offset 0x00004000 does not read back as written: " + std::string(kIncomplete), 5, 4},
  };
  for (auto &Row : Rows) {
    for (bool Reboot : {false, true}) {
      ResetBoard();
      Row.Fault(Machine.Board.Fault);
      Machine.WasReset = false;
      auto Result = RunCommand(Reboot ? std::vector<std::string>{"-w", "-reboot", "image.bin"}
                                      : std::vector<std::string>{"-w", "image.bin"});
      EXPECT_EQ(Result.Status, EFI_DEVICE_ERROR) << Row.What;
      EXPECT_NE(Result.Out.find(Row.Message), std::string::npos) << Row.What << "\n" << Result.Out;
      EXPECT_EQ(Result.Out.find("completed"), std::string::npos) << Row.What;
      // The bar reaches 100 only once every block is done.
      EXPECT_EQ(Result.Out.find(" 100%]"), std::string::npos) << Row.What;
      EXPECT_FALSE(Machine.WasReset) << Row.What;
      EXPECT_EQ(Machine.Board.Count.Writes, Row.Writes) << Row.What;
      // Block 4's bad cell is the one byte that differs from the image there.
      std::vector<uint8_t> Expected = ImageUpTo(Image, Row.BlocksAsImage);
      if (Machine.Board.Fault.BadCellOffset >= 0) {
        std::copy(Image.begin() + 0x4000, Image.begin() + 0x5000, Expected.begin() + 0x4000);
        Expected[0x4800] ^= 1;
      }
      EXPECT_EQ(BlocksNotLike(Expected), std::vector<uint32_t>{}) << Row.What;
    }
  }
}

TEST_F(FlashCommand, AnInterruptedUpdateIsFinishedByRunningItAgain) {
  const std::vector<uint8_t> Image = ChangedImage();
  WriteImage("image.bin", Image);
  auto [DmiStart, DmiSize] = Region(board::REGION_DMI);
  std::vector<uint8_t> Expected = Image;
  std::copy(Original.begin() + DmiStart, Original.begin() + DmiStart + DmiSize, Expected.begin() + DmiStart);
  const uint32_t Blocks = (kFlashSize - DmiSize) / 4096;
  for (uint32_t StopAt : {0u, 1u, 100u, Blocks - 1}) {
    ResetBoard();
    Machine.Board.Fault.FailWritesFrom = StopAt;
    EXPECT_EQ(RunCommand({"-w", "-rd", "image.bin"}).Status, EFI_DEVICE_ERROR);
    EXPECT_FALSE(BlocksNotLike(Expected).empty());
    Machine.Board.Fault = {};
    auto Again = RunCommand({"-w", "-rd", "image.bin"});
    EXPECT_EQ(Again.Status, EFI_SUCCESS) << StopAt;
    EXPECT_NE(Again.Out.find("Firmware update completed !"), std::string::npos);
    EXPECT_EQ(BlocksNotLike(Expected), std::vector<uint32_t>{}) << StopAt;
    // Only what the first run left undone is written again; the block whose write failed too.
    EXPECT_EQ(Machine.Board.Count.Writes, Blocks - StopAt) << StopAt;
  }
}

// Images that do not fit, and maps that cannot be trusted, are refused before the firmware
// sees a single chunk.
TEST_F(FlashCommand, ImagesThatDoNotFitAndUntrustworthyMapsAreRefusedBeforeAnyFlashAccess) {
  std::vector<uint8_t> Bigger = ChangedImage();
  Bigger.resize(kFlashSize + 4096, 0xFF);
  WriteImage("bigger.bin", Bigger);
  WriteImage("image.bin", ChangedImage());
  Disk.Write("empty.bin", "");
  const uint32_t Bios = board::kBiosBase;
  auto Map = [this](std::initializer_list<std::tuple<const char *, uint8_t, uint32_t, uint32_t>> Entries) {
    Machine.Board.ClearMap();
    for (auto &[Name, Type, Base, Size] : Entries) Machine.Board.AddRegion(Name, Type, Base, Size);
  };
  struct {
    const char *What;
    std::function<void()> Setup;
    std::vector<std::string> Args;
    std::string Message;
    EFI_STATUS Status;
  } Rows[] = {
      {"one block larger than the part", [] {}, {"-w", "bigger.bin"},
       "\nError: The image (0x101000 bytes) is larger than the BIOS region (0x100000 bytes); the flash was not "
       "touched.\n",
       EFI_BAD_BUFFER_SIZE},
      {"larger than a smaller BIOS region",
       [&] { Map({{"BIOS", 16, Bios, 0x80000}, {"END", 23, 0, 0}}); }, {"-w", "image.bin"},
       "\nError: The image (0x100000 bytes) is larger than the BIOS region (0x80000 bytes); the flash was not "
       "touched.\n",
       EFI_BAD_BUFFER_SIZE},
      {"empty", [] {}, {"-w", "empty.bin"}, "\nError: The image file is empty; the flash was not touched.\n",
       EFI_BAD_BUFFER_SIZE},
      {"DMI listed twice",
       [&] {
         Map({{"BIOS", 16, Bios, kFlashSize}, {"DMI", 18, Bios + 0xC0000, 0x10000}, {"DMI", 18, Bios + 0x1000, 0x1000},
              {"END", 23, 0, 0}});
       },
       {"-w", "-rd", "image.bin"},
       "\nError: The flash region map lists the DMI region twice; the flash was not touched.\n", EFI_VOLUME_CORRUPTED},
      {"DMI size wrapping 32 bits",
       [&] { Map({{"BIOS", 16, Bios, kFlashSize}, {"DMI", 18, Bios + 0xC0000, 0xFFFFFFFF}, {"END", 23, 0, 0}}); },
       {"-w", "-rd", "image.bin"},
       "\nError: The DMI region 0xFF0C0000  0xFFFFFFFF does not lie inside the BIOS region; the flash was not "
       "touched.\n",
       EFI_VOLUME_CORRUPTED},
      {"NVRAM below the BIOS base",
       [&] { Map({{"BIOS", 16, Bios, kFlashSize}, {"NVRAM", 19, Bios - 0x1000, 0x2000}, {"END", 23, 0, 0}}); },
       {"-w", "image.bin"},
       "\nError: The NVRAM region 0xFEFFF000  0x00002000 does not lie inside the BIOS region; the flash was not "
       "touched.\n",
       EFI_VOLUME_CORRUPTED},
      {"BIOS region larger than the part",
       [&] { Map({{"BIOS", 16, 0x1000, 0xFFFFF000}, {"END", 23, 0, 0}}); }, {"-w", "image.bin"},
       "\nError: The BIOS region 0x00001000  0xFFFFF000 does not fit the 0x100000-byte flash part; the flash was not "
       "touched.\n",
       EFI_VOLUME_CORRUPTED},
      {"no end marker within the largest map a board may report",
       [&] {
         Map({{"BIOS", 16, Bios, kFlashSize}});
         for (uint32_t Index = 1; Index < board::kMaxMapEntries; ++Index) Machine.Board.AddRegion("R", 30, 0, 0);
       },
       {"-w", "image.bin"},
       "\nError: The flash region map does not end within " + std::to_string(board::kMaxMapEntries) +
           " entries; the flash was not touched.\n",
       EFI_VOLUME_CORRUPTED},
      {"a DMI region to keep that the map lacks",
       [&] { Map({{"BIOS", 16, Bios, kFlashSize}, {"NVRAM", 19, Bios + 0x2000, 0x1000}, {"END", 23, 0, 0}}); },
       {"-w", "-rd", "image.bin"},
       "\nError: The flash region map has no DMI region to keep; the flash was not touched.\n", EFI_NOT_FOUND},
      {"regions to keep listed as not present",
       [&] {
         Map({{"BIOS", 16, Bios, kFlashSize}, {"NVRAM", 19, Bios + 0x2000, 0x1000}, {"DMI", 18, 0, 0},
              {"PASSWORD", 21, 0, 0}, {"END", 23, 0, 0}});
       },
       {"-w", "-r", "image.bin"},
       "\nError: The flash region map has no DMI or password region to keep; the flash was not touched.\n",
       EFI_NOT_FOUND},
      {"no BIOS region", [&] { Map({{"DMI", 18, Bios + 0x1000, 0x1000}, {"END", 23, 0, 0}}); }, {"-w", "image.bin"},
       "\nError: The flash region map has no BIOS region; the flash was not touched.\n", EFI_NOT_FOUND},
      {"backup of a BIOS region near 4 GiB",
       [&] { Map({{"BIOS", 16, 0x1000, 0xFFFFF000}, {"END", 23, 0, 0}}); }, {"-r", "backup.bin"},
       "\nError: The BIOS region 0x00001000  0xFFFFF000 does not fit the 0x100000-byte flash part; no backup was "
       "written.\n",
       EFI_VOLUME_CORRUPTED},
      {"backup with the BIOS region twice",
       [&] { Map({{"BIOS", 16, Bios, 0x1000}, {"BIOS", 16, Bios, kFlashSize}, {"END", 23, 0, 0}}); },
       {"-r", "backup.bin"}, "\nError: The flash region map lists the BIOS region twice; no backup was written.\n",
       EFI_VOLUME_CORRUPTED},
  };
  for (auto &Row : Rows) {
    ResetBoard();
    Row.Setup();
    auto Result = RunCommand(Row.Args);
    EXPECT_EQ(Result.Status, Row.Status) << Row.What;
    EXPECT_NE(Result.Out.find(Row.Message), std::string::npos) << Row.What << "\n" << Result.Out;
    EXPECT_EQ(Machine.Board.Count.Verifies + Machine.Board.Count.Reads + Machine.Board.Count.Writes, 0u) << Row.What;
    EXPECT_EQ(Machine.Flash, Original) << Row.What;
    EXPECT_FALSE(std::filesystem::exists(Usb.File("backup.bin"))) << Row.What;
  }
}

// The pool running dry at each allocation in turn: the command says so, returns
// EFI_OUT_OF_RESOURCES and leaves the flash and the medium as they were.
TEST_F(FlashCommand, OutOfMemoryAtEachAllocationSaysSo) {
  WriteImage("image.bin", ChangedImage());
  Usb.Write("image.bin", ChangedImage());
  struct {
    std::vector<std::string> Args;
    std::string Message;
  } Rows[] = {
      {{"-w", "image.bin"}, "Error: Out of memory; the flash was not touched.\n"},
      // A named volume and the retained regions take allocations of their own.
      {{"-w", "-r", "FS1:\\image.bin"}, "Error: Out of memory; the flash was not touched.\n"},
      {{"-r", "backup.bin"}, "Error: Out of memory; no backup was written.\n"},
      {{"-r", "FS1:\\backup.bin"}, "Error: Out of memory; no backup was written.\n"},
      {{"-PRM"}, "Error: Out of memory; the region map cannot be shown.\n"},
  };
  for (auto &Row : Rows) {
    int Failing = 0;
    for (;; ++Failing) {
      ResetBoard();
      Usb.Write("backup.bin", "old backup");
      Machine.FailAllocationAfter = Failing;
      auto Result = RunCommand(Row.Args);
      Machine.FailAllocationAfter = -1;
      if (Result.Status == EFI_SUCCESS) break;
      const std::string At = Row.Args.back() + " at " + std::to_string(Failing);
      EXPECT_EQ(Result.Status, EFI_OUT_OF_RESOURCES) << At;
      EXPECT_NE(Result.Out.find(Row.Message), std::string::npos) << At << "\n" << Result.Out;
      EXPECT_EQ(Result.Out.find("longer than"), std::string::npos) << At << "\n" << Result.Out;
      EXPECT_EQ(Machine.Board.Count.Writes, 0u) << At;
      EXPECT_EQ(Machine.Flash, Original) << At;
      EXPECT_TRUE(OldBackupKept()) << At;
      ASSERT_LT(Failing, 40) << "the command never succeeded";
    }
    EXPECT_GT(Failing, 0) << Row.Args[0];
  }
}

TEST_F(FlashCommand, AFailingReadLeavesNoBackup) {
  Usb.Write("backup.bin", "old backup");
  struct {
    std::function<void(board::Faults &)> Fault;
    std::string Message;
  } Rows[] = {
      {[](board::Faults &F) { F.ReadStatus = 0x81; },
       "\nError: Reading the flash failed at offset 0x00000000 (firmware status 0x81); no backup was written.\n"},
      {[](board::Faults &F) { F.FailReadsFrom = 200; },
       "\nError: Reading the flash failed at offset 0x000C8000 (firmware status 0x05); no backup was written.\n"},
  };
  for (auto &Row : Rows) {
    ResetBoard();
    Row.Fault(Machine.Board.Fault);
    auto Result = RunCommand({"-r", "backup.bin"});
    EXPECT_EQ(Result.Status, EFI_DEVICE_ERROR);
    EXPECT_NE(Result.Out.find(Row.Message), std::string::npos) << Result.Out;
    EXPECT_EQ(Result.Out.find("Success"), std::string::npos);
    EXPECT_TRUE(OldBackupKept());
  }
}

// An older file whose set-aside name is taken: refused before the part is read, naming the file
// in the way, every file as it was. Without an older file that name is no obstacle.
TEST_F(FlashCommand, ABackupWhoseOlderFileCannotStepAsideNamesTheFileInTheWay) {
  Usb.Write("backup.bin", "old backup");
  Usb.Write("backup.bin.old", "older still");
  auto Result = RunCommand({"-r", "backup.bin"});
  EXPECT_EQ(Result.Status, EFI_ACCESS_DENIED);
  EXPECT_NE(Result.Out.find("Error: \\backup.bin.old already exists; remove or rename it, so that the older "
                            "\\backup.bin can be set aside. No backup was written.\n"),
            std::string::npos)
      << Result.Out;
  EXPECT_EQ(Result.Out.find("Reading firmware"), std::string::npos) << Result.Out;
  EXPECT_EQ(Machine.Board.Count.Reads, 0u);
  EXPECT_TRUE(OldBackupKept());
  EXPECT_EQ(UsbText("backup.bin.old"), "older still");
  EXPECT_FALSE(std::filesystem::exists(Usb.File("backup.bin.partial")));

  std::filesystem::remove(Usb.File("backup.bin"));
  Result = RunCommand({"-r", "backup.bin"});
  EXPECT_EQ(Result.Status, EFI_SUCCESS) << Result.Out;
  std::ifstream In(Usb.File("backup.bin"), std::ios::binary);
  std::vector<uint8_t> Saved((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
  EXPECT_TRUE(Saved == Machine.Flash);
  EXPECT_EQ(UsbText("backup.bin.old"), "older still");
}

// The part reads well but the medium fails: the medium's own status, and no backup, old or cut
// short, is left to pass for one.
TEST_F(FlashCommand, AFailingMediumEndsInItsOwnStatusAndLeavesNoBackup) {
  using Call = sim::Volume::FileCall;
  struct {
    const char *What;
    std::string File;
    std::function<void(sim::Volume &)> Fault;
    EFI_STATUS Status;
  } Rows[] = {
      {"a full stick", "backup.bin", [](sim::Volume &V) { V.FreeSpace = 3 * 4096; }, EFI_VOLUME_FULL},
      {"a failing write", "backup.bin", [](sim::Volume &V) { V.Fail(Call::Write, kPartial, EFI_DEVICE_ERROR); },
       EFI_DEVICE_ERROR},
      {"a failing flush", "backup.bin", [](sim::Volume &V) { V.Fail(Call::Flush, kPartial, EFI_DEVICE_ERROR); },
       EFI_DEVICE_ERROR},
      // Without a volume in the path another removable medium could still take it; there is none.
      {"a refused create", "backup.bin", [](sim::Volume &V) { V.Fail(Call::Open, kPartial, EFI_WRITE_PROTECTED); },
       EFI_NOT_FOUND},
      {"a refused create on the named volume", "FS1:\\backup.bin",
       [](sim::Volume &V) { V.Fail(Call::Open, kPartial, EFI_WRITE_PROTECTED); }, EFI_WRITE_PROTECTED},
  };
  for (auto &Row : Rows) {
    ResetBoard();
    std::filesystem::remove(Usb.File("backup.bin"));
    sim::Volume &Stick = *Machine.VolumeAt(1);
    Stick.FreeSpace = 1ull << 30;
    Stick.Faults.clear();
    Row.Fault(Stick);
    auto Result = RunCommand({"-r", Row.File});
    EXPECT_EQ(Result.Status, Row.Status) << Row.What;
    EXPECT_NE(Result.Out.find("could not be written to a removable, writable medium"), std::string::npos)
        << Row.What << "\n" << Result.Out;
    EXPECT_FALSE(std::filesystem::exists(Usb.File("backup.bin"))) << Row.What;
  }
}

// Messages that name long paths or long words reach the console whole, however far past one
// print call's 320 characters they run.
TEST_F(FlashCommand, MessagesWithLongNamesAreNotCut) {
  using Call = sim::Volume::FileCall;
  const std::string Name = std::string(111, 'b') + ".bin";
  const std::string Path = "\\" + Name;
  const std::string Word = "-" + std::string(400, 'x');
  const std::string First = std::string(200, 'f') + ".bin", Second = std::string(200, 's') + ".bin";
  struct {
    const char *What;
    std::vector<std::string> Args;
    std::function<void(sim::Volume &)> Arrange;
    std::string Message;
  } Rows[] = {
      {"a rename refused and an older file that cannot come back", {"-r", Name},
       [&](sim::Volume &V) {
         V.Fail(Call::SetInfo, Name + ".partial", EFI_DEVICE_ERROR);
         V.Fail(Call::SetInfo, Name + ".old", EFI_DEVICE_ERROR);
       },
       "Error: The backup is complete in " + Path + ".partial but could not be renamed to " + Path +
           ": Device Error. The older file is now " + Path + ".old.\n"},
      {"a partial file that cannot be removed", {"-r", Name},
       [&](sim::Volume &V) {
         V.Fail(Call::Write, Name + ".partial", EFI_DEVICE_ERROR);
         V.Fail(Call::Delete, Name + ".partial", EFI_DEVICE_ERROR);
       },
       "Error: The backup " + Path + " could not be written: Device Error. The incomplete file " + Path +
           ".partial could not be removed; it is not a backup.\n"},
      {"an older file's .old name taken", {"-r", Name}, [&](sim::Volume &) { Usb.Write(Name + ".old", "taken"); },
       "Error: " + Path + ".old already exists; remove or rename it, so that the older " + Path +
           " can be set aside. No backup was written.\n"},
      {"a long unknown option", {"-w", Word, "image.bin"}, [](sim::Volume &) {},
       "\nError: Unknown option " + Word + "; the flash was not touched.\n"},
      {"two long image names", {"-w", First, Second}, [](sim::Volume &) {},
       "\nError: More than one image file named (" + First + ", " + Second + "); the flash was not touched.\n"},
  };
  for (auto &Row : Rows) {
    ResetBoard();
    sim::Volume &Stick = *Machine.VolumeAt(1);
    Stick.Faults.clear();
    for (const char *Leaf : {"", ".partial", ".old"}) std::filesystem::remove(Usb.File(Name + Leaf));
    Usb.Write(Name, "old backup");
    Row.Arrange(Stick);
    auto Result = RunCommand(Row.Args);
    Stick.Faults.clear();
    EXPECT_TRUE(EFI_ERROR(Result.Status)) << Row.What;
    ASSERT_GE(Result.Out.size(), Row.Message.size()) << Row.What;
    EXPECT_EQ(Result.Out.substr(Result.Out.size() - Row.Message.size()), Row.Message) << Row.What;
  }
}

// A backup never destroys what it replaces: the older file of the name stays whole until a
// complete new one takes its place, and what is left behind is named as it is.
TEST_F(FlashCommand, AFailingBackupLeavesTheOlderFileWholeAndNamesWhatIsLeft) {
  using Call = sim::Volume::FileCall;
  const char *Aside = "backup.bin.old";
  struct {
    const char *What;
    std::vector<std::pair<Call, const char *>> Faults;
    EFI_STATUS Status;
    std::string Message;
    bool OldKept;      // backup.bin is the older file
    bool OldAside;     // backup.bin.old is the older file
    bool PartialLeft;  // the partial file is still on the medium, and is the flash when complete
  } Rows[] = {
      {"a failing write", {{Call::Write, kPartial}}, EFI_DEVICE_ERROR,
       "Error: The backup \\backup.bin could not be written to a removable, writable medium: Device Error\n", true,
       false, false},
      {"a failing flush", {{Call::Flush, kPartial}}, EFI_DEVICE_ERROR,
       "Error: The backup \\backup.bin could not be written to a removable, writable medium: Device Error\n", true,
       false, false},
      {"an older file that cannot step aside", {{Call::SetInfo, "backup.bin"}}, EFI_DEVICE_ERROR,
       "Error: The backup \\backup.bin could not be written to a removable, writable medium: Device Error\n", true,
       false, false},
      {"a partial file that cannot be removed", {{Call::Write, kPartial}, {Call::Delete, kPartial}}, EFI_DEVICE_ERROR,
       "Error: The backup \\backup.bin could not be written: Device Error. The incomplete file \\backup.bin.partial "
       "could not be removed; it is not a backup.\n",
       true, false, true},
      {"a rename that is refused", {{Call::SetInfo, kPartial}}, EFI_DEVICE_ERROR,
       "Error: The backup is complete in \\backup.bin.partial but could not be renamed to \\backup.bin: Device "
       "Error\n",
       true, false, true},
      {"a rename refused and an older file that cannot come back", {{Call::SetInfo, kPartial}, {Call::SetInfo, Aside}},
       EFI_DEVICE_ERROR,
       "Error: The backup is complete in \\backup.bin.partial but could not be renamed to \\backup.bin: Device "
       "Error. The older file is now \\backup.bin.old.\n",
       false, true, true},
      {"an older file that cannot be removed afterwards", {{Call::Delete, Aside}}, EFI_SUCCESS,
       "The older file stays as \\backup.bin.old.\n", false, true, false},
  };
  for (auto &Row : Rows) {
    ResetBoard();
    sim::Volume &Stick = *Machine.VolumeAt(1);
    Stick.Faults.clear();
    std::filesystem::remove(Usb.File(kPartial));
    std::filesystem::remove(Usb.File(Aside));
    Usb.Write("backup.bin", "old backup");
    for (auto &[What, Name] : Row.Faults) Stick.Fail(What, Name, EFI_DEVICE_ERROR);
    auto Result = RunCommand({"-r", "backup.bin"});
    Stick.Faults.clear();
    EXPECT_EQ(Result.Status, Row.Status) << Row.What;
    EXPECT_NE(Result.Out.find(Row.Message), std::string::npos) << Row.What << "\n" << Result.Out;
    EXPECT_EQ(Result.Out.find("deleted"), std::string::npos) << Row.What;
    EXPECT_EQ(OldBackupKept(), Row.OldKept) << Row.What;
    std::ifstream AsideIn(Usb.File(Aside));
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(AsideIn), std::istreambuf_iterator<char>()) == "old backup",
              Row.OldAside)
        << Row.What;
    EXPECT_EQ(std::filesystem::exists(Usb.File(Aside)), Row.OldAside) << Row.What;
    EXPECT_EQ(std::filesystem::exists(Usb.File(kPartial)), Row.PartialLeft) << Row.What;
    // What is said to be a complete backup is the flash, under whichever name it stays.
    for (std::string Name : {std::string(kPartial), std::string("backup.bin")}) {
      bool SaidComplete = Name == kPartial ? Row.PartialLeft && Row.Message.find("is complete") != std::string::npos
                                           : !Row.OldKept && Row.Status == EFI_SUCCESS;
      if (!SaidComplete) continue;
      std::ifstream In(Usb.File(Name), std::ios::binary);
      std::vector<uint8_t> Saved((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
      EXPECT_TRUE(Saved == Machine.Flash) << Row.What << ": the backup said to be complete is not the flash";
    }
  }
  // And with nothing failing, the new backup takes the older one's place and nothing is left.
  ResetBoard();
  std::filesystem::remove(Usb.File(Aside));
  auto Clean = RunCommand({"-r", "backup.bin"});
  EXPECT_EQ(Clean.Status, EFI_SUCCESS);
  EXPECT_EQ(Clean.Out.find("older"), std::string::npos) << Clean.Out;
  std::ifstream In(Usb.File("backup.bin"), std::ios::binary);
  std::vector<uint8_t> Saved((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
  EXPECT_TRUE(Saved == Machine.Flash);
  EXPECT_FALSE(std::filesystem::exists(Usb.File(kPartial)));
  EXPECT_FALSE(std::filesystem::exists(Usb.File(Aside)));
}

TEST_F(FlashCommand, AnImageFileReadInPiecesIsFlashedWhole) {
  const std::vector<uint8_t> Image = ChangedImage();
  WriteImage("image.bin", Image);
  Machine.VolumeAt(0)->ShortRead.insert("image.bin");
  EXPECT_EQ(RunCommand({"-w", "image.bin"}).Status, EFI_SUCCESS);
  EXPECT_EQ(Machine.Flash, Image);

  Machine.Flash = Original;
  Machine.VolumeAt(0)->FailRead.insert("image.bin");
  auto Result = RunCommand({"-w", "image.bin"});
  EXPECT_EQ(Result.Status, EFI_DEVICE_ERROR);
  EXPECT_NE(Result.Out.find("\nError: Cannot read \\image.bin: Device Error\n"), std::string::npos) << Result.Out;
  EXPECT_EQ(Machine.Board.Count.Verifies + Machine.Board.Count.Reads + Machine.Board.Count.Writes, 0u);
  EXPECT_EQ(Machine.Flash, Original);
}

// Kept regions that start or end inside a block: the block is written with the image's bytes
// around the region and the flash's bytes inside it, so the region stays byte for byte.
TEST_F(FlashCommand, KeptRegionsStayByteForByteWhereverTheyStartAndEnd) {
  struct Kept {
    uint8_t Type;
    uint32_t Offset;
    uint32_t Size;
  };
  struct {
    const char *What;
    std::vector<Kept> Regions;
    std::vector<std::string> Options;
  } Rows[] = {
      {"across a block boundary", {{board::REGION_DMI, 0x1800, 0x1000}}, {"-rd"}},
      {"inside one block", {{board::REGION_NVRAM, 0x3010, 0x20}}, {"-rn"}},
      {"at the start of the image", {{board::REGION_PASSWORD, 0, 0x10}}, {"-rp"}},
      {"at the end of the image", {{board::REGION_DMI, kFlashSize - 0x100, 0x100}}, {"-rd"}},
      {"one byte", {{board::REGION_DMI, 0x7FFF, 1}}, {"-rd"}},
      {"two sharing a block",
       {{board::REGION_DMI, 0x5100, 0x100}, {board::REGION_NVRAM, 0x5800, 0x100}},
       {"-rd", "-rn"}},
      {"over whole blocks and a half", {{board::REGION_NVRAM, 0x9000, 0x2800}}, {"-rn"}},
  };
  // Every byte differs from the flash but the board's identification.
  std::vector<uint8_t> Image = Original;
  for (uint32_t Index = 0; Index < kFlashSize; ++Index) {
    if (Index < board::kBoardIdOffset || Index >= board::kBoardIdOffset + board::kBoardIdLength) Image[Index] ^= 0x5A;
  }
  WriteImage("image.bin", Image);
  for (auto &Row : Rows) {
    ResetBoard();
    Machine.Board.ClearMap();
    Machine.Board.AddRegion("BIOS", board::REGION_BIOS, board::kBiosBase, kFlashSize);
    for (const Kept &Region : Row.Regions) {
      Machine.Board.AddRegion("KEPT", Region.Type, board::kBiosBase + Region.Offset, Region.Size);
    }
    Machine.Board.AddRegion("END", board::REGION_END, 0, 0);
    std::vector<std::string> Args = {"-w"};
    Args.insert(Args.end(), Row.Options.begin(), Row.Options.end());
    Args.push_back("image.bin");
    auto Result = RunCommand(Args);
    EXPECT_EQ(Result.Status, EFI_SUCCESS) << Row.What << "\n" << Result.Out;
    std::vector<uint8_t> Expected = Image;
    uint32_t WholeBlocksKept = 0;
    for (const Kept &Region : Row.Regions) {
      std::copy(Original.begin() + Region.Offset, Original.begin() + Region.Offset + Region.Size,
                Expected.begin() + Region.Offset);
    }
    for (uint32_t Offset = 0; Offset < kFlashSize; Offset += 4096) {
      WholeBlocksKept += std::equal(Expected.begin() + Offset, Expected.begin() + Offset + 4096, Original.begin() + Offset);
    }
    EXPECT_EQ(BlocksNotLike(Expected), std::vector<uint32_t>{}) << Row.What;
    EXPECT_TRUE(Machine.Flash == Expected) << Row.What;
    // A block wholly inside kept regions is not written; every other one is, once.
    EXPECT_EQ(Machine.Board.Count.Writes, kFlashSize / 4096 - WholeBlocksKept) << Row.What;
  }
}

TEST_F(FlashCommand, OutputOfAFlashRun) {
  WriteImage("image.bin", ChangedImage());
  std::string Out = Run({"-w", "image.bin"});
  ASSERT_EQ(Out.rfind(kBanner, 0), 0u);
  std::string Verify = Out.substr(sizeof(kBanner) - 1);
  EXPECT_EQ(Verify.rfind(" Verifying BIOS......................\b\b\b 0%\b\b\b 1%", 0), 0u);
  EXPECT_NE(Verify.find("\b\b\b99%\b\b\b\b100% Updating firmware, Please do not power off or shut down ! !\n"),
            std::string::npos);
  // The progress line is drawn once per new percentage and once more at 100.
  std::vector<std::string> Draws;
  for (size_t At = Out.find("\r\r\r\rBIOS Region ["); At != std::string::npos;
       At = Out.find("\r\r\r\rBIOS Region [", At + 1)) {
    size_t End = Out.find(']', At);
    Draws.push_back(Out.substr(At + 17, End - At - 17));
  }
  ASSERT_EQ(Draws.size(), 100u);
  EXPECT_EQ(Draws.front(), " 1%");
  EXPECT_EQ(Draws[50], "=================================== 51%");
  EXPECT_EQ(Draws.back(), std::string(70, '=') + " 100%");
  // The completion line ends the line, so the shell's prompt starts on its own.
  EXPECT_EQ(Out.substr(Out.size() - 36), " 100%]\n\nFirmware update completed !\n");
  EXPECT_EQ(Machine.Attributes, (std::vector<UINTN>{0x0E, 0x0F}));
}

// What a console shows after Text: a backspace steps back (not past the line's start), a
// carriage return goes to the line's start, a line feed to the next line's; the cursor too.
struct Screen {
  std::vector<std::string> Rows = {""};
  size_t Column = 0;
  void Put(const std::string &Text) {
    for (char Char : Text) {
      if (Char == '\r') {
        Column = 0;
      } else if (Char == '\n') {
        Rows.emplace_back();
        Column = 0;
      } else if (Char == '\b') {
        Column -= Column > 0;
      } else {
        std::string &Row = Rows.back();
        if (Row.size() <= Column) Row.resize(Column + 1, ' ');
        Row[Column++] = Char;
      }
    }
  }
  bool operator==(const Screen &Other) const { return Rows == Other.Rows && Column == Other.Column; }
};

// The progress of the verify pass and of the backup is drawn only when what the console shows
// changes, and the console ends up as it would with the number drawn after every block.
TEST_F(FlashCommand, ProgressIsDrawnOnlyWhenTheConsoleChangesAndLooksAsDrawnPerBlock) {
  WriteImage("image.bin", ChangedImage());
  const uint32_t Blocks = kFlashSize / 4096;
  struct {
    std::vector<std::string> Args;
    std::string FieldStart;  // the text after which the number is redrawn in place
    std::string FieldEnd;    // the text that follows the last number
    std::string Format;      // the number as each block draws it
    uint32_t Cap;
  } Rows[] = {
      {{"-w", "image.bin"}, " Verifying BIOS......................", "\b\b\b\b100% Updating", "\b\b\b%2d%%", 99},
      {{"-r", "backup.bin"}, "\r\nRead BIOS Start........................", "\b\b\b\b\b\b\b\b100%\r\nread", "\b\b\b\b\b\b\b\b%02d%%",
       100},
  };
  for (auto &Row : Rows) {
    ResetBoard();
    Machine.OutputCalls.clear();
    ASSERT_EQ(RunCommand(Row.Args).Status, EFI_SUCCESS) << Row.Args[0];
    std::string Raw;
    Screen Shown;
    size_t Unchanged = 0;
    for (const std::string &Call : Machine.OutputCalls) {
      Screen Before = Shown;
      Shown.Put(Call);
      Unchanged += Before == Shown;
      Raw += Call;
    }
    EXPECT_EQ(Unchanged, 0u) << Row.Args[0] << ": console calls that changed nothing";
    size_t Start = Raw.find(Row.FieldStart);
    size_t End = Raw.find(Row.FieldEnd);
    ASSERT_NE(Start, std::string::npos);
    ASSERT_NE(End, std::string::npos);
    Start += Row.FieldStart.size();
    std::string PerBlock;
    for (uint32_t Block = 0; Block < Blocks; ++Block) {
      char Text[24];
      std::snprintf(Text, sizeof(Text), Row.Format.c_str(), std::min(Block * 100 / Blocks, Row.Cap));
      PerBlock += Text;
    }
    Screen Reference;
    Reference.Put(Raw.substr(0, Start) + PerBlock + Raw.substr(End));
    EXPECT_EQ(Shown.Rows, Reference.Rows) << Row.Args[0];
    EXPECT_EQ(Shown.Column, Reference.Column) << Row.Args[0];
    size_t Draws = 0;
    for (size_t At = Raw.find(Row.Format.substr(0, 3), Start); At < End; At = Raw.find(Row.Format.substr(0, 3), At + 8)) {
      ++Draws;
    }
    EXPECT_LT(Draws, Blocks / 2) << Row.Args[0] << ": the number is still drawn for most blocks";
  }
}

TEST_F(FlashCommand, RebootInEitherPlace) {
  WriteImage("image.bin", ChangedImage());
  for (auto Args : std::vector<std::vector<std::string>>{{"-w", "image.bin", "-reboot"}, {"-w", "-reboot", "image.bin"}}) {
    std::string Out = Run(Args);
    EXPECT_TRUE(Machine.WasReset);
    EXPECT_EQ(Machine.ResetType, EfiResetCold);
    EXPECT_NE(Out.find("\nFirmware update completed, Automatic Reboot !"), std::string::npos);
    EXPECT_TRUE(BlockChanged(0x5000));
    Machine.Flash = Original;
  }
}

TEST_F(FlashCommand, RefusedArgumentsFallToTheDmiCommand) {
  for (auto Args : std::vector<std::vector<std::string>>{{"-w"}, {"-w", "-reboot"}, {"-PRM", "x"}, {"-r"}, {"-x"}}) {
    std::string Out = Run(Args, EFI_INVALID_PARAMETER);
    EXPECT_NE(Out.find("\nThe parameter 1 is wrong!!!\n\n"), std::string::npos) << Args[0];
    EXPECT_EQ(Machine.Board.Count.Writes, 0u);
    // The DMI command read the region before judging the arguments.
    EXPECT_EQ(Machine.Board.Count.Reads, 1u);
  }
  EXPECT_EQ(Run({"-w", "-reboot"}, EFI_INVALID_PARAMETER).rfind(kBanner, 0), 0u);
}

TEST_F(FlashCommand, FailuresStopBeforeTheFlashIsWritten) {
  WriteImage("image.Bin", ChangedImage());
  WriteImage("image", ChangedImage());
  WriteImage("odd.bin", std::vector<uint8_t>(Original.begin(), Original.begin() + 4096 + 100));
  std::string Long(130, 'a');
  struct {
    std::vector<std::string> Args;
    std::string Message;
    EFI_STATUS Status;
  } Rows[] = {
      {{"-w", "image.Bin"}, "\nError: Unsupported file type. Only ROM, rom, FD, fd, BIN, bin files are supported.\n",
       EFI_UNSUPPORTED},
      {{"-w", "image"}, "\nError: Unsupported file type. Only ROM, rom, FD, fd, BIN, bin files are supported.\n",
       EFI_UNSUPPORTED},
      {{"-w", "odd.bin"}, "\nError: The image size 0x1064 is not a multiple of 4096 bytes; the flash was not touched.\n",
       EFI_BAD_BUFFER_SIZE},
      {{"-w", "missing.bin"}, "\nError: Cannot open \\missing.bin: Not Found\n", EFI_NOT_FOUND},
      {{"-w", Long + ".bin"}, "\nError: The file path is longer than 127 characters.\n", EFI_BUFFER_TOO_SMALL},
      {{"-r", "backup.txt"}, "\nError: Unsupported file type. Only ROM, rom, FD, fd, BIN, bin files are supported.\n",
       EFI_UNSUPPORTED},
  };
  for (auto &Row : Rows) {
    auto [Out, Status] = RunCommand(Row.Args);
    EXPECT_EQ(Status, Row.Status) << Row.Args[1];
    EXPECT_NE(Out.find(Row.Message), std::string::npos) << Out;
    EXPECT_EQ(Machine.Board.Count.Writes + Machine.Board.Count.Verifies, 0u) << Row.Args[1];
    EXPECT_EQ(Machine.Flash, Original);
  }
}

TEST_F(FlashCommand, WithoutShellServiceOrBiosRegionNothingIsWritten) {
  WriteImage("image.bin", ChangedImage());
  Machine.UninstallShell();
  auto Result = RunCommand({"-w", "image.bin"});
  EXPECT_NE(Result.Out.find("Error: The UEFI shell protocol is not available"), std::string::npos);
  EXPECT_EQ(Result.Status, EFI_UNSUPPORTED);
  Machine.InstallShell();

  Machine.mVariables.clear();
  Result = RunCommand({"-w", "image.bin"});
  EXPECT_NE(Result.Out.find("Error: The board firmware offers no flash service"), std::string::npos);
  EXPECT_EQ(Result.Status, EFI_NOT_READY);
  EXPECT_TRUE(Machine.Smis.empty());
  Result = RunCommand({"-PRM"});
  EXPECT_NE(Result.Out.find("Error: The board firmware's flash service is not available"), std::string::npos);
  EXPECT_EQ(Result.Status, EFI_NOT_READY);
  Machine.InstallFlashBoard(kFlashSize);
  Machine.Flash = Original;

  Machine.AcpiTables.clear();
  Result = RunCommand({"-w", "image.bin"});
  EXPECT_NE(Result.Out.find("FADT table not found.\n\nError: No usable SMI command port"), std::string::npos)
      << Result.Out;
  EXPECT_EQ(Result.Status, EFI_NOT_READY);
  EXPECT_EQ(Machine.Flash, Original);
}

// Any chunk the board refuses refuses the image: the pass stops there, and nothing is read or
// written, whatever the board says of the chunks after it.
TEST_F(FlashCommand, AnyRefusedChunkRefusesTheImage) {
  std::vector<uint8_t> Foreign = ChangedImage();
  Foreign[board::kBoardIdOffset] ^= 1;
  WriteImage("foreign.bin", Foreign);
  WriteImage("image.bin", ChangedImage());
  struct {
    const char *File;
    int64_t Refused;     // the chunk the board refuses; -1: none but a foreign image's
    uint32_t Verifies;   // chunks offered
    const char *Tail;    // the end of the output
  } const Cases[] = {
      {"foreign.bin", -1, 1, "...\b\b\b 0%\b\b\bFailed\n"},
      {"image.bin", 0x8000, 9, "\b\b\b 3%\b\b\bFailed\n"},
      {"image.bin", 0x80000, 129, "\b\b\b50%\b\b\bFailed\n"},
      {"image.bin", kFlashSize - 4096, kFlashSize / 4096, "\b\b\b99%\b\b\bFailed\n"},
  };
  for (const auto &Case : Cases) {
    SCOPED_TRACE(Case.Refused);
    Machine.Board.Count = {};
    Machine.Board.Fault.RefuseVerifyOffset = Case.Refused;
    auto [Out, Status] = RunCommand({"-w", Case.File});
    std::string Tail = Case.Tail;
    ASSERT_GE(Out.size(), Tail.size());
    EXPECT_EQ(Out.substr(Out.size() - Tail.size()), Tail) << Out;
    EXPECT_EQ(Status, EFI_SECURITY_VIOLATION);
    EXPECT_EQ(Machine.Board.Count.Verifies, Case.Verifies);
    EXPECT_EQ(Machine.Board.Count.Reads + Machine.Board.Count.Writes, 0u);
    EXPECT_EQ(Machine.Flash, Original);
  }
  // Accepted throughout, the same image is written.
  Machine.Board.Fault.RefuseVerifyOffset = -1;
  Run({"-w", "image.bin"});
  EXPECT_EQ(Machine.Flash, ChangedImage());
}

TEST_F(FlashCommand, RegionMapPrintout) {
  std::string Out = Run({"-prm"});
  EXPECT_EQ(Out,
            "Flash Regions Map:\n\tFV Type      Base         Size\n\t=========  ==========  ==========\n"
            "\tBIOS 0xFF000000  0x00100000\n\tNVRAM 0xFF080000  0x00040000\n\tDMI 0xFF0C0000  0x00010000\n"
            "\tEC    - NOT PRESENT\n\tPASSWORD 0xFF0D0000  0x00001000\n\tEND    - NOT PRESENT\n");
  // The largest map a board may report is printed whole; one that has not ended within it is
  // printed up to that bound and no further, and said to be cut.
  Machine.Board.ClearMap();
  Machine.Board.AddRegion("BIOS", board::REGION_BIOS, board::kBiosBase, kFlashSize);
  for (uint32_t Index = 2; Index < board::kMaxMapEntries; ++Index) Machine.Board.AddRegion("R", 30, 0x1000 * Index, 0x1000);
  Machine.Board.AddRegion("END", board::REGION_END, 0, 0);
  auto Result = RunCommand({"-PRM"});
  EXPECT_EQ(Result.Status, EFI_SUCCESS);
  EXPECT_EQ(Lines(Result.Out).size(), 3u + board::kMaxMapEntries);
  EXPECT_EQ(Lines(Result.Out).back(), "\tEND    - NOT PRESENT");
  WriteImage("image.bin", ChangedImage());
  EXPECT_EQ(RunCommand({"-w", "image.bin"}).Status, EFI_SUCCESS);
  EXPECT_EQ(Machine.Flash, ChangedImage());

  Machine.Board.ClearMap();
  for (uint32_t Index = 0; Index < board::kMaxMapEntries; ++Index) Machine.Board.AddRegion("R", 30, 0x1000 * Index, 0x1000);
  Result = RunCommand({"-PRM"});
  EXPECT_EQ(Lines(Result.Out).size(), 3u + board::kMaxMapEntries + 1);
  EXPECT_EQ(Lines(Result.Out).back(), "Error: The flash region map does not end within " +
                                          std::to_string(board::kMaxMapEntries) + " entries; the rest is not shown.");
  EXPECT_EQ(Result.Status, EFI_VOLUME_CORRUPTED);
}

TEST_F(FlashCommand, BackupLandsOnTheRemovableMediumWithoutAStaleTail) {
  Usb.Write("backup.bin", std::vector<uint8_t>(kFlashSize + 8192, 0xEE));
  std::string Out = Run({"-r", "backup.bin"});
  size_t Absent = Out.find("\tEC    - NOT PRESENT\n");
  size_t Reading = Out.find("Reading firmware, please do not power off or shut down ! !\n");
  ASSERT_NE(Absent, std::string::npos);
  EXPECT_LT(Absent, Reading);
  EXPECT_NE(Out.find("\nRead BIOS Start........................\b\b\b\b\b\b\b\b00%"), std::string::npos);
  EXPECT_EQ(Out.substr(Out.size() - 33), "\b\b\b\b\b\b\b\b100%\nread BIOS Success !\n");
  std::ifstream In(Usb.File("backup.bin"), std::ios::binary);
  std::vector<uint8_t> Saved((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
  EXPECT_EQ(Saved, Machine.Flash);
  EXPECT_FALSE(std::filesystem::exists(Disk.File("backup.bin")));
  for (const sim::SmiCall &Call : Machine.Smis) {
    if (Call.In.Rax == 0x00D0) {
      EXPECT_EQ(Call.In.Rbx, 16u);
    }
  }
}

TEST_F(FlashCommand, BackupWithoutARemovableMediumSaysSoBeforeReadingThePart) {
  Machine.VolumeAt(1)->Media.ReadOnly = TRUE;
  auto [Out, Status] = RunCommand({"-r", "backup.bin"});
  EXPECT_EQ(Status, EFI_NOT_FOUND);
  EXPECT_NE(Out.find("Error: The backup \\backup.bin could not be written to a removable, writable medium: Not Found\n"),
            std::string::npos)
      << Out;
  // Found out before the part is read, not after.
  EXPECT_EQ(Out.find("Reading firmware"), std::string::npos) << Out;
  EXPECT_EQ(Machine.Board.Count.Reads, 0u);
  EXPECT_FALSE(std::filesystem::exists(Usb.File("backup.bin")));
}

// A folder is neither an image nor a place for a backup: a folder of an image's name is not
// flashed, and a folder of the backup's name, or of its partial name, stays a folder.
TEST_F(FlashCommand, AFolderOfTheNameIsNeverTheImageNorReplacedByTheBackup) {
  std::filesystem::create_directory(Disk.File("folder.bin"));
  Disk.Write("folder.bin/inside.txt", std::string(8192, 'a'));
  auto Flashed = RunCommand({"-w", "folder.bin"});
  EXPECT_EQ(Flashed.Status, EFI_UNSUPPORTED);
  EXPECT_NE(Flashed.Out.find("\nError: \\folder.bin is a folder, not an image file; the flash was not touched.\n"),
            std::string::npos)
      << Flashed.Out;
  EXPECT_EQ(Machine.Board.Count.Verifies + Machine.Board.Count.Writes, 0u);
  EXPECT_EQ(Machine.Flash, Original);

  for (std::string Folder : {"backup.bin", kPartial}) {
    ResetBoard();
    std::filesystem::remove_all(Usb.File("backup.bin"));
    std::filesystem::remove_all(Usb.File(kPartial));
    std::filesystem::create_directory(Usb.File(Folder));
    for (std::string Path : {"backup.bin", "FS1:\\backup.bin"}) {
      auto Result = RunCommand({"-r", Path});
      EXPECT_TRUE(EFI_ERROR(Result.Status)) << Folder << " " << Path;
      EXPECT_NE(Result.Out.find("could not be written to a removable, writable medium"), std::string::npos)
          << Folder << "\n" << Result.Out;
      EXPECT_EQ(Result.Out.find("Success"), std::string::npos) << Folder << " " << Path;
      EXPECT_EQ(Machine.Board.Count.Reads, 0u) << Folder << " " << Path;
      EXPECT_TRUE(std::filesystem::is_directory(Usb.File(Folder))) << Folder << " " << Path;
      EXPECT_EQ(std::filesystem::exists(Usb.File(Folder == "backup.bin" ? kPartial : "backup.bin")), false) << Folder;
    }
  }
}

}  // namespace
