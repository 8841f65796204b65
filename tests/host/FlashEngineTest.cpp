// The flash engine's plan on the simulated board: what it refuses and why, the two front ends'
// image rules, the regions a retain set keeps, and that no pass runs on an unchecked plan.
#include <functional>

#include "TestSupport.h"
#include "board/BoardContract.h"
#include "flash/FlashEngine.h"
#include "flash/FlashService.h"
#include "flash/RegionMap.h"
#include "frontend/Entry.h"

namespace {

// Every buffer the firmware fills has room for the largest answer the board may give.
static_assert(FLASH_MAP_CAPACITY == board::kMaxMapEntries, "a map buffer holds the largest map a board reports");
static_assert(FLASH_ROM_SIZE_OFFSET == board::kRomSizeOffset, "the part size is read where the board writes it");
static_assert(FLASH_ROM_SIZE_RESULT_BYTES >= board::kRomSizeResultBytes, "the ROM-size buffer holds the answer");

class FlashEngine : public ::testing::Test {
 public:
  static constexpr uint32_t kPart = 1u << 20;
  void SetUp() override {
    Machine.InstallFlashBoard(kPart);
    LibrarySetup(nullptr, Machine.SystemTable());
  }
  void Map(std::initializer_list<std::tuple<uint8_t, uint32_t, uint32_t>> Entries) {
    Machine.Board.ClearMap();
    for (auto &[Type, Offset, Size] : Entries) Machine.Board.AddRegion("R", Type, board::kBiosBase + Offset, Size);
    Machine.Board.AddRegion("END", board::REGION_END, 0, 0);
  }
  sim::Machine Machine;
};

TEST_F(FlashEngine, APlanIsRefusedWithoutTheServiceOrATrustedMap) {
  struct {
    const char *What;
    std::function<void(FlashEngine &)> Setup;
    EFI_STATUS Status;
    FlashPlanFault Fault;
    FlashMapFault MapFault;
  } Rows[] = {
      {"no FlashParamBuffer", [](FlashEngine &T) { T.Machine.mVariables.clear(); }, EFI_NOT_READY,
       FlashPlanNoService, FlashMapGood},
      {"no FADT", [](FlashEngine &T) { T.Machine.AcpiTables.clear(); }, EFI_NOT_READY, FlashPlanNoSmiPort,
       FlashMapGood},
      {"no BIOS region", [](FlashEngine &T) { T.Map({{board::REGION_DMI, 0x1000, 0x1000}}); }, EFI_NOT_FOUND,
       FlashPlanBadMap, FlashMapNoBios},
      {"no end marker",
       [](FlashEngine &T) {
         T.Machine.Board.ClearMap();
         for (uint32_t Index = 0; Index < board::kMaxMapEntries; ++Index) {
           T.Machine.Board.AddRegion("BIOS", board::REGION_BIOS, board::kBiosBase, kPart);
         }
       },
       EFI_VOLUME_CORRUPTED, FlashPlanBadMap, FlashMapNoEnd},
      {"a kept region past the BIOS region",
       [](FlashEngine &T) { T.Map({{board::REGION_BIOS, 0, kPart}, {board::REGION_NVRAM, kPart - 0x1000, 0x2000}}); },
       EFI_VOLUME_CORRUPTED, FlashPlanBadMap, FlashMapOutsideBios},
  };
  for (auto &Row : Rows) {
    Machine.InstallFlashBoard(kPart);
    LibrarySetup(nullptr, Machine.SystemTable());
    Row.Setup(*this);
    FlashPlan Plan;
    EXPECT_EQ(FlashPlanOpen(&Plan, RETAIN_ALL), Row.Status) << Row.What;
    EXPECT_EQ(Plan.Fault, Row.Fault) << Row.What;
    if (Row.Fault == FlashPlanBadMap) {
      EXPECT_EQ(Plan.MapFault, Row.MapFault) << Row.What;
    }
    // Nothing goes on from a refused plan.
    EXPECT_EQ(FlashPlanCheckImageSize(&Plan, FlashImageRuleCommandLine, 4096), EFI_NOT_READY) << Row.What;
    EXPECT_EQ(Machine.Board.Count.Reads + Machine.Board.Count.Writes + Machine.Board.Count.Verifies, 0u) << Row.What;
  }
}

// The command line takes any whole number of blocks up to the BIOS region; the window takes
// exactly the part, and only when the BIOS region holds it.
TEST_F(FlashEngine, EachFrontEndHasItsImageRule) {
  const uint32_t Half = kPart / 2;
  struct {
    uint32_t BiosSize;
    FlashImageRule Rule;
    uint64_t Size;
    FlashPlanFault Fault;
  } Rows[] = {
      {kPart, FlashImageRuleCommandLine, 0, FlashPlanImageEmpty},
      {kPart, FlashImageRuleCommandLine, 4096, FlashPlanReady},
      {kPart, FlashImageRuleCommandLine, 4097, FlashPlanImageNotWholeBlocks},
      {kPart, FlashImageRuleCommandLine, kPart, FlashPlanReady},
      {kPart, FlashImageRuleCommandLine, kPart + 4096, FlashPlanImageTooLarge},
      {Half, FlashImageRuleCommandLine, Half, FlashPlanReady},
      {Half, FlashImageRuleCommandLine, Half + 4096, FlashPlanImageTooLarge},
      {kPart, FlashImageRuleWindow, kPart, FlashPlanReady},
      {kPart, FlashImageRuleWindow, kPart - 1, FlashPlanImageNotPartSize},
      {kPart, FlashImageRuleWindow, kPart + 1, FlashPlanImageNotPartSize},
      {kPart, FlashImageRuleWindow, 4096, FlashPlanImageNotPartSize},
      {Half, FlashImageRuleWindow, kPart, FlashPlanImageTooLarge},
      {Half, FlashImageRuleWindow, Half, FlashPlanImageNotPartSize},
  };
  for (auto &Row : Rows) {
    Map({{board::REGION_BIOS, 0, Row.BiosSize}});
    FlashPlan Plan;
    ASSERT_EQ(FlashPlanOpen(&Plan, 0), EFI_SUCCESS);
    EFI_STATUS Status = FlashPlanCheckImageSize(&Plan, Row.Rule, Row.Size);
    EXPECT_EQ(Plan.Fault, Row.Fault) << Row.Rule << " " << Row.Size << " of " << Row.BiosSize;
    EXPECT_EQ(Status, Row.Fault == FlashPlanReady ? EFI_SUCCESS : EFI_BAD_BUFFER_SIZE);
  }
}

TEST_F(FlashEngine, TheRetainSetKeepsEveryRegionItNamesOrRefusesWhenOneIsAbsent) {
  Map({{board::REGION_BIOS, 0, kPart},
       {board::REGION_DMI, 0x10000, 0x1000},
       {board::REGION_NVRAM, 0x20000, 0},
       {board::REGION_PASSWORD, 0x30800, 0x100}});
  struct {
    UINT8 Retain;
    std::vector<std::pair<uint32_t, uint32_t>> Kept;
    UINT8 Missing;
  } Rows[] = {
      {0, {}, 0},
      {RETAIN_DMI, {{0x10000, 0x1000}}, 0},
      {RETAIN_DMI | RETAIN_PASSWORD, {{0x10000, 0x1000}, {0x30800, 0x100}}, 0},
      {RETAIN_NVRAM, {}, RETAIN_NVRAM},  // listed with size 0
      {RETAIN_DMI | RETAIN_NVRAM, {}, RETAIN_NVRAM},  // one present, one not: nothing is kept
      {RETAIN_ALL | 0xF0, {}, RETAIN_NVRAM},
  };
  for (auto &Row : Rows) {
    FlashPlan Plan;
    EXPECT_EQ(FlashPlanOpen(&Plan, Row.Retain), Row.Missing != 0 ? EFI_NOT_FOUND : EFI_SUCCESS) << int(Row.Retain);
    EXPECT_EQ(Plan.Fault, Row.Missing != 0 ? FlashPlanKeptRegionMissing : FlashPlanReady) << int(Row.Retain);
    EXPECT_EQ(Plan.Missing, Row.Missing) << int(Row.Retain);
    std::vector<std::pair<uint32_t, uint32_t>> Kept;
    for (UINTN Index = 0; Index < Plan.KeptCount; ++Index) Kept.push_back({Plan.Kept[Index].Offset, Plan.Kept[Index].Size});
    EXPECT_EQ(Kept, Row.Kept) << int(Row.Retain);
    if (Row.Missing != 0) {
      EXPECT_EQ(FlashPlanCheckImageSize(&Plan, FlashImageRuleCommandLine, 4096), EFI_NOT_READY);
    }
  }
  Map({{board::REGION_BIOS, 0, kPart}});
  FlashPlan Bare;
  EXPECT_EQ(FlashPlanOpen(&Bare, RETAIN_ALL), EFI_NOT_FOUND);
  EXPECT_EQ(Bare.Missing, RETAIN_ALL);
  EXPECT_EQ(Machine.Board.Count.Reads + Machine.Board.Count.Writes + Machine.Board.Count.Verifies, 0u);

  // Without a region to keep, a map that places none of them still takes a whole update.
  std::vector<uint8_t> Image(Machine.Flash.begin(), Machine.Flash.end());
  for (uint32_t Offset = 0; Offset < kPart; Offset += 4096) Image[Offset + 0x123] ^= 0x5A;
  FlashPlan Plain;
  ASSERT_EQ(FlashPlanOpen(&Plain, 0), EFI_SUCCESS);
  EXPECT_EQ(Plain.Missing, 0);
  EXPECT_EQ(Plain.KeptCount, 0u);
  ASSERT_EQ(FlashPlanVerify(&Plain, FlashImageRuleCommandLine, Image.data(), kPart, nullptr, nullptr), EFI_SUCCESS);
  FlashOutcome Outcome;
  EXPECT_EQ(FlashPlanRun(&Plain, nullptr, nullptr, &Outcome), EFI_SUCCESS);
  EXPECT_EQ(Outcome.Kind, FlashDone);
  EXPECT_TRUE(Machine.Flash == Image);
}

// No write pass without a verified image, and none with a refused one.
TEST_F(FlashEngine, TheWritePassRunsOnlyOnAVerifiedImage) {
  std::vector<uint8_t> Image(Machine.Flash.begin(), Machine.Flash.end());
  for (uint32_t Offset = 0; Offset < kPart; Offset += 4096) Image[Offset + 0x800] ^= 0xFF;
  FlashPlan Plan;
  ASSERT_EQ(FlashPlanOpen(&Plan, 0), EFI_SUCCESS);
  FlashOutcome Outcome;
  EXPECT_EQ(FlashPlanRun(&Plan, nullptr, nullptr, &Outcome), EFI_NOT_READY);
  EXPECT_EQ(Outcome.Kind, FlashUntouched);

  std::vector<uint8_t> Foreign = Image;
  Foreign[board::kBoardIdOffset] ^= 1;
  EXPECT_EQ(FlashPlanVerify(&Plan, FlashImageRuleCommandLine, Foreign.data(), kPart, nullptr, nullptr),
            EFI_SECURITY_VIOLATION);
  EXPECT_EQ(Plan.Fault, FlashPlanImageRefused);
  EXPECT_EQ(FlashPlanRun(&Plan, nullptr, nullptr, &Outcome), EFI_NOT_READY);
  EXPECT_EQ(Machine.Board.Count.Reads + Machine.Board.Count.Writes, 0u);

  FlashPlan Good;
  ASSERT_EQ(FlashPlanOpen(&Good, 0), EFI_SUCCESS);
  uint32_t Calls = 0;
  auto Count = [](VOID *Context, UINT32, UINT32) { ++*static_cast<uint32_t *>(Context); };
  ASSERT_EQ(FlashPlanVerify(&Good, FlashImageRuleCommandLine, Image.data(), kPart, Count, &Calls), EFI_SUCCESS);
  EXPECT_EQ(Calls, kPart / 4096);
  Calls = 0;
  EXPECT_EQ(FlashPlanRun(&Good, Count, &Calls, &Outcome), EFI_SUCCESS);
  EXPECT_EQ(Outcome.Kind, FlashDone);
  EXPECT_EQ(Outcome.BlocksWritten, kPart / 4096);
  EXPECT_EQ(Calls, kPart / 4096) << "one progress call per block, not per read or write";
  EXPECT_TRUE(Machine.Flash == Image);
}

}  // namespace
