// The IO tool's text conversions on any typed text: hex_to_uint32 (the hex digits of the text,
// read as one number modulo 2^32, anything else passed over) and the Super I/O entry key (one
// byte per blank-separated group, its last two hex digits, at most five, then 0xFF).
#include <cstring>

#include "FuzzSupport.h"
#include "tools/io/IoTool.h"
#include "tools/io/SuperIoKey.h"

using fuzz_support::Exact;

namespace {

int Digit(char Char) {
  if (Char >= '0' && Char <= '9') return Char - '0';
  if (Char >= 'a' && Char <= 'f') return Char - 'a' + 10;
  if (Char >= 'A' && Char <= 'F') return Char - 'A' + 10;
  return -1;
}

uint32_t Number(const std::string &Text) {
  uint32_t Value = 0;
  for (char Char : Text) {
    if (Digit(Char) >= 0) Value = Value * 16 + static_cast<uint32_t>(Digit(Char));
  }
  return Value;
}

std::vector<uint8_t> Key(const std::string &Text) {
  std::vector<uint8_t> Bytes;
  size_t At = 0;
  while (At < Text.size() && Bytes.size() < SUPER_IO_KEY_SIZE - 1) {
    size_t End = Text.find(' ', At);
    if (End == std::string::npos) End = Text.size();
    std::string Digits;
    for (size_t Index = At; Index < End; ++Index) {
      if (Digit(Text[Index]) >= 0) Digits += Text[Index];
    }
    if (!Digits.empty()) Bytes.push_back(static_cast<uint8_t>(Number(Digits.substr(Digits.size() > 2 ? Digits.size() - 2 : 0))));
    At = End + 1;
  }
  Bytes.resize(SUPER_IO_KEY_SIZE, 0xFF);
  return Bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Input, size_t InputSize) {
  std::string Text;
  for (size_t Index = 0; Index < InputSize; ++Index) Text += Input[Index] == 0 ? ' ' : static_cast<char>(Input[Index]);
  Exact<char> Typed(Text.size() + 1);
  if (!Text.empty()) std::memcpy(Typed.Get(), Text.data(), Text.size());
  Typed.Data[Text.size()] = 0;

  FUZZ_CHECK(hex_to_uint32(Typed.Get()) == Number(Text), "\"%s\" read as 0x%x", Typed.Get(), hex_to_uint32(Typed.Get()));
  Exact<UINT8> Bytes(SUPER_IO_KEY_SIZE);
  hex_to_key_bytes(Typed.Get(), Bytes.Get());
  std::vector<uint8_t> Want = Key(Text);
  FUZZ_CHECK(std::memcmp(Bytes.Get(), Want.data(), SUPER_IO_KEY_SIZE) == 0, "\"%s\" gave another key", Typed.Get());
  return 0;
}
