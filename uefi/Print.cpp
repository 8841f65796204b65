// EDK2-compatible formatted print: one engine for CHAR16 and CHAR8 output.
#include "Library.h"

namespace {

struct StatusName {
  EFI_STATUS Status;
  const char *Text;
};

constexpr StatusName kStatusNames[] = {
    {EFI_SUCCESS, "Success"},
    {EFI_WARN_UNKNOWN_GLYPH, "Warning Unknown Glyph"},
    {EFI_WARN_DELETE_FAILURE, "Warning Delete Failure"},
    {EFI_WARN_WRITE_FAILURE, "Warning Write Failure"},
    {EFI_WARN_BUFFER_TOO_SMALL, "Warning Buffer Too Small"},
    {EFI_WARN_STALE_DATA, "Warning Stale Data"},
    {EFI_LOAD_ERROR, "Load Error"},
    {EFI_INVALID_PARAMETER, "Invalid Parameter"},
    {EFI_UNSUPPORTED, "Unsupported"},
    {EFI_BAD_BUFFER_SIZE, "Bad Buffer Size"},
    {EFI_BUFFER_TOO_SMALL, "Buffer Too Small"},
    {EFI_NOT_READY, "Not Ready"},
    {EFI_DEVICE_ERROR, "Device Error"},
    {EFI_WRITE_PROTECTED, "Write Protected"},
    {EFI_OUT_OF_RESOURCES, "Out of Resources"},
    {EFI_VOLUME_CORRUPTED, "Volume Corrupt"},
    {EFI_VOLUME_FULL, "Volume Full"},
    {EFI_NO_MEDIA, "No Media"},
    {EFI_MEDIA_CHANGED, "Media changed"},
    {EFI_NOT_FOUND, "Not Found"},
    {EFI_ACCESS_DENIED, "Access Denied"},
    {EFI_NO_RESPONSE, "No Response"},
    {EFI_NO_MAPPING, "No mapping"},
    {EFI_TIMEOUT, "Time out"},
    {EFI_NOT_STARTED, "Not started"},
    {EFI_ALREADY_STARTED, "Already started"},
    {EFI_ABORTED, "Aborted"},
    {EFI_ICMP_ERROR, "ICMP Error"},
    {EFI_TFTP_ERROR, "TFTP Error"},
    {EFI_PROTOCOL_ERROR, "Protocol Error"},
    {EFI_INCOMPATIBLE_VERSION, "Incompatible Version"},
    {EFI_SECURITY_VIOLATION, "Security Violation"},
    {EFI_CRC_ERROR, "CRC Error"},
    {EFI_END_OF_MEDIA, "End of Media"},
    {EFI_END_OF_FILE, "End of File"},
    {EFI_INVALID_LANGUAGE, "Invalid Language"},
    {EFI_COMPROMISED_DATA, "Compromised Data"},
};

enum : UINT32 {
  FLAG_LEFT = 1,
  FLAG_SIGN = 2,
  FLAG_SPACE = 4,
  FLAG_ZERO = 8,
  FLAG_LONG = 16,
  FLAG_PRECISION = 32,
};

template <typename CharT>
class Sink {
 public:
  // With Flush, a full buffer is handed on and refilled rather than cut.
  Sink(CharT *Buffer, UINTN Capacity, void (*Flush)(CONST CharT *) = nullptr)
      : mBuffer(Buffer), mCapacity(Capacity), mCount(0), mFlush(Flush) {}
  void Put(UINT32 Char) {
    if (mCount + 1 >= mCapacity && mFlush != nullptr && mCount > 0) {
      mBuffer[mCount] = 0;
      mFlush(mBuffer);
      mCount = 0;
    }
    if (mCount + 1 < mCapacity) mBuffer[mCount++] = static_cast<CharT>(Char);
  }
  void Repeat(UINT32 Char, INTN Count) {
    for (; Count > 0; --Count) Put(Char);
  }
  UINTN Finish() {
    if (mCapacity > 0) mBuffer[mCount] = 0;
    return mCount;
  }

