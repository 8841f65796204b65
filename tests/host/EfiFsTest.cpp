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

namespace {

using FileCall = sim::Volume::FileCall;

// What LVGL asks of the driver in one fault case.
enum class Step { Read, Write, SeekSet, SeekCur, SeekEnd, Tell, Close, DirRead, DirClose };

struct FaultCase {
  Step Do;
  FileCall Fails;
  EFI_STATUS Status;
  lv_fs_res_t Want;
};

const char *StepName(Step Do) {
  static const char *const kNames[] = {"read", "write", "seek set", "seek cur", "seek end", "tell", "close",
                                       "dir read", "dir close"};
  return kNames[static_cast<int>(Do)];
}

TEST_F(LvglFs, AFailedFileCallIsReportedAsLvglsErrorAndNothingAsDone) {
  const FaultCase Cases[] = {
      {Step::Read, FileCall::Read, EFI_DEVICE_ERROR, LV_FS_RES_HW_ERR},
      {Step::Read, FileCall::Read, EFI_NO_MEDIA, LV_FS_RES_HW_ERR},
      {Step::Read, FileCall::Read, EFI_VOLUME_CORRUPTED, LV_FS_RES_FS_ERR},
      {Step::Read, FileCall::Read, EFI_ACCESS_DENIED, LV_FS_RES_DENIED},
      {Step::Write, FileCall::Write, EFI_VOLUME_FULL, LV_FS_RES_FULL},
      {Step::Write, FileCall::Write, EFI_WRITE_PROTECTED, LV_FS_RES_DENIED},
      {Step::Write, FileCall::Write, EFI_OUT_OF_RESOURCES, LV_FS_RES_OUT_OF_MEM},
      {Step::Write, FileCall::Write, EFI_DEVICE_ERROR, LV_FS_RES_HW_ERR},
      {Step::SeekSet, FileCall::SetPosition, EFI_DEVICE_ERROR, LV_FS_RES_HW_ERR},
      {Step::SeekCur, FileCall::GetPosition, EFI_DEVICE_ERROR, LV_FS_RES_HW_ERR},
      {Step::SeekEnd, FileCall::SetPosition, EFI_UNSUPPORTED, LV_FS_RES_NOT_IMP},
      {Step::SeekEnd, FileCall::GetPosition, EFI_VOLUME_CORRUPTED, LV_FS_RES_FS_ERR},
      {Step::Tell, FileCall::GetPosition, EFI_DEVICE_ERROR, LV_FS_RES_HW_ERR},
      {Step::Tell, FileCall::GetPosition, EFI_TIMEOUT, LV_FS_RES_TOUT},
      {Step::Close, FileCall::Close, EFI_DEVICE_ERROR, LV_FS_RES_HW_ERR},
      {Step::DirRead, FileCall::Read, EFI_DEVICE_ERROR, LV_FS_RES_HW_ERR},
      {Step::DirRead, FileCall::Read, EFI_NOT_FOUND, LV_FS_RES_NOT_EX},
      {Step::DirRead, FileCall::Read, EFI_ABORTED, LV_FS_RES_UNKNOWN},
      {Step::DirClose, FileCall::Close, EFI_DEVICE_ERROR, LV_FS_RES_HW_ERR},
  };
  ASSERT_EQ(LvglPortInit(), EFI_SUCCESS);
  sim::Volume &Volume = *Machine.VolumeAt(0);
  for (const FaultCase &Case : Cases) {
    std::string What = std::string(StepName(Case.Do)) + " failing with EFI error " + std::to_string(Case.Status & 0xFF);
    bool OnDir = Case.Do == Step::DirRead || Case.Do == Step::DirClose;
    Volume.Faults.clear();
    if (OnDir) {
      lv_fs_dir_t Dir;
      ASSERT_EQ(lv_fs_dir_open(&Dir, "B:/EFI"), LV_FS_RES_OK) << What;
      Volume.Fail(Case.Fails, "EFI", Case.Status);
      if (Case.Do == Step::DirRead) {
        char Name[32] = "stale";
        EXPECT_EQ(lv_fs_dir_read(&Dir, Name, sizeof(Name)), Case.Want) << What;
        EXPECT_STREQ(Name, "") << What;
      }
      EXPECT_EQ(lv_fs_dir_close(&Dir), Case.Do == Step::DirClose ? Case.Want : LV_FS_RES_OK) << What;
      continue;
    }
    lv_fs_file_t File;
    ASSERT_EQ(lv_fs_open(&File, "B:/EFI/tool.bin", lv_fs_mode_t(LV_FS_MODE_WR | LV_FS_MODE_RD)), LV_FS_RES_OK) << What;
    ASSERT_EQ(lv_fs_seek(&File, 4, LV_FS_SEEK_SET), LV_FS_RES_OK) << What;
    Volume.Fail(Case.Fails, "tool.bin", Case.Status);
    char Buffer[8] = {};
    uint32_t Count = 99;
    lv_fs_res_t Got = LV_FS_RES_OK;
    switch (Case.Do) {
      case Step::Read:
        Got = lv_fs_read(&File, Buffer, sizeof(Buffer), &Count);
        EXPECT_EQ(Count, 0u) << What << ": nothing counts as read";
        break;
      case Step::Write:
        Got = lv_fs_write(&File, "XYZ", 3, &Count);
        EXPECT_EQ(Count, 0u) << What << ": nothing counts as written";
        break;
      case Step::SeekSet:
        Got = lv_fs_seek(&File, 1, LV_FS_SEEK_SET);
        break;
      case Step::SeekCur:
        Got = lv_fs_seek(&File, 1, LV_FS_SEEK_CUR);
        break;
      case Step::SeekEnd:
        Got = lv_fs_seek(&File, 1, LV_FS_SEEK_END);
        break;
      case Step::Tell:
        Got = lv_fs_tell(&File, &Count);
        EXPECT_EQ(Count, 0u) << What;
        break;
      default:
        break;
    }
    lv_fs_res_t Closed = lv_fs_close(&File);
    if (Case.Do == Step::Close) {
      Got = Closed;
    } else {
      EXPECT_EQ(Closed, LV_FS_RES_OK) << What;
    }
    EXPECT_EQ(Got, Case.Want) << What;
  }
  std::ifstream In(First.File("EFI/tool.bin"));
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(In), {}), "0123456789abcdef") << "no failed write landed";
}

