#include "flash/DmiRegion.h"

#include "flash/FlashService.h"
#include "flash/RegionMap.h"

UINT32 mDmiOffset = 0;
UINT32 mDmiSize = 0;

EFI_STATUS DmiRegionLocate() {
  PoolBuffer<FlashRegionEntry> Map(QueryFlashRegionMap(FLASH_MAP_LARGE_CAPACITY));
  if (!Map) return EFI_OUT_OF_RESOURCES;
  UINT32 Offset = 0;
  UINT32 Size = 0;
  if (!FindRegion(Map.Get(), FLASH_MAP_LARGE_CAPACITY, FLASH_REGION_DMI, &Offset, &Size)) return EFI_NOT_FOUND;
  mDmiOffset = Offset;
  mDmiSize = Size;
  return EFI_SUCCESS;
}

EFI_STATUS DmiRegionLoad(UINT8 *Image) {
  FlashServiceRead(FLASH_READ_SELECTOR_DEFAULT, mDmiSize, mDmiOffset, Image, GetSmiCommandPort());
  if (mDmiSize < sizeof(UINT64) || ReadUnaligned64(Image) != DMI_REGION_SIGNATURE) return EFI_NOT_FOUND;
  return EFI_SUCCESS;
}

EFI_STATUS DmiRegionCheck(CONST UINT8 *Image, UINT32 Capacity, UINT32 *Where) {
  UINT32 Position = DMI_RECORDS_START;
  for (;;) {
    *Where = Position;
    if (Position >= Capacity) return EFI_VOLUME_CORRUPTED;
    if (Image[Position] == DMI_REGION_END) return EFI_SUCCESS;
    if (Capacity - Position < sizeof(DmiRecord)) return EFI_VOLUME_CORRUPTED;
    UINT16 Total = ReadUnaligned16(Image + Position + offsetof(DmiRecord, TotalLength));
    if (Total < sizeof(DmiRecord) || Total > Capacity - Position) return EFI_VOLUME_CORRUPTED;
    Position += Total;
  }
}

EFI_STATUS DmiRegionSetRecord(UINT8 *Image, UINT32 Capacity, UINT8 Type, UINT8 Offset, UINT16 DataLength,
                              CONST VOID *Data) {
  if (Image == nullptr) return EFI_INVALID_PARAMETER;
  UINT32 End = 0;
  if (EFI_ERROR(DmiRegionCheck(Image, Capacity, &End))) return EFI_VOLUME_CORRUPTED;
  PoolBuffer<UINT8> Scratch(static_cast<UINT8 *>(AllocateZeroPool(Capacity)));
  if (!Scratch) return EFI_OUT_OF_RESOURCES;
  UINT32 Kept = 0;
  for (UINT32 Position = DMI_RECORDS_START; Position < End;) {
    CONST UINT8 *Record = Image + Position;
    UINT16 Total = ReadUnaligned16(Record + offsetof(DmiRecord, TotalLength));
    if (Record[offsetof(DmiRecord, Type)] != Type || Record[offsetof(DmiRecord, Offset)] != Offset) {
      CopyMem(Scratch.Get() + Kept, Record, Total);
      Kept += Total;
    }
    Position += Total;
  }
  UINT64 Needed = UINT64(DMI_RECORDS_START) + Kept + sizeof(DmiRecord) + DataLength + 1;
  if (Needed > Capacity) return EFI_OUT_OF_RESOURCES;
  DmiRecord Header = {DMI_RECORD_ACTIVE, Type, Offset, 0, DataLength, static_cast<UINT16>(DataLength + sizeof(DmiRecord))};
  CopyMem(Scratch.Get() + Kept, &Header, sizeof(Header));
  if (DataLength != 0) CopyMem(Scratch.Get() + Kept + sizeof(Header), Data, DataLength);
  Scratch[Kept + sizeof(Header) + DataLength] = DMI_REGION_END;
  CopyMem(Image + DMI_RECORDS_START, Scratch.Get(), Kept + sizeof(Header) + DataLength + 1);
  return EFI_SUCCESS;
}

UINT8 DmiRegionCommit(CONST UINT8 *Image) {
  return FlashServiceWrite(mDmiSize, mDmiOffset, Image, GetSmiCommandPort(), FLASH_WRITE_KIND_DMI);
}

UINT8 DmiRegionClear(UINT8 *Image) {
  if (mDmiSize > DMI_RECORDS_START) SetMem(Image + DMI_RECORDS_START, mDmiSize - DMI_RECORDS_START, DMI_REGION_END);
  return DmiRegionCommit(Image);
}

EFI_STATUS DmiRegionDump(CONST UINT8 *Image) {
  Print(u"[qzdmi] Dump dmi region...\n");
  UINT32 End = 0;
  EFI_STATUS Status = DmiRegionCheck(Image, mDmiSize, &End);
  for (UINT32 Position = DMI_RECORDS_START; Position < End;) {
    CONST UINT8 *Record = Image + Position;
    UINT16 Total = ReadUnaligned16(Record + offsetof(DmiRecord, TotalLength));
    Position += Total;
    if (Record[0] == DMI_RECORD_SKIPPED) continue;
    UINT32 Length = Total - sizeof(DmiRecord);
    CONST UINT8 *Data = Record + sizeof(DmiRecord);
    Print(u"Type = 0x%02X, Offset = 0x%02X, Length = 0x%02X, Data = {", Record[1], Record[2], Length);
    BOOLEAN Printable = TRUE;
    for (UINT32 Index = 0; Index < Length; ++Index) {
      Print(u"%02X ", Data[Index]);
      if (Data[Index] < 0x20 || Data[Index] > 0x7E) Printable = FALSE;
    }
    Print(u"} ");
    if (Printable) {
      PoolBuffer<CHAR8> Text(static_cast<CHAR8 *>(AllocatePool(Length + 1)));
      if (Text) {
        CopyMem(Text.Get(), Data, Length);
        Text[Length] = 0;
        Print(u"String = \"%a\"", Text.Get());
      }
    }
    Print(u"\n");
  }
  if (EFI_ERROR(Status)) Print(u"[qzdmi] The DMI record list is damaged at byte 0x%X of the region.\n", End);
  return Status;
}
