#include "flash/DmiFields.h"

#include "flash/FlashService.h"

CONST DmiField mDmiFields[DMI_FIELD_COUNT] = {
    {1, 0x04, u"System Manufacturer"},
    {1, 0x05, u"System Product Name"},
    {1, 0x06, u"System Version"},
    {1, 0x07, u"System Serial Number"},
    {1, 0x08, u"System UUID"},
    {1, 0x19, u"System SKU Number"},
    {1, 0x1A, u"System Family"},
    {2, 0x04, u"BaseBoard Manufacturer"},
    {2, 0x05, u"BaseBoard Product Name"},
    {2, 0x06, u"BaseBoard Version"},
    {2, 0x07, u"BaseBoard Serial Number"},
    {2, 0x08, u"BaseBoard Asset Tag"},
    {2, 0x0A, u"Location in Chassis"},
    {3, 0x04, u"Chassis Manufacturer"},
    {3, 0x06, u"Chassis Version"},
    {3, 0x07, u"Chassis Serial Number"},
    {3, 0x08, u"Chassis Asset Tag Number"},
    {11, 0x05, u"Oem String 1"},
    {11, 0x06, u"Oem String 2"},
    {11, 0x07, u"Oem String 3"},
    {11, 0x08, u"Oem String 4"},
    {11, 0x09, u"Oem String 5"},
    {11, 0x0A, u"Oem String 6"},
    {11, 0x0B, u"Oem String 7"},
    {11, 0x0C, u"Oem String 8"},
    {11, 0x0D, u"Oem String 9"},
    {11, 0x0E, u"Oem String 10"},
    {11, 0x0F, u"Oem String 11"},
    {11, 0x10, u"Oem String 12"},
    {11, 0x11, u"Oem String 13"},
    {11, 0x12, u"Oem String 14"},
    {11, 0x13, u"Oem String 15"},
};

EFI_STATUS DmiImageLoad(DmiImage *Image) {
  Image->Bytes = nullptr;
  Image->Size = 0;
  Image->Signed = FALSE;
  Image->FlashStatus = FLASH_STATUS_SUCCESS;
  Image->WriteFault = DmiWriteRefused;
  EFI_STATUS Status = DmiRegionLocate();
  if (EFI_ERROR(Status)) return Status;
  if (mDmiSize == 0) return EFI_NOT_FOUND;
  Image->Bytes = static_cast<UINT8 *>(AllocateZeroPool(mDmiSize));
  if (Image->Bytes == nullptr) return EFI_OUT_OF_RESOURCES;
  Image->Size = mDmiSize;
  Status = DmiRegionLoad(Image->Bytes, &Image->FlashStatus);
  if (Status == EFI_DEVICE_ERROR) {
    DmiImageFree(Image);
    return Status;
  }
  Image->Signed = Status == EFI_SUCCESS;
  return EFI_SUCCESS;
}

VOID DmiImageFree(DmiImage *Image) {
  if (Image->Bytes != nullptr) FreePool(Image->Bytes);
  Image->Bytes = nullptr;
  Image->Size = 0;
}

namespace {

// Writes the image (cleared first when Clear) and reads it back: a write the board answers as
// done may still not have stored every byte. The read-back buffer is taken before the write, so
// running out of memory writes nothing.
EFI_STATUS Commit(DmiImage *Image, BOOLEAN Clear) {
  PoolBuffer<UINT8> Back(static_cast<UINT8 *>(AllocatePool(Image->Size)));
  if (!Back) return EFI_OUT_OF_RESOURCES;
  UINT8 Answer = Clear ? DmiRegionClear(Image->Bytes) : DmiRegionCommit(Image->Bytes);
  if (Answer != FLASH_STATUS_SUCCESS) {
    Image->FlashStatus = Answer;
    Image->WriteFault = DmiWriteRefused;
    return EFI_DEVICE_ERROR;
  }
  if (DmiRegionLoad(Back.Get(), &Answer) == EFI_DEVICE_ERROR) {
    Image->FlashStatus = Answer;
    Image->WriteFault = DmiReadBackFailed;
    return EFI_DEVICE_ERROR;
  }
  if (CompareMem(Back.Get(), Image->Bytes, Image->Size) != 0) {
    Image->WriteFault = DmiReadBackDiffers;
    return EFI_DEVICE_ERROR;
  }
  return EFI_SUCCESS;
}

UINT32 CodeOf(CHAR16 Char) { return Char; }
UINT32 CodeOf(CHAR8 Char) { return static_cast<UINT8>(Char); }

template <typename CharT>
EFI_STATUS CheckText(CONST CharT *Text, UINTN *Length) {
  UINTN Count = 0;
  EFI_STATUS Status = EFI_SUCCESS;
  for (; Text[Count] != 0; ++Count) {
    UINT32 Char = CodeOf(Text[Count]);
    if (Char < 0x20 || Char > 0x7E) Status = EFI_INVALID_PARAMETER;
  }
  if (Length != nullptr) *Length = Count;
  if (EFI_ERROR(Status)) return Status;
  return Count > DMI_VALUE_MAX_CHARS ? EFI_BAD_BUFFER_SIZE : EFI_SUCCESS;
}

}  // namespace

EFI_STATUS DmiFieldCheckText(CONST CHAR16 *Text, UINTN *Length) { return CheckText(Text, Length); }
EFI_STATUS DmiFieldCheckText(CONST CHAR8 *Text, UINTN *Length) { return CheckText(Text, Length); }

EFI_STATUS DmiImageStore(DmiImage *Image, CONST DmiFieldValue *Values, UINTN Count, UINTN *Failed) {
  if (Failed != nullptr) *Failed = 0;
  if (Image->Bytes == nullptr) return EFI_INVALID_PARAMETER;
  for (UINTN Index = 0; Index < Count; ++Index) {
    CONST DmiFieldValue &Value = Values[Index];
    EFI_STATUS Status = DmiRegionSetRecord(Image->Bytes, Image->Size, Value.Type, Value.Offset, Value.Length, Value.Data);
    if (EFI_ERROR(Status)) {
      if (Failed != nullptr) *Failed = Index;
      return Status;
    }
  }
  if (Failed != nullptr) *Failed = Count;
  if (Count == 0) return EFI_SUCCESS;
  return Commit(Image, FALSE);
}

EFI_STATUS DmiImageClear(DmiImage *Image) {
  if (Image->Bytes == nullptr) return EFI_INVALID_PARAMETER;
  return Commit(Image, TRUE);
}
