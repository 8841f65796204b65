#include "Library.h"

namespace {

template <typename CharT>
UINTN Length(const CharT *String) {
  UINTN Count = 0;
  while (String[Count] != 0) ++Count;
  return Count;
}

template <typename CharT>
INTN Compare(const CharT *First, const CharT *Second, UINTN Limit) {
  for (UINTN Index = 0; Index < Limit; ++Index) {
    if (First[Index] != Second[Index] || First[Index] == 0) {
      return static_cast<INTN>(First[Index]) - static_cast<INTN>(Second[Index]);
    }
  }
  return 0;
}

template <typename DstT, typename SrcT>
EFI_STATUS Copy(DstT *Destination, UINTN DestMax, const SrcT *Source, bool Narrow) {
  if (Destination == nullptr || Source == nullptr || DestMax == 0) return EFI_INVALID_PARAMETER;
  UINTN Count = Length(Source);
  if (Count >= DestMax) {
    Destination[0] = 0;
    return EFI_BUFFER_TOO_SMALL;
  }
  for (UINTN Index = 0; Index <= Count; ++Index) {
    UINT32 Char = static_cast<UINT32>(Source[Index]);
    if (Narrow && Char > 0x7F) Char = '?';
    Destination[Index] = static_cast<DstT>(Char);
  }
  return EFI_SUCCESS;
}

}  // namespace

UINTN StrLen(CONST CHAR16 *String) { return Length(String); }
UINTN StrSize(CONST CHAR16 *String) { return (Length(String) + 1) * sizeof(CHAR16); }
INTN StrCmp(CONST CHAR16 *First, CONST CHAR16 *Second) { return Compare(First, Second, ~0ULL); }
INTN StrnCmp(CONST CHAR16 *First, CONST CHAR16 *Second, UINTN Limit) { return Compare(First, Second, Limit); }
UINTN AsciiStrLen(CONST CHAR8 *String) { return Length(String); }
INTN AsciiStrCmp(CONST CHAR8 *First, CONST CHAR8 *Second) {
  return Compare(reinterpret_cast<const UINT8 *>(First), reinterpret_cast<const UINT8 *>(Second), ~0ULL);
}
INTN AsciiStrnCmp(CONST CHAR8 *First, CONST CHAR8 *Second, UINTN Limit) {
  return Compare(reinterpret_cast<const UINT8 *>(First), reinterpret_cast<const UINT8 *>(Second), Limit);
}

EFI_STATUS StrCpyS(CHAR16 *Destination, UINTN DestMax, CONST CHAR16 *Source) {
  return Copy(Destination, DestMax, Source, false);
}

EFI_STATUS StrCatS(CHAR16 *Destination, UINTN DestMax, CONST CHAR16 *Source) {
  if (Destination == nullptr || Source == nullptr) return EFI_INVALID_PARAMETER;
  UINTN Used = 0;
  while (Used < DestMax && Destination[Used] != 0) ++Used;
  if (Used == DestMax) return EFI_INVALID_PARAMETER;
  if (Used + StrLen(Source) >= DestMax) return EFI_BUFFER_TOO_SMALL;
  return Copy(Destination + Used, DestMax - Used, Source, false);
}

EFI_STATUS AsciiStrCpyS(CHAR8 *Destination, UINTN DestMax, CONST CHAR8 *Source) {
  return Copy(Destination, DestMax, Source, false);
}

EFI_STATUS UnicodeStrToAsciiStrS(CONST CHAR16 *Source, CHAR8 *Destination, UINTN DestMax) {
  return Copy(Destination, DestMax, Source, true);
}

EFI_STATUS AsciiStrToUnicodeStrS(CONST CHAR8 *Source, CHAR16 *Destination, UINTN DestMax) {
  return Copy(Destination, DestMax, reinterpret_cast<const UINT8 *>(Source), false);
}

CHAR16 CharToUpper(CHAR16 Char) { return (Char >= u'a' && Char <= u'z') ? static_cast<CHAR16>(Char - (u'a' - u'A')) : Char; }

namespace {

int HexValue(UINT32 Char) {
  if (Char >= u'0' && Char <= u'9') return Char - u'0';
  if (Char >= u'a' && Char <= u'f') return Char - u'a' + 10;
  if (Char >= u'A' && Char <= u'F') return Char - u'A' + 10;
  return -1;
}

template <typename CharT>
EFI_STATUS TextToGuid(const CharT *String, EFI_GUID *Guid) {
  if (String == nullptr || Guid == nullptr) return EFI_INVALID_PARAMETER;
  // 32 hex digits in groups of 8-4-4-4-12, nothing before or after.
  UINT8 Nibbles[32];
  UINTN Count = 0;
  for (UINTN Index = 0; Index < 36; ++Index) {
    UINT32 Char = static_cast<UINT32>(String[Index]);
    if (Index == 8 || Index == 13 || Index == 18 || Index == 23) {
      if (Char != '-') return EFI_UNSUPPORTED;
      continue;
    }
    int Value = HexValue(Char);
    if (Value < 0) return EFI_UNSUPPORTED;
    Nibbles[Count++] = static_cast<UINT8>(Value);
  }
  if (String[36] != 0) return EFI_UNSUPPORTED;
  auto Field = [&](UINTN First, UINTN Digits) {
    UINT64 Value = 0;
    for (UINTN Index = 0; Index < Digits; ++Index) Value = (Value << 4) | Nibbles[First + Index];
    return Value;
  };
  Guid->Data1 = static_cast<UINT32>(Field(0, 8));
  Guid->Data2 = static_cast<UINT16>(Field(8, 4));
  Guid->Data3 = static_cast<UINT16>(Field(12, 4));
  for (UINTN Index = 0; Index < 8; ++Index) Guid->Data4[Index] = static_cast<UINT8>(Field(16 + 2 * Index, 2));
  return EFI_SUCCESS;
}

}  // namespace

EFI_STATUS StrToGuid(CONST CHAR16 *String, EFI_GUID *Guid) { return TextToGuid(String, Guid); }
EFI_STATUS AsciiStrToGuid(CONST CHAR8 *String, EFI_GUID *Guid) {
  return TextToGuid(reinterpret_cast<const UINT8 *>(String), Guid);
}
