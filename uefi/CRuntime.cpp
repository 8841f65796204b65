// The four functions the compiler may call on its own; images have no C library.
#include <stddef.h>

extern "C" {

void *memcpy(void *Destination, const void *Source, size_t Length) {
  unsigned char *To = static_cast<unsigned char *>(Destination);
  const unsigned char *From = static_cast<const unsigned char *>(Source);
  while (Length--) *To++ = *From++;
  return Destination;
}

void *memmove(void *Destination, const void *Source, size_t Length) {
  unsigned char *To = static_cast<unsigned char *>(Destination);
  const unsigned char *From = static_cast<const unsigned char *>(Source);
  if (To < From) {
    while (Length--) *To++ = *From++;
  } else {
    while (Length--) To[Length] = From[Length];
  }
  return Destination;
}

void *memset(void *Buffer, int Value, size_t Length) {
  unsigned char *To = static_cast<unsigned char *>(Buffer);
  while (Length--) *To++ = static_cast<unsigned char>(Value);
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
