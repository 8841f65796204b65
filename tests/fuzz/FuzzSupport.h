// Shared by the fuzz targets: checks that stop the run, and bytes in buffers of exactly their
// size, so the sanitizer sees any access past the end.
#pragma once

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "sim/SimFileSystem.h"
#include "sim/SimMachine.h"

#define FUZZ_CHECK(Condition, ...)                                 \
  do {                                                             \
    if (!(Condition)) {                                            \
      std::fprintf(stderr, "fuzz check failed: %s\n", #Condition); \
      std::fprintf(stderr, __VA_ARGS__);                           \
      std::fputc('\n', stderr);                                    \
      std::abort();                                                \
    }                                                              \
  } while (0)

namespace fuzz_support {

template <typename T>
struct Exact {
  explicit Exact(size_t Count) : Data(new T[Count == 0 ? 1 : Count]), Size(Count) {}
  std::unique_ptr<T[]> Data;
  size_t Size;
  T *Get() { return Data.get(); }
};

// NUL-terminated text in a buffer of exactly its length + 1; a NUL inside becomes '?'.
inline Exact<CHAR16> Text16(const std::u16string &Text) {
  Exact<CHAR16> Out(Text.size() + 1);
  for (size_t Index = 0; Index < Text.size(); ++Index) Out.Data[Index] = Text[Index] == 0 ? u'?' : Text[Index];
  Out.Data[Text.size()] = 0;
  return Out;
}

// CHAR16 text from pairs of input bytes, without NULs.
inline std::u16string Consume16(FuzzedDataProvider &Data, size_t MaxChars) {
  std::string Bytes = Data.ConsumeRandomLengthString(MaxChars * 2);
  std::u16string Text;
  for (size_t Index = 0; Index + 1 < Bytes.size(); Index += 2) {
    char16_t Char = static_cast<char16_t>(static_cast<uint8_t>(Bytes[Index]) | (static_cast<uint8_t>(Bytes[Index + 1]) << 8));
    Text += Char == 0 ? u'?' : Char;
  }
  return Text;
}

// Every pool block returned and every file closed: what each run must leave behind.
inline void CheckNothingLeft(sim::Machine &Machine, const char *What) {
  FUZZ_CHECK(Machine.LiveAllocations() == 0, "%s left %zu pool blocks", What, Machine.LiveAllocations());
  for (size_t Index = 0; Index < Machine.VolumeCount(); ++Index) {
    FUZZ_CHECK(Machine.VolumeAt(Index)->OpenFiles == 0, "%s left files open", What);
  }
}

}  // namespace fuzz_support
