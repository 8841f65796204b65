// Shell paths name the volume they are opened on: the path resolution on its own, then the
// flash and backup commands with a different image on each volume.
#include <filesystem>

#include "BoardFixture.h"
#include "uefi/FileLib.h"

namespace {

class Volumes : public BoardTest {
 protected:
  void SetUp() override {
    BoardTest::SetUp();
    std::filesystem::create_directory(Usb.File("sub"));
    Disk.Write("image.bin", Image(kOnDisk));
    Usb.Write("image.bin", Image(kOnUsb));
    Usb.Write("sub/image.bin", Image(kOnUsbSub));
    Usb.Write("other.bin", Image(kOnUsb));
    // A second name for the USB volume, and one for a device that holds no file system.
    Machine.MapName("BLK3", Machine.VolumeAt(1)->DevicePath);
    Machine.MapName("BLK0", sim::Machine::MakeDevicePath(0x01));
  }
  // The original flash with one byte of every block changed by Mark; each file has its own.
  std::vector<uint8_t> Image(uint8_t Mark) {
    std::vector<uint8_t> Bytes = Original;
    for (uint32_t Offset = 0; Offset < kFlashSize; Offset += 4096) Bytes[Offset + 0x800] ^= Mark;
    return Bytes;
  }
  // Which file's image the flash now holds (0: none).
  uint8_t FlashedMark() { return Machine.Flash[0x5800] ^ Original[0x5800]; }
  static constexpr uint8_t kOnDisk = 0x11, kOnUsb = 0x22, kOnUsbSub = 0x33;
};

TEST_F(Volumes, PathsResolveOnTheVolumeTheShellWould) {
  struct {
    const char16_t *CurrentDir;
    const char16_t *Path;
    EFI_STATUS Status;
    int Volume;  // index, -1 for none
    const char16_t *VolumePath;
  } Rows[] = {
      {u"FS0:\\", u"FS1:\\image.bin", EFI_SUCCESS, 1, u"\\image.bin"},
      {u"FS0:\\", u"fs1:\\sub\\image.bin", EFI_SUCCESS, 1, u"\\sub\\image.bin"},
      {u"FS0:\\", u"BLK3:\\image.bin", EFI_SUCCESS, 1, u"\\image.bin"},
      {u"FS0:\\", u"image.bin", EFI_SUCCESS, 0, u"\\image.bin"},
      {u"FS1:\\sub", u"image.bin", EFI_SUCCESS, 1, u"\\sub\\image.bin"},
      {u"FS1:\\sub\\", u"x\\image.bin", EFI_SUCCESS, 1, u"\\sub\\x\\image.bin"},
      {u"FS1:\\sub", u"\\image.bin", EFI_SUCCESS, 1, u"\\image.bin"},
      {u"FS1:\\sub", u"FS1:image.bin", EFI_SUCCESS, 1, u"\\sub\\image.bin"},  // FS1:'s own directory
      {u"FS0:\\", u"FS1:image.bin", EFI_SUCCESS, 1, u"\\image.bin"},          // FS1: has none: its root
      {u"FS0:\\", u"FS7:\\image.bin", EFI_NOT_FOUND, -1, u""},
      {u"FS0:\\", u"BLK0:\\image.bin", EFI_NOT_FOUND, -1, u""},  // a disk, not a file system
      {u"", u"image.bin", EFI_NOT_FOUND, -1, u""},               // no current directory
      {u"", u"FS1:\\image.bin", EFI_SUCCESS, 1, u"\\image.bin"},
      {u"FS1:\\sub", u"abcdefghijklmnopqrst.bin", EFI_BUFFER_TOO_SMALL, -1, u""},  // 29 characters for 23
  };
  for (auto &Row : Rows) {
    Machine.CurrentDir = Row.CurrentDir;
    InitializeUefiGlobals(nullptr, Machine.SystemTable());
    EFI_HANDLE Volume = reinterpret_cast<EFI_HANDLE>(1);
    CHAR16 Path[24] = u"stale";
    std::string Case = sim::ToUtf8(Row.CurrentDir) + " " + sim::ToUtf8(Row.Path);
    EXPECT_EQ(ShellPathToVolume(Row.Path, &Volume, Path, ARRAY_SIZE(Path)), Row.Status) << Case;
    EXPECT_EQ(Volume, Row.Volume < 0 ? nullptr : Machine.VolumeAt(Row.Volume)->Handle) << Case;
    EXPECT_EQ(std::u16string(Path), Row.VolumePath) << Case;
  }
  Machine.FailAllocationAfter = 0;
  CHAR16 Path[16];
  EFI_HANDLE Volume = nullptr;
  EXPECT_EQ(ShellPathToVolume(u"FS1:\\image.bin", &Volume, Path, ARRAY_SIZE(Path)), EFI_OUT_OF_RESOURCES);
  Machine.FailAllocationAfter = -1;
  Machine.UninstallShell();
  EXPECT_EQ(ShellPathToVolume(u"FS1:\\image.bin", &Volume, Path, ARRAY_SIZE(Path)), EFI_UNSUPPORTED);
}

TEST_F(Volumes, TheImageFlashedIsTheOneOnTheNamedVolume) {
  struct {
    const char16_t *CurrentDir;
    std::string File;
    uint8_t Flashed;
    std::string Message;
  } Rows[] = {
      {u"FS0:\\", "FS1:\\image.bin", kOnUsb, "Firmware update completed !"},
      {u"FS0:\\", "BLK3:\\sub\\image.bin", kOnUsbSub, "Firmware update completed !"},
      {u"FS0:\\", "image.bin", kOnDisk, "Firmware update completed !"},
      {u"FS1:\\", "image.bin", kOnUsb, "Firmware update completed !"},
      {u"FS1:\\sub", "image.bin", kOnUsbSub, "Firmware update completed !"},
      {u"FS1:\\sub", "FS0:\\image.bin", kOnDisk, "Firmware update completed !"},
      // Another volume holding the name is never taken instead.
      {u"FS0:\\", "FS0:\\other.bin", 0, "\nError: Cannot open FS0:\\other.bin: Not Found\n"},
      {u"FS0:\\", "other.bin", 0, "\nError: Cannot open \\other.bin: Not Found\n"},
      {u"FS0:\\", "FS7:\\image.bin", 0, "\nError: Cannot open FS7:\\image.bin: Not Found\n"},
      {u"FS0:\\", "BLK0:\\image.bin", 0, "\nError: Cannot open BLK0:\\image.bin: Not Found\n"},
  };
  for (auto &Row : Rows) {
    Machine.Flash = Original;
    Machine.CurrentDir = Row.CurrentDir;
    std::string Out = Run({"-w", Row.File}, Row.Flashed ? EFI_SUCCESS : EFI_NOT_FOUND);
    EXPECT_NE(Out.find(Row.Message), std::string::npos) << Row.File << "\n" << Out;
    EXPECT_EQ(FlashedMark(), Row.Flashed) << sim::ToUtf8(Row.CurrentDir) << " " << Row.File;
    if (Row.Flashed == 0) {
      EXPECT_EQ(Machine.Board.Count.Writes + Machine.Board.Count.Verifies, 0u);
    }
  }
}

TEST_F(Volumes, ABackupGoesToTheNamedVolumeElseTheFirstRemovableOne) {
  struct {
    std::string File;
    std::string Lands;  // host path, empty when refused
  } Rows[] = {
      {"FS0:\\named.bin", Disk.File("named.bin")},
      {"BLK3:\\sub\\named.bin", Usb.File("sub/named.bin")},
      {"plain.bin", Usb.File("plain.bin")},
      {"FS7:\\named.bin", ""},
  };
  for (auto &Row : Rows) {
    std::string Out = Run({"-r", Row.File}, Row.Lands.empty() ? EFI_NOT_FOUND : EFI_SUCCESS);
    if (Row.Lands.empty()) {
      EXPECT_NE(Out.find("Error: The backup FS7:\\named.bin could not be written"), std::string::npos) << Out;
      continue;
    }
    std::ifstream In(Row.Lands, std::ios::binary);
    std::vector<uint8_t> Saved((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
    EXPECT_EQ(Saved, Machine.Flash) << Row.File;
  }
  EXPECT_FALSE(std::filesystem::exists(Usb.File("named.bin")));
  EXPECT_FALSE(std::filesystem::exists(Disk.File("plain.bin")));
}

}  // namespace
