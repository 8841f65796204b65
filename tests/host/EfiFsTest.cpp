// The UEFI volumes seen through LVGL's file-system API.
#include <algorithm>
#include <cstring>
#include <filesystem>

#include "TestSupport.h"
#include "frontend/Entry.h"
#include "gui/port/EfiFs.h"
#include "gui/port/LvglPort.h"
#include "sim/SimFileSystem.h"

namespace {

using testing_support::TempDir;

class LvglFs : public ::testing::Test {
 protected:
  void SetUp() override {
    LibrarySetup(nullptr, Machine.SystemTable());
    std::filesystem::create_directories(First.Path() + "/EFI/Boot");
    First.Write("EFI/tool.bin", std::string("0123456789abcdef"));
    First.Write("notes.txt", std::string("n"));
    First.Write("secret.sys", std::string("s"));
    Third.Write("third.txt", std::string("3"));
    Machine.AddVolume(First.Path());
    Machine.AddVolume(Second.Path());
    Machine.AddVolume(Third.Path());
  }
  void TearDown() override {
    if (mPortInitialized) LvglPortDeinit();
    for (size_t Index = 0; Index < Machine.VolumeCount(); Index++) EXPECT_EQ(Machine.VolumeAt(Index)->OpenFiles, 0u);
    EXPECT_EQ(Machine.LiveAllocations(), 0u);
  }
  std::vector<std::string> List(const char *Path) {
    std::vector<std::string> Names;
    lv_fs_dir_t Dir;
    EXPECT_EQ(lv_fs_dir_open(&Dir, Path), LV_FS_RES_OK) << Path;
    char Name[64];
    while (lv_fs_dir_read(&Dir, Name, sizeof(Name)) == LV_FS_RES_OK && Name[0] != 0) Names.push_back(Name);
    lv_fs_dir_close(&Dir);
    std::sort(Names.begin(), Names.end());
    return Names;
  }

  sim::Machine Machine;
  TempDir First, Second, Third;
};

TEST_F(LvglFs, UsableVolumesGetLettersFromBAndAFailedRootUsesNone) {
  Machine.VolumeAt(1)->FailOpenVolume = true;
  ASSERT_EQ(LvglPortInit(), EFI_SUCCESS);
  EXPECT_TRUE(lv_fs_is_ready('B'));
  EXPECT_TRUE(lv_fs_is_ready('C'));
  EXPECT_FALSE(lv_fs_is_ready('D'));
  EXPECT_EQ(List("C:/"), (std::vector<std::string>{"third.txt"})) << "the third handle is drive C";
}

TEST_F(LvglFs, ReadSeekAndTellThroughTheDriver) {
  ASSERT_EQ(LvglPortInit(), EFI_SUCCESS);
  lv_fs_file_t File;
  ASSERT_EQ(lv_fs_open(&File, "B:/EFI/tool.bin", LV_FS_MODE_RD), LV_FS_RES_OK);
  char Buffer[8] = {};
  uint32_t Read = 0;
  EXPECT_EQ(lv_fs_read(&File, Buffer, 4, &Read), LV_FS_RES_OK);
  EXPECT_EQ(std::string(Buffer, Read), "0123");
  struct {
    uint32_t Pos;
    lv_fs_whence_t Whence;
    uint32_t Want;
  } Seeks[] = {{10, LV_FS_SEEK_SET, 10}, {2, LV_FS_SEEK_CUR, 12}, {3, LV_FS_SEEK_END, 13}, {0, LV_FS_SEEK_END, 16}};
  for (const auto &Seek : Seeks) {
    EXPECT_EQ(lv_fs_seek(&File, Seek.Pos, Seek.Whence), LV_FS_RES_OK);
    uint32_t Pos = 0;
    EXPECT_EQ(lv_fs_tell(&File, &Pos), LV_FS_RES_OK);
    EXPECT_EQ(Pos, Seek.Want) << Seek.Whence;
  }
  lv_fs_seek(&File, 13, LV_FS_SEEK_SET);
  EXPECT_EQ(lv_fs_read(&File, Buffer, 8, &Read), LV_FS_RES_OK);
  EXPECT_EQ(std::string(Buffer, Read), "def");
  lv_fs_close(&File);
  EXPECT_NE(lv_fs_open(&File, "B:/EFI/missing.bin", LV_FS_MODE_RD), LV_FS_RES_OK);
}

TEST_F(LvglFs, WriteModesCreateAndWriteTheFile) {
  ASSERT_EQ(LvglPortInit(), EFI_SUCCESS);
  for (lv_fs_mode_t Mode : {LV_FS_MODE_WR, lv_fs_mode_t(LV_FS_MODE_WR | LV_FS_MODE_RD)}) {
    lv_fs_file_t File;
    ASSERT_EQ(lv_fs_open(&File, "B:/EFI/new.txt", Mode), LV_FS_RES_OK) << Mode;
    uint32_t Written = 0;
    EXPECT_EQ(lv_fs_write(&File, "hello", 5, &Written), LV_FS_RES_OK);
    EXPECT_EQ(Written, 5u);
    lv_fs_close(&File);
    std::ifstream In(First.File("EFI/new.txt"));
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(In), {}), "hello");
  }
}

TEST_F(LvglFs, ListingsSkipDotAndHiddenEntriesAndMarkDirectories) {
  Machine.VolumeAt(0)->Hidden = {"secret.sys"};
  ASSERT_EQ(LvglPortInit(), EFI_SUCCESS);
  EXPECT_EQ(List("B:/"), (std::vector<std::string>{"/EFI", "notes.txt"}));
  EXPECT_EQ(List("B:/EFI"), (std::vector<std::string>{"/Boot", "tool.bin"}));
  lv_fs_dir_t Dir;
  ASSERT_EQ(lv_fs_dir_open(&Dir, "B:/"), LV_FS_RES_OK);
  char Name[4];
  EXPECT_EQ(lv_fs_dir_read(&Dir, Name, 0), LV_FS_RES_INV_PARAM);
  EXPECT_EQ(lv_fs_dir_read(&Dir, Name, sizeof(Name)), LV_FS_RES_OK);
  EXPECT_EQ(std::strlen(Name), 3u) << "a name is cut to the caller's size, terminated";
  lv_fs_dir_close(&Dir);
}

}  // namespace
