// The DMI region store: SMBIOS field overrides kept as records in a flash region.
#pragma once

#include "uefi/Library.h"

#pragma pack(push, 1)
struct DmiRegionHeader {
  UINT64 Signature;
  UINT8 Reserved[24];
};

struct DmiRecord {
  UINT8 Marker;
  UINT8 Type;
  UINT8 Offset;
  UINT8 Reserved;
  UINT16 DataLength;
  UINT16 TotalLength;
  // UINT8 Data[DataLength];
};
#pragma pack(pop)
static_assert(sizeof(DmiRegionHeader) == 32, "DMI header layout");
static_assert(sizeof(DmiRecord) == 8, "DMI record layout");

#define DMI_REGION_SIGNATURE SIGNATURE_64('$', 'Q', 'Z', '_', 'D', 'M', 'I', '$')
#define DMI_RECORD_ACTIVE 0x7F
#define DMI_RECORD_SKIPPED 0x1F
#define DMI_REGION_END 0xFF
#define DMI_RECORDS_START sizeof(DmiRegionHeader)

extern UINT32 mDmiOffset;
extern UINT32 mDmiSize;

EFI_STATUS DmiRegionLocate();
EFI_STATUS DmiRegionLoad(UINT8 *Image);
// EFI_VOLUME_CORRUPTED when the record list does not end inside the image.
EFI_STATUS DmiRegionSetRecord(UINT8 *Image, UINT32 Capacity, UINT8 Type, UINT8 Offset, UINT16 DataLength,
                              CONST VOID *Data);
UINT8 DmiRegionCommit(CONST UINT8 *Image);
UINT8 DmiRegionClear(UINT8 *Image);
EFI_STATUS DmiRegionDump(CONST UINT8 *Image);

// Checks the record list: EFI_SUCCESS with the offset of the end byte, or
// EFI_VOLUME_CORRUPTED with the offset where the list goes wrong.
EFI_STATUS DmiRegionCheck(CONST UINT8 *Image, UINT32 Capacity, UINT32 *Where);
