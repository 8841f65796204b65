#include "BoardFixture.h"
#include "frontend/DmiCommand.h"
#include "uefi/Sha256.h"

namespace {

// ---- The store on images in memory ------------------------------------------------------

std::vector<uint8_t> Blank(size_t Size) { return std::vector<uint8_t>(Size, 0xFF); }

using testing_support::DmiRecordBytes;
const auto &RecordBytes = DmiRecordBytes;

std::vector<uint8_t> WithRecords(size_t Size, std::initializer_list<std::vector<uint8_t>> Records) {
  std::vector<uint8_t> Image = Blank(Size);
  size_t At = 32;
  for (const auto &Record : Records) {
    std::copy(Record.begin(), Record.end(), Image.begin() + At);
    At += Record.size();
  }
  Image[At] = 0xFF;
  return Image;
}

class DmiStore : public ::testing::Test {
 protected:
  void SetUp() override { LibrarySetup(nullptr, Machine.SystemTable()); }
  sim::Machine Machine;
};

TEST_F(DmiStore, ReplaceMovesTheFieldToTheEndAndDropsHiddenTwins) {
  auto Image = WithRecords(256, {RecordBytes(0x7F, 1, 4, "OLD"), RecordBytes(0x1F, 1, 7, "HID"),
                                 RecordBytes(0x1F, 2, 4, "KEEP"), RecordBytes(0x7F, 3, 4, "CH")});
  ASSERT_EQ(DmiRegionSetRecord(Image.data(), 256, 1, 4, 3, "NEW"), EFI_SUCCESS);
  ASSERT_EQ(DmiRegionSetRecord(Image.data(), 256, 1, 7, 2, "SN"), EFI_SUCCESS);
  auto Want = WithRecords(256, {RecordBytes(0x1F, 2, 4, "KEEP"), RecordBytes(0x7F, 3, 4, "CH"),
                                RecordBytes(0x7F, 1, 4, "NEW"), RecordBytes(0x7F, 1, 7, "SN")});
  // Bytes after the new end byte keep what they held.
  std::copy(Image.begin() + 32 + 12 + 10 + 11 + 10 + 1, Image.end(), Want.begin() + 32 + 12 + 10 + 11 + 10 + 1);
  EXPECT_EQ(Image, Want);
  EXPECT_EQ(Machine.LiveAllocations(), 0u);
}

TEST_F(DmiStore, RoomIsCountedToTheLastByte) {
  // 32 header + 8 + 10 data + end byte = 51 bytes.
  auto Image = Blank(51);
  ASSERT_EQ(DmiRegionSetRecord(Image.data(), 51, 1, 4, 10, "0123456789"), EFI_SUCCESS);
  EXPECT_EQ(Image[50], 0xFF);
  auto Before = Blank(50);
  auto Small = Before;
  EXPECT_EQ(DmiRegionSetRecord(Small.data(), 50, 1, 4, 10, "0123456789"), EFI_OUT_OF_RESOURCES);
  EXPECT_EQ(Small, Before);
  EXPECT_EQ(DmiRegionSetRecord(nullptr, 50, 1, 4, 1, "x"), EFI_INVALID_PARAMETER);
}

TEST_F(DmiStore, DamagedListsAreNeverWalkedOutOfTheImage) {
  std::vector<std::vector<uint8_t>> Damaged;
  auto Short = WithRecords(128, {RecordBytes(0x7F, 1, 4, "AB")});
  Short[32 + 6] = 7;  // TotalLength below 8
  Damaged.push_back(Short);
  auto Long = WithRecords(128, {RecordBytes(0x7F, 1, 4, "AB")});
  Long[32 + 6] = 200;  // reaches past the region
  Damaged.push_back(Long);
  auto NoEnd = std::vector<uint8_t>(64, 0x7F);  // records without an end byte
  NoEnd[32 + 6] = 8;
  NoEnd[32 + 7] = 0;
  NoEnd[40 + 6] = 8;
  NoEnd[40 + 7] = 0;
  NoEnd[48 + 6] = 8;
  NoEnd[48 + 7] = 0;
  NoEnd[56 + 6] = 8;
  NoEnd[56 + 7] = 0;
  Damaged.push_back(NoEnd);
  Damaged.push_back(Blank(32));  // a region of only a header
  for (auto &Image : Damaged) {
    auto Before = Image;
    mDmiSize = static_cast<UINT32>(Image.size());
    EXPECT_EQ(DmiRegionSetRecord(Image.data(), mDmiSize, 1, 7, 1, "x"), EFI_VOLUME_CORRUPTED);
    EXPECT_EQ(Image, Before);
    Machine.ClearConsole();
    EXPECT_EQ(DmiRegionDump(Image.data()), EFI_VOLUME_CORRUPTED);
    EXPECT_NE(Machine.Console().find("damaged"), std::string::npos);
  }
}

TEST_F(DmiStore, DumpFormats) {
  std::string Zero("AB\0", 3);
  auto Image = WithRecords(256, {RecordBytes(0x7F, 1, 4, "ACME"), RecordBytes(0x1F, 1, 5, "HIDDEN"),
                                 RecordBytes(0x7F, 11, 0x0E, Zero), RecordBytes(0x7F, 2, 4, "")});
  mDmiSize = 256;
  DmiRegionDump(Image.data());
  EXPECT_EQ(Machine.Console(),
            "[qzdmi] Dump dmi region...\n"
            "Type = 0x01, Offset = 0x04, Length = 0x04, Data = {41 43 4D 45 } String = \"ACME\"\n"
            "Type = 0x0B, Offset = 0x0E, Length = 0x03, Data = {41 42 00 } \n"
            "Type = 0x02, Offset = 0x04, Length = 0x00, Data = {} String = \"\"\n");
  Machine.ClearConsole();
  auto BlankImage = Blank(256);
  DmiRegionDump(BlankImage.data());
  EXPECT_EQ(Machine.Console(), "[qzdmi] Dump dmi region...\n");
  EXPECT_EQ(Machine.LiveAllocations(), 0u);
}

TEST(Sha256, KnownVectors) {
  struct {
    std::string Input;
    const char *Digest;
  } Rows[] = {
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {std::string(1000, 'a'), "41edece42d63e8d9bf515a9ba6932e1c20cbc9f5a5d134645adb5db1b9737ea3"},
  };
  for (auto &Row : Rows) {
    Sha256Context Context;
    UINT8 Digest[32];
    Sha256Init(&Context);
    for (char Char : Row.Input) Sha256Update(&Context, &Char, 1);
    Sha256Final(&Context, Digest);
    char Hex[65];
    for (int Index = 0; Index < 32; ++Index) snprintf(Hex + 2 * Index, 3, "%02x", Digest[Index]);
    EXPECT_STREQ(Hex, Row.Digest);
  }
}

// ---- The command on the board ---------------------------------------------------------

class DmiCommand : public BoardTest {
 protected:
  std::vector<uint8_t> Records() {
    auto Bytes = DmiBytes();
    size_t End = 32;
    while (Bytes[End] != 0xFF) End += Bytes[End + 6] | (Bytes[End + 7] << 8);
    return std::vector<uint8_t>(Bytes.begin() + 32, Bytes.begin() + End);
  }
};

std::string Updating(int Type, int Offset, const std::string &Value) {
  char Head[80];
  snprintf(Head, sizeof(Head), "[qzdmi] Updating:\n        Type: %02x,    Offset: %02xh\n        Data: ", Type, Offset);
  return Head + Value + "\n[qzdmi] Flashing SMBIOS data...\n";
}

TEST_F(DmiCommand, EachFieldIsCommittedOnItsOwn) {
  std::string Out = Run({"--mfr=ACME", "--sn=123", "--oemstr10=X"});
  EXPECT_EQ(Out, Updating(1, 4, "ACME") + Updating(1, 7, "123") + Updating(11, 0x0E, "X") +
                     "[qzdmi] Update dmi data OK.\n");
  EXPECT_EQ(Machine.Board.Count.Writes, 3u);
  auto Want = RecordBytes(0x7F, 1, 4, "ACME");
  for (auto &Record : {RecordBytes(0x7F, 1, 7, "123"), RecordBytes(0x7F, 11, 0x0E, "X")}) {
    Want.insert(Want.end(), Record.begin(), Record.end());
  }
  EXPECT_EQ(Records(), Want);
  // Only the records area changed; the header stays as it was.
  auto Bytes = DmiBytes();
  EXPECT_EQ(0, std::memcmp(Bytes.data(), "$QZ_DMI$", 8));
  for (const sim::SmiCall &Call : Machine.Smis) {
    if (Call.In.Rax == 0x01D0) {
      EXPECT_EQ(Call.Aux0, 1u);
    }
  }
}

TEST_F(DmiCommand, WrongParametersAreReportedByPosition) {
  struct {
    std::vector<std::string> Args;
    std::string Tail;
    uint32_t Writes;
  } Rows[] = {
      {{"--MFR=ACME"}, "\nThe parameter 1 is wrong!!!\n\n", 0},
      {{"--mfr="}, "\nThe parameter 1 is wrong!!!\n\n", 0},
      {{"mfr=ACME"}, "\nThe parameter 1 is wrong!!!\n\n", 0},
      {{"--UUID=auto"}, "\nThe parameter 1 is wrong!!!\n\n", 0},
      {{"--sn=1", "--bogus=2"}, "\nThe parameter 2 is wrong!!!\n\n", 1},
      {{"--uuid=12345678-1234-1234-1234-12345678901"}, "\nThe parameter UUID is wrong!!!\n\n", 0},
      {{"--uuid=1234567-1234-1234-1234-123456789012"}, "\nThe parameter UUID is wrong!!!\n\n", 0},
  };
  for (auto &Row : Rows) {
    std::string Out = Run(Row.Args);
    ASSERT_GE(Out.size(), Row.Tail.size());
    EXPECT_EQ(Out.substr(Out.size() - Row.Tail.size()), Row.Tail) << Row.Args[0];
    EXPECT_EQ(Machine.Board.Count.Writes, Row.Writes) << Row.Args[0];
  }
}

TEST_F(DmiCommand, ValuesAreCutTo99Characters) {
  std::string Long(120, 'v');
  Run({"--family=" + Long});
  EXPECT_EQ(Records(), RecordBytes(0x7F, 1, 0x1A, std::string(99, 'v')));
}

TEST_F(DmiCommand, TypedUuidIsStoredInGuidOrderAndEndsTheWalk) {
  std::string Out = Run({"--mfr=ACME", "--uuid=00112233-4455-6677-8899-AABBCCDDEEFFtrailing", "--sn=9"});
  EXPECT_EQ(Out, Updating(1, 4, "ACME") +
                     "[qzdmi] Updating:\n        Type: 01,    Offset: 08h\n        Name: System UUID\n"
                     "        Data: 00112233-4455-6677-8899-aabbccddeeff\n[qzdmi] Flashing SMBIOS data...\n"
                     "[qzdmi] Update dmi data OK.\n");
  auto Want = RecordBytes(0x7F, 1, 4, "ACME");
  auto Uuid = RecordBytes(0x7F, 1, 8,
                          std::string("\x33\x22\x11\x00\x55\x44\x77\x66\x88\x99\xAA\xBB\xCC\xDD\xEE\xFF", 16));
  Want.insert(Want.end(), Uuid.begin(), Uuid.end());
  EXPECT_EQ(Records(), Want);
}

TEST_F(DmiCommand, AutomaticUuidIsTheHashOfTheTime) {
  std::vector<std::vector<uint8_t>> Seen;
  for (int Second : {1, 2}) {
    Machine.Time.Second = static_cast<UINT8>(Second);
    Run({Second == 1 ? "--uuid=auto" : "--uuid=AUTO"});
    Sha256Context Context;
    UINT8 Digest[32];
    Sha256Init(&Context);
    Sha256Update(&Context, &Machine.Time, sizeof(EFI_TIME));
    Sha256Final(&Context, Digest);
    auto Record = Records();
    ASSERT_EQ(Record.size(), 24u);
    EXPECT_EQ(std::vector<uint8_t>(Record.begin() + 8, Record.end()), std::vector<uint8_t>(Digest, Digest + 16));
    Seen.push_back(Record);
  }
  EXPECT_NE(Seen[0], Seen[1]);

  Machine.GetTimeStatus = EFI_DEVICE_ERROR;
  auto Before = Machine.Flash;
  std::string Out = Run({"--uuid=auto"});
  EXPECT_NE(Out.find("Cannot read the time to generate a UUID (Device Error)"), std::string::npos);
  EXPECT_EQ(Out.find("Update dmi data OK"), std::string::npos);
  EXPECT_EQ(Machine.Flash, Before);
}

TEST_F(DmiCommand, DumpAndClear) {
  Run({"--mfr=ACME"});
  EXPECT_EQ(Run({"-DMPDMI"}), "[qzdmi] Dump dmi region...\n"
                               "Type = 0x01, Offset = 0x04, Length = 0x04, Data = {41 43 4D 45 } String = \"ACME\"\n");
  EXPECT_EQ(Machine.Board.Count.Writes, 0u);
  EXPECT_EQ(Run({"-clrdmi"}), "\nMission accomplished ...\n");
  auto Bytes = DmiBytes();
  EXPECT_EQ(0, std::memcmp(Bytes.data(), "$QZ_DMI$", 8));
  EXPECT_TRUE(std::all_of(Bytes.begin() + 32, Bytes.end(), [](uint8_t B) { return B == 0xFF; }));
}

TEST_F(DmiCommand, NoRoomWritesTheRegionBackUnchanged) {
  Machine.Board.ClearMap();
  Machine.Board.AddRegion("BIOS", board::REGION_BIOS, board::kBiosBase, kFlashSize);
  Machine.Board.AddRegion("DMI", board::REGION_DMI, board::kBiosBase + 0x10000, 48);
  Machine.Board.AddRegion("END", board::REGION_END, 0, 0);
  auto Before = Machine.Flash;
  std::string Out = Run({"--mfr=A-value-too-long"});
  EXPECT_EQ(Out, Updating(1, 4, "A-value-too-long") + "[qzdmi] Update dmi data OK.\n");
  EXPECT_EQ(Machine.Board.Count.Writes, 1u);
  EXPECT_EQ(Machine.Flash, Before);
}

TEST_F(DmiCommand, ADamagedListIsLeftAlone) {
  auto [Offset, Size] = Region(board::REGION_DMI);
  Machine.Flash[Offset + 32] = 0x7F;
  Machine.Flash[Offset + 38] = 3;  // TotalLength 3
  Machine.Flash[Offset + 39] = 0;
  auto Before = Machine.Flash;
  std::string Out = Run({"--sn=1"});
  EXPECT_NE(Out.find("[qzdmi] The DMI record list is damaged; nothing was changed."), std::string::npos);
  EXPECT_EQ(Machine.Board.Count.Writes, 0u);
  EXPECT_EQ(Machine.Flash, Before);
  Out = Run({"-dmpdmi"});
  EXPECT_NE(Out.find("damaged at byte 0x20"), std::string::npos);
}

TEST_F(DmiCommand, WithoutADmiRegionTheFlashIsNotTouched) {
  Machine.Board.ClearMap();
  Machine.Board.AddRegion("BIOS", board::REGION_BIOS, board::kBiosBase, kFlashSize);
  Machine.Board.AddRegion("DMI", board::REGION_DMI, board::kBiosBase + 0x1000, 0);
  Machine.Board.AddRegion("END", board::REGION_END, 0, 0);
  const std::string NoRegion = "[qzdmi] No DMI region in the flash region map; the flash was not touched.\n";
  EXPECT_EQ(Run({"--sn=1"}), NoRegion);
  EXPECT_EQ(Run({"--sn=1", "--nope=2"}), NoRegion + "\nThe parameter 2 is wrong!!!\n\n");
  EXPECT_EQ(Run({"-clrdmi"}), NoRegion);
  EXPECT_EQ(Run({"-dmpdmi"}), NoRegion);
  EXPECT_EQ(Machine.Board.Count.Reads + Machine.Board.Count.Writes, 0u);

  Machine.mVariables.clear();
  Machine.Smis.clear();
  EXPECT_EQ(Run({"--sn=1", "--nope=2"}),
            "[qzdmi] The board firmware offers no flash service (no FlashParamBuffer variable); the flash was not "
            "touched.\n\nThe parameter 2 is wrong!!!\n\n");
  EXPECT_TRUE(Machine.Smis.empty());
}

}  // namespace
