// The file explorer's directory reading over arbitrary file-information records: a volume
// whose directories answer with records of any size and content (names without their NUL,
// records shorter than their header, sizes that never fit), shown and shown again.
#include <cstring>

#include "FuzzSupport.h"
#include "gui/port/LvglPort.h"
#include "tools/update/FileExplorer.h"
#include "uefi/protocol/DevicePath.h"

using fuzz_support::CheckNothingLeft;

namespace {

struct Record {
  std::vector<uint8_t> Bytes;
  EFI_STATUS Status = EFI_SUCCESS;
};

struct Listing {
  std::vector<Record> Records;
  int Opens = 0;
  int Closes = 0;
};
Listing *mListing = nullptr;

struct FakeFile {
  EFI_FILE_PROTOCOL Protocol;  // first, so the protocol pointer is the file
  size_t Position;
};

EFI_FILE_PROTOCOL *NewFile();

EFI_STATUS EFIAPI FileOpen(EFI_FILE_PROTOCOL *, EFI_FILE_PROTOCOL **New, CHAR16 *, UINT64, UINT64) {
  *New = NewFile();
  return EFI_SUCCESS;
}

EFI_STATUS EFIAPI FileClose(EFI_FILE_PROTOCOL *This) {
  mListing->Closes++;
  delete reinterpret_cast<FakeFile *>(This);
  return EFI_SUCCESS;
}

EFI_STATUS EFIAPI FileRead(EFI_FILE_PROTOCOL *This, UINTN *Size, VOID *Buffer) {
  auto *File = reinterpret_cast<FakeFile *>(This);
  if (File->Position >= mListing->Records.size()) {
    *Size = 0;
    return EFI_SUCCESS;
  }
  const Record &Next = mListing->Records[File->Position];
  if (EFI_ERROR(Next.Status) && Next.Status != EFI_BUFFER_TOO_SMALL) return Next.Status;
  if (*Size < Next.Bytes.size() || Next.Status == EFI_BUFFER_TOO_SMALL) {
    // A record that never fits asks for the same room again and again.
    if (*Size < Next.Bytes.size()) *Size = Next.Bytes.size();
    return EFI_BUFFER_TOO_SMALL;
  }
  if (!Next.Bytes.empty()) std::memcpy(Buffer, Next.Bytes.data(), Next.Bytes.size());
  *Size = Next.Bytes.size();
  File->Position++;
  return EFI_SUCCESS;
}

EFI_STATUS EFIAPI FileSetPosition(EFI_FILE_PROTOCOL *This, UINT64 Position) {
  reinterpret_cast<FakeFile *>(This)->Position = static_cast<size_t>(Position);
  return EFI_SUCCESS;
}

EFI_STATUS EFIAPI FileGetInfo(EFI_FILE_PROTOCOL *, EFI_GUID *Type, UINTN *Size, VOID *Buffer) {
  if (!CompareGuid(Type, &gEfiFileSystemVolumeLabelInfoIdGuid)) return EFI_UNSUPPORTED;
  if (*Size < 4) {
    *Size = 4;
    return EFI_BUFFER_TOO_SMALL;
  }
  std::memcpy(Buffer, u"F", 4);
  return EFI_SUCCESS;
}

EFI_STATUS EFIAPI Unsupported() { return EFI_UNSUPPORTED; }

EFI_FILE_PROTOCOL *NewFile() {
  auto *File = new FakeFile();
  File->Protocol.Revision = 0x00010000;
  File->Protocol.Open = FileOpen;
  File->Protocol.Close = FileClose;
  File->Protocol.Delete = reinterpret_cast<decltype(File->Protocol.Delete)>(&Unsupported);
  File->Protocol.Read = FileRead;
  File->Protocol.Write = reinterpret_cast<decltype(File->Protocol.Write)>(&Unsupported);
  File->Protocol.GetPosition = reinterpret_cast<decltype(File->Protocol.GetPosition)>(&Unsupported);
  File->Protocol.SetPosition = FileSetPosition;
  File->Protocol.GetInfo = FileGetInfo;
  File->Protocol.SetInfo = reinterpret_cast<decltype(File->Protocol.SetInfo)>(&Unsupported);
  File->Protocol.Flush = reinterpret_cast<decltype(File->Protocol.Flush)>(&Unsupported);
  mListing->Opens++;
  return &File->Protocol;
}

EFI_STATUS EFIAPI OpenVolume(EFI_SIMPLE_FILE_SYSTEM_PROTOCOL *, EFI_FILE_PROTOCOL **Root) {
  *Root = NewFile();
  return EFI_SUCCESS;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Input, size_t InputSize) {
  FuzzedDataProvider Data(Input, InputSize);
  Listing Files;
  mListing = &Files;
  std::string Path = Data.ConsumeRandomLengthString(200);
  Path.resize(std::strlen(Path.c_str()));
  while (Data.remaining_bytes() > 0 && Files.Records.size() < 40) {
    Record Next;
    uint8_t Kind = Data.ConsumeIntegral<uint8_t>();
    if (Kind < 8) Next.Status = Kind < 4 ? EFI_DEVICE_ERROR : EFI_BUFFER_TOO_SMALL;
    // A header as the firmware would fill it, then a name of any bytes; or any bytes at all.
    if (Kind & 0x80) {
      EFI_FILE_INFO Header = {};
      Header.Attribute = Data.ConsumeBool() ? EFI_FILE_DIRECTORY : EFI_FILE_ARCHIVE;
      std::vector<uint8_t> Name = Data.ConsumeBytes<uint8_t>(Data.ConsumeIntegralInRange<size_t>(0, 2400));
      Header.Size = SIZE_OF_EFI_FILE_INFO + Name.size();
      Next.Bytes.resize(SIZE_OF_EFI_FILE_INFO);
      std::memcpy(Next.Bytes.data(), &Header, SIZE_OF_EFI_FILE_INFO);
      Next.Bytes.insert(Next.Bytes.end(), Name.begin(), Name.end());
    } else {
      Next.Bytes = Data.ConsumeBytes<uint8_t>(Data.ConsumeIntegralInRange<size_t>(0, 300));
    }
    Files.Records.push_back(std::move(Next));
  }

  sim::Machine Machine;
  InitializeUefiGlobals(nullptr, Machine.SystemTable());
  Machine.InstallGop(320, 240);
  EFI_SIMPLE_FILE_SYSTEM_PROTOCOL FileSystem = {0x00010000, OpenVolume};
  std::vector<uint8_t> DevicePath = sim::Machine::MakeDevicePath(0x42);
  EFI_HANDLE Volume = Machine.NewHandle();
  Machine.Install(Volume, gEfiSimpleFileSystemProtocolGuid, &FileSystem);
  Machine.Install(Volume, gEfiDevicePathProtocolGuid, DevicePath.data());
  LvglPortInit();
  for (int Shown = 0; Shown < 2; ++Shown) {
    lv_obj_t *Obj = lv_obj_class_create_obj(&uefi_file_explorer_class, lv_screen_active());
    lv_obj_class_init_obj(Obj);
    if (Shown == 1) OpenUefiFilePath(Obj, Path.c_str());
    auto *Explorer = reinterpret_cast<uefi_file_explorer_t *>(Obj);
    if (Shown == 1) {
      // The directory read is the one the label names, whole, or the root stays when the path
      // does not fit: never a cut path.
      std::string Want = Path;
      for (char &Char : Want) Char = static_cast<uint8_t>(Char) < 0x80 ? Char : '?';
      bool Fits = Want.size() < EXPLORER_PATH_SIZE;
      std::string Dir = Fits ? Want : "\\";
      if (Dir.size() < EXPLORER_PATH_SIZE - 1 && (Dir.empty() || Dir.back() != '\\')) Dir += '\\';
      FUZZ_CHECK(Dir == Explorer->current_path, "the explorer shows %s for the path %s", Explorer->current_path,
                 Want.c_str());
      const char *Label = lv_label_get_text(Explorer->path_label);
      if (Fits && Label != nullptr && std::strcmp(Label, LV_SYMBOL_EYE_OPEN " ?") != 0) {
        FUZZ_CHECK(std::string(Label) == LV_SYMBOL_EYE_OPEN " " + Want, "the label shows %s for %s", Label, Want.c_str());
      }
    }
    size_t Entries = 0;
    for (LIST_ENTRY *Link = GetFirstNode(&Explorer->entries); !IsNull(&Explorer->entries, Link);
         Link = GetNextNode(&Explorer->entries, Link)) {
      FileEntry *Entry = BASE_CR(Link, FileEntry, Link);
      FUZZ_CHECK(Entry->FileName != nullptr && Entry->DirPath != nullptr && Entry->DirPath == Explorer->entries_dir,
                 "an entry without its name or directory");
      ++Entries;
    }
    FUZZ_CHECK(Entries <= Files.Records.size(), "%zu entries from %zu records", Entries, Files.Records.size());
    lv_timer_handler();
    lv_obj_delete(Obj);
  }
  LvglPortDeinit();
  FUZZ_CHECK(Files.Opens == Files.Closes, "%d files opened, %d closed", Files.Opens, Files.Closes);
  CheckNothingLeft(Machine, "the explorer");
  mListing = nullptr;
  return 0;
}
