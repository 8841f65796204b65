#include "TestSupport.h"
#include "uefi/Library.h"

namespace {

std::string Fmt(const CHAR16 *Format, ...) {
  CHAR16 Buffer[400];
  va_list Marker;
  va_start(Marker, Format);
  UnicodeVSPrint(Buffer, sizeof(Buffer), Format, Marker);
  va_end(Marker);
  return sim::ToUtf8(Buffer);
}

TEST(Print, FormatsLikeTheFirmwareLibrary) {
  EFI_GUID Guid = {0x4B4B36D4, 0x4C16, 0x4737, {0x93, 0x8E, 0xFC, 0x33, 0x5D, 0x11, 0xFF, 0xF4}};
  CHAR16 Wide[] = u"wide";
  struct Row {
    std::string Got;
    std::string Want;
  } Rows[] = {
      {Fmt(u"%d|%d|%d", 0, -42, 2147483647), "0|-42|2147483647"},
      {Fmt(u"%5d|%-5d|%05d|%05d", 42, 42, 42, -42), "   42|42   |00042|-0042"},
      {Fmt(u"%x|%X|%08X|%02x|%04X", 0xBEEFu, 0xBEEFu, 0x126u, 0x1Fu, 0x126u), "beef|BEEF|00000126|1f|0126"},
      {Fmt(u"%lx|%lX|%016lx|%ld", 0x123456789ABCull, 0xFFFFFFFFFFFFFFFFull, 0x1ull, -5ll),
       "123456789abc|FFFFFFFFFFFFFFFF|0000000000000001|-5"},
      {Fmt(u"%x", 0xFFFFFFFFu), "ffffffff"},
      {Fmt(u"%s|%a|%-6s|%6a|%.2s", Wide, "ascii", Wide, "ab", Wide), "wide|ascii|wide  |    ab|wi"},
      {Fmt(u"%g", &Guid), "4b4b36d4-4c16-4737-938e-fc335d11fff4"},
      {Fmt(u"%r|%r|%r|%r", EFI_SUCCESS, EFI_NOT_FOUND, EFI_UNSUPPORTED, EFI_INVALID_PARAMETER),
       "Success|Not Found|Unsupported|Invalid Parameter"},
      {Fmt(u"%r", EFI_OUT_OF_RESOURCES), "Out of Resources"},
      {Fmt(u"%r", ENCODE_ERROR(0x64)), "8000000000000064"},
      {Fmt(u"100%% %c", u'Z'), "100% Z"},
      {Fmt(u"%d.%02d", 1, 1), "1.01"},
      {Fmt(u"%*d|", 4, 7), "   7|"},
      {Fmt(u"%s", static_cast<CHAR16 *>(nullptr)), "<null string>"},
      {Fmt(u"tail %"), "tail "},
  };
  for (const Row &R : Rows) EXPECT_EQ(R.Got, R.Want);
}

TEST(Print, AsciiFormatsTheSameDirectives) {
  CHAR8 Buffer[64];
  CHAR16 Wide[] = u"W";
  AsciiSPrint(Buffer, sizeof(Buffer), "%a-%s-%02X-%d", "a", Wide, 0xA, -1);
  EXPECT_STREQ(Buffer, "a-W-0A--1");
  // An 8-bit byte past ASCII widens to the same code, never sign-extended.
  CHAR16 Out[4];
  UnicodeSPrint(Out, sizeof(Out), u"%a", "\xE9\x80");
  EXPECT_EQ(Out[0], 0x00E9);
  EXPECT_EQ(Out[1], 0x0080);
}

TEST(Print, NeverWritesPastTheBuffer) {
  CHAR16 Buffer[8];
  for (CHAR16 &Char : Buffer) Char = u'#';
  UINTN Count = UnicodeSPrint(Buffer, 6 * sizeof(CHAR16), u"%s", u"0123456789");
  EXPECT_EQ(Count, 5u);
  EXPECT_EQ(sim::ToUtf8(Buffer), "01234");
  EXPECT_EQ(Buffer[6], u'#');
}

TEST(Print, OneConsoleCallCarriesAtMost320Characters) {
  sim::Machine Machine;
  gST = Machine.SystemTable();
  std::u16string Long(400, u'x');
  UINTN Count = Print(u"%s", Long.c_str());
  EXPECT_EQ(Count, 320u);
  ASSERT_EQ(Machine.OutputCalls.size(), 1u);
  EXPECT_EQ(Machine.OutputCalls[0], std::string(320, 'x'));
}

// The whole text, in pieces that each fit one call, with or without pool; a typed "%" is no
// directive.
TEST(Print, PrintLongCarriesTheWholeTextInPieces) {
  for (size_t Length : {0, 317, 318, 319, 320, 321, 640, 5000}) {
    std::u16string Name(Length, u'n');
    if (Length > 2) Name[Length / 2] = u'%', Name[Length / 2 + 1] = u's';
    std::string Want = "<" + sim::ToUtf8(Name) + ">\r\n";
    for (bool NoPool : {false, true}) {
      sim::Machine Machine;
      gST = Machine.SystemTable();
      gBS = gST->BootServices;
      if (NoPool) Machine.FailAllocationAfter = 0;
      PrintLong(u"<%s>\n", Name.c_str());
      EXPECT_EQ(Machine.RawConsole(), Want) << Length << (NoPool ? " without pool" : "");
      for (auto &Call : Machine.OutputCalls) EXPECT_LE(Call.size(), 320u);
      EXPECT_EQ(Machine.LiveAllocations(), 0u);
    }
  }
  // An 8-bit argument too.
  sim::Machine Machine;
  gST = Machine.SystemTable();
  std::string Ascii(700, 'a');
  PrintLong(u"%a", Ascii.c_str());
  EXPECT_EQ(Machine.RawConsole(), Ascii);
}

TEST(Strings, GuidTextRules) {
  EFI_GUID Guid;
  ASSERT_EQ(StrToGuid(u"4b4b36d4-4C16-4737-938e-FC335D11FFF4", &Guid), EFI_SUCCESS);
  EXPECT_EQ(Guid.Data1, 0x4B4B36D4u);
  EXPECT_EQ(Guid.Data2, 0x4C16);
  EXPECT_EQ(Guid.Data3, 0x4737);
  EXPECT_EQ(Guid.Data4[0], 0x93);
  EXPECT_EQ(Guid.Data4[7], 0xF4);
  for (const CHAR16 *Bad : {u"4b4b36d4-4c16-4737-938e-fc335d11fff", u"4b4b36d4-4c16-4737-938e-fc335d11fff4a",
                            u"4b4b36d44c16-4737-938e-fc335d11fff4", u"4b4b36d4-4c16-4737-938e-fc335d11fffg", u""}) {
    EXPECT_EQ(StrToGuid(Bad, &Guid), EFI_UNSUPPORTED) << sim::ToUtf8(Bad);
  }
}

TEST(Strings, SafeCopiesRefuseToOverrun) {
  CHAR16 Small[4];
  EXPECT_EQ(StrCpyS(Small, 4, u"abc"), EFI_SUCCESS);
  EXPECT_EQ(StrCatS(Small, 4, u"d"), EFI_BUFFER_TOO_SMALL);
  EXPECT_EQ(sim::ToUtf8(Small), "abc");
  EXPECT_EQ(StrCpyS(Small, 4, u"abcd"), EFI_BUFFER_TOO_SMALL);
  EXPECT_EQ(Small[0], 0);
  CHAR8 Narrow[8];
  EXPECT_EQ(UnicodeStrToAsciiStrS(u"a\u00e9b", Narrow, 8), EFI_SUCCESS);
  EXPECT_STREQ(Narrow, "a?b");
}

}  // namespace

namespace {

TEST(Print, LineEndsInTheFormatReachTheConsoleAsCrLf) {
  struct {
    const char16_t *Format;
    const char *Raw;
  } Rows[] = {
      {u"a\nb", "a\r\nb"},       {u"a\r\nb", "a\r\nb"}, {u"a\n\rb", "a\r\nb"},
      {u"\r\r\rx", "\r\r\rx"},  {u"a\n\nb", "a\r\n\r\nb"},
      {u"%s|", "1\n2|"},  // arguments are printed as they are
  };
  for (const auto &Row : Rows) {
    sim::Machine Machine;
    gST = Machine.SystemTable();
    Print(reinterpret_cast<const CHAR16 *>(Row.Format), u"1\n2");
    EXPECT_EQ(Machine.RawConsole(), Row.Raw) << sim::ToUtf8(Row.Format);
  }
}

}  // namespace
