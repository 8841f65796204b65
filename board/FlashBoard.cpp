#include "board/FlashBoard.h"

namespace board {

namespace {

void CopyBytes(void *To, const void *From, size_t Length) {
  uint8_t *Dst = static_cast<uint8_t *>(To);
  const uint8_t *Src = static_cast<const uint8_t *>(From);
  for (size_t Index = 0; Index < Length; ++Index) Dst[Index] = Src[Index];
}

uint64_t Word(const uint8_t *Record, size_t Offset) {
  uint64_t Value;
  CopyBytes(&Value, Record + Offset, sizeof(Value));
  return Value;
}

void SetStatus(SmiRegisters &Regs, uint8_t Status) { Regs.Rax = (Regs.Rax & ~0xFFull) | Status; }

}  // namespace

void FlashBoard::Attach(uint8_t *Data, uint32_t Size) {
  mData = Data;
  mSize = Size;
}

void FlashBoard::AddRegion(const char *Name, uint8_t Type, uint32_t Base, uint32_t Size) {
  if (mRegionCount >= kMaxRegions) return;
  // Entries are 73 bytes apart, so their fields are not aligned: build the entry aside.
  RegionEntry Entry;
  char16_t Wide[32] = {};
  for (size_t Index = 0; Name[Index] != 0 && Index < 31; ++Index) Wide[Index] = static_cast<char16_t>(Name[Index]);
  CopyBytes(Entry.Name, Wide, sizeof(Wide));
  Entry.Type = Type;
  Entry.Base = Base;
  Entry.Size = Size;
  CopyBytes(&mRegions[mRegionCount++], &Entry, sizeof(Entry));
}

void FlashBoard::SetDefaultMap() {
  mRegionCount = 0;
  AddRegion("BIOS", REGION_BIOS, kBiosBase, mSize);
  // Laid out from the top of the part, so every part of 512 KiB or more holds them.
  AddRegion("NVRAM", REGION_NVRAM, kBiosBase + mSize - 0x80000u, 0x00040000u);
  AddRegion("DMI", REGION_DMI, kBiosBase + mSize - 0x40000u, 0x00010000u);
  AddRegion("EC", REGION_EC, 0, 0);
  AddRegion("PASSWORD", REGION_PASSWORD, kBiosBase + mSize - 0x30000u, 0x00001000u);
  AddRegion("END", REGION_END, 0, 0);
}

void FlashBoard::FormatDefault() {
  for (uint32_t Index = 0; Index < mSize; ++Index) mData[Index] = 0xFF;
  CopyBytes(mData + kBoardIdOffset, kBoardId, kBoardIdLength);
  uint32_t Offset = 0, Size = 0;
  if (FindRegion(REGION_DMI, &Offset, &Size) && Size >= 32) {
    CopyBytes(mData + Offset, kDmiSignature, 8);
    for (uint32_t Index = 8; Index < 32; ++Index) mData[Offset + Index] = 0;
  }
}

bool FlashBoard::FindRegion(uint8_t Type, uint32_t *Offset, uint32_t *Size) const {
  uint32_t BiosBase = 0;
  for (uint32_t Index = 0; Index < mRegionCount; ++Index) {
    if (mRegions[Index].Type == REGION_BIOS) {
      BiosBase = mRegions[Index].Base;
      break;
    }
  }
  for (uint32_t Index = 0; Index < mRegionCount; ++Index) {
    if (mRegions[Index].Type == Type && mRegions[Index].Size != 0) {
      *Offset = mRegions[Index].Base - BiosBase;
      *Size = mRegions[Index].Size;
      return true;
    }
  }
  return false;
}

void FlashBoard::HandleSmi(SmiRegisters &Regs, const uint8_t *Record) {
  uint8_t Sub = static_cast<uint8_t>(Regs.Rax >> 8);
  uint8_t *Buffer = reinterpret_cast<uint8_t *>(static_cast<uintptr_t>(Regs.Rsi));
  switch (Sub) {
    case 0x00: {  // read
      uint32_t Index = Count.Reads++;
      if (Fault.ReadStatus != STATUS_OK) return SetStatus(Regs, Fault.ReadStatus);
      if (Fault.FailReadsFrom >= 0 && Index >= Fault.FailReadsFrom) return SetStatus(Regs, Fault.FailStatus);
      if (!InRange(Regs.Rdi, Regs.Rcx)) return SetStatus(Regs, STATUS_BAD_RANGE);
      if (Fault.ShortReadBytes != 0 && Regs.Rcx > Fault.ShortReadBytes) {
        CopyBytes(Buffer, mData + Regs.Rdi, Fault.ShortReadBytes);
        return SetStatus(Regs, STATUS_BAD_RANGE);
      }
      CopyBytes(Buffer, mData + Regs.Rdi, static_cast<size_t>(Regs.Rcx));
      return SetStatus(Regs, STATUS_OK);
    }
    case 0x01: {  // write
      uint32_t Index = Count.Writes++;
      if (Fault.WriteStatus != STATUS_OK) return SetStatus(Regs, Fault.WriteStatus);
      if (Fault.FailWritesFrom >= 0 && Index >= Fault.FailWritesFrom) return SetStatus(Regs, Fault.FailStatus);
      if (!InRange(Regs.Rdi, Regs.Rcx)) return SetStatus(Regs, STATUS_BAD_RANGE);
      uint64_t Kind = Word(Record, 56);
      if (Kind > 1) return SetStatus(Regs, STATUS_BAD_WRITE_KIND);
      if (Kind == 1) {
        // DMI writes may only land inside the DMI region.
        uint32_t Offset = 0, Size = 0;
        if (!FindRegion(REGION_DMI, &Offset, &Size) || Regs.Rdi < Offset || Regs.Rdi + Regs.Rcx > uint64_t(Offset) + Size) {
          return SetStatus(Regs, STATUS_BAD_RANGE);
        }
      }
      CopyBytes(mData + Regs.Rdi, Buffer, static_cast<size_t>(Regs.Rcx));
      if (Fault.BadCellOffset >= 0 && static_cast<uint64_t>(Fault.BadCellOffset) >= Regs.Rdi &&
          static_cast<uint64_t>(Fault.BadCellOffset) < Regs.Rdi + Regs.Rcx) {
        mData[Fault.BadCellOffset] ^= 1;
      }
      Count.BytesWritten += static_cast<uint32_t>(Regs.Rcx);
      return SetStatus(Regs, STATUS_OK);
    }
    case 0x02: {  // region map
      ++Count.MapCalls;
      size_t Bytes = mRegionCount * sizeof(RegionEntry);
      size_t Room = BufferCapacity != nullptr ? BufferCapacity(Buffer) : 0;
      if (Room != 0 && Bytes > Room) Bytes = Room - Room % sizeof(RegionEntry);
      CopyBytes(Buffer, mRegions, Bytes);
      return;
    }
    case 0x03: {  // ROM size at byte 67 of the result
      ++Count.RomSizeCalls;
      CopyBytes(Buffer + kRomSizeOffset, &mSize, sizeof(mSize));
      return;
    }
    case 0x05: {  // verify one chunk; the answer goes to the flag, RSI points at it
      ++Count.Verifies;
      uint8_t *Flag = reinterpret_cast<uint8_t *>(static_cast<uintptr_t>(Word(Record, 64)));
      if (Regs.Rdi == 0) {
        mVerifyGood = Regs.Rcx >= kBoardIdOffset + kBoardIdLength;
        for (uint32_t Index = 0; mVerifyGood && Index < kBoardIdLength; ++Index) {
          mVerifyGood = Buffer[kBoardIdOffset + Index] == static_cast<uint8_t>(kBoardId[Index]);
        }
        mVerifyNext = 0;
      }
      bool InOrder = Regs.Rdi == mVerifyNext;
      mVerifyNext = Regs.Rdi + Regs.Rcx;
      bool Accepted = mVerifyGood && InOrder &&
                      (Fault.RefuseVerifyOffset < 0 || static_cast<uint64_t>(Fault.RefuseVerifyOffset) != Regs.Rdi);
      if (Flag != nullptr) *Flag = Accepted ? 1 : 0;
      Regs.Rsi = reinterpret_cast<uintptr_t>(Flag);
      return;
    }
    default:
      return SetStatus(Regs, STATUS_BAD_COMMAND);
  }
}

}  // namespace board
