#include "flash/DmiRegion.h"

#include "flash/FlashService.h"
#include "flash/RegionMap.h"

UINT32 mDmiOffset = 0;
UINT32 mDmiSize = 0;

namespace {

// TRUE when the map lists DMI regions that differ in base or size.
BOOLEAN HasConflictingDmiEntries(CONST FlashRegionEntry *Map, UINTN Capacity) {
  BOOLEAN Seen = FALSE;
  UINT32 Base = 0;
  UINT32 Size = 0;
  for (UINTN Index = 0; Index < Capacity && Map[Index].Type != FLASH_REGION_END; ++Index) {
    if (Map[Index].Type != FLASH_REGION_DMI || Map[Index].Size == 0) continue;
    if (Seen && (Map[Index].Base != Base || Map[Index].Size != Size)) return TRUE;
    Seen = TRUE;
    Base = Map[Index].Base;
    Size = Map[Index].Size;
  }
  return FALSE;
}

// TRUE when the map ends within Capacity and every present DMI entry lies inside the BIOS
// region that gives the offsets: anything else is another region's flash, or a map cut short.
BOOLEAN IsDmiInsideBios(CONST FlashRegionEntry *Map, UINTN Capacity) {
  UINTN Count = 0;
  while (Count < Capacity && Map[Count].Type != FLASH_REGION_END) ++Count;
  if (Count == Capacity) return FALSE;
  UINTN Bios = 0;
  while (Bios < Count && Map[Bios].Type != FLASH_REGION_BIOS) ++Bios;
  if (Bios == Count) return FALSE;
  UINT64 BiosStart = Map[Bios].Base;
  UINT64 BiosEnd = BiosStart + Map[Bios].Size;
  for (UINTN Index = 0; Index < Count; ++Index) {
    if (Map[Index].Type != FLASH_REGION_DMI || Map[Index].Size == 0) continue;
    if (Map[Index].Base < BiosStart || UINT64(Map[Index].Base) + Map[Index].Size > BiosEnd) return FALSE;
  }
  return TRUE;
}

}  // namespace

EFI_STATUS DmiRegionLocate() {
  PoolBuffer<FlashRegionEntry> Map(QueryFlashRegionMap(FLASH_MAP_LARGE_CAPACITY));
  if (!Map) return EFI_OUT_OF_RESOURCES;
  UINT32 Offset = 0;
  UINT32 Size = 0;
  BOOLEAN Found = FindRegion(Map.Get(), FLASH_MAP_LARGE_CAPACITY, FLASH_REGION_DMI, &Offset, &Size);
  BOOLEAN Trusted = IsDmiInsideBios(Map.Get(), FLASH_MAP_LARGE_CAPACITY);
  if (!Found && Trusted) return EFI_NOT_FOUND;
  if (HasConflictingDmiEntries(Map.Get(), FLASH_MAP_LARGE_CAPACITY)) return EFI_VOLUME_CORRUPTED;
  if (!Trusted) return EFI_COMPROMISED_DATA;
  mDmiOffset = Offset;
  mDmiSize = Size;
  return EFI_SUCCESS;
}

EFI_STATUS DmiRegionLoad(UINT8 *Image, UINT8 *FlashStatus) {
  UINT8 Status = FlashServiceRead(FLASH_READ_SELECTOR_DEFAULT, mDmiSize, mDmiOffset, Image, GetSmiCommandPort());
  if (FlashStatus != nullptr) *FlashStatus = Status;
  // Whatever the buffer holds after a failed read is not the region.
  if (Status != FLASH_STATUS_SUCCESS) return EFI_DEVICE_ERROR;
  if (mDmiSize < sizeof(UINT64) || ReadUnaligned64(Image) != DMI_REGION_SIGNATURE) return EFI_NOT_FOUND;
  return EFI_SUCCESS;
}

VOID DmiRecordWalkStart(DmiRecordWalk *Walk, CONST UINT8 *Image, UINT32 Size) {
  Walk->Image = Image;
  Walk->Size = Size;
  Walk->Position = DMI_RECORDS_START;
}

