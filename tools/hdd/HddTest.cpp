// The HDD diagnostic's test engine: the blocks a range covers, one block read or written, and
// what a written block reads back. The window only starts the ticks and draws the counts.
#include "tools/hdd/HddDiagnostic.h"

namespace {

constexpr UINTN kRestoreAttempts = 3;

// (LastBlock + 1) * Percent / 100 without the product overflowing 64 bits.
UINT64 BlockAtPercent(UINT64 LastBlock, UINT32 Percent) {
  return LastBlock / 100 * Percent + (LastBlock % 100 + 1) * Percent / 100;
}

BOOLEAN SameAsComplement(CONST UINT8 *Read, CONST UINT8 *Original, UINT32 Size) {
  for (UINT32 Index = 0; Index < Size; Index++) {
    if (Read[Index] != static_cast<UINT8>(~Original[Index])) return FALSE;
  }
  return TRUE;
}

// The engine's block buffers, each at the medium's alignment; *Base is what to free.
UINT8 *AlignedBlocks(UINT32 Size, UINT32 IoAlign, UINTN Count, UINTN *Stride, VOID **Base) {
  UINTN Align = IoAlign > 1 ? IoAlign : 1;
  *Stride = (static_cast<UINTN>(Size) + Align - 1) / Align * Align;
  *Base = nullptr;
  if (Size == 0 || *Stride > (~static_cast<UINTN>(0) - Align) / Count) return nullptr;
  *Base = AllocatePool(*Stride * Count + Align - 1);
  if (*Base == nullptr) return nullptr;
  UINTN Address = reinterpret_cast<UINTN>(*Base);
  return reinterpret_cast<UINT8 *>((Address + Align - 1) / Align * Align);
}

struct Neighbour {
  UINT64 Lba;
  UINT8 *Before;
  BOOLEAN Checked;
};

}  // namespace

UINT64 mHddFailedLbas[HDD_FAILED_LBAS_KEPT];

BOOLEAN HddTestRange(UINT64 LastBlock, INT32 Left, INT32 Right, UINT64 *First, UINT64 *End) {
  *First = *End = 0;
  // A disk of 2^64 blocks cannot say where its range ends in 64 bits.
  if (Left < 0 || Right > 100 || Left > Right || LastBlock == ~0ull) return FALSE;
  *First = BlockAtPercent(LastBlock, static_cast<UINT32>(Left));
  *End = BlockAtPercent(LastBlock, static_cast<UINT32>(Right));
  return TRUE;
}

BOOLEAN HddCyclesValue(CONST CHAR8 *Text, UINT32 *Cycles) {
  *Cycles = 0;
  if (Text == nullptr || *Text == 0) return FALSE;
  UINT64 Value = 0;
  for (; *Text != 0; Text++) {
    if (*Text < '0' || *Text > '9') return FALSE;
    Value = Value * 10 + static_cast<UINT64>(*Text - '0');
    if (Value > 0xFFFFFFFFull) return FALSE;
  }
  *Cycles = static_cast<UINT32>(Value);
  return TRUE;
}

VOID HddNoteFailure(UINT64 Lba) {
  // mHddTestFailed counts this failure already.
  if (mHddTestFailed >= 1 && mHddTestFailed <= HDD_FAILED_LBAS_KEPT) mHddFailedLbas[mHddTestFailed - 1] = Lba;
}

HddBlockOutcome HddTestBlock(EFI_BLOCK_IO_PROTOCOL *BlockIo, BOOLEAN Write, UINT64 Lba, UINT64 *LostLba) {
  EFI_BLOCK_IO_MEDIA *Media = BlockIo->Media;
  UINT32 MediaId = Media->MediaId;
  UINT32 Size = Media->BlockSize;
  *LostLba = Lba;
  UINTN Stride = 0;
  VOID *Base = nullptr;
  // Read: one block. Write: the original, a scratch block, and the two neighbours as they were.
  UINT8 *Blocks = AlignedBlocks(Size, Media->IoAlign, Write ? 4 : 1, &Stride, &Base);
  if (Blocks == nullptr) {
    if (Base != nullptr) FreePool(Base);
    return HDD_BLOCK_SKIPPED;
  }
  UINT8 *Original = Blocks;
  if (!Write) {
    BOOLEAN Read = !EFI_ERROR(BlockIo->ReadBlocks(BlockIo, MediaId, Lba, Size, Original));
    FreePool(Base);
    return Read ? HDD_BLOCK_GOOD : HDD_BLOCK_FAILED;
  }
  UINT8 *Scratch = Blocks + Stride;
  if (EFI_ERROR(BlockIo->ReadBlocks(BlockIo, MediaId, Lba, Size, Original))) {
    FreePool(Base);
    return HDD_BLOCK_FAILED;  // nothing written
  }
  // A write that lands on another block shows there: the neighbours are kept to compare.
  Neighbour Sides[2] = {{Lba - 1, Blocks + 2 * Stride, Lba > 0}, {Lba + 1, Blocks + 3 * Stride, Lba < Media->LastBlock}};
  for (Neighbour &Side : Sides) {
    if (Side.Checked) Side.Checked = !EFI_ERROR(BlockIo->ReadBlocks(BlockIo, MediaId, Side.Lba, Size, Side.Before));
  }

  // The complement changes every bit, so a dropped write or a stuck bit cannot read back right.
  for (UINT32 Index = 0; Index < Size; Index++) Scratch[Index] = static_cast<UINT8>(~Original[Index]);
  BOOLEAN Good = !EFI_ERROR(BlockIo->WriteBlocks(BlockIo, MediaId, Lba, Size, Scratch));
  BOOLEAN ReadBack = !EFI_ERROR(BlockIo->ReadBlocks(BlockIo, MediaId, Lba, Size, Scratch));
  Good = Good && ReadBack && SameAsComplement(Scratch, Original, Size);

  // The original goes back unless the block verifiably still holds it; each restore is read
  // back, and tried again while it does not read back right.
  BOOLEAN Restored = ReadBack && CompareMem(Scratch, Original, Size) == 0;
  for (UINTN Attempt = 0; Attempt < kRestoreAttempts && !Restored; Attempt++) {
    BOOLEAN Written = !EFI_ERROR(BlockIo->WriteBlocks(BlockIo, MediaId, Lba, Size, Original));
    Restored = !EFI_ERROR(BlockIo->ReadBlocks(BlockIo, MediaId, Lba, Size, Scratch)) &&
               CompareMem(Scratch, Original, Size) == 0;
    // A good block takes its original back at the first write.
    if (!Written || !Restored) Good = FALSE;
  }
  if (!Restored) {
    FreePool(Base);
    return HDD_BLOCK_LOST;
  }
  // A neighbour that changed took a write meant for this block; writing on could lose more.
  for (Neighbour &Side : Sides) {
    if (!Side.Checked || EFI_ERROR(BlockIo->ReadBlocks(BlockIo, MediaId, Side.Lba, Size, Scratch))) continue;
    if (CompareMem(Scratch, Side.Before, Size) != 0) {
      *LostLba = Side.Lba;
      FreePool(Base);
      return HDD_BLOCK_LOST;
    }
  }
  FreePool(Base);
  return Good ? HDD_BLOCK_GOOD : HDD_BLOCK_FAILED;
}
