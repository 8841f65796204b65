// Text to GUID, the CHAR16 and the 8-bit form: each takes exactly the 8-4-4-4-12 hex form and
// nothing else, both agree, and printing the GUID gives the text back.
#include <cctype>

#include "FuzzSupport.h"

using fuzz_support::Exact;

namespace {

bool IsGuidText(const std::u16string &Text) {
  if (Text.size() != 36) return false;
  for (size_t Index = 0; Index < 36; ++Index) {
    char16_t Char = Text[Index];
    bool Dash = Index == 8 || Index == 13 || Index == 18 || Index == 23;
    bool Hex = (Char >= u'0' && Char <= u'9') || (Char >= u'a' && Char <= u'f') || (Char >= u'A' && Char <= u'F');
    if (Dash ? Char != u'-' : !Hex) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Input, size_t InputSize) {
  sim::Machine Machine;
  InitializeUefiGlobals(nullptr, Machine.SystemTable());
  // The first byte chooses: the text in 8-bit characters, so the hex form is reached, or in
  // little-endian CHAR16 pairs, any character at all.
  std::u16string Text;
  bool Wide = InputSize > 0 && (Input[0] & 1);
  for (size_t At = 1; At + (Wide ? 1 : 0) < InputSize; At += Wide ? 2 : 1) {
    char16_t Char = Wide ? static_cast<char16_t>(Input[At] | (Input[At + 1] << 8)) : Input[At];
    if (Char == 0) break;
    Text += Char;
  }
  auto Text16 = fuzz_support::Text16(Text);
  EFI_GUID Guid16 = {};
  EFI_STATUS Status16 = StrToGuid(Text16.Get(), &Guid16);
  bool Valid = IsGuidText(Text);
  FUZZ_CHECK((Status16 == EFI_SUCCESS) == Valid, "the CHAR16 form judged a text wrongly");
  if (Status16 != EFI_SUCCESS) FUZZ_CHECK(Status16 == EFI_UNSUPPORTED, "unexpected status");

  bool Narrow = true;
  for (char16_t Char : Text) Narrow &= Char <= 0xFF;
  if (Narrow) {
    Exact<CHAR8> Text8(Text.size() + 1);
    for (size_t Index = 0; Index < Text.size(); ++Index) Text8.Data[Index] = static_cast<CHAR8>(Text[Index]);
    Text8.Data[Text.size()] = 0;
    EFI_GUID Guid8 = {};
    EFI_STATUS Status8 = AsciiStrToGuid(Text8.Get(), &Guid8);
    FUZZ_CHECK(Status8 == Status16, "the two forms disagree");
    if (Status8 == EFI_SUCCESS) FUZZ_CHECK(CompareGuid(&Guid8, &Guid16), "the two forms give different GUIDs");
  }
  if (Valid) {
    CHAR16 Printed[37];
    FUZZ_CHECK(UnicodeSPrint(Printed, sizeof(Printed), u"%g", &Guid16) == 36, "a GUID printed short");
    for (size_t Index = 0; Index < 36; ++Index) {
      FUZZ_CHECK(Printed[Index] == std::tolower(Text[Index]), "the GUID prints as another text");
    }
  }
  return 0;
}
