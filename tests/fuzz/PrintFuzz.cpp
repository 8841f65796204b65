// Print and UnicodeSPrint (and AsciiSPrint beside them) with formats made of the directives the
// tools use, with any arguments, into buffers of any size; and the two printers built on them,
// PrintLongText and the flash progress line.
#include <cstring>

#include "FuzzSupport.h"
#include "frontend/Entry.h"
#include "frontend/FlashCommand.h"

using fuzz_support::Exact;

namespace {

enum Kind : uint8_t { kInt, kU64, kS16, kS8, kGuid, kPtr };

struct Directive {
  const char *Text;
  std::vector<Kind> Takes;
  const char *C = nullptr;  // the C library's spelling, where it formats the same
};

const Directive kDirectives[] = {
    {"%d", {kInt}, "%d"},        {"%i", {kInt}, "%i"},         {"%u", {kInt}, "%u"},
    {"%x", {kInt}, "%x"},        {"%X", {kInt}, "%X"},         {"%02X", {kInt}, "%02X"},
    {"%02x", {kInt}, "%02x"},    {"%08X", {kInt}, "%08X"},     {"%2d", {kInt}, "%2d"},
    {"%3d", {kInt}, "%3d"},      {"%02d", {kInt}, "%02d"},     {"%-5d", {kInt}, "%-5d"},
    {"%+d", {kInt}, "%+d"},      {"% d", {kInt}, "% d"},       {"%,d", {kInt}},
    {"%ld", {kU64}, "%lld"},     {"%lx", {kU64}, "%llx"},      {"%lX", {kU64}, "%llX"},
    {"%lu", {kU64}, "%llu"},     {"%Ld", {kU64}, "%lld"},      {"%016lX", {kU64}, "%016llX"},
    {"%-16lx", {kU64}, "%-16llx"}, {"%*d", {kInt, kInt}}, {"%s", {kS16}},       {"%-20s", {kS16}},   {"%.5s", {kS16}},
    {"%20.3s", {kS16}}, {"%S", {kS16}},      {"%a", {kS8}},        {"%-8a", {kS8}},     {"%.3a", {kS8}},
    {"%c", {kInt}},     {"%-4c", {kInt}},    {"%g", {kGuid}},      {"%r", {kU64}},      {"%-24r", {kU64}},
    {"%p", {kPtr}},     {"%%", {}, "%%"},    {"%.*s", {kInt, kS16}}, {"%*a", {kInt, kS8}},
    {"%q", {}},         {"\n", {}},          {"\r\n", {}},         {"\n\r", {}},        {"\r", {}},
    {"\b\b\b", {}, "\b\b\b"}, {"\t", {}, "\t"}, {" ", {}, " "}, {"[qzdmi] ", {}, "[qzdmi] "}, {"0x", {}, "0x"},
};
constexpr size_t kMaxArguments = 3;

struct Plan {
  std::u16string Format;
  std::string CFormat;   // the same format for snprintf, when every piece has a C spelling
  bool CFormats = true;
  std::vector<Kind> Kinds;
  std::vector<int> Ints;
  std::vector<uint64_t> Wides;
  std::vector<Exact<CHAR16>> Texts16;
  std::vector<Exact<CHAR8>> Texts8;
  std::vector<EFI_GUID> Guids;
  std::vector<bool> Null;
  size_t Capacity;
  sim::Machine *Machine;
};

std::u16string Of(const CHAR16 *Text, size_t Count) { return std::u16string(reinterpret_cast<const char16_t *>(Text), Count); }

template <typename... Args>
void Check(Plan &P, Args... Arguments) {
  std::vector<uint8_t> Format8;
  for (char16_t Char : P.Format) Format8.push_back(static_cast<uint8_t>(Char));
  Format8.push_back(0);
  auto Format16 = fuzz_support::Text16(P.Format);

  constexpr size_t kRoom = 4096;
  Exact<CHAR16> Whole(kRoom);
  UINTN Count = UnicodeSPrint(Whole.Get(), kRoom * sizeof(CHAR16), Format16.Get(), Arguments...);
  FUZZ_CHECK(Count < kRoom && Whole.Data[Count] == 0 && StrLen(Whole.Get()) == Count, "count %zu", size_t(Count));

  // A smaller buffer holds the same text cut to fit, and nothing past its end is touched.
  Exact<CHAR16> Cut(P.Capacity + 1);
  for (size_t Index = 0; Index <= P.Capacity; ++Index) Cut.Data[Index] = 0xBEEF;
  UINTN CutCount = UnicodeSPrint(Cut.Get(), P.Capacity * sizeof(CHAR16), Format16.Get(), Arguments...);
  if (P.Capacity == 0) {
    FUZZ_CHECK(CutCount == 0 && Cut.Data[0] == 0xBEEF, "a buffer of no size was written");
  } else {
    size_t Expected = Count < P.Capacity - 1 ? Count : P.Capacity - 1;
    FUZZ_CHECK(CutCount == Expected && Cut.Data[Expected] == 0 && Of(Cut.Get(), Expected) == Of(Whole.Get(), Expected),
               "cut to %zu: %zu characters", P.Capacity, size_t(CutCount));
    FUZZ_CHECK(Cut.Data[P.Capacity] == 0xBEEF, "written past the buffer");
  }

  // The 8-bit printer formats the same text, each character cut to 8 bits.
  Exact<CHAR8> Whole8(kRoom);
  UINTN Count8 = AsciiSPrint(Whole8.Get(), kRoom, reinterpret_cast<const CHAR8 *>(Format8.data()), Arguments...);
  FUZZ_CHECK(Count8 == Count, "8-bit count %zu, CHAR16 count %zu", size_t(Count8), size_t(Count));
  for (size_t Index = 0; Index < Count; ++Index) {
    FUZZ_CHECK(static_cast<uint8_t>(Whole8.Data[Index]) == (Whole.Data[Index] & 0xFF), "8-bit text differs at %zu", Index);
  }

  // Print shows what fits one print buffer, in one call.
  P.Machine->ClearConsole();
  UINTN Printed = Print(Format16.Get(), Arguments...);
  size_t Shown = Count < MAX_PRINT_CHARS ? Count : MAX_PRINT_CHARS;
  FUZZ_CHECK(Printed == Shown, "Print said %zu of %zu", size_t(Printed), Shown);
  FUZZ_CHECK(P.Machine->OutputCalls.size() == (Shown == 0 ? 0u : 1u), "Print made %zu calls", P.Machine->OutputCalls.size());
  if (Shown != 0) FUZZ_CHECK(P.Machine->RawConsole() == sim::ToUtf8(Of(Whole.Get(), Shown)), "Print showed other text");

  // Numbers come out as the C library writes them.
  if (P.CFormats) {
    char Reference[kRoom];
    int Length = 0;
    if constexpr (sizeof...(Args) == 0) {
      // "%s" would differ for "%%"; the format has no directive that reads an argument, so
      // one that is never read keeps the call from taking a non-literal as its only format.
      Length = std::snprintf(Reference, sizeof(Reference), P.CFormat.c_str(), 0);
    } else {
      Length = std::snprintf(Reference, sizeof(Reference), P.CFormat.c_str(), Arguments...);
    }
    FUZZ_CHECK(Length >= 0 && static_cast<size_t>(Length) == Count8 &&
                   std::string(Reference) == std::string(Whole8.Get(), Count8),
               "\"%s\" gives \"%s\", the C library \"%s\"", P.CFormat.c_str(), Whole8.Get(), Reference);
  }
}

template <typename... Args>
void Call(Plan &P, size_t Index, Args... Arguments) {
  if constexpr (sizeof...(Args) < kMaxArguments) {
    if (Index < P.Kinds.size()) {
      switch (P.Kinds[Index]) {
        case kInt:
          return Call(P, Index + 1, Arguments..., P.Ints[Index]);
        case kU64:
          return Call(P, Index + 1, Arguments..., P.Wides[Index]);
        case kS16:
          return Call(P, Index + 1, Arguments..., P.Null[Index] ? static_cast<const CHAR16 *>(nullptr)
                                                                : static_cast<const CHAR16 *>(P.Texts16[Index].Get()));
        case kS8:
          return Call(P, Index + 1, Arguments..., P.Null[Index] ? static_cast<const CHAR8 *>(nullptr)
                                                                : static_cast<const CHAR8 *>(P.Texts8[Index].Get()));
        case kGuid:
          return Call(P, Index + 1, Arguments..., P.Null[Index] ? static_cast<const EFI_GUID *>(nullptr)
                                                                : static_cast<const EFI_GUID *>(&P.Guids[Index]));
        case kPtr:
          return Call(P, Index + 1, Arguments..., reinterpret_cast<VOID *>(static_cast<uintptr_t>(P.Wides[Index])));
      }
    }
  }
  Check(P, Arguments...);
}

void Formats(sim::Machine &Machine, FuzzedDataProvider &Data) {
  Plan P;
  P.Machine = &Machine;
  P.Capacity = Data.ConsumeIntegralInRange<size_t>(0, 400);
  while (Data.remaining_bytes() > 0 && P.Format.size() < 600) {
    if (Data.ConsumeIntegralInRange(0, 3) == 0) {
      // Plain text, without directives of its own.
      for (char Char : Data.ConsumeRandomLengthString(12)) {
        if (Char == '%' || Char == 0) continue;
        P.Format += static_cast<char16_t>(static_cast<uint8_t>(Char));
        // Line ends become CR LF here, and C's text is bytes.
        P.CFormats &= Char != '\n' && Char != '\r' && static_cast<uint8_t>(Char) < 0x80;
        P.CFormat += Char;
      }
      continue;
    }
    const Directive &Pick = kDirectives[Data.ConsumeIntegralInRange<size_t>(0, std::size(kDirectives) - 1)];
    if (P.Kinds.size() + Pick.Takes.size() > kMaxArguments) continue;
    for (const char *Char = Pick.Text; *Char != 0; ++Char) P.Format += static_cast<char16_t>(*Char);
    P.CFormats &= Pick.C != nullptr;
    if (Pick.C != nullptr) P.CFormat += Pick.C;
    for (size_t Slot = 0; Slot < Pick.Takes.size(); ++Slot) {
      P.Kinds.push_back(Pick.Takes[Slot]);
      // A width from the arguments stays within what a console line could use.
      bool Width = Pick.Takes.size() == 2 && Slot == 0;
      P.Ints.push_back(Width ? Data.ConsumeIntegralInRange(-300, 300) : Data.ConsumeIntegral<int>());
      P.Wides.push_back(Data.ConsumeIntegral<uint64_t>());
      P.Texts16.push_back(fuzz_support::Text16(fuzz_support::Consume16(Data, 40)));
      std::string Text8 = Data.ConsumeRandomLengthString(40);
      Exact<CHAR8> Bytes(Text8.size() + 1);
      for (size_t Index = 0; Index < Text8.size(); ++Index) Bytes.Data[Index] = Text8[Index] == 0 ? '?' : Text8[Index];
      Bytes.Data[Text8.size()] = 0;
      P.Texts8.push_back(std::move(Bytes));
      EFI_GUID Guid;
      std::vector<uint8_t> GuidBytes = Data.ConsumeBytes<uint8_t>(sizeof(Guid));
      GuidBytes.resize(sizeof(Guid));
      std::memcpy(&Guid, GuidBytes.data(), sizeof(Guid));
      P.Guids.push_back(Guid);
      P.Null.push_back(Data.ConsumeIntegralInRange(0, 9) == 0);
    }
  }
  Call(P, 0);
}

// Long text goes out whole, each line end with its CR, in pieces that fit the print buffer;
// through PrintLong as typed.
void LongText(sim::Machine &Machine, FuzzedDataProvider &Data) {
  std::u16string Text;
  for (char Char : Data.ConsumeRemainingBytesAsString()) {
    Text += Char == 0 ? u'\n' : static_cast<char16_t>(static_cast<uint8_t>(Char));
  }
  for (int Copy = 0; Copy < 3; ++Copy) Text += Text;
  auto Text16 = fuzz_support::Text16(Text);
  PrintLongText(Text16.Get());
  std::u16string Expected;
  for (char16_t Char : Text) {
    if (Char == u'\n') Expected += u'\r';
    Expected += Char;
  }
  FUZZ_CHECK(Machine.RawConsole() == sim::ToUtf8(Expected), "PrintLongText changed the text");
  for (const std::string &Call : Machine.OutputCalls) {
    FUZZ_CHECK(sim::ToUtf16(Call).size() <= MAX_PRINT_CHARS, "a piece longer than the print buffer");
  }
  // PrintLong: the format's line end gets its CR, the argument goes out as it is, whole.
  Machine.ClearConsole();
  PrintLong(u"[%s]\n", Text16.Get());
  FUZZ_CHECK(Machine.RawConsole() == sim::ToUtf8(u"[" + Text + u"]\r\n"), "PrintLong changed or cut the text");
  for (const std::string &Call : Machine.OutputCalls) {
    FUZZ_CHECK(sim::ToUtf16(Call).size() <= MAX_PRINT_CHARS, "a PrintLong piece longer than the print buffer");
  }
}

void Progress(sim::Machine &Machine, FuzzedDataProvider &Data) {
  uint32_t Percent = Data.ConsumeBool() ? Data.ConsumeIntegralInRange<uint32_t>(0, 100) : Data.ConsumeIntegral<uint32_t>();
  PrintFlashProgress(Percent);
  std::string Out = Machine.RawConsole();
  size_t Bars = 0;
  for (char Char : Out) Bars += Char == '=';
  FUZZ_CHECK(Out.rfind("\r\r\r\rBIOS Region [", 0) == 0 && Bars <= 70, "progress line %s", Out.c_str());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Input, size_t InputSize) {
  FuzzedDataProvider Data(Input, InputSize);
  sim::Machine Machine;
  InitializeUefiGlobals(nullptr, Machine.SystemTable());
  switch (Data.ConsumeIntegralInRange(0, 5)) {
    case 0:
      LongText(Machine, Data);
      break;
    case 1:
      Progress(Machine, Data);
      break;
    default:
      Formats(Machine, Data);
      break;
  }
  return 0;
}
