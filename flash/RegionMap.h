// The flash region map reported by the firmware, and the walks over it.
#pragma once

#include "uefi/Library.h"

#pragma pack(push, 1)
struct FlashRegionEntry {
  CHAR16 Name[32];
  UINT8 Type;
  UINT32 Base;
  UINT32 Size;
};
#pragma pack(pop)
static_assert(sizeof(FlashRegionEntry) == 73, "region entry layout");

typedef FlashRegionEntry FlashRegionMap;

#define FLASH_REGION_BIOS 16
#define FLASH_REGION_DMI 18
#define FLASH_REGION_NVRAM 19
#define FLASH_REGION_PASSWORD 21
#define FLASH_REGION_END 23

#define FLASH_MAP_SMALL_CAPACITY 16
#define FLASH_MAP_LARGE_CAPACITY 100

// Zero-filled map of Capacity entries, filled by the firmware; null when the pool is exhausted.
FlashRegionEntry *QueryFlashRegionMap(UINTN Capacity);
EFI_STATUS PrintFlashRegionMap();

// Walks stop at the end marker or at Capacity, whichever comes first.
BOOLEAN FindBiosBase(CONST FlashRegionEntry *Map, UINTN Capacity, UINT32 *Base);
BOOLEAN FindRegion(CONST FlashRegionEntry *Map, UINTN Capacity, UINT8 Type, UINT32 *Offset, UINT32 *Size);
BOOLEAN FindBiosSize(CONST FlashRegionEntry *Map, UINTN Capacity, UINT32 *Size);
// The firmware's name, terminated within the entry whatever the firmware wrote.
VOID CopyRegionName(CONST FlashRegionEntry *Entry, CHAR16 Name[33]);
