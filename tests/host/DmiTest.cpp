#include <functional>
#include <optional>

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
  EXPECT_EQ(DmiRegionSetRecord(Small.data(), 50, 1, 4, 10, "0123456789"), EFI_VOLUME_FULL);
  EXPECT_EQ(Small, Before);
  // A record longer than its 16-bit total length can say does not fit, however large the region.
  std::vector<uint8_t> Data(0xFFF8, 'x');
  auto Huge = Blank(0x20000);
  EXPECT_EQ(DmiRegionSetRecord(Huge.data(), 0x20000, 1, 4, 0xFFF8, Data.data()), EFI_VOLUME_FULL);
  EXPECT_EQ(Huge, Blank(0x20000));
  EXPECT_EQ(DmiRegionSetRecord(Huge.data(), 0x20000, 1, 4, 0xFFF7, Data.data()), EFI_SUCCESS);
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
    EXPECT_EQ(DmiDumpRecords(Image.data(), mDmiSize), EFI_VOLUME_CORRUPTED);
    EXPECT_NE(Machine.Console().find("damaged"), std::string::npos);
  }
}

TEST_F(DmiStore, DumpFormats) {
  std::string Zero("AB\0", 3);
  auto Image = WithRecords(256, {RecordBytes(0x7F, 1, 4, "ACME"), RecordBytes(0x1F, 1, 5, "HIDDEN"),
                                 RecordBytes(0x7F, 11, 0x0E, Zero), RecordBytes(0x7F, 2, 4, "")});
  EXPECT_EQ(DmiDumpRecords(Image.data(), 256), EFI_SUCCESS);
  EXPECT_EQ(Machine.Console(),
            "[qzdmi] Dump dmi region...\n"
            "Type = 0x01, Offset = 0x04, Length = 0x04, Data = {41 43 4D 45 } String = \"ACME\"\n"
            "Type = 0x0B, Offset = 0x0E, Length = 0x03, Data = {41 42 00 } \n"
            "Type = 0x02, Offset = 0x04, Length = 0x00, Data = {} String = \"\"\n");
  // A record longer than one print call holds shows its whole string.
  Machine.ClearConsole();
  const std::string Long(400, 'L');
  auto LongImage = WithRecords(1024, {RecordBytes(0x7F, 11, 5, Long)});
  EXPECT_EQ(DmiDumpRecords(LongImage.data(), 1024), EFI_SUCCESS);
  const std::string Tail = "} String = \"" + Long + "\"\n";
  ASSERT_GE(Machine.Console().size(), Tail.size());
  EXPECT_EQ(Machine.Console().substr(Machine.Console().size() - Tail.size()), Tail);
  Machine.ClearConsole();
  auto BlankImage = Blank(256);
  EXPECT_EQ(DmiDumpRecords(BlankImage.data(), 256), EFI_SUCCESS);
  EXPECT_EQ(Machine.Console(), "[qzdmi] Dump dmi region...\n");
  EXPECT_EQ(Machine.LiveAllocations(), 0u);
}

TEST_F(DmiStore, WhatAStringFieldHoldsIsJudgedAlikeInBothCharacterWidths) {
  struct {
    std::u16string Text;
    EFI_STATUS Status;
  } Rows[] = {
      {u"", EFI_SUCCESS},
      {u" ~", EFI_SUCCESS},
      {std::u16string(DMI_VALUE_MAX_CHARS, u'x'), EFI_SUCCESS},
      {std::u16string(DMI_VALUE_MAX_CHARS + 1, u'x'), EFI_BAD_BUFFER_SIZE},
      {u"a\x1F", EFI_INVALID_PARAMETER},
      {u"a\x7F", EFI_INVALID_PARAMETER},
      {u"\x80", EFI_INVALID_PARAMETER},
      {u"\xFF", EFI_INVALID_PARAMETER},
      {std::u16string(DMI_VALUE_MAX_CHARS + 1, u'x') + u"\t", EFI_INVALID_PARAMETER},
  };
  for (auto &Row : Rows) {
    std::string Narrow(Row.Text.begin(), Row.Text.end());
    UINTN Wide = 0, Eight = 0;
    EXPECT_EQ(DmiFieldCheckText(reinterpret_cast<const CHAR16 *>(Row.Text.c_str()), &Wide), Row.Status) << Narrow;
    EXPECT_EQ(DmiFieldCheckText(Narrow.c_str(), &Eight), Row.Status) << Narrow;
    EXPECT_EQ(Wide, Row.Text.size());
    EXPECT_EQ(Eight, Row.Text.size());
  }
  // Past the 8-bit range only the wide form can go.
  EXPECT_EQ(DmiFieldCheckText(reinterpret_cast<const CHAR16 *>(u"\u0141")), EFI_INVALID_PARAMETER);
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
  // A second DMI entry in the map, before its end marker.
  void AddDmiEntry(uint32_t Base, uint32_t Size) {
    std::vector<board::RegionEntry> Map(Machine.Board.Regions(), Machine.Board.Regions() + Machine.Board.RegionCount());
    Machine.Board.ClearMap();
    for (const board::RegionEntry &Entry : Map) {
      if (Entry.Type == board::REGION_END) Machine.Board.AddRegion("DMI", board::REGION_DMI, Base, Size);
      Machine.Board.AddRegion("", Entry.Type, Entry.Base, Entry.Size);
    }
  }
  // Puts Bytes at Offset of the DMI region.
  void PutDmi(uint32_t Offset, const std::vector<uint8_t> &Bytes) {
    std::copy(Bytes.begin(), Bytes.end(), Machine.Flash.begin() + Region(board::REGION_DMI).first + Offset);
  }
};

