// The SMBIOS identity fields the board takes overrides for, and the one round that stores
// them: load the DMI region, set the records, write the region back once.
#pragma once

#include "flash/DmiRegion.h"

struct DmiField {
  UINT8 Type;
  UINT8 Offset;
  CONST CHAR16 *Name;
};

// A string field holds 1 to DMI_VALUE_MAX_CHARS printable ASCII characters.
#define DMI_VALUE_MAX_CHARS 99

#define DMI_FIELD_COUNT 32
// The system UUID's row; its data is the 16 bytes of a GUID.
#define DMI_FIELD_UUID 4
extern CONST DmiField mDmiFields[DMI_FIELD_COUNT];

// One record to set: Length bytes of Data for the field at (Type, Offset).
struct DmiFieldValue {
  UINT8 Type;
  UINT8 Offset;
  UINT16 Length;
  CONST VOID *Data;
};

// Whether a string field can hold Text as it is: EFI_SUCCESS (an empty text too; whether empty
// means anything is the caller's), EFI_BAD_BUFFER_SIZE when it is longer than
// DMI_VALUE_MAX_CHARS, EFI_INVALID_PARAMETER when a character is not printable ASCII. Nothing
// is ever cut to fit. *Length, when given, receives the number of characters.
EFI_STATUS DmiFieldCheckText(CONST CHAR16 *Text, UINTN *Length = nullptr);
EFI_STATUS DmiFieldCheckText(CONST CHAR8 *Text, UINTN *Length = nullptr);

// How a write of the region that returned EFI_DEVICE_ERROR failed.
enum DmiWriteFault {
  DmiWriteRefused,     // the board refused the write (FlashStatus)
  DmiReadBackFailed,   // the write was answered as done, the read after it failed (FlashStatus)
  DmiReadBackDiffers,  // the region does not read back as written
};

// The DMI region as read from the flash.
struct DmiImage {
  UINT8 *Bytes;       // Size bytes of pool, or null
  UINT32 Size;
  BOOLEAN Signed;     // the region starts with its signature
  UINT8 FlashStatus;  // the flash service's answer to the last failed read or write
  DmiWriteFault WriteFault;
};

// Finds the region and reads it. EFI_NOT_FOUND without a DMI region, EFI_VOLUME_CORRUPTED when
// the map lists it at different places, EFI_OUT_OF_RESOURCES, EFI_DEVICE_ERROR when the read
// fails; nothing is written in any case. On success the caller frees the image.
EFI_STATUS DmiImageLoad(DmiImage *Image);
VOID DmiImageFree(DmiImage *Image);

// Sets every value in the image, in order, then writes the region once. When a value cannot be
// set nothing is written (the image may hold the values before it): EFI_VOLUME_CORRUPTED for a
// damaged record list, EFI_VOLUME_FULL when a record does not fit, EFI_OUT_OF_RESOURCES.
// EFI_DEVICE_ERROR when the write fails or the region does not read back as written (WriteFault
// says which). No values: nothing is written, EFI_SUCCESS.
// *Failed, when given, receives the index of the value that could not be set, else Count.
EFI_STATUS DmiImageStore(DmiImage *Image, CONST DmiFieldValue *Values, UINTN Count, UINTN *Failed = nullptr);
// Drops every record and writes the region; the header stays as read.
EFI_STATUS DmiImageClear(DmiImage *Image);
