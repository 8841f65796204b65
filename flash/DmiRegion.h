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

// EFI_VOLUME_CORRUPTED when the map lists DMI regions at different places: the board honours
// only one of them, and which one is not ours to guess. EFI_COMPROMISED_DATA when the map does
// not end within its bound or a DMI region does not lie inside the BIOS region.
EFI_STATUS DmiRegionLocate();
// EFI_DEVICE_ERROR when the read fails (FlashStatus, when given, gets the flash service's
// answer); otherwise EFI_SUCCESS with the signature, EFI_NOT_FOUND without it.
EFI_STATUS DmiRegionLoad(UINT8 *Image, UINT8 *FlashStatus = nullptr);
// EFI_VOLUME_CORRUPTED when the record list does not end inside the image, EFI_VOLUME_FULL
// when the record does not fit, EFI_OUT_OF_RESOURCES when the pool is exhausted; the image is
// unchanged on every failure.
EFI_STATUS DmiRegionSetRecord(UINT8 *Image, UINT32 Capacity, UINT8 Type, UINT8 Offset, UINT16 DataLength,
                              CONST VOID *Data);
UINT8 DmiRegionCommit(CONST UINT8 *Image);
UINT8 DmiRegionClear(UINT8 *Image);

// Checks the record list: EFI_SUCCESS with the offset of the end byte, or
// EFI_VOLUME_CORRUPTED with the offset where the list goes wrong.
EFI_STATUS DmiRegionCheck(CONST UINT8 *Image, UINT32 Capacity, UINT32 *Where);

// A walk over the records of a loaded image, never past its Size bytes.
struct DmiRecordWalk {
  CONST UINT8 *Image;
  UINT32 Size;
  UINT32 Position;  // the next record; after the walk, the end byte or where the list goes wrong
};

struct DmiRecordEntry {
  UINT32 At;  // offset of the record in the image
  UINT8 Marker;
  UINT8 Type;
  UINT8 Offset;
  UINT16 DataLength;  // as the record states it
  UINT16 TotalLength;
  UINT32 Length;  // the data bytes the record spans: TotalLength - 8
  CONST UINT8 *Data;
};

VOID DmiRecordWalkStart(DmiRecordWalk *Walk, CONST UINT8 *Image, UINT32 Size);
// EFI_SUCCESS with the next record; EFI_NOT_FOUND at the end byte; EFI_VOLUME_CORRUPTED when
// the list does not end inside the image. The last two repeat on further calls.
EFI_STATUS DmiRecordWalkNext(DmiRecordWalk *Walk, DmiRecordEntry *Record);
