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
};

TEST_F(FlashCommand, RetainOptionsKeepTheirRegionsAndTheLastOneWins) {
  struct {
    std::vector<std::string> Args;
    std::vector<uint8_t> Kept;
  } Rows[] = {
      {{"-w", "image.bin"}, {}},
      {{"-w", "-rd", "image.bin"}, {board::REGION_DMI}},
      {{"-w", "-rp", "image.bin"}, {board::REGION_PASSWORD}},
      {{"-w", "-rd", "-rn", "image.bin"}, {board::REGION_NVRAM}},
      {{"-W", "-R", "image.bin"}, {board::REGION_DMI, board::REGION_NVRAM, board::REGION_PASSWORD}},
  };
  for (auto &Row : Rows) {
    Machine.Flash = Original;
    WriteImage("image.bin", ChangedImage());
    std::string Out = Run(Row.Args);
    EXPECT_NE(Out.find("Firmware update completed !"), std::string::npos) << Out;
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

TEST_F(FlashCommand, AnIdenticalImageCostsOnlyReads) {
  WriteImage("same.rom", Original);
  Run({"-w", "same.rom"});
  EXPECT_EQ(Machine.Board.Count.Writes, 0u);
  EXPECT_EQ(Machine.Board.Count.Reads, kFlashSize / 4096);
  EXPECT_EQ(Machine.Board.Count.Verifies, kFlashSize / 4096);
}

TEST_F(FlashCommand, OnlyTheFirstByteOfABlockDecidesRetention) {
  // A DMI region that starts in the middle of block 0x1000 and ends in the middle of 0x2000.
  Machine.Board.ClearMap();
  Machine.Board.AddRegion("DMI", board::REGION_DMI, board::kBiosBase + 0x1800, 0x1000);
  Machine.Board.AddRegion("BIOS", board::REGION_BIOS, board::kBiosBase, kFlashSize);
  Machine.Board.AddRegion("END", board::REGION_END, 0, 0);
  WriteImage("image.fd", ChangedImage());
  Run({"-w", "-rd", "image.fd"});
  EXPECT_TRUE(BlockChanged(0x1000));
  EXPECT_FALSE(BlockChanged(0x2000));
  EXPECT_TRUE(BlockChanged(0x3000));
}

TEST_F(FlashCommand, OutputOfAFlashRun) {
  WriteImage("image.bin", ChangedImage());
  std::string Out = Run({"-w", "image.bin"});
  ASSERT_EQ(Out.rfind(kBanner, 0), 0u);
  std::string Verify = Out.substr(sizeof(kBanner) - 1);
  EXPECT_EQ(Verify.rfind(" Verifying BIOS......................\b\b\b 0%\b\b\b 0%\b\b\b 0%\b\b\b 1%", 0), 0u);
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
  EXPECT_EQ(Out.substr(Out.size() - 35), " 100%]\n\nFirmware update completed !");
  EXPECT_EQ(Machine.Attributes, (std::vector<UINTN>{0x0E, 0x0F}));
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
  } Rows[] = {
      {{"-w", "image.Bin"}, "\nError: Unsupported file type. Only ROM, rom, FD, fd, BIN, bin files are supported.\n"},
      {{"-w", "image"}, "\nError: Unsupported file type. Only ROM, rom, FD, fd, BIN, bin files are supported.\n"},
      {{"-w", "odd.bin"}, "\nError: The image size 0x1064 is not a multiple of 4096 bytes; the flash was not touched.\n"},
      {{"-w", "missing.bin"}, "\nError: Cannot open \\missing.bin: Not Found\n"},
      {{"-w", Long + ".bin"}, "\nError: The file path is longer than 127 characters.\n"},
      {{"-r", "backup.txt"}, "\nError: Unsupported file type. Only ROM, rom, FD, fd, BIN, bin files are supported.\n"},
  };
  for (auto &Row : Rows) {
    std::string Out = Run(Row.Args);
    EXPECT_NE(Out.find(Row.Message), std::string::npos) << Out;
    EXPECT_EQ(Machine.Board.Count.Writes + Machine.Board.Count.Verifies, 0u) << Row.Args[1];
    EXPECT_EQ(Machine.Flash, Original);
  }
}

TEST_F(FlashCommand, WithoutShellServiceOrBiosRegionNothingIsWritten) {
  WriteImage("image.bin", ChangedImage());
  Machine.UninstallShell();
  EXPECT_NE(Run({"-w", "image.bin"}).find("Error: The UEFI shell protocol is not available"), std::string::npos);
  Machine.InstallShell();

  Machine.mVariables.clear();
  EXPECT_NE(Run({"-w", "image.bin"}).find("Error: The board firmware offers no flash service"), std::string::npos);
  EXPECT_TRUE(Machine.Smis.empty());
  EXPECT_NE(Run({"-PRM"}).find("Error: The board firmware's flash service is not available"), std::string::npos);
  Machine.InstallFlashBoard(kFlashSize);
  Machine.Flash = Original;

  Machine.AcpiTables.clear();
  std::string Out = Run({"-w", "image.bin"});
  EXPECT_NE(Out.find("FADT table not found.\n\nError: No usable SMI command port"), std::string::npos) << Out;
  Machine.AcpiTables.push_back({sim::Machine::MakeFadt(0xB2)});

  Machine.Board.ClearMap();
  Machine.Board.AddRegion("DMI", board::REGION_DMI, board::kBiosBase + 0x1000, 0x1000);
  Machine.Board.AddRegion("END", board::REGION_END, 0, 0);
  EXPECT_NE(Run({"-w", "image.bin"}).find("Error: The flash region map has no BIOS region"), std::string::npos);
  EXPECT_EQ(Machine.Board.Count.Writes, 0u);
  EXPECT_EQ(Machine.Flash, Original);
}

TEST_F(FlashCommand, VerificationJudgesByTheLastChunk) {
  std::vector<uint8_t> Foreign = ChangedImage();
  Foreign[board::kBoardIdOffset] ^= 1;
  WriteImage("foreign.bin", Foreign);
  std::string Out = Run({"-w", "foreign.bin"});
  EXPECT_EQ(Out.substr(Out.size() - 16), "\b\b\b99%\b\b\bFailed\n");
  EXPECT_EQ(Machine.Board.Count.Writes, 0u);

  WriteImage("image.bin", ChangedImage());
  Machine.Board.Fault.RefuseVerifyOffset = kFlashSize - 4096;
  Run({"-w", "image.bin"});
  EXPECT_EQ(Machine.Board.Count.Writes, 0u);
  Machine.Board.Fault.RefuseVerifyOffset = 0x8000;
  Run({"-w", "image.bin"});
  EXPECT_EQ(Machine.Board.Count.Writes, kFlashSize / 4096);
}

TEST_F(FlashCommand, AnEmptyImageWritesNothing) {
  Disk.Write("empty.bin", "");
  std::string Out = Run({"-w", "empty.bin"});
  EXPECT_EQ(Out, std::string(kBanner) + " Verifying BIOS......................\b\b\b\b100% Updating firmware, Please do "
                                        "not power off or shut down ! !\n\nFirmware update completed !");
  EXPECT_EQ(Machine.Board.Count.Writes + Machine.Board.Count.Reads, 0u);
}

TEST_F(FlashCommand, RegionMapPrintout) {
  std::string Out = Run({"-prm"});
  EXPECT_EQ(Out,
            "Flash Regions Map:\n\tFV Type      Base         Size\n\t=========  ==========  ==========\n"
            "\tBIOS 0xFF000000  0x00100000\n\tNVRAM 0xFF080000  0x00040000\n\tDMI 0xFF0C0000  0x00010000\n"
            "\tEC    - NOT PRESENT\n\tPASSWORD 0xFF0D0000  0x00001000\n\tEND    - NOT PRESENT\n");
  // A map with no end marker within 16 entries is printed up to the capacity and no further.
  Machine.Board.ClearMap();
  for (int Index = 0; Index < 20; ++Index) Machine.Board.AddRegion("R", 30, 0x1000 * Index, 0x1000);
  Out = Run({"-PRM"});
  EXPECT_EQ(Lines(Out).size(), 3u + 16u);
}

TEST_F(FlashCommand, BackupLandsOnTheRemovableMediumWithoutAStaleTail) {
  Usb.Write("backup.bin", std::vector<uint8_t>(kFlashSize + 8192, 0xEE));
  std::string Out = Run({"-r", "backup.bin", "ignored"});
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

TEST_F(FlashCommand, BackupWithoutARemovableMediumSaysSo) {
  Machine.VolumeAt(1)->Media.ReadOnly = TRUE;
  std::string Out = Run({"-r", "backup.bin"});
  EXPECT_NE(Out.find("\nread BIOS Success !\nError: The backup \\backup.bin could not be written to a removable, "
                     "writable medium: Not Found\n"),
            std::string::npos)
      << Out;
  EXPECT_FALSE(std::filesystem::exists(Usb.File("backup.bin")));
}

}  // namespace