TEST_F(LvglFs, AShortReadCountsWhatArrivedAndAFullVolumeWritesNothing) {
  ASSERT_EQ(LvglPortInit(), EFI_SUCCESS);
  lv_fs_file_t File;
  ASSERT_EQ(lv_fs_open(&File, "B:/notes.txt", lv_fs_mode_t(LV_FS_MODE_WR | LV_FS_MODE_RD)), LV_FS_RES_OK);
  char Buffer[16] = {};
  uint32_t Count = 0;
  EXPECT_EQ(lv_fs_read(&File, Buffer, sizeof(Buffer), &Count), LV_FS_RES_OK);
  EXPECT_EQ(std::string(Buffer, Count), "n");
  // The volume's own refusal, not an injected one: two bytes fit, four do not.
  Machine.VolumeAt(0)->FreeSpace = 2;
  EXPECT_EQ(lv_fs_write(&File, "more", 4, &Count), LV_FS_RES_FULL);
  EXPECT_EQ(Count, 0u);
  EXPECT_EQ(lv_fs_write(&File, "ok", 2, &Count), LV_FS_RES_OK);
  EXPECT_EQ(Count, 2u);
  lv_fs_close(&File);
  std::ifstream In(First.File("notes.txt"));
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(In), {}), "nok");
}

TEST_F(LvglFs, AListingWithoutPoolMemorySaysOutOfMemory) {
  ASSERT_EQ(LvglPortInit(), EFI_SUCCESS);
  lv_fs_dir_t Dir;
  ASSERT_EQ(lv_fs_dir_open(&Dir, "B:/"), LV_FS_RES_OK);
  char Name[32] = "stale";
  Machine.FailAllocationAfter = 0;
  EXPECT_EQ(lv_fs_dir_read(&Dir, Name, sizeof(Name)), LV_FS_RES_OUT_OF_MEM);
  Machine.FailAllocationAfter = -1;
  EXPECT_STREQ(Name, "");
  EXPECT_EQ(lv_fs_dir_close(&Dir), LV_FS_RES_OK);
}

}  // namespace
