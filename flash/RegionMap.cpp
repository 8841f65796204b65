#include "flash/RegionMap.h"

#include "flash/FlashService.h"

FlashRegionEntry *QueryFlashRegionMap(UINTN Capacity) {
  auto *Map = static_cast<FlashRegionEntry *>(AllocateZeroPool(Capacity * sizeof(FlashRegionEntry)));
  if (Map == nullptr) return nullptr;
  FlashServiceGetRegionMap(Map, GetSmiCommandPort());
  return Map;
}

VOID CopyRegionName(CONST FlashRegionEntry *Entry, CHAR16 Name[33]) {
  CopyMem(Name, Entry->Name, sizeof(Entry->Name));
  Name[32] = 0;
}

BOOLEAN FindBiosBase(CONST FlashRegionEntry *Map, UINTN Capacity, UINT32 *Base) {
  for (UINTN Index = 0; Index < Capacity && Map[Index].Type != FLASH_REGION_END; ++Index) {
    if (Map[Index].Type == FLASH_REGION_BIOS) {
      *Base = Map[Index].Base;
      return TRUE;
    }
  }
  return FALSE;
}

BOOLEAN FindRegion(CONST FlashRegionEntry *Map, UINTN Capacity, UINT8 Type, UINT32 *Offset, UINT32 *Size) {
  UINT32 BiosBase = 0;
  if (!FindBiosBase(Map, Capacity, &BiosBase)) return FALSE;
  BOOLEAN Found = FALSE;
  for (UINTN Index = 0; Index < Capacity && Map[Index].Type != FLASH_REGION_END; ++Index) {
    if (Map[Index].Type == Type && Map[Index].Size != 0) {
      *Offset = Map[Index].Base - BiosBase;
      *Size = Map[Index].Size;
      Found = TRUE;
    }
  }
  return Found;
}

BOOLEAN FindBiosSize(CONST FlashRegionEntry *Map, UINTN Capacity, UINT32 *Size) {
  BOOLEAN Found = FALSE;
  for (UINTN Index = 0; Index < Capacity && Map[Index].Type != FLASH_REGION_END; ++Index) {
    if (Map[Index].Type == FLASH_REGION_BIOS && Map[Index].Size != 0) {
      *Size = Map[Index].Size;
      Found = TRUE;
    }
  }
  return Found;
}

EFI_STATUS PrintFlashRegionMap() {
  PoolBuffer<FlashRegionEntry> Map(
      static_cast<FlashRegionEntry *>(AllocateZeroPool(FLASH_MAP_SMALL_CAPACITY * sizeof(FlashRegionEntry))));
  if (!Map) return EFI_UNSUPPORTED;
  UINT8 Status = FlashServiceGetRegionMap(Map.Get(), GetSmiCommandPort());
  if (Status == FLASH_MAP_NO_RECORD) {
    // Sixteen blank "NOT PRESENT" rows would hide the real cause.
    Print(u"Error: The board firmware's flash service is not available; no region map.\n");
    return Status;
  }
  Print(u"Flash Regions Map:\n");
  Print(u"\tFV Type      Base         Size\n");
  Print(u"\t=========  ==========  ==========\n");
  for (UINTN Index = 0; Index < FLASH_MAP_SMALL_CAPACITY; ++Index) {
    CHAR16 Name[33];
    CopyRegionName(&Map[Index], Name);
    if (Map[Index].Size != 0) {
      Print(u"\t%s 0x%08X  0x%08X\n", Name, Map[Index].Base, Map[Index].Size);
    } else {
      Print(u"\t%s    - NOT PRESENT\n", Name);
    }
    if (Map[Index].Type == FLASH_REGION_END) break;
  }
  return Status;
}