std::string Updating(int Type, int Offset, const std::string &Value) {
  char Head[80];
  snprintf(Head, sizeof(Head), "[qzdmi] Updating:\n        Type: %02x,    Offset: %02xh\n        Data: ", Type, Offset);
  return Head + Value + "\n[qzdmi] Flashing SMBIOS data...\n";
}

TEST_F(DmiCommand, TheFieldsOfARunAreOneWrite) {
  std::string Out = Run({"--mfr=ACME", "--sn=123", "--oemstr10=X"});
  EXPECT_EQ(Out, Updating(1, 4, "ACME") + Updating(1, 7, "123") + Updating(11, 0x0E, "X") +
                     "[qzdmi] Update dmi data OK.\n");
  EXPECT_EQ(Machine.Board.Count.Writes, 1u);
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
      {{"--sn=1", "--bogus=2"}, "\nThe parameter 2 is wrong!!!\n\n", 0},
      {{"--uuid=12345678-1234-1234-1234-12345678901"}, "\nThe parameter UUID is wrong!!!\n\n", 0},
      {{"--uuid=1234567-1234-1234-1234-123456789012"}, "\nThe parameter UUID is wrong!!!\n\n", 0},
  };
  for (auto &Row : Rows) {
    std::string Out = Run(Row.Args, EFI_INVALID_PARAMETER);
    ASSERT_GE(Out.size(), Row.Tail.size());
    EXPECT_EQ(Out.substr(Out.size() - Row.Tail.size()), Row.Tail) << Row.Args[0];
    EXPECT_EQ(Out.find("OK."), std::string::npos) << Row.Args[0];
    EXPECT_EQ(Machine.Board.Count.Writes, Row.Writes) << Row.Args[0];
  }
}

// ---- A refused argument anywhere in a run: nothing is written -------------------------------

// Every option the command takes, with a value it accepts.
std::vector<std::string> GoodOptions() {
  std::vector<std::string> Out;
  for (const CHAR16 *Option : mDmiFieldOptions) {
    std::string Word = sim::ToUtf8(reinterpret_cast<const char16_t *>(Option));
    Out.push_back(Word + (Word == "--uuid=" ? "00112233-4455-6677-8899-AABBCCDDEEFF" : "ok-" + Word.substr(2)));
  }
  Out.push_back("--uuid=auto");
  Out.push_back("-dmpdmi");
  Out.push_back("-clrdmi");
  return Out;
}

// An argument refused on its own, and what the command says of it at position Position.
struct Refusal {
  std::string Argument;
  std::string (*Message)(const std::string &Argument, size_t Position);
};

std::string WrongAt(const std::string &, size_t Position) {
  return "\nThe parameter " + std::to_string(Position) + " is wrong!!!\n\n";
}
std::string WrongUuid(const std::string &, size_t) { return "\nThe parameter UUID is wrong!!!\n\n"; }
std::string Word(const std::string &Argument) { return Argument.substr(0, Argument.find('=') + 1); }
std::string NotText(const std::string &Argument, size_t Position) {
  return "[qzdmi] The value of parameter " + std::to_string(Position) + " (" + Word(Argument) +
         ") holds characters other than printable ASCII; nothing was written.\n";
}
std::string TooLong(const std::string &Argument, size_t Position) {
  return "[qzdmi] The value of parameter " + std::to_string(Position) + " (" + Word(Argument) + ") has " +
         std::to_string(Argument.size() - Word(Argument).size()) + " characters, more than the " +
         std::to_string(DMI_VALUE_MAX_CHARS) + " a field holds; nothing was written.\n";
}

// Words that are no option at all, and UUIDs that are not one.
const Refusal kNoOption[] = {{"Inc", WrongAt}, {"--bogus=2", WrongAt}, {"-x", WrongAt}, {"--", WrongAt},
                             {"--UUID=auto", WrongAt}, {"--uuid=0011-2233", WrongUuid}, {"--uuid=", WrongUuid},
                             {"--uuid=00112233-4455-6677-8899-AABBCCDDEEF", WrongUuid}};

// Each string option refused in every way it can be: no value, a word in the wrong case or
// without its dashes, a value that is not printable ASCII, one a character too long.
std::vector<Refusal> RefusedForms() {
  std::vector<Refusal> Out;
  for (const CHAR16 *Option : mDmiFieldOptions) {
    std::string Word = sim::ToUtf8(reinterpret_cast<const char16_t *>(Option));
    if (Word == "--uuid=") continue;
    std::string Upper = Word;
    for (char &Char : Upper) Char = static_cast<char>(toupper(Char));
    Out.push_back({Word, WrongAt});
    Out.push_back({Upper + "x", WrongAt});
    Out.push_back({Word.substr(2) + "x", WrongAt});
    Out.push_back({Word + "caf\u00E9", NotText});
    Out.push_back({Word + "tab\there", NotText});
    Out.push_back({Word + std::string(DMI_VALUE_MAX_CHARS + 1, 'L'), TooLong});
  }
  return Out;
}

