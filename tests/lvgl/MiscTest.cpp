// Memory, formatted printing, log, file-system drivers, random numbers and colours.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>

#include "tests/lvgl/LvglTestSupport.h"

// Counts every allocation the process makes outside the library's hooks. glibc lets a program
// replace malloc and friends; the sanitizers bring their own, so the count is off under them.
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
#define LVTEST_COUNT_MALLOC 1
extern "C" {
// glibc's own names for its allocator. The replacements below call these, since calling malloc
// from malloc would never return. free is left alone: the blocks still come from glibc.
void *__libc_malloc(size_t);
void *__libc_calloc(size_t, size_t);
void *__libc_realloc(void *, size_t);
void *__libc_memalign(size_t, size_t);
}
namespace {
size_t mProcessAllocations = 0;
}
extern "C" {
// libstdc++'s operator new gets its memory here too, so a std::vector that grows is counted like a
// direct call.
void *malloc(size_t n) {
  mProcessAllocations++;
  return __libc_malloc(n);
}
void *calloc(size_t n, size_t s) {
  mProcessAllocations++;
  return __libc_calloc(n, s);
}
void *realloc(void *p, size_t n) {
  mProcessAllocations++;
  return __libc_realloc(p, n);
}
void *aligned_alloc(size_t a, size_t n) {
  mProcessAllocations++;
  return __libc_memalign(a, n);
}
}
#endif