 private:
  CharT *mBuffer;
  UINTN mCapacity;
  UINTN mCount;
  void (*mFlush)(CONST CharT *);
};

// Emits a run of characters of type SrcT, padded to Width.
template <typename CharT, typename SrcT>
void EmitString(Sink<CharT> &Out, const SrcT *Text, UINTN Flags, INTN Width, INTN Precision) {
  if (Text == nullptr) {
    static const char kNull[] = "<null string>";
    EmitString(Out, kNull, Flags, Width, Precision);
    return;
  }
  INTN Length = 0;
  while (Text[Length] != 0 && (!(Flags & FLAG_PRECISION) || Length < Precision)) ++Length;
  if (!(Flags & FLAG_LEFT)) Out.Repeat(' ', Width - Length);
  // CHAR8 is signed: a byte past ASCII widens as itself.
  UINT32 Mask = sizeof(SrcT) == 1 ? 0xFF : 0xFFFF;
  for (INTN Index = 0; Index < Length; ++Index) Out.Put(static_cast<UINT32>(Text[Index]) & Mask);
  if (Flags & FLAG_LEFT) Out.Repeat(' ', Width - Length);
}

template <typename CharT>
void EmitNumber(Sink<CharT> &Out, UINT64 Magnitude, bool Negative, UINT32 Radix, bool Upper, UINTN Flags,
                INTN Width) {
  const char *Digits = Upper ? "0123456789ABCDEF" : "0123456789abcdef";
  char Reversed[24];
  INTN Length = 0;
  do {
    Reversed[Length++] = Digits[Magnitude % Radix];
    Magnitude /= Radix;
  } while (Magnitude != 0);
  char Sign = 0;
  if (Negative) {
    Sign = '-';
  } else if (Flags & FLAG_SIGN) {
    Sign = '+';
  } else if (Flags & FLAG_SPACE) {
    Sign = ' ';
  }
  INTN Total = Length + (Sign ? 1 : 0);
  if (Flags & FLAG_LEFT) {
    if (Sign) Out.Put(Sign);
    while (Length > 0) Out.Put(Reversed[--Length]);
    Out.Repeat(' ', Width - Total);
    return;
  }
  if (Flags & FLAG_ZERO) {
    if (Sign) Out.Put(Sign);
    Out.Repeat('0', Width - Total);
  } else {
    Out.Repeat(' ', Width - Total);
    if (Sign) Out.Put(Sign);
  }
  while (Length > 0) Out.Put(Reversed[--Length]);
}

template <typename CharT>
void EmitGuid(Sink<CharT> &Out, const EFI_GUID *Guid) {
  if (Guid == nullptr) {
    EmitString(Out, "<null guid>", 0, 0, 0);
    return;
  }
  EmitNumber(Out, Guid->Data1, false, 16, false, FLAG_ZERO, 8);
  Out.Put('-');
  EmitNumber(Out, Guid->Data2, false, 16, false, FLAG_ZERO, 4);
  Out.Put('-');
  EmitNumber(Out, Guid->Data3, false, 16, false, FLAG_ZERO, 4);
  Out.Put('-');
  for (UINTN Index = 0; Index < 8; ++Index) {
    if (Index == 2) Out.Put('-');
    EmitNumber(Out, Guid->Data4[Index], false, 16, false, FLAG_ZERO, 2);
  }
}

template <typename CharT>
void EmitStatus(Sink<CharT> &Out, EFI_STATUS Status, UINTN Flags, INTN Width) {
  for (const StatusName &Entry : kStatusNames) {
    if (Entry.Status == Status) {
      EmitString(Out, Entry.Text, Flags & FLAG_LEFT, Width, 0);
      return;
    }
  }
  EmitNumber(Out, Status, false, 16, true, FLAG_ZERO, 16);
}

template <typename CharT, typename FormatT>
UINTN FormatInto(CharT *Buffer, UINTN Capacity, const FormatT *Format, va_list Marker,
                 void (*Flush)(CONST CharT *) = nullptr) {
  Sink<CharT> Out(Buffer, Capacity, Flush);
  if (Buffer == nullptr || Capacity == 0) return 0;
  if (Format == nullptr) return Out.Finish();
  while (*Format != 0) {
    UINT32 Char = static_cast<UINT32>(*Format++);
    // As the firmware's print library does: a line end in the format is CR LF ("\n", "\n\r"
    // and "\r\n" alike), since text consoles move down on LF without returning to column 0.
    if (Char == '\n' || (Char == '\r' && *Format == '\n')) {
      if (static_cast<UINT32>(*Format) == (Char == '\n' ? '\r' : '\n')) ++Format;
      Out.Put('\r');
      Out.Put('\n');
      continue;
    }
    if (Char != '%') {
      Out.Put(Char);
      continue;
    }
    UINTN Flags = 0;
    INTN Width = 0;
    INTN Precision = 0;
    for (;;) {
      Char = static_cast<UINT32>(*Format);
      if (Char == '-') {
        Flags |= FLAG_LEFT;
      } else if (Char == '+') {
        Flags |= FLAG_SIGN;
      } else if (Char == ' ') {
        Flags |= FLAG_SPACE;
      } else if (Char == '0') {
        Flags |= FLAG_ZERO;
      } else if (Char == ',') {
        // Accepted and ignored, as the firmware library does for most directives.
      } else {
        break;
      }
      ++Format;
    }
    // A width or precision: "*" takes it from the arguments, digits give it in the format.
    auto Count = [&]() -> INTN {
      if (*Format == '*') {
        ++Format;
        return va_arg(Marker, int);
      }
      INTN Value = 0;
      while (*Format >= '0' && *Format <= '9') Value = Value * 10 + (*Format++ - '0');
      return Value;
    };
    Width = Count();
    if (*Format == '.') {
      Flags |= FLAG_PRECISION;
      ++Format;
      Precision = Count();
    }
    while (*Format == 'l' || *Format == 'L') {
      Flags |= FLAG_LONG;
      ++Format;
    }
    Char = static_cast<UINT32>(*Format);
    if (Char == 0) break;
    ++Format;
    switch (Char) {
      case 'd':
      case 'i': {
        INT64 Value = (Flags & FLAG_LONG) ? va_arg(Marker, INT64) : va_arg(Marker, int);
        UINT64 Magnitude = Value < 0 ? 0 - static_cast<UINT64>(Value) : static_cast<UINT64>(Value);
        EmitNumber(Out, Magnitude, Value < 0, 10, false, Flags, Width);
        break;
      }
      case 'u':
      case 'x':
      case 'X': {
        UINT64 Value = (Flags & FLAG_LONG) ? va_arg(Marker, UINT64) : va_arg(Marker, unsigned int);
        EmitNumber(Out, Value, false, Char == 'u' ? 10 : 16, Char == 'X', Flags & ~(FLAG_SIGN | FLAG_SPACE), Width);
        break;
      }
      case 'p':
        EmitNumber(Out, reinterpret_cast<UINTN>(va_arg(Marker, VOID *)), false, 16, true, FLAG_ZERO, 16);
        break;
      case 'c': {
        const CHAR16 Text[2] = {static_cast<CHAR16>(va_arg(Marker, int) & 0xFFFF), 0};
        EmitString(Out, Text, Flags & FLAG_LEFT, Width, 0);
        break;
      }
      case 's':
      case 'S':
        EmitString(Out, va_arg(Marker, const CHAR16 *), Flags, Width, Precision);
        break;
      case 'a':
        EmitString(Out, va_arg(Marker, const CHAR8 *), Flags, Width, Precision);
        break;
      case 'g':
        EmitGuid(Out, va_arg(Marker, const EFI_GUID *));
        break;
      case 'r':
        EmitStatus(Out, va_arg(Marker, EFI_STATUS), Flags, Width);
        break;
      case '%':
        Out.Put('%');
        break;
      default:
        Out.Put(Char);
        break;
    }
  }
  return Out.Finish();
}

}  // namespace