class DmiRefused : public DmiCommand {
 protected:
  // A region worth keeping: two records, and a header whose reserved bytes are not blank.
  void SetUp() override {
    DmiCommand::SetUp();
    std::vector<uint8_t> Header(24);
    for (size_t Index = 0; Index < Header.size(); ++Index) Header[Index] = static_cast<uint8_t>(0x30 + Index);
    PutDmi(8, Header);
    auto Records = RecordBytes(0x7F, 1, 4, "ACME");
    auto Serial = RecordBytes(0x7F, 1, 7, "SN-OLD");
    Records.insert(Records.end(), Serial.begin(), Serial.end());
    Records.push_back(0xFF);
    PutDmi(32, Records);
    Baseline = Machine.Flash;
    Dumped = Run({"-dmpdmi"});
  }

  // Runs Args, whose first refused argument is at Position; nothing may change.
  void ExpectRefused(const std::vector<std::string> &Args, const std::string &Said, EFI_STATUS Status) {
    std::string Context;
    for (const std::string &Arg : Args) Context += " " + Arg;
    Machine.Flash = Baseline;
    EXPECT_EQ(Run(Args, Status), Said) << Context;
    EXPECT_EQ(Machine.Board.Count.Writes, 0u) << Context;
    EXPECT_TRUE(Machine.Flash == Baseline) << Context << ": the flash changed";
    EXPECT_EQ(Run({"-dmpdmi"}), Dumped) << Context;
  }

  std::vector<uint8_t> Baseline;
  std::string Dumped;
};

TEST_F(DmiRefused, AWordThatIsNoOptionBeforeOrAfterAnyOptionLeavesTheRegionAsItWas) {
  const auto Good = GoodOptions();
  for (const Refusal &Refused : kNoOption) {
    for (const std::string &Option : Good) {
      // After a good option; the dump and the clear take nothing after them.
      const bool Alone = Option == "-dmpdmi" || Option == "-clrdmi";
      ExpectRefused({Option, Refused.Argument}, Alone ? WrongAt("", 2) : Refused.Message(Refused.Argument, 2),
                    EFI_INVALID_PARAMETER);
      // Before it, with a good option after both.
      ExpectRefused({Refused.Argument, Option, Good.front()}, Refused.Message(Refused.Argument, 1),
                    EFI_INVALID_PARAMETER);
    }
  }
}

TEST_F(DmiRefused, EveryOptionRefusedInEveryWayLeavesTheRegionAsItWas) {
  const auto Forms = RefusedForms();
  ASSERT_EQ(Forms.size(), 31u * 6);
  for (const Refusal &Refused : Forms) {
    ExpectRefused({Refused.Argument}, Refused.Message(Refused.Argument, 1), EFI_INVALID_PARAMETER);
    // Between options that are fine, a UUID to generate among them.
    ExpectRefused({"--sn=ok", "--uuid=auto", Refused.Argument, "--mfr=ok"}, Refused.Message(Refused.Argument, 3),
                  EFI_INVALID_PARAMETER);
  }
}

TEST_F(DmiRefused, AnUnquotedValueWithABlankWritesNoPartOfIt) {
  ExpectRefused({"--mfr=Newcomer", "Inc"}, WrongAt("", 2), EFI_INVALID_PARAMETER);
  ExpectRefused({"--sn=1", "--mfr=Newcomer", "Inc", "--ver=2"}, WrongAt("", 3), EFI_INVALID_PARAMETER);
}

TEST_F(DmiRefused, TheDumpAndTheClearAfterOptionsAreWrongParameters) {
  for (const std::string &Option : GoodOptions()) {
    for (const char *Alone : {"-dmpdmi", "-clrdmi", "-CLRDMI"}) {
      ExpectRefused({Option, Alone}, WrongAt("", 2), EFI_INVALID_PARAMETER);
    }
  }
}

TEST_F(DmiRefused, ATimeThatCannotBeReadStopsEveryOptionOfTheRun) {
  Machine.GetTimeStatus = EFI_DEVICE_ERROR;
  const std::string Said = "[qzdmi] Cannot read the time to generate a UUID (Device Error); nothing was written.\n";
  for (const std::string &Option : GoodOptions()) {
    if (Option == "-dmpdmi" || Option == "-clrdmi") continue;
    ExpectRefused({Option, "--uuid=auto"}, Said, EFI_DEVICE_ERROR);
    ExpectRefused({"--uuid=AUTO", Option}, Said, EFI_DEVICE_ERROR);
  }
}

