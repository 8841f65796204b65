#include "flash/RegionMap.h"

#include "flash/FlashService.h"

FlashRegionEntry *QueryFlashRegionMap(UINTN Capacity, UINT32 Port, UINT8 *MapStatus) {
  auto *Map = static_cast<FlashRegionEntry *>(AllocateZeroPool(Capacity * sizeof(FlashRegionEntry)));
  if (Map == nullptr) return nullptr;
  UINT8 Status = FlashServiceGetRegionMap(Map, Port);
  if (MapStatus != nullptr) *MapStatus = Status;
  return Map;
}

FlashRegionEntry *QueryFlashRegionMap(UINTN Capacity) { return QueryFlashRegionMap(Capacity, GetSmiCommandPort(), nullptr); }

UINT32 QueryFlashPartSize(UINT32 Port) {
  UINT8 Result[FLASH_ROM_SIZE_RESULT_BYTES] = {};
  FlashServiceGetRomSize(Result, Port);
  return ReadUnaligned32(Result + FLASH_ROM_SIZE_OFFSET);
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
  for (UINTN Index = 0; Index < Capacity && Map[Index].Type != FLASH_REGION_END; ++Index) {
    CONST FlashRegionEntry &Entry = Map[Index];
    if (Entry.Type != Type || Entry.Size == 0) continue;
    // Below the BIOS base there is no BIOS-relative offset; the subtraction would wrap.
    if (Entry.Base < BiosBase) return FALSE;
    *Offset = Entry.Base - BiosBase;
    *Size = Entry.Size;
    return TRUE;
  }
  return FALSE;
}

BOOLEAN IsInRegionWindow(CONST FlashRegionWindow *Window, UINT64 Offset) {
  return Window->Size != 0 && Offset >= Window->Offset && Offset < UINT64(Window->Offset) + Window->Size;
}

EFI_STATUS CheckFlashRegionMap(CONST FlashRegionEntry *Map, UINTN Capacity, UINT32 PartSize, FlashLayout *Layout,
                               FlashMapFault *Fault, UINTN *BadEntry) {
  ZeroMem(Layout, sizeof(*Layout));
  *Fault = FlashMapGood;
  *BadEntry = Capacity;
  UINTN Count = 0;
  while (Count < Capacity && Map[Count].Type != FLASH_REGION_END) ++Count;
  if (Count == Capacity) {
    *Fault = FlashMapNoEnd;
    return EFI_VOLUME_CORRUPTED;
  }
  if (PartSize == 0) {
    *Fault = FlashMapNoPartSize;
    return EFI_VOLUME_CORRUPTED;
  }
  // Entries of size 0 are absent regions and take no part in the checks.
  UINTN Bios = Capacity;
  for (UINTN Index = 0; Index < Count; ++Index) {
    if (Map[Index].Type != FLASH_REGION_BIOS || Map[Index].Size == 0) continue;
    if (Bios != Capacity) {
      *Fault = FlashMapDuplicate;
      *BadEntry = Index;
      return EFI_VOLUME_CORRUPTED;
    }
    Bios = Index;
  }
  if (Bios == Capacity) {
    *Fault = FlashMapNoBios;
    return EFI_NOT_FOUND;
  }
  UINT32 BiosBase = Map[Bios].Base;
  UINT32 BiosSize = Map[Bios].Size;
  if (BiosSize > PartSize || UINT64(BiosBase) + BiosSize > 0x100000000ull) {
    *Fault = FlashMapBiosTooLarge;
    *BadEntry = Bios;
    return EFI_VOLUME_CORRUPTED;
  }
  // Other BIOS entries of size 0 would give FindBiosBase another base: one base only.
  UINT32 FirstBase = 0;
  if (!FindBiosBase(Map, Capacity, &FirstBase) || FirstBase != BiosBase) {
    *Fault = FlashMapDuplicate;
    *BadEntry = Bios;
    return EFI_VOLUME_CORRUPTED;
  }
  struct {
    UINT8 Type;
    FlashRegionWindow *Window;
  } Kept[] = {{FLASH_REGION_DMI, &Layout->Dmi}, {FLASH_REGION_NVRAM, &Layout->Nvram},
              {FLASH_REGION_PASSWORD, &Layout->Password}};
  for (auto &Region : Kept) {
    BOOLEAN Seen = FALSE;
    for (UINTN Index = 0; Index < Count; ++Index) {
      CONST FlashRegionEntry &Entry = Map[Index];
      if (Entry.Type != Region.Type || Entry.Size == 0) continue;
      *BadEntry = Index;
      if (Seen) {
        *Fault = FlashMapDuplicate;
        return EFI_VOLUME_CORRUPTED;
      }
      Seen = TRUE;
      if (Entry.Base < BiosBase || UINT64(Entry.Base - BiosBase) + Entry.Size > BiosSize) {
        *Fault = FlashMapOutsideBios;
        return EFI_VOLUME_CORRUPTED;
      }
      Region.Window->Offset = Entry.Base - BiosBase;
      Region.Window->Size = Entry.Size;
    }
  }
  *BadEntry = Capacity;
  Layout->PartSize = PartSize;
  Layout->BiosBase = BiosBase;
  Layout->BiosSize = BiosSize;
  return EFI_SUCCESS;
}
