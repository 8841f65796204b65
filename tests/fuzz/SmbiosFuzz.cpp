// SMBIOS decoding and the string lookup on arbitrary structures: the walks over a structure's
// formatted area and string set, the tool's string copy, and the record description it shows,
// into text buffers of any size; and where a record handed out apart from the published table
// may be read.
#include <cstring>

#include "FuzzSupport.h"
#include "Smbios/SmbiosTool.h"
#include "uefi/SmbiosStructure.h"
#include "uefi/SmbiosTable.h"

using fuzz_support::CheckNothingLeft;
using fuzz_support::Exact;

namespace {

struct Text {
  const uint8_t *At;
  size_t Length;
};

// The string set as the walk gives it, checked to stay inside the readable bytes.
std::vector<Text> Strings(const uint8_t *Record, size_t Readable) {
  std::vector<Text> Found;
  SmbiosStringWalk Walk;
  SmbiosStringWalkStart(&Walk, Record, Readable);
  const uint8_t *At = nullptr;
  size_t Length = 0;
  while (SmbiosStringWalkNext(&Walk, &At, &Length)) {
    FUZZ_CHECK(At >= Record + SmbiosFormattedBytes(Record, Readable) && At + Length <= Record + Readable && Length > 0,
               "a string outside the structure");
    FUZZ_CHECK(std::memchr(At, 0, Length) == nullptr, "a string with a NUL inside");
    Found.push_back({At, Length});
    FUZZ_CHECK(Found.size() <= Readable, "more strings than bytes");
  }
  return Found;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Input, size_t InputSize) {
  FuzzedDataProvider Data(Input, InputSize);
  sim::Machine Machine;
  InitializeUefiGlobals(nullptr, Machine.SystemTable());
  uint8_t Type = Data.ConsumeBool() ? Data.ConsumeIntegral<uint8_t>() : Data.PickValueInArray<uint8_t>({0, 1, 2, 3, 11});
  uint8_t Number = Data.ConsumeIntegral<uint8_t>();
  size_t OutSize = Data.ConsumeIntegralInRange<size_t>(0, 3000);
  bool Starve = Data.ConsumeIntegralInRange(0, 7) == 0;
  std::vector<uint8_t> Bytes = Data.ConsumeRemainingBytes<uint8_t>();
  Exact<uint8_t> Record(Bytes.size());
  if (!Bytes.empty()) std::memcpy(Record.Get(), Bytes.data(), Bytes.size());
  const size_t Readable = Bytes.size();

  size_t Formatted = SmbiosFormattedBytes(Record.Get(), Readable);
  FUZZ_CHECK(Formatted <= Readable, "formatted area past the bytes");
  std::vector<Text> Set = Strings(Record.Get(), Readable);

  const uint8_t *Found = nullptr;
  size_t Length = 0;
  bool Has = SmbiosFindString(Record.Get(), Readable, Number, &Found, &Length);
  FUZZ_CHECK(Has == (Number != 0 && Number <= Set.size()), "string %u of %zu", Number, Set.size());
  if (Has) FUZZ_CHECK(Found == Set[Number - 1].At && Length == Set[Number - 1].Length, "another string %u", Number);

  size_t Size = SmbiosStructureSize(Record.Get(), Readable);
  if (Size != 0) {
    FUZZ_CHECK(Size <= Readable && Size >= Formatted + 2 && Formatted >= 4, "structure of %zu bytes", Size);
    FUZZ_CHECK(Record.Data[Size - 1] == 0 && Record.Data[Size - 2] == 0, "a structure not closed by two NULs");
  }

  // The tool's copy of a string: the same text, or nothing when the set has no such string.
  if (Starve) Machine.FailAllocationAfter = 0;
  CHAR8 *Copy = nullptr;
  smbios_get_string(Record.Get() + Formatted, Record.Get() + Readable, Number, &Copy);
  Machine.FailAllocationAfter = -1;
  if (Copy != nullptr) {
    FUZZ_CHECK(Number == 0 ? Copy[0] == 0 : Has && AsciiStrLen(Copy) == Length && std::memcmp(Copy, Found, Length) == 0,
               "string %u copied wrongly", Number);
    FreePool(Copy);
  } else {
    FUZZ_CHECK(Starve || (Number != 0 && !Has), "string %u not copied", Number);
  }

  smbios_type_entry Entry = {Type, 0, reinterpret_cast<EFI_SMBIOS_TABLE_HEADER *>(Record.Get()), Readable};
  Exact<CHAR8> Out(OutSize);
  if (Starve) Machine.FailAllocationAfter = 0;
  UINTN Used = SmbiosDescribeRecord(&Entry, OutSize == 0 ? nullptr : Out.Get(), OutSize);
  Machine.FailAllocationAfter = -1;
  if (OutSize == 0) {
    FUZZ_CHECK(Used == 0, "text in a buffer of no size");
  } else {
    FUZZ_CHECK(Used < OutSize && Out.Data[Used] == 0 && AsciiStrLen(Out.Get()) == Used, "description of %zu bytes",
               static_cast<size_t>(Used));
  }
  // The same bytes as the published table, and a record the protocol hands out apart from it
  // (its formatted area in an allocation of its own): what the tool may read stays in one of them.
  if (Readable >= 4) {
    Exact<uint8_t> Table(Readable);
    std::memcpy(Table.Get(), Record.Get(), Readable);
    size_t Own = Record.Data[1] >= 4 ? Record.Data[1] : 4;
    Exact<uint8_t> Given(Own);
    std::memset(Given.Get(), 0, Own);
    std::memcpy(Given.Get(), Record.Get(), Own < Readable ? Own : Readable);
    Machine.PublishSmbiosEntryPoint(Table.Get(), Readable);
    UINTN Bytes = 0;
    const uint8_t *At = SmbiosReadableRecord(Given.Get(), &Bytes);
    bool InTable = At >= Table.Get() && At < Table.Get() + Readable && At + Bytes == Table.Get() + Readable;
    FUZZ_CHECK(InTable || (At == Given.Get() && Bytes == Own), "a record read past its table or its own length");
    if (InTable) FUZZ_CHECK(At[0] == Given.Data[0] && At[2] == Given.Data[2] && At[3] == Given.Data[3], "another record");
    At = SmbiosReadableRecord(Table.Get(), &Bytes);
    FUZZ_CHECK(At == Table.Get() && Bytes == Readable, "a record in the table read otherwise");
  }
  CheckNothingLeft(Machine, "the SMBIOS walks");
  return 0;
}