TEST_F(DmiRefused, EveryOptionTogetherIsOneWriteOfEveryRecord) {
  std::vector<std::string> Args;
  for (const std::string &Option : GoodOptions()) {
    if (Option[1] == '-' && Option != "--uuid=auto") Args.push_back(Option);
  }
  Machine.Flash = Baseline;
  std::string Out = Run(Args);
  EXPECT_EQ(Machine.Board.Count.Writes, 1u);
  ASSERT_GE(Out.size(), 28u);
  EXPECT_EQ(Out.substr(Out.size() - 28), "[qzdmi] Update dmi data OK.\n");
  // Both old records are of fields set again: they go, and the records follow the arguments.
  std::vector<uint8_t> Want;
  for (const std::string &Arg : Args) {
    UINTN Row = 0;
    while (sim::ToUtf8(reinterpret_cast<const char16_t *>(mDmiFieldOptions[Row])) != Word(Arg)) ++Row;
    std::string Value = Arg.substr(Word(Arg).size());
    if (Row == DMI_FIELD_UUID) Value = std::string("\x33\x22\x11\x00\x55\x44\x77\x66\x88\x99\xAA\xBB\xCC\xDD\xEE\xFF", 16);
    auto Record = RecordBytes(0x7F, mDmiFields[Row].Type, mDmiFields[Row].Offset, Value);
    Want.insert(Want.end(), Record.begin(), Record.end());
  }
  EXPECT_EQ(Records(), Want);
}

TEST_F(DmiCommand, EveryOptionWordSetsItsField) {
  struct {
    const char *Option;
    uint8_t Type, Offset;
  } Rows[] = {
      {"--mfr=", 1, 0x04},      {"--prodname=", 1, 0x05}, {"--ver=", 1, 0x06},      {"--sn=", 1, 0x07},
      {"--sku=", 1, 0x19},      {"--family=", 1, 0x1A},   {"--bdmfr=", 2, 0x04},    {"--bdprodname=", 2, 0x05},
      {"--bdver=", 2, 0x06},    {"--bdsn=", 2, 0x07},     {"--bdasset=", 2, 0x08},  {"--bdcha=", 2, 0x0A},
      {"--chamfr=", 3, 0x04},   {"--chaver=", 3, 0x06},   {"--chasn=", 3, 0x07},    {"--chaasset=", 3, 0x08},
      {"--oemstr1=", 11, 0x05}, {"--oemstr2=", 11, 0x06}, {"--oemstr3=", 11, 0x07}, {"--oemstr4=", 11, 0x08},
      {"--oemstr5=", 11, 0x09}, {"--oemstr6=", 11, 0x0A}, {"--oemstr7=", 11, 0x0B}, {"--oemstr8=", 11, 0x0C},
      {"--oemstr9=", 11, 0x0D}, {"--oemstr10=", 11, 0x0E}, {"--oemstr11=", 11, 0x0F}, {"--oemstr12=", 11, 0x10},
      {"--oemstr13=", 11, 0x11}, {"--oemstr14=", 11, 0x12}, {"--oemstr15=", 11, 0x13},
  };
  std::vector<std::string> Args;
  std::vector<uint8_t> Want;
  for (auto &Row : Rows) {
    std::string Value = std::string("v") + Row.Option;
    Args.push_back(Row.Option + Value);
    auto Record = RecordBytes(0x7F, Row.Type, Row.Offset, Value);
    Want.insert(Want.end(), Record.begin(), Record.end());
  }
  Run(Args);
  EXPECT_EQ(Records(), Want);
  EXPECT_EQ(Machine.Board.Count.Writes, 1u);
}

TEST_F(DmiCommand, AValueOfTheLongestLengthIsStoredWhole) {
  std::string Longest(DMI_VALUE_MAX_CHARS, 'v');
  Run({"--family=" + Longest});
  EXPECT_EQ(Records(), RecordBytes(0x7F, 1, 0x1A, Longest));
}