EFI_STATUS DmiRecordWalkNext(DmiRecordWalk *Walk, DmiRecordEntry *Record) {
  UINT32 Position = Walk->Position;
  if (Position >= Walk->Size) return EFI_VOLUME_CORRUPTED;
  CONST UINT8 *Bytes = Walk->Image + Position;
  if (Bytes[0] == DMI_REGION_END) return EFI_NOT_FOUND;
  if (Walk->Size - Position < sizeof(DmiRecord)) return EFI_VOLUME_CORRUPTED;
  UINT16 Total = ReadUnaligned16(Bytes + offsetof(DmiRecord, TotalLength));
  if (Total < sizeof(DmiRecord) || Total > Walk->Size - Position) return EFI_VOLUME_CORRUPTED;
  Record->At = Position;
  Record->Marker = Bytes[offsetof(DmiRecord, Marker)];
  Record->Type = Bytes[offsetof(DmiRecord, Type)];
  Record->Offset = Bytes[offsetof(DmiRecord, Offset)];
  Record->DataLength = ReadUnaligned16(Bytes + offsetof(DmiRecord, DataLength));
  Record->TotalLength = Total;
  Record->Length = Total - sizeof(DmiRecord);
  Record->Data = Bytes + sizeof(DmiRecord);
  Walk->Position = Position + Total;
  return EFI_SUCCESS;
}

EFI_STATUS DmiRegionCheck(CONST UINT8 *Image, UINT32 Capacity, UINT32 *Where) {
  DmiRecordWalk Walk;
  DmiRecordEntry Record;
  DmiRecordWalkStart(&Walk, Image, Capacity);
  EFI_STATUS Status;
  while ((Status = DmiRecordWalkNext(&Walk, &Record)) == EFI_SUCCESS) {
  }
  *Where = Walk.Position;
  return Status == EFI_NOT_FOUND ? EFI_SUCCESS : Status;
}

EFI_STATUS DmiRegionSetRecord(UINT8 *Image, UINT32 Capacity, UINT8 Type, UINT8 Offset, UINT16 DataLength,
                              CONST VOID *Data) {
  if (Image == nullptr) return EFI_INVALID_PARAMETER;
  UINT32 End = 0;
  if (EFI_ERROR(DmiRegionCheck(Image, Capacity, &End))) return EFI_VOLUME_CORRUPTED;
  // The records of other fields, which stay.
  UINT64 Kept = 0;
  DmiRecordWalk Walk;
  DmiRecordEntry Record;
  DmiRecordWalkStart(&Walk, Image, Capacity);
  while (DmiRecordWalkNext(&Walk, &Record) == EFI_SUCCESS) {
    if (Record.Type != Type || Record.Offset != Offset) Kept += Record.TotalLength;
  }
  UINT64 Needed = UINT64(DMI_RECORDS_START) + Kept + sizeof(DmiRecord) + DataLength + 1;
  // TotalLength is 16 bits wide: a longer record cannot be stored at all.
  if (Needed > Capacity || DataLength > 0xFFFF - sizeof(DmiRecord)) return EFI_VOLUME_FULL;

  PoolBuffer<UINT8> Scratch(static_cast<UINT8 *>(AllocateZeroPool(Capacity)));
  if (!Scratch) return EFI_OUT_OF_RESOURCES;
  UINT32 Used = 0;
  DmiRecordWalkStart(&Walk, Image, Capacity);
  while (DmiRecordWalkNext(&Walk, &Record) == EFI_SUCCESS) {
    if (Record.Type == Type && Record.Offset == Offset) continue;
    CopyMem(Scratch.Get() + Used, Image + Record.At, Record.TotalLength);
    Used += Record.TotalLength;
  }
  DmiRecord Header = {DMI_RECORD_ACTIVE, Type, Offset, 0, DataLength, static_cast<UINT16>(DataLength + sizeof(DmiRecord))};
  CopyMem(Scratch.Get() + Used, &Header, sizeof(Header));
  if (DataLength != 0) CopyMem(Scratch.Get() + Used + sizeof(Header), Data, DataLength);
  Scratch[Used + sizeof(Header) + DataLength] = DMI_REGION_END;
  CopyMem(Image + DMI_RECORDS_START, Scratch.Get(), Used + sizeof(Header) + DataLength + 1);
  return EFI_SUCCESS;
}

UINT8 DmiRegionCommit(CONST UINT8 *Image) {
  return FlashServiceWrite(mDmiSize, mDmiOffset, Image, GetSmiCommandPort(), FLASH_WRITE_KIND_DMI);
}

UINT8 DmiRegionClear(UINT8 *Image) {
  if (mDmiSize > DMI_RECORDS_START) SetMem(Image + DMI_RECORDS_START, mDmiSize - DMI_RECORDS_START, DMI_REGION_END);
  return DmiRegionCommit(Image);
}
