// The DMI record walks over arbitrary region images and sizes: the walk itself, setting a
// record, the dump, the clear, and the whole -dmpdmi / -clrdmi / field round on a board whose
// DMI region holds the bytes.
#include <cstring>

#include "FuzzSupport.h"
#include "flash/DmiFields.h"
#include "flash/FlashService.h"
#include "frontend/DmiCommand.h"
#include "frontend/Entry.h"

using fuzz_support::CheckNothingLeft;
using fuzz_support::Exact;

namespace {

constexpr uint32_t kFlashSize = 256 * 1024;
constexpr uint32_t kDmiAt = 0x10000;

struct Walked {
  EFI_STATUS End;
  uint32_t Position;
  std::vector<DmiRecordEntry> Records;
};

// The walk, checked against the image it walks.
Walked Walk(const uint8_t *Image, uint32_t Size) {
  Walked Out;
  DmiRecordWalk State;
  DmiRecordWalkStart(&State, Image, Size);
  DmiRecordEntry Record;
  uint32_t Expected = DMI_RECORDS_START;
  while ((Out.End = DmiRecordWalkNext(&State, &Record)) == EFI_SUCCESS) {
    FUZZ_CHECK(Record.At == Expected, "record at %u, expected %u", Record.At, Expected);
    FUZZ_CHECK(Record.TotalLength >= sizeof(DmiRecord) && uint64_t(Record.At) + Record.TotalLength <= Size,
               "record at %u of %u bytes leaves the %u-byte image", Record.At, Record.TotalLength, Size);
    FUZZ_CHECK(Record.Data == Image + Record.At + sizeof(DmiRecord) && Record.Length == Record.TotalLength - 8u,
               "record data misplaced");
    Expected = Record.At + Record.TotalLength;
    Out.Records.push_back(Record);
    FUZZ_CHECK(Out.Records.size() <= Size / sizeof(DmiRecord), "more records than the image holds");
  }
  FUZZ_CHECK(Out.End == EFI_NOT_FOUND || Out.End == EFI_VOLUME_CORRUPTED, "walk ended with 0x%llx",
             static_cast<unsigned long long>(Out.End));
  if (Out.End == EFI_NOT_FOUND) FUZZ_CHECK(State.Position < Size && Image[State.Position] == DMI_REGION_END, "no end byte");
  FUZZ_CHECK(DmiRecordWalkNext(&State, &Record) == Out.End, "the end of the walk does not repeat");
  Out.Position = State.Position;
  return Out;
}

std::vector<uint8_t> Bytes(const uint8_t *At, size_t Count) { return std::vector<uint8_t>(At, At + Count); }

size_t Occurrences(const std::string &Text, const std::string &Word) {
  size_t Count = 0;
  for (size_t At = Text.find(Word); At != std::string::npos; At = Text.find(Word, At + 1)) ++Count;
  return Count;
}

void SetRecord(sim::Machine &Machine, FuzzedDataProvider &Data, Exact<uint8_t> &Image, uint32_t Size) {
  uint8_t Type = Data.ConsumeIntegral<uint8_t>();
  uint8_t Offset = Data.ConsumeIntegral<uint8_t>();
  uint16_t Length = Data.ConsumeBool() ? Data.ConsumeIntegral<uint16_t>() : Data.ConsumeIntegralInRange<uint16_t>(0, 300);
  Exact<uint8_t> Value(Length);
  for (size_t Index = 0; Index < Length; ++Index) Value.Data[Index] = static_cast<uint8_t>(Index * 7);
  if (Data.ConsumeBool()) Machine.FailAllocationAfter = 0;
  Walked Before = Walk(Image.Get(), Size);
  std::vector<std::vector<uint8_t>> Kept;
  for (const DmiRecordEntry &Record : Before.Records) {
    if (Record.Type != Type || Record.Offset != Offset) Kept.push_back(Bytes(Image.Get() + Record.At, Record.TotalLength));
  }
  std::vector<uint8_t> Original = Bytes(Image.Get(), Size);
  EFI_STATUS Status = DmiRegionSetRecord(Image.Get(), Size, Type, Offset, Length, Value.Get());
  Machine.FailAllocationAfter = -1;
  CheckNothingLeft(Machine, "a record set");
  if (EFI_ERROR(Status)) {
    FUZZ_CHECK(Status == EFI_VOLUME_CORRUPTED || Status == EFI_VOLUME_FULL || Status == EFI_OUT_OF_RESOURCES,
               "set failed with 0x%llx", static_cast<unsigned long long>(Status));
    FUZZ_CHECK(Bytes(Image.Get(), Size) == Original, "a failed set changed the image");
    return;
  }
  FUZZ_CHECK(Before.End == EFI_NOT_FOUND, "a damaged list was changed");
  Walked After = Walk(Image.Get(), Size);
  FUZZ_CHECK(After.End == EFI_NOT_FOUND, "the set left a damaged list");
  FUZZ_CHECK(After.Records.size() == Kept.size() + 1, "%zu records after, %zu kept", After.Records.size(), Kept.size());
  for (size_t Index = 0; Index < Kept.size(); ++Index) {
    FUZZ_CHECK(Bytes(Image.Get() + After.Records[Index].At, After.Records[Index].TotalLength) == Kept[Index],
               "record %zu changed", Index);
  }
  const DmiRecordEntry &Last = After.Records.back();
  FUZZ_CHECK(Last.Marker == DMI_RECORD_ACTIVE && Last.Type == Type && Last.Offset == Offset &&
                 Last.DataLength == Length && Last.Length == Length &&
                 std::equal(Last.Data, Last.Data + Length, Value.Get()),
             "the new record is not the last one as set");
  FUZZ_CHECK(std::equal(Original.begin(), Original.begin() + DMI_RECORDS_START, Image.Get()), "the header changed");
}

void Dump(sim::Machine &Machine, FuzzedDataProvider &Data, Exact<uint8_t> &Image, uint32_t Size) {
  bool Starved = Data.ConsumeBool();
  Walked Expected = Walk(Image.Get(), Size);
  if (Starved) Machine.FailAllocationAfter = 0;
  Machine.ClearConsole();
  EFI_STATUS Status = DmiDumpRecords(Image.Get(), Size);
  Machine.FailAllocationAfter = -1;
  CheckNothingLeft(Machine, "a dump");
  std::string Out = Machine.Console();
  size_t Shown = 0;
  for (const DmiRecordEntry &Record : Expected.Records) Shown += Record.Marker != DMI_RECORD_SKIPPED;
  if (Status == EFI_OUT_OF_RESOURCES) {
    FUZZ_CHECK(Starved && Out.find("Out of memory; the dump is incomplete") != std::string::npos, "no message");
    return;
  }
  FUZZ_CHECK(Status == (Expected.End == EFI_NOT_FOUND ? EFI_SUCCESS : EFI_VOLUME_CORRUPTED), "dump status 0x%llx",
             static_cast<unsigned long long>(Status));
  FUZZ_CHECK(Occurrences(Out, "Type = 0x") == Shown, "%zu records shown of %zu", Occurrences(Out, "Type = 0x"), Shown);
  if (Status != EFI_SUCCESS) FUZZ_CHECK(Out.find("is damaged at byte") != std::string::npos, "damage not said");
}

void Clear(Exact<uint8_t> &Image, uint32_t Size) {
  std::vector<uint8_t> Original = Bytes(Image.Get(), Size);
  mDmiOffset = 0;
  mDmiSize = Size;
  // Without a flash service the commit is refused; the image is cleared all the same.
  FUZZ_CHECK(DmiRegionClear(Image.Get()) != FLASH_STATUS_SUCCESS, "a commit without a flash service");
  size_t Header = Size < DMI_RECORDS_START ? Size : DMI_RECORDS_START;
  FUZZ_CHECK(std::equal(Original.begin(), Original.begin() + Header, Image.Get()), "the clear changed the header");
  for (uint32_t Index = Header; Index < Size; ++Index) FUZZ_CHECK(Image.Data[Index] == DMI_REGION_END, "not cleared");
  if (Size > DMI_RECORDS_START) FUZZ_CHECK(Walk(Image.Get(), Size).Records.empty(), "records after a clear");
}

// The command on a board whose DMI region holds the image.
void Command(sim::Machine &Machine, FuzzedDataProvider &Data, const std::vector<uint8_t> &Region) {
  Machine.InstallFlashBoard(kFlashSize);
  Machine.Board.ClearMap();
  Machine.Board.AddRegion("BIOS", board::REGION_BIOS, board::kBiosBase, kFlashSize);
  uint32_t Size = static_cast<uint32_t>(Region.size());
  Machine.Board.AddRegion("DMI", board::REGION_DMI, board::kBiosBase + kDmiAt, Size);
  Machine.Board.AddRegion("END", board::REGION_END, 0, 0);
  std::copy(Region.begin(), Region.end(), Machine.Flash.begin() + kDmiAt);
  const std::vector<uint8_t> Before = Machine.Flash;

  std::string Value = Data.ConsumeRandomLengthString(120);
  std::vector<std::string> Args;
  switch (Data.ConsumeIntegralInRange(0, 6)) {
    case 0: Args = {"-dmpdmi"}; break;
    case 1: Args = {"-clrdmi"}; break;
    case 2: Args = {"--sn=" + Value}; break;
    case 3: Args = {"--uuid=" + Value}; break;
    case 4: Args = {"--uuid=auto"}; break;
    case 5: Args = {"--mfr=" + Value, "--oemstr15=" + Value}; break;
    // Any word among good options: all or nothing of the run is written.
    default: Args = {"--sn=SN-1", "--uuid=auto", Value, "-clrdmi"}; Args.resize(Data.ConsumeIntegralInRange(3, 4)); break;
  }
  Args.insert(Args.begin(), "Varnolt.efi");
  int Starve = Data.ConsumeBool() ? Data.ConsumeIntegralInRange(0, 4) : -1;
  Machine.FailAllocationAfter = Starve;
  EFI_STATUS Status = Machine.Run(ApplicationEntry, Args);
  Machine.FailAllocationAfter = -1;
  CheckNothingLeft(Machine, Args[1].c_str());
  if (EFI_ERROR(Status)) FUZZ_CHECK(!Machine.Console().empty(), "%s failed without a word", Args[1].c_str());
  for (uint32_t Index = 0; Index < kFlashSize; ++Index) {
    if (Index >= kDmiAt && Index < kDmiAt + Size) continue;
    FUZZ_CHECK(Machine.Flash[Index] == Before[Index], "%s wrote outside the DMI region at 0x%x", Args[1].c_str(), Index);
  }
  bool Changed = !std::equal(Before.begin(), Before.end(), Machine.Flash.begin());
  if (Changed) {
    FUZZ_CHECK(Args[1] != "-dmpdmi", "the dump wrote the flash");
    FUZZ_CHECK(Status == EFI_SUCCESS, "a failed %s wrote the flash", Args[1].c_str());
    Walked After = Walk(Machine.Flash.data() + kDmiAt, Size);
    FUZZ_CHECK(After.End == EFI_NOT_FOUND, "%s left a damaged list", Args[1].c_str());
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Input, size_t InputSize) {
  FuzzedDataProvider Data(Input, InputSize);
  sim::Machine Machine;
  LibrarySetup(nullptr, Machine.SystemTable());
  int Operation = Data.ConsumeIntegralInRange(0, 4);
  uint32_t Size = Data.ConsumeBool() ? Data.ConsumeIntegralInRange<uint32_t>(0, 0x30000)
                                     : Data.ConsumeIntegralInRange<uint32_t>(0, 600);
  std::vector<uint8_t> Given = Data.ConsumeBytes<uint8_t>(Data.ConsumeIntegralInRange<size_t>(0, Size));
  Exact<uint8_t> Image(Size);
  for (uint32_t Index = 0; Index < Size; ++Index) Image.Data[Index] = Index < Given.size() ? Given[Index] : 0xFF;
  switch (Operation) {
    case 0:
      Walk(Image.Get(), Size);
      break;
    case 1:
      SetRecord(Machine, Data, Image, Size);
      break;
    case 2:
      Dump(Machine, Data, Image, Size);
      break;
    case 3:
      Clear(Image, Size);
      break;
    default:
      Command(Machine, Data, Bytes(Image.Get(), Size));
      break;
  }
  return 0;
}
