#include "utilities/checksum/ByteSum.h"

// Eight bytes at a time: the even and the odd bytes of a word each go into four 16-bit lanes.
#define BYTE_SUM_LANE_MASK 0x00FF00FF00FF00FFull
// A lane gains at most 2 * 255 a word, so 128 words never carry out of it.
#define BYTE_SUM_BLOCK_WORDS 128

UINT32 SumBytes(CONST UINT8 *Data, UINTN Size, UINT32 Sum) {
  while (Size != 0 && (reinterpret_cast<UINTN>(Data) & 7) != 0) {
    Sum += *Data++;
    Size--;
  }
  UINTN Words = Size / 8;
  while (Words != 0) {
    UINTN Count = Words < BYTE_SUM_BLOCK_WORDS ? Words : BYTE_SUM_BLOCK_WORDS;
    UINT64 Lanes = 0;
    for (UINTN Index = 0; Index < Count; Index++) {
      UINT64 Word;
      __builtin_memcpy(&Word, Data + Index * 8, sizeof Word);
      Lanes += (Word & BYTE_SUM_LANE_MASK) + ((Word >> 8) & BYTE_SUM_LANE_MASK);
    }
    // Four 16-bit lanes into two 32-bit ones, and those into the sum.
    Lanes = (Lanes & 0x0000FFFF0000FFFFull) + ((Lanes >> 16) & 0x0000FFFF0000FFFFull);
    Sum += static_cast<UINT32>(Lanes) + static_cast<UINT32>(Lanes >> 32);
    Data += Count * 8;
    Words -= Count;
  }
  for (Size &= 7; Size != 0; Size--) Sum += *Data++;
  return Sum;
}
