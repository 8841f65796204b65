#include "board/DmiApply.h"

namespace board {

namespace {

constexpr uint32_t kRecordsStart = 32;
constexpr uint8_t kActive = 0x7F;
constexpr uint8_t kEnd = 0xFF;
constexpr int kMaxStrings = 64;
constexpr size_t kMaxString = 256;

// The fields of each type that hold string numbers.
bool IsStringField(uint8_t Type, uint8_t Offset) {
  switch (Type) {
    case 1:
      return Offset == 4 || Offset == 5 || Offset == 6 || Offset == 7 || Offset == 0x19 || Offset == 0x1A;
    case 2:
      return Offset == 4 || Offset == 5 || Offset == 6 || Offset == 7 || Offset == 8 || Offset == 0x0A;
    case 3:
      return Offset == 4 || Offset == 6 || Offset == 7 || Offset == 8;
    default:
      return false;
  }
}

// Formatted-area length of a structure made from nothing.
uint8_t DefaultLength(uint8_t Type) {
  switch (Type) {
    case 1:
      return 0x1B;
    case 2:
      return 0x0F;
    case 3:
      return 0x15;
    case 11:
      return 0x05;
    default:
      return 0x04;
  }
}

template <typename Fn>
void ForEachRecord(const uint8_t *Region, uint32_t Size, Fn Visit) {
  uint32_t At = kRecordsStart;
  while (At < Size && Region[At] != kEnd && Size - At >= 8) {
    uint16_t Total = static_cast<uint16_t>(Region[At + 6] | (Region[At + 7] << 8));
    uint16_t Length = static_cast<uint16_t>(Region[At + 4] | (Region[At + 5] << 8));
    if (Total < 8 || Total > Size - At) return;
    if (Length > Total - 8) Length = static_cast<uint16_t>(Total - 8);
    if (Region[At] == kActive) Visit(Region[At + 1], Region[At + 2], Region + At + 8, Length);
    At += Total;
  }
}

struct Text {
  char Chars[kMaxString];
  size_t Length;
};

}  // namespace

bool DmiHasRecordsFor(const uint8_t *Region, uint32_t RegionSize, uint8_t Type) {
  bool Found = false;
  ForEachRecord(Region, RegionSize, [&](uint8_t RecordType, uint8_t, const uint8_t *, uint16_t) {
    Found |= RecordType == Type;
  });
  return Found;
}

size_t DmiApplyToStructure(uint8_t Type, uint16_t Handle, const uint8_t *Original, size_t OriginalSize,
                           const uint8_t *Region, uint32_t RegionSize, uint8_t *Out, size_t OutCapacity) {
  static uint8_t Formatted[256];
  static Text Strings[kMaxStrings];
  int Count = 0;
  uint8_t Length = DefaultLength(Type);
  for (auto &Byte : Formatted) Byte = 0;
  if (Original != nullptr && OriginalSize >= 4) {
    Length = Original[1];
    // A length byte past the structure given reads no further than the structure.
    for (uint8_t Index = 0; Index < Length && Index < OriginalSize; ++Index) Formatted[Index] = Original[Index];
    SmbiosStringWalk Walk;
    SmbiosStringWalkStart(&Walk, Original, OriginalSize);
    const uint8_t *Chars;
    size_t CharCount;
    while (Count < kMaxStrings && SmbiosStringWalkNext(&Walk, &Chars, &CharCount)) {
      Text &String = Strings[Count++];
      String.Length = CharCount < kMaxString - 1 ? CharCount : kMaxString - 1;
      for (size_t Index = 0; Index < String.Length; ++Index) String.Chars[Index] = static_cast<char>(Chars[Index]);
    }
  }
  Formatted[0] = Type;
  Formatted[1] = Length;
  Formatted[2] = static_cast<uint8_t>(Handle);
  Formatted[3] = static_cast<uint8_t>(Handle >> 8);

  bool Changed = false;
  ForEachRecord(Region, RegionSize, [&](uint8_t RecordType, uint8_t Offset, const uint8_t *Data, uint16_t DataLength) {
    if (RecordType != Type) return;
    bool Oem = Type == 11 && Offset > 4;
    if (Oem || IsStringField(Type, Offset)) {
      // Text up to the first zero byte; SMBIOS has no empty strings.
      size_t TextLength = 0;
      while (TextLength < DataLength && Data[TextLength] != 0 && TextLength < kMaxString - 1) ++TextLength;
      if (TextLength == 0) return;
      int Number;
      if (Oem) {
        Number = Offset - 4;
        if (Number > kMaxStrings) return;
        while (Count < Number) {
          Strings[Count].Chars[0] = ' ';
          Strings[Count++].Length = 1;
        }
        Formatted[4] = static_cast<uint8_t>(Count);
      } else {
        if (Offset >= Length) return;
        Number = Formatted[Offset];
        if (Number == 0 || Number > Count) {
          if (Count == kMaxStrings) return;
          Number = ++Count;
          Formatted[Offset] = static_cast<uint8_t>(Number);
        }
      }
      Text &String = Strings[Number - 1];
      for (size_t Index = 0; Index < TextLength; ++Index) String.Chars[Index] = static_cast<char>(Data[Index]);
      String.Length = TextLength;
      Changed = true;
    } else if (Offset >= 4 && Offset + DataLength <= Length) {
      for (uint16_t Index = 0; Index < DataLength; ++Index) Formatted[Offset + Index] = Data[Index];
      Changed = true;
    }
  });
  if (!Changed) return 0;

  size_t Size = Length;
  for (int Index = 0; Index < Count; ++Index) Size += Strings[Index].Length + 1;
  Size += Count == 0 ? 2 : 1;
  if (Size > OutCapacity) return 0;
  size_t At = 0;
  for (uint8_t Index = 0; Index < Length; ++Index) Out[At++] = Formatted[Index];
  for (int Index = 0; Index < Count; ++Index) {
    for (size_t Char = 0; Char < Strings[Index].Length; ++Char) Out[At++] = static_cast<uint8_t>(Strings[Index].Chars[Char]);
    Out[At++] = 0;
  }
  if (Count == 0) Out[At++] = 0;
  Out[At++] = 0;
  return At;
}

}  // namespace board
