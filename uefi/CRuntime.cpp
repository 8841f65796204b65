// The four functions the compiler may call on its own; images have no C library.
#include <stddef.h>

extern "C" {

// String instructions: one instruction per block, which matters for frame-sized copies and is
// what emulators run fastest.
void *memcpy(void *Destination, const void *Source, size_t Length) {
  void *To = Destination;
  __asm__ volatile("rep movsb" : "+D"(To), "+S"(Source), "+c"(Length) : : "memory");
  return Destination;
}

void *memmove(void *Destination, const void *Source, size_t Length) {
  unsigned char *To = static_cast<unsigned char *>(Destination);
  const unsigned char *From = static_cast<const unsigned char *>(Source);
  if (To <= From || To >= From + Length) return memcpy(Destination, Source, Length);
  // Overlap with the destination above: copy from the last byte down.
  To += Length - 1;
  From += Length - 1;
  __asm__ volatile("std\n\trep movsb\n\tcld" : "+D"(To), "+S"(From), "+c"(Length) : : "memory");
  return Destination;
}

void *memset(void *Buffer, int Value, size_t Length) {
  void *To = Buffer;
  __asm__ volatile("rep stosb" : "+D"(To), "+c"(Length) : "a"(Value) : "memory");
  return Buffer;
}

int memcmp(const void *First, const void *Second, size_t Length) {
  const unsigned char *A = static_cast<const unsigned char *>(First);
  const unsigned char *B = static_cast<const unsigned char *>(Second);
  for (size_t Index = 0; Index < Length; ++Index) {
    if (A[Index] != B[Index]) return A[Index] - B[Index];
  }
  return 0;
}

// clang references this symbol in images that use floating point on the Windows target.
int _fltused = 0;
}
