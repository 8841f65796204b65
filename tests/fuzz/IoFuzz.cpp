// The IO tool's text conversions on any typed text: hex_to_uint32 (the hex digits of the text,
// read as one number modulo 2^32, anything else passed over), the fields' checked value (hex
// digits only, never above its limit) and the Super I/O entry key (one byte below 0xFF per
// blank-separated group of hex digits, at most five, then 0xFF; anything else refused whole).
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

// The key the text gives, or an empty one (all 0xFF) when it is refused.
std::vector<uint8_t> Key(const std::string &Text, bool *Taken) {
  std::vector<uint8_t> Bytes;
  *Taken = true;
  size_t At = 0;
  while (At < Text.size()) {
    size_t End = Text.find(' ', At);
    if (End == std::string::npos) End = Text.size();
    if (End > At) {
      uint64_t Value = 0;
      for (size_t Index = At; Index < End && Value < 0x100; ++Index) {
        Value = Digit(Text[Index]) < 0 ? 0x100 : Value * 16 + uint64_t(Digit(Text[Index]));
      }
      if (Value >= 0xFF || Bytes.size() == SUPER_IO_KEY_SIZE - 1) {
        *Taken = false;
        Bytes.clear();
        break;
      }
      Bytes.push_back(uint8_t(Value));
    }
    At = End + 1;
  }
  Bytes.resize(SUPER_IO_KEY_SIZE, 0xFF);
  return Bytes;
}

// The checked value of the text, below Max, as a number of any size would have it.
bool Checked(const std::string &Text, uint64_t Max, uint64_t *Value) {
  *Value = 0;
  for (char Char : Text) {
    if (Digit(Char) < 0) return false;
    if (*Value > Max / 16 || *Value * 16 + uint64_t(Digit(Char)) > Max) return false;
    *Value = *Value * 16 + uint64_t(Digit(Char));
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Input, size_t InputSize) {
  std::string Text;
  for (size_t Index = 0; Index < InputSize; ++Index) Text += Input[Index] == 0 ? ' ' : static_cast<char>(Input[Index]);
  Exact<char> Typed(Text.size() + 1);
  if (!Text.empty()) std::memcpy(Typed.Get(), Text.data(), Text.size());
  Typed.Data[Text.size()] = 0;

  FUZZ_CHECK(hex_to_uint32(Typed.Get()) == Number(Text), "\"%s\" read as 0x%x", Typed.Get(), hex_to_uint32(Typed.Get()));
  for (uint64_t Max : {uint64_t(0xFF), uint64_t(0xFFFF), uint64_t(0xFFFFFFFF), ~uint64_t(0)}) {
    UINT64 Value = 1;
    uint64_t Want = 0;
    bool Taken = io_hex_value(Typed.Get(), Max, &Value);
    FUZZ_CHECK(Taken == Checked(Text, Max, &Want), "\"%s\" judged otherwise below 0x%llx", Typed.Get(),
               (unsigned long long)Max);
    FUZZ_CHECK(Value == (Taken ? Want : 0), "\"%s\" read as 0x%llx", Typed.Get(), (unsigned long long)Value);
  }
  Exact<UINT8> Bytes(SUPER_IO_KEY_SIZE);
  bool KeyTaken = false;
  std::vector<uint8_t> Want = Key(Text, &KeyTaken);
  FUZZ_CHECK(bool(hex_to_key_bytes(Typed.Get(), Bytes.Get())) == KeyTaken, "\"%s\" judged otherwise", Typed.Get());
  FUZZ_CHECK(std::memcmp(Bytes.Get(), Want.data(), SUPER_IO_KEY_SIZE) == 0, "\"%s\" gave another key", Typed.Get());
  return 0;
}
