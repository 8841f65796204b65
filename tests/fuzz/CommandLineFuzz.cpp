// The command-line argument walk: any words after the program name, on a board with the flash
// service, a read-only disk FS0: holding images and a removable stick FS1:, with the pool or a
// class of firmware calls failing now and then.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <iterator>

#include "FuzzSupport.h"
#include "frontend/Entry.h"

using fuzz_support::CheckNothingLeft;

namespace {

constexpr uint32_t kFlashSize = 512 * 1024;

std::string MakeDir() {
  char Template[] = "/tmp/varnolt-fuzz-XXXXXX";
  return mkdtemp(Template);
}

void WriteFile(const std::string &Path, const std::vector<uint8_t> &Bytes) {
  std::ofstream Out(Path, std::ios::binary);
  Out.write(reinterpret_cast<const char *>(Bytes.data()), static_cast<std::streamsize>(Bytes.size()));
}

std::vector<uint8_t> ReadFile(const std::string &Path) {
  std::ifstream In(Path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>());
}

// Every file below Dir, removed when Remove is set.
std::vector<std::string> Files(const std::string &Dir, bool Remove) {
  std::vector<std::string> Found;
  DIR *Handle = opendir(Dir.c_str());
  if (Handle == nullptr) return Found;
  while (dirent *Entry = readdir(Handle)) {
    std::string Name = Entry->d_name;
    if (Name == "." || Name == "..") continue;
    std::string Path = Dir + "/" + Name;
    struct stat St = {};
    stat(Path.c_str(), &St);
    if (S_ISDIR(St.st_mode)) {
      for (const std::string &Inner : Files(Path, Remove)) Found.push_back(Inner);
      if (Remove) rmdir(Path.c_str());
    } else {
      Found.push_back(Path);
      if (Remove) unlink(Path.c_str());
    }
  }
  closedir(Handle);
  return Found;
}

struct Setting {
  std::string Disk = MakeDir();
  std::string Usb = MakeDir();
  std::vector<uint8_t> Flash;
};

// The images on the disk are made once from the flash a fresh board holds.
Setting &Shared() {
  static Setting *Shared = [] {
    auto *Made = new Setting();
    sim::Machine Machine;
    Machine.InstallFlashBoard(kFlashSize);
    for (uint32_t Index = 0x1000; Index < kFlashSize; Index += 97) Machine.Flash[Index] = static_cast<uint8_t>(Index >> 12);
    Made->Flash = Machine.Flash;
    std::vector<uint8_t> Changed = Machine.Flash;
    for (uint32_t Offset = 0; Offset < kFlashSize; Offset += 4096) Changed[Offset + 0x800] ^= 0x5A;
    WriteFile(Made->Disk + "/image.bin", Changed);
    WriteFile(Made->Disk + "/same.rom", Machine.Flash);
    WriteFile(Made->Disk + "/half.fd", std::vector<uint8_t>(Changed.begin(), Changed.begin() + kFlashSize / 2));
    WriteFile(Made->Disk + "/odd.bin", std::vector<uint8_t>(Changed.begin(), Changed.begin() + 5000));
    WriteFile(Made->Disk + "/empty.bin", {});
    mkdir((Made->Disk + "/sub").c_str(), 0755);
    WriteFile(Made->Disk + "/sub/image.bin", Changed);
    return Made;
  }();
  return *Shared;
}

bool Same(const std::string &First, const char *Second) {
  if (First.size() != std::strlen(Second)) return false;
  for (size_t Index = 0; Index < First.size(); ++Index) {
    if (toupper(static_cast<unsigned char>(First[Index])) != toupper(static_cast<unsigned char>(Second[Index]))) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Input, size_t InputSize) {
  Setting &Set = Shared();
  FuzzedDataProvider Data(Input, InputSize);
  static const char16_t *const kDirs[] = {u"FS0:\\", u"FS0:\\sub", u"fs1:\\", u""};
  const char16_t *Dir = kDirs[Data.ConsumeIntegralInRange(0, 3)];
  int Starve = Data.ConsumeIntegralInRange(-1, 12);
  uint8_t Fault = Data.ConsumeIntegralInRange(0, 3);
  // Now and then a class of firmware calls fails, from one of its calls on or at it alone.
  auto FailClass = static_cast<sim::FirmwareCall>(Data.ConsumeIntegralInRange<size_t>(0, 2 * sim::kFirmwareCallClasses));
  uint64_t FailFrom = Data.ConsumeIntegralInRange<uint64_t>(0, 300);
  bool FailOnce = Data.ConsumeBool();

  std::vector<std::string> Args = {"Varnolt.efi"};
  std::string Word;
  for (char Char : Data.ConsumeRemainingBytesAsString()) {
    if (Char == '\n') {
      Args.push_back(Word);
      Word.clear();
    } else if (Char != 0) {
      Word += Char;
    }
  }
  // A line end closes the last word; the program name is never alone.
  if (!Word.empty() || Args.size() == 1) Args.push_back(Word);
  if (Args.size() > 9) Args.resize(9);

  Files(Set.Usb, true);
  sim::Machine Machine;
  Machine.InstallFlashBoard(kFlashSize);
  Machine.Flash = Set.Flash;
  Machine.InstallShell();
  Machine.AddVolume(Set.Disk, "DISK", /*Removable=*/false, /*ReadOnly=*/true);
  Machine.AddVolume(Set.Usb, "USB", /*Removable=*/true);
  Machine.CurrentDir = Dir;
  if (Fault == 1) Machine.Board.Fault.FailReadsFrom = 40;
  if (Fault == 2) Machine.Board.Fault.FailWritesFrom = 3;
  Machine.FailAllocationAfter = Starve;
  if (FailClass < sim::FirmwareCall::Count) {
    Machine.Faults.FailClass = FailClass;
    Machine.Faults.FailFrom = FailFrom;
    Machine.Faults.FailOnce = FailOnce;
  }
  EFI_STATUS Status = Machine.Run(ApplicationEntry, Args);
  Machine.FailAllocationAfter = -1;

  const std::string &Command = Args[1];
  CheckNothingLeft(Machine, Command.c_str());
  if (EFI_ERROR(Status)) FUZZ_CHECK(!Machine.Console().empty(), "%s failed without a word", Command.c_str());
  if (Machine.WasReset) FUZZ_CHECK(Same(Command, "-w"), "%s reset the machine", Command.c_str());
  if (Machine.Faults.Failed && EFI_ERROR(Status)) {
    FUZZ_CHECK(Machine.Board.Count.Writes == Machine.Faults.FlashWritesAtFailure, "%s wrote the flash after a failure",
               Command.c_str());
    FUZZ_CHECK(Machine.Faults.DiskWrites == Machine.Faults.DiskWritesAtFailure, "%s wrote a disk after a failure",
               Command.c_str());
  }

  uint32_t DmiOffset = 0, DmiSize = 0;
  Machine.Board.FindRegion(board::REGION_DMI, &DmiOffset, &DmiSize);
  bool OutsideDmi = false, InsideDmi = false;
  for (uint32_t Index = 0; Index < kFlashSize; ++Index) {
    if (Machine.Flash[Index] == Set.Flash[Index]) continue;
    (Index >= DmiOffset && Index < DmiOffset + DmiSize ? InsideDmi : OutsideDmi) = true;
  }
  FUZZ_CHECK(!OutsideDmi || Same(Command, "-w"), "%s wrote the flash outside the DMI region", Command.c_str());
  const char *const kReadOnly[] = {"-r", "-PRM", "-dmpdmi", "-h", "-v"};
  for (const char *Reader : kReadOnly) {
    FUZZ_CHECK(!(InsideDmi && Same(Command, Reader)), "%s wrote the DMI region", Command.c_str());
  }

  std::vector<std::string> Left = Files(Set.Usb, false);
  if (Same(Command, "-r")) {
    if (EFI_ERROR(Status)) {
      FUZZ_CHECK(Left.empty(), "a failed backup left %s", Left.front().c_str());
    } else {
      FUZZ_CHECK(Left.size() == 1 && ReadFile(Left.front()) == Set.Flash, "the backup is not the flash");
    }
  } else {
    FUZZ_CHECK(Left.empty(), "%s wrote %s", Command.c_str(), Left.front().c_str());
  }
  return 0;
}