UINTN UnicodeVSPrint(CHAR16 *Buffer, UINTN BufferSize, CONST CHAR16 *Format, va_list Marker) {
  return FormatInto(Buffer, BufferSize / sizeof(CHAR16), Format, Marker);
}

UINTN UnicodeSPrint(CHAR16 *Buffer, UINTN BufferSize, CONST CHAR16 *Format, ...) {
  va_list Marker;
  va_start(Marker, Format);
  UINTN Count = UnicodeVSPrint(Buffer, BufferSize, Format, Marker);
  va_end(Marker);
  return Count;
}

UINTN AsciiVSPrint(CHAR8 *Buffer, UINTN BufferSize, CONST CHAR8 *Format, va_list Marker) {
  return FormatInto(Buffer, BufferSize, Format, Marker);
}

UINTN AsciiSPrint(CHAR8 *Buffer, UINTN BufferSize, CONST CHAR8 *Format, ...) {
  va_list Marker;
  va_start(Marker, Format);
  UINTN Count = AsciiVSPrint(Buffer, BufferSize, Format, Marker);
  va_end(Marker);
  return Count;
}

UINTN Print(CONST CHAR16 *Format, ...) {
  CHAR16 Buffer[MAX_PRINT_CHARS + 1];
  va_list Marker;
  va_start(Marker, Format);
  UINTN Count = UnicodeVSPrint(Buffer, sizeof(Buffer), Format, Marker);
  va_end(Marker);
  if (gST != nullptr && gST->ConOut != nullptr && Count > 0) gST->ConOut->OutputString(gST->ConOut, Buffer);
  return Count;
}

namespace {

VOID OutputPiece(CONST CHAR16 *Piece) {
  if (gST != nullptr && gST->ConOut != nullptr && Piece[0] != 0) {
    gST->ConOut->OutputString(gST->ConOut, const_cast<CHAR16 *>(Piece));
  }
}

}  // namespace

VOID PrintLong(CONST CHAR16 *Format, ...) {
  // Formatted straight into console calls of one print buffer each: no pool, so nothing is cut
  // when the pool is short.
  CHAR16 Buffer[MAX_PRINT_CHARS + 1];
  va_list Marker;
  va_start(Marker, Format);
  FormatInto(Buffer, MAX_PRINT_CHARS + 1, Format, Marker, OutputPiece);
  va_end(Marker);
  OutputPiece(Buffer);
}