TEST_F(DmiCommand, TypedUuidIsStoredInGuidOrderAndTheOptionsAfterItToo) {
  std::string Out = Run({"--mfr=ACME", "--uuid=00112233-4455-6677-8899-AABBCCDDEEFFtrailing", "--sn=9"});
  EXPECT_EQ(Out, Updating(1, 4, "ACME") +
                     "[qzdmi] Updating:\n        Type: 01,    Offset: 08h\n        Name: System UUID\n"
                     "        Data: 00112233-4455-6677-8899-aabbccddeeff\n[qzdmi] Flashing SMBIOS data...\n" +
                     Updating(1, 7, "9") + "[qzdmi] Update dmi data OK.\n");
  auto Want = RecordBytes(0x7F, 1, 4, "ACME");
  auto Uuid = RecordBytes(0x7F, 1, 8,
                          std::string("\x33\x22\x11\x00\x55\x44\x77\x66\x88\x99\xAA\xBB\xCC\xDD\xEE\xFF", 16));
  Want.insert(Want.end(), Uuid.begin(), Uuid.end());
  auto Serial = RecordBytes(0x7F, 1, 7, "9");
  Want.insert(Want.end(), Serial.begin(), Serial.end());
  EXPECT_EQ(Records(), Want);
  EXPECT_EQ(Machine.Board.Count.Writes, 1u);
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
  std::string Out = Run({"--uuid=auto"}, EFI_DEVICE_ERROR);
  EXPECT_NE(Out.find("Cannot read the time to generate a UUID (Device Error); nothing was written."), std::string::npos);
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

TEST_F(DmiCommand, ADamagedListIsLeftAlone) {
  auto [Offset, Size] = Region(board::REGION_DMI);
  Machine.Flash[Offset + 32] = 0x7F;
  Machine.Flash[Offset + 38] = 3;  // TotalLength 3
  Machine.Flash[Offset + 39] = 0;
  auto Before = Machine.Flash;
  std::string Out = Run({"--sn=1"}, EFI_VOLUME_CORRUPTED);
  EXPECT_NE(Out.find("[qzdmi] The DMI record list is damaged; nothing was changed."), std::string::npos);
  EXPECT_EQ(Machine.Board.Count.Writes, 0u);
  EXPECT_EQ(Machine.Flash, Before);
  Out = Run({"-dmpdmi"}, EFI_VOLUME_CORRUPTED);
  EXPECT_NE(Out.find("damaged at byte 0x20"), std::string::npos);
}

TEST_F(DmiCommand, WithoutADmiRegionTheFlashIsNotTouched) {
  Machine.Board.ClearMap();
  Machine.Board.AddRegion("BIOS", board::REGION_BIOS, board::kBiosBase, kFlashSize);
  Machine.Board.AddRegion("DMI", board::REGION_DMI, board::kBiosBase + 0x1000, 0);
  Machine.Board.AddRegion("END", board::REGION_END, 0, 0);
  const std::string NoRegion = "[qzdmi] No DMI region in the flash region map; the flash was not touched.\n";
  EXPECT_EQ(Run({"--sn=1"}, EFI_NOT_FOUND), NoRegion);
  // The first failure is the outcome; the arguments are still judged.
  EXPECT_EQ(Run({"--sn=1", "--nope=2"}, EFI_NOT_FOUND), NoRegion + "\nThe parameter 2 is wrong!!!\n\n");
  EXPECT_EQ(Run({"-clrdmi"}, EFI_NOT_FOUND), NoRegion);
  EXPECT_EQ(Run({"-dmpdmi"}, EFI_NOT_FOUND), NoRegion);
  EXPECT_EQ(Machine.Board.Count.Reads + Machine.Board.Count.Writes, 0u);

  Machine.mVariables.clear();
  Machine.Smis.clear();
  EXPECT_EQ(Run({"--sn=1", "--nope=2"}, EFI_UNSUPPORTED),
            "[qzdmi] The board firmware offers no flash service (no FlashParamBuffer variable); the flash was not "
            "touched.\n\nThe parameter 2 is wrong!!!\n\n");
  EXPECT_TRUE(Machine.Smis.empty());
}

// A map the flash update would not trust is not trusted for the DMI region either: a region
// past the BIOS region is another region's flash, and a map without an end may miss entries.
TEST_F(DmiCommand, AMapThatCannotBeTrustedLeavesTheFlashAlone) {
  struct {
    const char *What;
    uint32_t BiosSize, DmiOffset, DmiSize;
    bool End;
  } Rows[] = {
      {"DMI past the end of a smaller BIOS region", 0x80000, 0xC0000, 0x10000, true},
      {"DMI reaching past the BIOS region", 0x80000, 0x78000, 0x10000, true},
      {"DMI past the part", kFlashSize, 0xF8000, 0x10000, true},
      {"DMI size wrapping 32 bits", kFlashSize, 0x1000, 0xFFFFF000, true},
      {"no end marker", kFlashSize, 0xC0000, 0x10000, false},
  };
  for (auto &Row : Rows) {
    Machine.Board.ClearMap();
    Machine.Board.AddRegion("BIOS", board::REGION_BIOS, board::kBiosBase, Row.BiosSize);
    Machine.Board.AddRegion("DMI", board::REGION_DMI, board::kBiosBase + Row.DmiOffset, Row.DmiSize);
    if (Row.End) {
      Machine.Board.AddRegion("END", board::REGION_END, 0, 0);
    } else {
      while (Machine.Board.RegionCount() < board::kMaxMapEntries) Machine.Board.AddRegion("R", 30, 0, 0);
    }
    for (const std::vector<std::string> &Args :
         {std::vector<std::string>{"--sn=1"}, {"--uuid=auto"}, {"-clrdmi"}, {"-dmpdmi"}}) {
      std::string Out = Run(Args, EFI_COMPROMISED_DATA);
      EXPECT_EQ(Out,
                "[qzdmi] The flash region map cannot be trusted for the DMI region; the flash was not touched.\n")
          << Row.What << " " << Args[0];
      EXPECT_EQ(Machine.Board.Count.Reads + Machine.Board.Count.Writes, 0u) << Row.What << " " << Args[0];
      EXPECT_EQ(Machine.Flash, Original) << Row.What;
    }
  }
}

TEST_F(DmiCommand, WithoutAnSmiPortNoCallIsMadeAndTheArgumentsAreStillJudged) {
  Machine.AcpiTables.clear();
  Machine.Smis.clear();
  EXPECT_EQ(Run({"--sn=1", "--nope=2"}, EFI_UNSUPPORTED),
            "FADT (FACP) table not found.\nFADT table not found.\n[qzdmi] No usable SMI command port in the ACPI FADT; "
            "the flash was not touched.\n\nThe parameter 2 is wrong!!!\n\n");
  EXPECT_TRUE(Machine.Smis.empty());
  EXPECT_EQ(Machine.Board.Count.Reads + Machine.Board.Count.Writes, 0u);
}

TEST_F(DmiCommand, TheSameRegionListedTwiceIsOneRegion) {
  auto [Offset, Size] = Region(board::REGION_DMI);
  AddDmiEntry(board::kBiosBase + Offset, Size);
  EXPECT_EQ(Run({"--sn=1"}), Updating(1, 7, "1") + "[qzdmi] Update dmi data OK.\n");
  EXPECT_EQ(Records(), RecordBytes(0x7F, 1, 7, "1"));
}

// ---- Every fault the board or the user can cause, for every option that writes and the dump

enum class Fault { WriteRefused, ReadFailing, ShortRead, DamagedList, DuplicateMap, NoRoom, NonAscii };

struct DmiOption {
  std::vector<std::string> Args;
  std::string Field;  // the field it writes; empty for the clear and the dump
  std::string NonAscii;  // the same option with a value that is not printable ASCII
};

const DmiOption kOptions[] = {
    {{"--sn=SN-0001"}, "System Serial Number", "--sn=\u20AC"},
    {{"--mfr=ACME-2", "--uuid=auto", "--oemstr15=O15"}, "System Manufacturer", "--oemstr15=\u00E9"},
    {{"--chasn=CH-0001"}, "Chassis Serial Number", "--chasn=A\u0100B"},
    {{"--uuid=00112233-4455-6677-8899-AABBCCDDEEFF"}, "System UUID", ""},
    {{"--uuid=auto"}, "System UUID", ""},
    {{"-clrdmi"}, "", ""},
    {{"-dmpdmi"}, "", ""},
};

class DmiFaults : public DmiCommand {
 protected:
  const std::string kAcmeLine =
      "Type = 0x01, Offset = 0x04, Length = 0x04, Data = {41 43 4D 45 } String = \"ACME\"\n";

  // A region worth keeping: a header whose reserved bytes are not blank, and one record.
  void SetUp() override {
    DmiCommand::SetUp();
    std::vector<uint8_t> Header(24);
    for (size_t Index = 0; Index < Header.size(); ++Index) Header[Index] = static_cast<uint8_t>(0xA0 + Index);
    PutDmi(8, Header);
    auto Acme = RecordBytes(0x7F, 1, 4, "ACME");
    Acme.push_back(0xFF);
    PutDmi(32, Acme);
    Baseline = Machine.Flash;
  }

  void Inject(Fault Kind) {
    uint32_t Size = Region(board::REGION_DMI).second;
    switch (Kind) {
      case Fault::WriteRefused:
        Machine.Board.Fault.WriteStatus = 0x05;
        break;
      case Fault::ReadFailing:
        Machine.Board.Fault.ReadStatus = 0x05;
        break;
      case Fault::ShortRead:
        // The signature arrives, the rest of the header and the records do not.
        Machine.Board.Fault.ShortReadBytes = 16;
        break;
      case Fault::DamagedList:
        PutDmi(44, {0x7F, 1, 5, 0, 0, 0, 3, 0});  // a TotalLength of 3 after the good record
        break;
      case Fault::DuplicateMap:
        // The board honours the first DMI entry only.
        AddDmiEntry(board::kBiosBase + 0x20000, Size);
        break;
      case Fault::NoRoom: {
        // One long record leaves 10 bytes free: less than any of the options' records.
        auto Long = RecordBytes(0x7F, 1, 0x1A, "");
        uint16_t Total = static_cast<uint16_t>(Size - 32 - 1 - 10);
        Long[4] = static_cast<uint8_t>(Total - 8);
        Long[5] = static_cast<uint8_t>((Total - 8) >> 8);
        Long[6] = static_cast<uint8_t>(Total);
        Long[7] = static_cast<uint8_t>(Total >> 8);
        Long.resize(Total, 'F');
        Long.push_back(0xFF);
        PutDmi(32, Long);
        break;
      }
      case Fault::NonAscii:
        break;
    }
    Baseline = Machine.Flash;
  }

  std::vector<uint8_t> Baseline;
};

struct Expected {
  std::string Console;
  EFI_STATUS Status;
  bool Writes;  // the board saw a write request (refused or not)
};

// What the command must say and return; nothing for pairs that do not meet.
std::optional<Expected> Expect(Fault Kind, const DmiOption &Option, const std::string &AcmeLine) {
  const bool Dump = Option.Args[0] == "-dmpdmi";
  const bool Clear = Option.Args[0] == "-clrdmi";
  const bool Several = Option.Args.size() > 1;
  const std::string What = Clear ? "the cleared region is" : Several ? "the new values are" : Option.Field + " is";
  switch (Kind) {
    case Fault::WriteRefused:
      if (Dump) return Expected{"[qzdmi] Dump dmi region...\n" + AcmeLine, EFI_SUCCESS, false};
      return Expected{"[qzdmi] Writing the DMI region failed (flash status 0x05); " + What + " not stored.\n",
                      EFI_DEVICE_ERROR, true};
    case Fault::ReadFailing:
      return Expected{"[qzdmi] Reading the DMI region failed (flash status 0x05); the flash was not touched.\n",
                      EFI_DEVICE_ERROR, false};
    case Fault::ShortRead:
      return Expected{"[qzdmi] Reading the DMI region failed (flash status 0x02); the flash was not touched.\n",
                      EFI_DEVICE_ERROR, false};
    case Fault::DamagedList:
      if (Clear) return std::nullopt;  // the way out of a damaged list, tested below
      if (Dump) {
        return Expected{"[qzdmi] Dump dmi region...\n" + AcmeLine +
                            "[qzdmi] The DMI record list is damaged at byte 0x2C of the region.\n",
                        EFI_VOLUME_CORRUPTED, false};
      }
      return Expected{"[qzdmi] The DMI record list is damaged; nothing was changed. Use -clrdmi to reset it.\n",
                      EFI_VOLUME_CORRUPTED, false};
    case Fault::DuplicateMap:
      return Expected{"[qzdmi] The flash region map lists the DMI region more than once, at different places; the "
                      "flash was not touched.\n",
                      EFI_VOLUME_CORRUPTED, false};
    case Fault::NoRoom:
      if (Clear || Dump) return std::nullopt;
      // The first record that finds no room is named.
      return Expected{"[qzdmi] No room left in the DMI region for " + Option.Field + "; nothing was written.\n",
                      EFI_VOLUME_FULL, false};
    case Fault::NonAscii:
      if (Option.NonAscii.empty()) return std::nullopt;
      return Expected{"[qzdmi] The value of parameter " + std::to_string(Option.Args.size()) + " (" +
                          Option.NonAscii.substr(0, Option.NonAscii.find('=') + 1) +
                          ") holds characters other than printable ASCII; nothing was written.\n",
                      EFI_INVALID_PARAMETER, false};
  }
  return std::nullopt;
}

TEST_F(DmiFaults, NoFailureIsReportedAsDoneAndTheRegionStaysAsItWas) {
  const Fault Kinds[] = {Fault::WriteRefused, Fault::ReadFailing, Fault::ShortRead, Fault::DamagedList,
                         Fault::DuplicateMap, Fault::NoRoom,      Fault::NonAscii};
  const auto Map = std::vector<board::RegionEntry>(Machine.Board.Regions(),
                                                   Machine.Board.Regions() + Machine.Board.RegionCount());
  const auto Pristine = Machine.Flash;
  int Tried = 0;
  for (Fault Kind : Kinds) {
    for (const DmiOption &Option : kOptions) {
      auto Want = Expect(Kind, Option, kAcmeLine);
      if (!Want) continue;
      ++Tried;
      Machine.Flash = Pristine;
      Machine.Board.Fault = {};
      Machine.Board.ClearMap();
      for (const auto &Entry : Map) {
        Machine.Board.AddRegion("", Entry.Type, Entry.Base, Entry.Size);
      }
      Inject(Kind);
      // The value that is not text comes last, after options that are fine.
      auto Args = Option.Args;
      if (Kind == Fault::NonAscii) Args.back() = Option.NonAscii;
      std::string Context = Args[0] + " under fault " + std::to_string(static_cast<int>(Kind));
      EXPECT_EQ(Run(Args, Want->Status), Want->Console) << Context;
      EXPECT_EQ(Machine.Board.Count.Writes != 0, Want->Writes) << Context;
      EXPECT_TRUE(Machine.Flash == Baseline) << Context << ": the flash changed";
    }
  }
  EXPECT_EQ(Tried, 7 * 7 - 7);  // all but a clear and a dump where nothing fails, and the non-text options
}

// A write the board answers as done is read back: a cell that did not take its byte, or a
// read-back that fails, is no success for any option that writes.
TEST_F(DmiFaults, AWriteThatDoesNotReadBackAsWrittenIsNoSuccess) {
  const uint32_t DmiStart = Region(board::REGION_DMI).first;
  struct {
    const char *Name;
    std::function<void(board::Faults &)> Arrange;
    std::string Said;  // before and after what is not stored
    std::string Tail;
  } Rows[] = {
      {"a cell that keeps a wrong bit", [&](board::Faults &F) { F.BadCellOffset = DmiStart + 32; },
       "[qzdmi] The DMI region does not read back as written; ", " not stored, and the region may be damaged.\n"},
      {"a read-back that fails", [](board::Faults &F) { F.FailReadsFrom = 1; },
       "[qzdmi] Reading back the DMI region failed (flash status 0x05); ", " not known to be stored.\n"},
  };
  for (auto &Row : Rows) {
    for (const DmiOption &Option : kOptions) {
      if (Option.Args[0] == "-dmpdmi") continue;
      Machine.Flash = Baseline;
      Machine.Board.Fault = {};
      Row.Arrange(Machine.Board.Fault);
      const bool Clear = Option.Args[0] == "-clrdmi";
      const std::string What = Clear ? "the cleared region is" : Option.Args.size() > 1 ? "the new values are"
                                                                                     : Option.Field + " is";
      const std::string Want = Row.Said + What + Row.Tail;
      std::string Out = Run(Option.Args, EFI_DEVICE_ERROR);
      std::string Context = Option.Args[0] + ", " + Row.Name;
      ASSERT_GE(Out.size(), Want.size()) << Context << "\n" << Out;
      EXPECT_EQ(Out.substr(Out.size() - Want.size()), Want) << Context;
      EXPECT_EQ(Out.find("OK."), std::string::npos) << Context;
      EXPECT_EQ(Out.find("Mission accomplished"), std::string::npos) << Context;
      EXPECT_EQ(Out.find("Updating"), std::string::npos) << Context;
      EXPECT_EQ(Machine.Board.Count.Writes, 1u) << Context;
    }
  }
}

TEST_F(DmiFaults, ClearIsTheWayOutOfADamagedList) {
  Inject(Fault::DamagedList);
  EXPECT_EQ(Run({"-clrdmi"}), "\nMission accomplished ...\n");
  auto Bytes = DmiBytes();
  EXPECT_TRUE(std::equal(Bytes.begin(), Bytes.begin() + 32, Baseline.begin() + Region(board::REGION_DMI).first));
  EXPECT_TRUE(std::all_of(Bytes.begin() + 32, Bytes.end(), [](uint8_t B) { return B == 0xFF; }));
}

TEST_F(DmiFaults, RunningOutOfMemoryAtEveryAllocationIsSaidAndWritesNothing) {
  for (const DmiOption &Option : kOptions) {
    // The allocations a clean run makes: the map, the image, then the command's own.
    Machine.Flash = Baseline;
    Machine.AllocationCalls = 0;
    Run(Option.Args);
    const uint64_t Allocations = Machine.AllocationCalls;
    ASSERT_GE(Allocations, 2u);
    for (uint64_t Fail = 0; Fail < Allocations; ++Fail) {
      Machine.Flash = Baseline;
      Machine.FailAllocationAfter = static_cast<int>(Fail);
      std::string Out = Run(Option.Args, EFI_OUT_OF_RESOURCES);
      Machine.FailAllocationAfter = -1;
      std::string Context = Option.Args[0] + " failing at allocation " + std::to_string(Fail);
      const std::string Said = Option.Args[0] == "-dmpdmi" && Fail >= 2
                                   ? "\n[qzdmi] Out of memory; the dump is incomplete.\n"
                                   : "[qzdmi] Out of memory; the flash was not touched.\n";
      ASSERT_GE(Out.size(), Said.size()) << Context;
      EXPECT_EQ(Out.substr(Out.size() - Said.size()), Said) << Context;
      EXPECT_EQ(Out.find("OK."), std::string::npos) << Context;
      EXPECT_EQ(Machine.Board.Count.Writes, 0u) << Context;
      EXPECT_TRUE(Machine.Flash == Baseline) << Context;
    }
  }
}

// ---- One store of several fields --------------------------------------------------------

// Load, set every value, free: what a caller that sets several fields at once does.
EFI_STATUS StoreFields(CONST DmiFieldValue *Values, UINTN Count, UINTN *Failed) {
  DmiImage Image;
  EFI_STATUS Status = DmiImageLoad(&Image);
  if (EFI_ERROR(Status)) return Status;
  Status = DmiImageStore(&Image, Values, Count, Failed);
  DmiImageFree(&Image);
  return Status;
}

TEST_F(DmiFaults, SeveralFieldsAreOneWriteOrNone) {
  LibrarySetup(nullptr, Machine.SystemTable());
  const DmiFieldValue Two[] = {{3, 0x07, 4, "CH-1"}, {1, 0x07, 5, "SN-01"}};
  UINTN Failed = 99;
  ASSERT_EQ(StoreFields(Two, 2, &Failed), EFI_SUCCESS);
  EXPECT_EQ(Failed, 2u);
  EXPECT_EQ(Machine.Board.Count.Writes, 1u);
  auto Want = RecordBytes(0x7F, 1, 4, "ACME");
  for (auto &Record : {RecordBytes(0x7F, 3, 7, "CH-1"), RecordBytes(0x7F, 1, 7, "SN-01")}) {
    Want.insert(Want.end(), Record.begin(), Record.end());
  }
  EXPECT_EQ(Records(), Want);

  // A second value that does not fit: nothing of the call reaches the flash.
  auto Before = Machine.Flash;
  std::vector<uint8_t> Long(0x10000 - 64, 'L');
  const DmiFieldValue TooMuch[] = {{1, 0x05, 3, "NEW"}, {1, 0x06, static_cast<UINT16>(Long.size()), Long.data()}};
  Machine.Board.Count = {};
  EXPECT_EQ(StoreFields(TooMuch, 2, &Failed), EFI_VOLUME_FULL);
  EXPECT_EQ(Failed, 1u) << "the value that did not fit";
  EXPECT_EQ(Machine.Board.Count.Writes, 0u);
  EXPECT_TRUE(Machine.Flash == Before);
  EXPECT_EQ(Machine.LiveAllocations(), 0u);
}

}  // namespace
