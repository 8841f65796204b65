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

#define FLASH_REGION_BIOS 16
#define FLASH_REGION_DMI 18
#define FLASH_REGION_NVRAM 19
#define FLASH_REGION_PASSWORD 21
#define FLASH_REGION_END 23

// The most entries, end marker included, a board may report: every map buffer has room for
// them, and a map that does not end within them is refused.
#define FLASH_MAP_CAPACITY 100
#define FLASH_MAP_LARGE_CAPACITY FLASH_MAP_CAPACITY

// Size of the ROM-size query's result; the part size is the UINT32 at FLASH_ROM_SIZE_OFFSET.
#define FLASH_ROM_SIZE_RESULT_BYTES 128

// Zero-filled map of Capacity entries, filled by the firmware; null when the pool is exhausted.
FlashRegionEntry *QueryFlashRegionMap(UINTN Capacity);
// The same on a port the caller took; MapStatus gets the region-map call's status.
FlashRegionEntry *QueryFlashRegionMap(UINTN Capacity, UINT32 Port, UINT8 *MapStatus);
// Size of the flash part in bytes as the firmware reports it; 0 when it gives no answer.
UINT32 QueryFlashPartSize(UINT32 Port);

// Walks stop at the end marker or at Capacity, whichever comes first.
BOOLEAN FindBiosBase(CONST FlashRegionEntry *Map, UINTN Capacity, UINT32 *Base);
// The first present entry of Type: the board honours the first when a map lists one twice.
BOOLEAN FindRegion(CONST FlashRegionEntry *Map, UINTN Capacity, UINT8 Type, UINT32 *Offset, UINT32 *Size);
// The firmware's name, terminated within the entry whatever the firmware wrote.
VOID CopyRegionName(CONST FlashRegionEntry *Entry, CHAR16 Name[33]);

// A region as offsets in the BIOS region; Size 0 when the map has none.
struct FlashRegionWindow {
  UINT32 Offset;
  UINT32 Size;
};

BOOLEAN IsInRegionWindow(CONST FlashRegionWindow *Window, UINT64 Offset);

// What a checked map says about the part.
struct FlashLayout {
  UINT32 PartSize;
  UINT32 BiosBase;
  UINT32 BiosSize;
  FlashRegionWindow Dmi;
  FlashRegionWindow Nvram;
  FlashRegionWindow Password;
};

enum FlashMapFault {
  FlashMapGood,
  FlashMapNoEnd,          // no end marker within the capacity: entries may be missing
  FlashMapNoBios,         // no present BIOS region
  FlashMapDuplicate,      // a BIOS, DMI, NVRAM or password region listed twice
  FlashMapBiosTooLarge,   // the BIOS region is larger than the part, or wraps past 4 GiB
  FlashMapOutsideBios,    // a DMI, NVRAM or password region not inside the BIOS region
  FlashMapNoPartSize,     // the firmware did not say how large the part is
};

// Checks that the map can be trusted for a flash or a backup: terminated, one BIOS region
// that fits a part of PartSize bytes, and each kept region once and inside it (64-bit sums).
// EFI_SUCCESS fills Layout; otherwise EFI_VOLUME_CORRUPTED (EFI_NOT_FOUND without a BIOS
// region) with the fault and the index of the entry at fault (Capacity when none).
EFI_STATUS CheckFlashRegionMap(CONST FlashRegionEntry *Map, UINTN Capacity, UINT32 PartSize, FlashLayout *Layout,
                               FlashMapFault *Fault, UINTN *BadEntry);