namespace {

// Fills the screen with nested widgets that take many allocations: a window holding tabs, with
// buttons and lists in them, and a message box above. Needs a live Ui, and leaves the freeing to
// lv_deinit.
void BuildScreen() {
  lv_obj_t *Win = lv_win_create(lv_screen_active());
  lv_win_add_title(Win, "Toolset");
  lv_win_add_button(Win, LV_SYMBOL_CLOSE, 40);
  lv_obj_set_style_shadow_width(Win, 24, 0);
  lv_obj_t *Tabs = lv_tabview_create(lv_win_get_content(Win));
  lv_tabview_set_tab_bar_position(Tabs, LV_DIR_LEFT);
  for (const char *Name : {"Factory", "Debug"}) {
    lv_obj_t *Page = lv_tabview_add_tab(Tabs, Name);
    lv_obj_set_flex_flow(Page, LV_FLEX_FLOW_COLUMN);
    lv_obj_t *Btn = lv_button_create(Page);
    lv_label_set_text_fmt(lv_label_create(Btn), "%s tool", Name);
    lv_obj_t *List = lv_list_create(Page);
    lv_list_add_text(List, "Files");
    lv_list_add_button(List, LV_SYMBOL_FILE, "bios.bin");
  }
  lv_obj_t *Box = lv_msgbox_create(nullptr);
  lv_msgbox_add_title(Box, "Update");
  lv_msgbox_add_text(Box, "Done");
  lv_msgbox_add_close_button(Box);
  lv_msgbox_add_footer_button(Box, "OK");
}

// Compares two counts over the same stretch of code, the hooks' and the process's; they match only
// if the library allocates nowhere else. The block and byte counts then have to return to where
// they stood before lv_init.
TEST(LvglHeap, EveryAllocationGoesThroughTheHooksAndDeinitFreesIt) {
  // The counters run on from test to test, so the checks compare with a snapshot rather than with
  // 0.
  size_t Before = lvtest::HeapState().LiveBlocks;
  size_t BytesBefore = lvtest::HeapState().LiveBytes;
  size_t Hooked = 0;
  {
    lvtest::Ui U;
    U.Flushed.reserve(4096);  // the harness's own bookkeeping must not allocate in the window
    // Taken after the constructor, whose own vectors allocate past the hooks and would spoil the
    // comparison.
    size_t HookedAtStart = lvtest::HeapState().Allocations;
#ifdef LVTEST_COUNT_MALLOC
    size_t ProcessAtStart = mProcessAllocations;
#endif
    BuildScreen();
    // Static because the objects keep a pointer to it until lv_deinit.
    static lv_style_t Style;
    lv_style_init(&Style);
    lv_style_set_radius(&Style, 10);
    lv_style_set_bg_color(&Style, lv_palette_main(LV_PALETTE_BLUE));
    lv_obj_t *Styled = lv_button_create(lv_screen_active());
    lv_obj_add_style(Styled, &Style, 0);
    lv_obj_set_style_border_side(Styled, LV_BORDER_SIDE_RIGHT, LV_PART_ITEMS | LV_STATE_CHECKED);
    lv_timer_create([](lv_timer_t *) {}, 1000, nullptr);  // still pending at deinit
    lv_obj_delete_async(lv_obj_create(lv_screen_active()));
    lv_obj_t *Cursor = lv_image_create(lv_screen_active());
    lv_image_set_src(Cursor, LV_SYMBOL_PLUS);
    lv_indev_set_cursor(U.Pointer, Cursor);
    lv_group_t *Extra = lv_group_create();
    lv_group_add_obj(Extra, Styled);
    // LVGL keeps the pointer instead of a copy, so the driver has to outlive the library.
    static lv_fs_drv_t Drv;
    lv_fs_drv_init(&Drv);
    Drv.letter = 'Q';
    lv_fs_drv_register(&Drv);
    lv_obj_update_layout(lv_screen_active());
    U.Refresh();
    U.Click(500, 380);
    U.Run(100);
    U.Refresh();
    Hooked = lvtest::HeapState().Allocations - HookedAtStart;
#ifdef LVTEST_COUNT_MALLOC
    // One process allocation per hook call: the hooks' own; nothing else.
    EXPECT_EQ(mProcessAllocations - ProcessAtStart, Hooked);
#endif
    // The style belongs to the test: lv_deinit would leave its property storage allocated, and the
    // live counts below would not match.
    lv_style_reset(&Style);
  }
  EXPECT_GT(Hooked, 100u) << "the screen really was built through the hooks";
  EXPECT_EQ(lvtest::HeapState().LiveBlocks, Before);
  EXPECT_EQ(lvtest::HeapState().LiveBytes, BytesBefore);
}

TEST(LvglHeap, RepeatedInitAndDeinitLeaveNothingBehind) {
  size_t Before = lvtest::HeapState().LiveBlocks;
  // Each pass ends with the Ui's destructor, so the next lv_init starts over in the same process,
  // on whatever statics the library left.
  for (int Round = 0; Round < 3; Round++) {
    lvtest::Ui U;
    BuildScreen();
    U.Refresh();
    EXPECT_TRUE(lv_is_initialized());
  }
  EXPECT_FALSE(lv_is_initialized());
  EXPECT_EQ(lvtest::HeapState().LiveBlocks, Before);
}

TEST(LvglPrintf, SnprintfMatchesTheCLibrary) {
  char Ours[64], Theirs[64];
  struct Case {
    const char *Fmt;
    // long long, because 4000000000 does not fit an int. It is cast back below to the type the
    // format reads, as variadic arguments are not converted to suit it.
    long long Arg;
  } Cases[] = {{"%d", -42},   {"%5d|", 7},     {"%-5d|", 7},       {"%05d", -12},     {"%x", 0xBEEF},
               {"%X", 0xBEEF}, {"%08X", 0xAB}, {"%u", 4000000000LL}, {"%+d", 5},       {"%3d.%s", 1}};
  for (const Case &C : Cases) {
    // Tested first: "%3d.%s" needs two arguments, and the other branches pass one.
    if (std::strstr(C.Fmt, "%s")) {
      lv_snprintf(Ours, sizeof(Ours), C.Fmt, static_cast<int>(C.Arg), "tail");
      std::snprintf(Theirs, sizeof(Theirs), C.Fmt, static_cast<int>(C.Arg), "tail");
    } else if (std::strchr(C.Fmt, 'u')) {
      lv_snprintf(Ours, sizeof(Ours), C.Fmt, static_cast<unsigned>(C.Arg));
      std::snprintf(Theirs, sizeof(Theirs), C.Fmt, static_cast<unsigned>(C.Arg));
    } else {
      lv_snprintf(Ours, sizeof(Ours), C.Fmt, static_cast<int>(C.Arg));
      std::snprintf(Theirs, sizeof(Theirs), C.Fmt, static_cast<int>(C.Arg));
    }
    EXPECT_STREQ(Ours, Theirs) << C.Fmt;
  }
  struct SCase {
    const char *Fmt;
    // A null Arg marks the "%c%c" row, which gets two characters instead of a string.
    const char *Arg;
  } SCases[] = {{"%s", "abc"}, {"[%8s]", "abc"}, {"[%-8s]", "abc"}, {"%.2s", "abc"}, {"%c%c", nullptr}};
  for (const SCase &C : SCases) {
    if (C.Arg) {
      lv_snprintf(Ours, sizeof(Ours), C.Fmt, C.Arg);
      std::snprintf(Theirs, sizeof(Theirs), C.Fmt, C.Arg);
    } else {
      lv_snprintf(Ours, sizeof(Ours), C.Fmt, 'o', 'k');
      std::snprintf(Theirs, sizeof(Theirs), C.Fmt, 'o', 'k');
    }
    EXPECT_STREQ(Ours, Theirs) << C.Fmt;
  }
  // The last value has 40 bits, so a printer that read %lx as 32 bits would lose digits.
  lv_snprintf(Ours, sizeof(Ours), "%ld %lld %llu %lx", -5L, -6LL, 7ULL, 0xFFFFFFFFFFL);
  std::snprintf(Theirs, sizeof(Theirs), "%ld %lld %llu %lx", -5L, -6LL, 7ULL, 0xFFFFFFFFFFL);
  EXPECT_STREQ(Ours, Theirs);
  // Truncation: terminated, and the return value is the length it wanted.
  char Small[6];
  // The full text "abcdef-12" has 9 characters; 6 bytes hold 5 of them and the terminator.
  int N = lv_snprintf(Small, sizeof(Small), "%s-%d", "abcdef", 12);
  EXPECT_EQ(N, 9);
  EXPECT_STREQ(Small, "abcde");
}

// At file level because the print callback is a plain function pointer and cannot capture.
std::vector<std::pair<lv_log_level_t, std::string>> mLogged;

TEST(LvglLog, WarningsAndAboveReachThePrintCallback) {
  lvtest::Ui U;
  mLogged.clear();
  lv_log_register_print_cb([](lv_log_level_t L, const char *Text) { mLogged.emplace_back(L, Text); });
  LV_LOG_TRACE("trace %d", 1);
  LV_LOG_INFO("info %d", 2);
  LV_LOG_WARN("warn %d", 3);
  LV_LOG_ERROR("error %s", "four");
  LV_LOG_USER("user %d", 5);
  ASSERT_EQ(mLogged.size(), 3u);
  EXPECT_EQ(mLogged[0].first, LV_LOG_LEVEL_WARN);
  // A search rather than equality, as LVGL puts its own prefix before the message.
  EXPECT_NE(mLogged[0].second.find("warn 3"), std::string::npos);
  EXPECT_EQ(mLogged[1].first, LV_LOG_LEVEL_ERROR);
  EXPECT_NE(mLogged[1].second.find("error four"), std::string::npos);
  EXPECT_EQ(mLogged[2].first, LV_LOG_LEVEL_USER);
  lv_log_register_print_cb(nullptr);
  LV_LOG_WARN("dropped");
  EXPECT_EQ(mLogged.size(), 3u);
}

// A RAM drive: files are strings, directories list their names.
struct RamFile {
  // Points into mFiles, so an entry must stay in the map while a file on it is open.
  const std::string *Data;
  uint32_t Pos;
};
// Ordered by name, which fixes the order of a directory listing.
std::map<std::string, std::string> mFiles;
std::vector<std::string> mOpenedPaths;

// Notes the path even when there is no such file, so the test can see what LVGL passed. A null
// return is how a driver reports failure; otherwise RamClose deletes the object.
void *RamOpen(lv_fs_drv_t *, const char *Path, lv_fs_mode_t) {
  mOpenedPaths.push_back(Path);
  auto It = mFiles.find(Path);
  if (It == mFiles.end()) return nullptr;
  return new RamFile{&It->second, 0};
}
lv_fs_res_t RamClose(lv_fs_drv_t *, void *F) {
  delete static_cast<RamFile *>(F);
  return LV_FS_RES_OK;
}
// Reading at the end is no error: *Br says how much there was. With 10 bytes, position 7 and a
// request for 16, it gives 3.
lv_fs_res_t RamRead(lv_fs_drv_t *, void *F, void *Buf, uint32_t Btr, uint32_t *Br) {
  auto *R = static_cast<RamFile *>(F);
  uint32_t Left = static_cast<uint32_t>(R->Data->size()) - R->Pos;
  *Br = Btr < Left ? Btr : Left;
  std::memcpy(Buf, R->Data->data() + R->Pos, *Br);
  R->Pos += *Br;
  return LV_FS_RES_OK;
}
// From the end the offset counts backwards: 3 in a file of 10 bytes leads to position 7.
lv_fs_res_t RamSeek(lv_fs_drv_t *, void *F, uint32_t Pos, lv_fs_whence_t W) {
  auto *R = static_cast<RamFile *>(F);
  uint32_t Size = static_cast<uint32_t>(R->Data->size());
  R->Pos = W == LV_FS_SEEK_SET ? Pos : W == LV_FS_SEEK_CUR ? R->Pos + Pos : Size - Pos;
  return LV_FS_RES_OK;
}
lv_fs_res_t RamTell(lv_fs_drv_t *, void *F, uint32_t *Pos) {
  *Pos = static_cast<RamFile *>(F)->Pos;
  return LV_FS_RES_OK;
}
struct RamDir {
  std::map<std::string, std::string>::iterator It;
};
// Path is noted but does not select: the listing runs over all of mFiles.
void *RamDirOpen(lv_fs_drv_t *, const char *Path) {
  mOpenedPaths.push_back(Path);
  return new RamDir{mFiles.begin()};
}
// The end is an empty name with LV_FS_RES_OK, not an error. The + 1 drops the leading slash, so
// "/readme" is listed as "readme".
lv_fs_res_t RamDirRead(lv_fs_drv_t *, void *D, char *Name, uint32_t Len) {
  auto *R = static_cast<RamDir *>(D);
  if (R->It == mFiles.end()) {
    Name[0] = 0;
    return LV_FS_RES_OK;
  }
  std::snprintf(Name, Len, "%s", R->It->first.c_str() + 1);
  ++R->It;
  return LV_FS_RES_OK;
}
lv_fs_res_t RamDirClose(lv_fs_drv_t *, void *D) {
  delete static_cast<RamDir *>(D);
  return LV_FS_RES_OK;
}

TEST(LvglFs, ARegisteredDriverServesItsDriveLetter) {
  lvtest::Ui U;
  mFiles = {{"/EFI/tool.bin", "0123456789"}, {"/readme", "hi"}};
  mOpenedPaths.clear();
  static lv_fs_drv_t Drv;
  lv_fs_drv_init(&Drv);
  Drv.letter = 'B';
  // No write callback is set among these, which is why lv_fs_write is expected to answer
  // LV_FS_RES_NOT_IMP.
  Drv.open_cb = RamOpen;
  Drv.close_cb = RamClose;
  Drv.read_cb = RamRead;
  Drv.seek_cb = RamSeek;
  Drv.tell_cb = RamTell;
  Drv.dir_open_cb = RamDirOpen;
  Drv.dir_read_cb = RamDirRead;
  Drv.dir_close_cb = RamDirClose;
  lv_fs_drv_register(&Drv);
  EXPECT_EQ(lv_fs_get_drv('B'), &Drv);
  EXPECT_TRUE(lv_fs_is_ready('B'));
  char Letters[8];
  // Just this one letter: drivers registered under an earlier Ui are gone after its lv_deinit.
  EXPECT_STREQ(lv_fs_get_letters(Letters), "B");

  lv_fs_file_t F;
  ASSERT_EQ(lv_fs_open(&F, "B:/EFI/tool.bin", LV_FS_MODE_RD), LV_FS_RES_OK);
  EXPECT_EQ(mOpenedPaths.back(), "/EFI/tool.bin") << "the driver gets the path without its letter";
  char Buf[16] = {};
  uint32_t Br = 0;
  EXPECT_EQ(lv_fs_read(&F, Buf, 4, &Br), LV_FS_RES_OK);
  EXPECT_EQ(Br, 4u);
  EXPECT_EQ(std::string(Buf, 4), "0123");
  uint32_t Pos = 0;
  EXPECT_EQ(lv_fs_seek(&F, 2, LV_FS_SEEK_CUR), LV_FS_RES_OK);
  EXPECT_EQ(lv_fs_tell(&F, &Pos), LV_FS_RES_OK);
  EXPECT_EQ(Pos, 6u);
  lv_fs_seek(&F, 3, LV_FS_SEEK_END);
  lv_fs_read(&F, Buf, 16, &Br);
  EXPECT_EQ(std::string(Buf, Br), "789");
  EXPECT_EQ(lv_fs_write(&F, "x", 1, &Br), LV_FS_RES_NOT_IMP);
  EXPECT_EQ(lv_fs_close(&F), LV_FS_RES_OK);

  // Three ways to fail: the driver knows no such file, no driver has the letter, and there is no
  // letter at all.
  EXPECT_NE(lv_fs_open(&F, "B:/missing", LV_FS_MODE_RD), LV_FS_RES_OK);
  EXPECT_EQ(lv_fs_open(&F, "Z:/EFI/tool.bin", LV_FS_MODE_RD), LV_FS_RES_NOT_EX);
  EXPECT_NE(lv_fs_open(&F, "no-letter", LV_FS_MODE_RD), LV_FS_RES_OK);

  lv_fs_dir_t D;
  ASSERT_EQ(lv_fs_dir_open(&D, "B:/"), LV_FS_RES_OK);
  EXPECT_EQ(mOpenedPaths.back(), "/");
  std::vector<std::string> Names;
  char Name[64];
  while (lv_fs_dir_read(&D, Name, sizeof(Name)) == LV_FS_RES_OK && Name[0]) Names.push_back(Name);
  // Files in subdirectories come with their path; upper case sorts before lower case.
  EXPECT_EQ(Names, (std::vector<std::string>{"EFI/tool.bin", "readme"}));
  EXPECT_EQ(lv_fs_dir_close(&D), LV_FS_RES_OK);
}

TEST(LvglRandom, StaysInRangeReachesBothEndsAndRepeatsWithTheSeed) {
  lvtest::Ui U;
  struct Case {
    uint32_t Min, Max;
  } Cases[] = {{0, 1}, {10, 20}, {0, 255}, {5, 5}};
  for (const Case &C : Cases) {
    bool SawMin = false, SawMax = false;
    // Enough for 0..255: with an even spread each end comes up about 20 times in 5000 draws.
    for (int I = 0; I < 5000; I++) {
      uint32_t V = lv_rand(C.Min, C.Max);
      ASSERT_GE(V, C.Min);
      ASSERT_LE(V, C.Max);
      SawMin |= V == C.Min;
      SawMax |= V == C.Max;
    }
    EXPECT_TRUE(SawMin && SawMax) << C.Min << ".." << C.Max;
  }
  // The same seed has to restart the sequence, not just give the same first number, hence two
  // draws. A differing from B shows that the generator moves on.
  lv_rand_set_seed(99);
  uint32_t A = lv_rand(0, 1000000), B = lv_rand(0, 1000000);
  lv_rand_set_seed(99);
  EXPECT_EQ(lv_rand(0, 1000000), A);
  EXPECT_EQ(lv_rand(0, 1000000), B);
  EXPECT_NE(A, B);
}

TEST(LvglTick, WithoutACallbackTimeMovesByTickInc) {
  lvtest::Ui U;
  // Removes the harness's clock, so from here mTick no longer counts and lv_tick_inc moves the
  // time.
  lv_tick_set_cb(nullptr);
  uint32_t T0 = lv_tick_get();
  int Fired = 0;
  lv_timer_create([](lv_timer_t *T) { ++*static_cast<int *>(lv_timer_get_user_data(T)); }, 1000, &Fired);
  // 99 steps of 10 ms make 990, one step short of the timer's 1000.
  for (int I = 0; I < 99; I++) {
    lv_tick_inc(10);
    lv_timer_handler();
  }
  EXPECT_EQ(lv_tick_elaps(T0), 990u);
  EXPECT_EQ(Fired, 0);
  lv_tick_inc(10);
  uint32_t Next = lv_timer_handler();
  EXPECT_EQ(Fired, 1);
  EXPECT_LE(Next, 1000u) << "the handler says when the next timer is due";
  // With a callback, lv_tick_get follows it.
  static uint32_t Now = 5000;
  lv_tick_set_cb([] { return Now; });
  EXPECT_EQ(lv_tick_get(), 5000u);
  Now += 1500;
  lv_timer_handler();
  // One more firing, although the jump to 5000 and the 1500 after it span more than one period.
  EXPECT_EQ(Fired, 2);
}

TEST(LvglColour, ConstructorsPaletteAndMix) {
  EXPECT_TRUE(lv_color_eq(lv_color_hex(0x123456), lv_color_make(0x12, 0x34, 0x56)));
  // Each digit is doubled: 0xF0A becomes 0xFF00AA.
  EXPECT_TRUE(lv_color_eq(lv_color_hex3(0x888), lv_color_hex(0x888888)));
  EXPECT_TRUE(lv_color_eq(lv_color_hex3(0xF0A), lv_color_hex(0xFF00AA)));
  // The mask keeps the 24 colour bits; the top byte is not a colour channel.
  EXPECT_EQ(lv_color_to_u32(lv_color_black()) & 0xFFFFFF, 0u);
  EXPECT_EQ(lv_color_to_u32(lv_color_white()) & 0xFFFFFF, 0xFFFFFFu);
  // Material design values, as LVGL's palette documents them.
  struct Case {
    lv_color_t Got;
    uint32_t Want;
  } Cases[] = {{lv_palette_main(LV_PALETTE_BLUE), 0x2196F3},        {lv_palette_main(LV_PALETTE_RED), 0xF44336},
               {lv_palette_main(LV_PALETTE_GREY), 0x9E9E9E},        {lv_palette_lighten(LV_PALETTE_GREY, 5), 0xFAFAFA},
               {lv_palette_lighten(LV_PALETTE_GREY, 2), 0xE0E0E0},  {lv_palette_darken(LV_PALETTE_GREY, 3), 0x424242},
               {lv_palette_darken(LV_PALETTE_GREY, 4), 0x212121},   {lv_palette_darken(LV_PALETTE_BLUE, 2), 0x1976D2}};
  for (const Case &C : Cases) EXPECT_EQ(lv_color_to_u32(C.Got) & 0xFFFFFF, C.Want);
  lv_color_t R = lv_color_hex(0xFF0000), B = lv_color_hex(0x0000FF);
  EXPECT_TRUE(lv_color_eq(lv_color_mix(R, B, LV_OPA_COVER), R));
  EXPECT_TRUE(lv_color_eq(lv_color_mix(R, B, LV_OPA_TRANSP), B));
  // The ratio is the first colour's share out of 255: 127 parts red leave 128 blue, with 1 allowed
  // for rounding.
  lv_color_t M = lv_color_mix(R, B, LV_OPA_50);
  EXPECT_NEAR(M.red, 127, 1);
  EXPECT_NEAR(M.blue, 128, 1);
  EXPECT_EQ(M.green, 0);
  EXPECT_EQ(LV_OPA_20, 51);
  EXPECT_EQ(LV_OPA_50, 127);
}

TEST(LvglTheme, DefaultThemeIsLightWithBluePrimaryAndRedSecondary) {
  lvtest::Ui U;
  lv_obj_t *Btn = lv_button_create(lv_screen_active());
  // At 0,0 by default, so the pixel at 50,25 read below is its middle. The card at 200 stays clear
  // of it.
  lv_obj_set_size(Btn, 100, 50);
  lv_obj_t *Card = lv_obj_create(lv_screen_active());
  lv_obj_set_pos(Card, 200, 0);
  EXPECT_TRUE(lv_color_eq(lv_obj_get_style_bg_color(Btn, 0), lv_palette_main(LV_PALETTE_BLUE)));
  EXPECT_TRUE(lv_color_eq(lv_obj_get_style_bg_color(Card, 0), lv_color_white()));
  lv_color_t Scr = lv_obj_get_style_bg_color(lv_screen_active(), 0);
  EXPECT_GT(lv_color_brightness(Scr), 230) << "light mode";
  lv_color_t Text = lv_obj_get_style_text_color(Card, 0);
  EXPECT_LT(lv_color_brightness(Text), 60);
  lv_obj_add_state(Btn, LV_STATE_FOCUS_KEY);
  EXPECT_TRUE(lv_color_eq(lv_obj_get_style_outline_color(Btn, 0), lv_palette_main(LV_PALETTE_BLUE)));
  // Added on top of the key focus, which stays set, so the edited colour has to win over the focus
  // one.
  lv_obj_add_state(Btn, LV_STATE_EDITED);
  EXPECT_TRUE(lv_color_eq(lv_obj_get_style_outline_color(Btn, 0), lv_palette_main(LV_PALETTE_RED)));
  EXPECT_EQ(lv_obj_get_style_text_font(Btn, 0), LV_FONT_DEFAULT);
  U.Refresh();
  EXPECT_EQ(U.Pixel(50, 25) & 0xFFFFFF, 0x2196F3u);
  // Left of the card and below the button, so the bare screen shows.
  EXPECT_EQ(U.Pixel(5, 700) & 0xFFFFFF, lv_color_to_u32(Scr) & 0xFFFFFF);
  // Pressed darkens the button; disabled fades it towards the light grey.
  lv_obj_remove_state(Btn, LV_STATE_FOCUS_KEY | LV_STATE_EDITED);
  lv_color_t Blue = lv_palette_main(LV_PALETTE_BLUE);
  struct Case {
    lv_state_t State;
    lv_color_t Want;
  } Cases[] = {{LV_STATE_PRESSED, lv_color_darken(Blue, 35)},
               {LV_STATE_DISABLED, lv_color_mix(lv_palette_lighten(LV_PALETTE_GREY, 2), Blue, LV_OPA_50)}};
  for (const Case &C : Cases) {
    lv_obj_add_state(Btn, C.State);
    // Refresh moves no time, so the state's colour has to apply at once.
    U.Refresh();
    EXPECT_EQ(U.Pixel(50, 25) & 0xFFFFFF, lv_color_to_u32(C.Want) & 0xFFFFFF) << C.State;
    lv_obj_remove_state(Btn, C.State);
  }
  EXPECT_GT(lv_color_brightness(lv_color_mix(lv_palette_lighten(LV_PALETTE_GREY, 2), Blue, LV_OPA_50)),
            lv_color_brightness(Blue));
}

TEST(LvglStyle, SelectorsPickTheMostSpecificStateAndLocalStylesWin) {
  lvtest::Ui U;
  lv_obj_t *Obj = lv_obj_create(lv_screen_active());
  // On the stack and gone before U is, while Obj keeps pointers to them; that is why they are
  // removed from it at the end.
  lv_style_t Base, Pressed;
  lv_style_init(&Base);
  lv_style_init(&Pressed);
  lv_style_set_bg_color(&Base, lv_color_hex(0x111111));
  lv_style_set_bg_color(&Pressed, lv_color_hex(0x222222));
  lv_obj_add_style(Obj, &Base, 0);
  lv_obj_add_style(Obj, &Pressed, LV_STATE_PRESSED);
  auto Bg = [&]() { return lv_color_to_u32(lv_obj_get_style_bg_color(Obj, 0)) & 0xFFFFFF; };
  EXPECT_EQ(Bg(), 0x111111u);
  lv_obj_add_state(Obj, LV_STATE_PRESSED);
  EXPECT_EQ(Bg(), 0x222222u);
  // Local styles come before added ones, but the match on state counts first. Once the press ends,
  // this one hides Base.
  lv_obj_set_style_bg_color(Obj, lv_color_hex(0x333333), 0);
  EXPECT_EQ(Bg(), 0x222222u) << "a state-specific style beats a default-state local one";
  lv_obj_remove_state(Obj, LV_STATE_PRESSED);
  EXPECT_EQ(Bg(), 0x333333u);
  // Parts are separate; text colour inherits from the parent, background does not.
  lv_obj_set_style_bg_color(Obj, lv_color_hex(0x444444), LV_PART_SCROLLBAR);
  EXPECT_EQ(lv_color_to_u32(lv_obj_get_style_bg_color(Obj, LV_PART_SCROLLBAR)) & 0xFFFFFF, 0x444444u);
  lv_obj_set_style_text_color(Obj, lv_color_hex(0x555555), 0);
  lv_obj_t *Child = lv_label_create(Obj);
  EXPECT_EQ(lv_color_to_u32(lv_obj_get_style_text_color(Child, 0)) & 0xFFFFFF, 0x555555u);
  // Changing a shared style updates the objects that use it.
  lv_style_set_bg_color(&Base, lv_color_hex(0x666666));
  // Writing to a shared style does not by itself tell its objects; this call does.
  lv_obj_report_style_change(&Base);
  // The local 0x333333 would still hide the new Base colour.
  lv_obj_remove_local_style_prop(Obj, LV_STYLE_BG_COLOR, 0);
  EXPECT_EQ(Bg(), 0x666666u);
  lv_obj_remove_style(Obj, &Base, 0);
  lv_obj_remove_style(Obj, &Pressed, LV_STATE_PRESSED);
  // Frees the property storage, after the object has let go of both styles.
  lv_style_reset(&Base);
  lv_style_reset(&Pressed);
}

}  // namespace
