// The LVGL port's own computations: the counter tick, pointer scaling, the key table, the
// allocator header, the bounded string hooks and the display over GOP.
#include <cstring>

#include "TestSupport.h"
#include "frontend/Entry.h"
#include "gui/port/LvglPort.h"
#include "uefi/protocol/GraphicsOutput.h"

namespace {

// A simulated machine whose tables the library uses, as after the entry point's start-up.
struct Booted : sim::Machine {
  Booted() { LibrarySetup(nullptr, SystemTable()); }
};

constexpr uint32_t kAmdPstateStatus = 0xC0010063;
constexpr uint32_t kAmdPstateDefinition = 0xC0010064;

void MakeAmd(Booted &Machine, bool HardwarePstates) {
  Machine.CpuidLeaves[0] = {0x10, 0x68747541, 0x444D4163, 0x69746E65};  // "AuthenticAMD"
  Machine.CpuidLeaves[0x80000000] = {0x80000008, 0, 0, 0};
  Machine.CpuidLeaves[0x80000007] = {0, 0, 0, HardwarePstates ? (1u << 7) : 0u};
}

uint64_t Pstate(uint32_t Fid, uint32_t Did) { return Fid | (uint64_t(Did) << 8); }

// What the conversion must give, computed without any shortcut.
uint64_t ExactNanoseconds(uint64_t Tsc, uint64_t Frequency) {
  return static_cast<uint64_t>(static_cast<unsigned __int128>(Tsc) * 1000000000u / Frequency);
}

TEST(PortTick, AmdPstateGivesTheFrequencyAndIsReadAtEveryQuery) {
  Booted Machine;
  MakeAmd(Machine, true);
  Machine.Msrs[kAmdPstateStatus] = 2;
  Machine.Msrs[kAmdPstateDefinition + 2] = Pstate(90, 8);
  ASSERT_EQ(LvglPortInit(), EFI_SUCCESS);
  EXPECT_TRUE(mUseTscTick);
  EXPECT_EQ(TscFrequency(), 2200000000u) << "90 / 8 truncates to 11 before the multiplication";
  for (uint64_t Tsc : {uint64_t(0), uint64_t(2200000000u) * 3 + 1100000000u, uint64_t(1) << 40, ~uint64_t(0) >> 1}) {
    EXPECT_NEAR(double(TscToNanoSeconds(Tsc)), double(ExactNanoseconds(Tsc, 2200000000u)), 1.0) << Tsc;
  }
  Machine.Tsc = 2200000000ull * 5;
  EXPECT_EQ(EfiTscTickGet(), 5000u);

  Machine.Msrs[kAmdPstateDefinition + 2] = Pstate(90, 0);
  EXPECT_EQ(TscFrequency(), 18000000000u) << "DID 0 counts as 1, and nothing is cached";
  LvglPortDeinit();
  EXPECT_EQ(Machine.LiveAllocations(), 0u);
}

TEST(PortTick, WithoutUsablePstatesTheFrequencyIsMeasuredAgainstStall) {
  struct {
    const char *Why;
    bool Amd;
    bool HardwarePstates;
    uint64_t Definition;
    bool ExpectMsrReads;
  } Rows[] = {
      {"another vendor: the MSRs would fault", false, true, Pstate(90, 8), false},
      {"AMD without hardware P-states", true, false, Pstate(90, 8), false},
      {"a P-state whose FID is below its DID gives 0 Hz", true, true, Pstate(4, 8), true},
  };
  for (const auto &Row : Rows) {
    SCOPED_TRACE(Row.Why);
    Booted Machine;
    if (Row.Amd) {
      MakeAmd(Machine, Row.HardwarePstates);
    } else {
      Machine.CpuidLeaves[0] = {0x10, 0x756E6547, 0x6C65746E, 0x49656E69};  // "GenuineIntel"
    }
    Machine.Msrs[kAmdPstateStatus] = 0;
    Machine.Msrs[kAmdPstateDefinition] = Row.Definition;
    Machine.TscPerMicrosecond = 3000;
    ASSERT_EQ(LvglPortInit(), EFI_SUCCESS);
    EXPECT_EQ(!Machine.MsrReads.empty(), Row.ExpectMsrReads);
    EXPECT_EQ(TscFrequency(), 3000000000u);
    EXPECT_TRUE(mUseTscTick);
    EXPECT_EQ(TscToNanoSeconds(6000000000u), 2000000000u);
    LvglPortDeinit();
  }
}

class PortPointer : public ::testing::Test {
 protected:
  void SetUp() override { Machine.InstallGop(1024, 768); }
  void Init() {
    ASSERT_EQ(LvglPortInit(), EFI_SUCCESS);
    ASSERT_NE(mPointerIndev, nullptr);
  }
  void TearDown() override {
    LvglPortDeinit();
    EXPECT_EQ(Machine.LiveAllocations(), 0u);
  }
  lv_indev_data_t Read() {
    lv_indev_data_t Data = {};
    EfiMouseRead(mPointerIndev, &Data);
    return Data;
  }
  Booted Machine;
};

TEST_F(PortPointer, AbsoluteScalesToTheScreenAndNeverLeavesIt) {
  Machine.InstallAbsolutePointer(0, 65536, 0, 65536);
  Machine.InstallSimplePointer(1, 1);
  Init();
  EXPECT_EQ(Machine.AbsoluteResets, 1);
  EXPECT_EQ(Machine.SimpleResets, 0) << "the absolute pointer wins";
  struct {
    uint64_t X, Y;
    uint32_t Buttons;
    int32_t WantX, WantY;
    lv_indev_state_t WantState;
  } Rows[] = {
      {32768, 16384, 1, 512, 192, LV_INDEV_STATE_PRESSED},
      {65536, 65536, 0, 1023, 767, LV_INDEV_STATE_RELEASED},
      {~uint64_t(0) >> 20, 1u << 30, 1, 1023, 767, LV_INDEV_STATE_PRESSED},
      {0, 0, 0, 0, 0, LV_INDEV_STATE_RELEASED},
  };
  for (const auto &Row : Rows) {
    Machine.AbsoluteStates.push_back({Row.X, Row.Y, 0, Row.Buttons});
    Machine.SimpleStates.push_back({500, 500, 0, TRUE, FALSE});
    lv_indev_data_t Data = Read();
    EXPECT_EQ(Data.point.x, Row.WantX) << Row.X;
    EXPECT_EQ(Data.point.y, Row.WantY) << Row.Y;
    EXPECT_EQ(Data.state, Row.WantState);
  }
  Machine.AbsoluteStates.push_back({32768, 32768, 0, 1});
  Read();
  lv_indev_data_t Kept = Read();  // no new state: position and button stay
  EXPECT_EQ(Kept.point.x, 512);
  EXPECT_EQ(Kept.state, LV_INDEV_STATE_PRESSED);
}

TEST_F(PortPointer, SimpleMovesInWholeResolutionUnitsWithinTheScreen) {
  Machine.InstallSimplePointer(10, 10);
  Init();
  EXPECT_EQ(Machine.SimpleResets, 1);
  struct {
    int32_t Dx, Dy;
    bool Left;
    int32_t WantX, WantY;
  } Rows[] = {
      {9, 9, false, 0, 0},          // under one unit moves nothing
      {25, 105, true, 2, 10},       // truncated toward zero
      {-19, -5, true, 1, 10},
      {-100000, 0, false, 0, 10},   // held at the left edge
      {1000000, 1000000, false, 1023, 767},
  };
  for (const auto &Row : Rows) {
    Machine.SimpleStates.push_back({Row.Dx, Row.Dy, 0, Row.Left, FALSE});
    lv_indev_data_t Data = Read();
    EXPECT_EQ(Data.point.x, Row.WantX) << Row.Dx;
    EXPECT_EQ(Data.point.y, Row.WantY) << Row.Dy;
    EXPECT_EQ(Data.state, Row.Left ? LV_INDEV_STATE_PRESSED : LV_INDEV_STATE_RELEASED);
  }
}

TEST_F(PortPointer, DevicesThatCannotBeScaledOrAbsentReadAsReleasedAtTheCorner) {
  Machine.InstallAbsolutePointer(100, 100, 0, 65536);  // empty X range
  Init();
  Machine.AbsoluteStates.push_back({100, 500, 0, 1});
  lv_indev_data_t Data = Read();
  EXPECT_EQ(Data.state, LV_INDEV_STATE_RELEASED);
  EXPECT_EQ(Data.point.x, 0);
  EXPECT_EQ(Data.point.y, 0);
}

TEST_F(PortPointer, NoPointerDeviceLeavesTheCursorAtTheTopLeft) {
  Init();
  EXPECT_EQ(mMouseState, nullptr);
  EXPECT_EQ(Read().state, LV_INDEV_STATE_RELEASED);
  lv_refr_now(mDisplay);
  EXPECT_EQ(Machine.PixelAt(0, 0), 0x000000u);
  EXPECT_EQ(Machine.PixelAt(1, 2), 0xFFFFFFu) << "the arrow's fill just below its tip";
}

TEST_F(PortPointer, DisplayIsTheModeWithTwoFullScreenBuffersAndOneBltPerFlush) {
  Init();
  auto *Context = static_cast<DisplayContext *>(lv_display_get_driver_data(mDisplay));
  ASSERT_NE(Context, nullptr);
  EXPECT_EQ(lv_display_get_horizontal_resolution(mDisplay), 1024);
  EXPECT_EQ(lv_display_get_vertical_resolution(mDisplay), 768);
  for (VOID *Buffer : {Context->Buffer1, Context->Buffer2}) {
    EXPECT_EQ(Machine.AllocationSize(static_cast<UINT8 *>(Buffer) - LVGL_BLOCK_HEADER), 3145728u + LVGL_BLOCK_HEADER);
  }
  lv_obj_t *Box = lv_obj_create(lv_screen_active());
  lv_obj_set_pos(Box, 300, 200);
  lv_obj_set_size(Box, 50, 40);
  lv_refr_now(mDisplay);
  Machine.Blts.clear();
  lv_obj_set_style_bg_color(Box, lv_palette_main(LV_PALETTE_RED), 0);
  lv_refr_now(mDisplay);
  ASSERT_EQ(Machine.Blts.size(), 1u) << "one Blt for the one changed area";
  EXPECT_EQ(Machine.Blts[0].Operation, EfiBltBufferToVideo);
  EXPECT_EQ(Machine.Blts[0].X, 300u);
  EXPECT_EQ(Machine.Blts[0].Y, 200u);
  EXPECT_EQ(Machine.Blts[0].Width, 50u);
  EXPECT_EQ(Machine.Blts[0].Height, 40u);
  EXPECT_EQ(Machine.PixelAt(325, 220), 0xF44336u);
}

TEST(PortKeys, TheTableAndWhatItLeavesOut) {
  struct {
    UINT16 Scan;
    CHAR16 Char;
    UINT32 Want;
  } Rows[] = {
      {0, 0x08, LV_KEY_BACKSPACE}, {0, 0x0D, LV_KEY_ENTER}, {0, u'a', 'a'},       {0, u'~', '~'},
      {0, 0x09, LV_KEY_NEXT},      {0, 0x0A, 0},            {1, 0, LV_KEY_UP},    {2, 0, LV_KEY_DOWN},
      {3, 0, LV_KEY_RIGHT},        {4, 0, LV_KEY_LEFT},     {5, 0, LV_KEY_HOME},  {6, 0, LV_KEY_END},
      {8, 0, LV_KEY_DEL},          {9, 0, LV_KEY_PREV},     {10, 0, LV_KEY_NEXT}, {0x17, 0, LV_KEY_ESC},
      {0x0B, 0, 0},                {7, 0, 0},               {1, u'x', 'x'},  // scan codes only count without a character
  };
  for (const auto &Row : Rows) {
    EFI_INPUT_KEY Key = {Row.Scan, Row.Char};
    EXPECT_EQ(EfiKeyToLvgl(&Key), Row.Want) << Row.Scan << "/" << int(Row.Char);
  }

  Booted Machine;
  mExitRequested = FALSE;
  Machine.Keys = {{0, u'q'}, {0x0B, 0}, {0x17, 0}};
  lv_indev_data_t Data = {};
  EfiKeyboardRead(nullptr, &Data);
  EXPECT_EQ(Data.state, LV_INDEV_STATE_PRESSED);
  EXPECT_EQ(Data.key, uint32_t('q'));
  EfiKeyboardRead(nullptr, &Data);
  EXPECT_EQ(Data.state, LV_INDEV_STATE_RELEASED) << "each key is released before the next is read";
  EXPECT_EQ(Machine.Keys.size(), 2u);
  EfiKeyboardRead(nullptr, &Data);
  EXPECT_EQ(Data.state, LV_INDEV_STATE_RELEASED) << "F1 must not replay the previous key";
  EXPECT_FALSE(mExitRequested);
  EfiKeyboardRead(nullptr, &Data);
  EXPECT_EQ(Data.key, uint32_t(LV_KEY_ESC));
  EXPECT_TRUE(mExitRequested);
  EfiKeyboardRead(nullptr, &Data);
  EXPECT_EQ(Data.state, LV_INDEV_STATE_RELEASED);
  EfiKeyboardRead(nullptr, &Data);
  EXPECT_EQ(Data.state, LV_INDEV_STATE_RELEASED);
  EXPECT_FALSE(Data.continue_reading) << "an empty queue ends the turn";
  mExitRequested = FALSE;
}

// A key past ASCII reaches a text area as the letter typed (LVGL takes it as its UTF-8 bytes),
// never as the bytes of its UCS-2 code; half a surrogate pair is no letter at all.
TEST(PortKeys, LettersPastAsciiArriveAsTyped) {
  Booted Machine;
  Machine.InstallGop(800, 600);
  ASSERT_EQ(LvglPortInit(), EFI_SUCCESS);
  lv_obj_t *Field = lv_textarea_create(lv_screen_active());
  lv_textarea_set_one_line(Field, true);
  const CHAR16 Typed[] = {u'a', 0x00E9, 0x4E2D, 0xD83D, 0x20AC, u'z'};
  for (CHAR16 Char : Typed) {
    EFI_INPUT_KEY Key = {0, Char};
    if (UINT32 Lvgl = EfiKeyToLvgl(&Key)) lv_textarea_add_char(Field, Lvgl);
  }
  EXPECT_STREQ(lv_textarea_get_text(Field), "a\xC3\xA9\xE4\xB8\xAD\xE2\x82\xACz");
  LvglPortDeinit();
}

TEST(PortHooks, AllocatorHeaderAndForeignBlocks) {
  Booted Machine;
  auto *Block = static_cast<UINT8 *>(lv_malloc_core(10));
  ASSERT_NE(Block, nullptr);
  UINT32 Magic;
  UINT64 Size;
  std::memcpy(&Magic, Block - 16, 4);
  std::memcpy(&Size, Block - 8, 8);
  EXPECT_EQ(Magic, 0x6C67766Cu);
  EXPECT_EQ(Size, 10u);
  EXPECT_EQ(Machine.AllocationSize(Block - 16), 26u);
  std::memcpy(Block, "0123456789", 10);

  Machine.FailAllocationAfter = 0;
  EXPECT_EQ(lv_realloc_core(Block, 100), nullptr);
  EXPECT_EQ(std::memcmp(Block, "0123456789", 10), 0) << "a failed grow keeps the old block";
  Machine.FailAllocationAfter = -1;
  auto *Grown = static_cast<UINT8 *>(lv_realloc_core(Block, 100));
  ASSERT_NE(Grown, nullptr);
  EXPECT_EQ(std::memcmp(Grown, "0123456789", 10), 0);
  auto *Shrunk = static_cast<UINT8 *>(lv_realloc_core(Grown, 4));
  EXPECT_EQ(std::memcmp(Shrunk, "0123", 4), 0);
  lv_free_core(Shrunk);
  lv_free_core(nullptr);

  VOID *Foreign = AllocateZeroPool(64);  // no header: freed as it is
  lv_free_core(Foreign);
  EXPECT_EQ(Machine.LiveAllocations(), 0u);
}

TEST(PortHooks, StringsStopAt4096Characters) {
  Booted Machine;
  std::string Long(5000, 'x');
  std::string Limit(4095, 'y');
  EXPECT_EQ(lv_strlen(Long.c_str()), 4096u);
  EXPECT_EQ(lv_strlen(Limit.c_str()), 4095u);
  EXPECT_EQ(lv_strlen(nullptr), 0u);

  std::vector<char> Dst(6000, 0);
  std::strcpy(Dst.data(), "kept");
  lv_strcpy(Dst.data(), Long.c_str());
  EXPECT_STREQ(Dst.data(), "kept");
  lv_strcpy(Dst.data(), Limit.c_str());
  EXPECT_EQ(std::string(Dst.data()), Limit);
  lv_strcat(Dst.data(), "z");
  EXPECT_EQ(std::strlen(Dst.data()), 4095u) << "4096 joined characters are refused";
  std::strcpy(Dst.data(), "ab");
  lv_strcat(Dst.data(), "cd");
  EXPECT_STREQ(Dst.data(), "abcd");

  char Small[8];
  std::memset(Small, '#', sizeof(Small));
  lv_strncpy(Small, "abcdef", 3);
  EXPECT_EQ(std::string(Small, 8), "abc#####") << "nothing past n, no terminator when cut";
  lv_strncpy(Small, "ab", 5);
  EXPECT_EQ(std::string(Small, 3), std::string("ab\0", 3));
  EXPECT_EQ(Small[5], '#');

  EXPECT_EQ(lv_strcmp("abc", "abc"), 0);
  EXPECT_LT(lv_strcmp("\x80", "a"), 0) << "characters compare as signed 8-bit values";
  EXPECT_GT(lv_strcmp("abd", "abc"), 0);

  char *Copy = lv_strdup(Long.c_str());
  ASSERT_NE(Copy, nullptr);
  EXPECT_EQ(std::strlen(Copy), 4096u);
  lv_free(Copy);
  EXPECT_EQ(Machine.LiveAllocations(), 0u);
}

}  // namespace
