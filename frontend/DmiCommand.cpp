#include "frontend/DmiCommand.h"

#include "flash/DmiRegion.h"
#include "flash/FlashService.h"
#include "frontend/Entry.h"
#include "uefi/Sha256.h"

CONST DmiFieldOption mDmiFieldOptions[32] = {
    {1, 0x04, u"--mfr=", u"System Manufacturer"},
    {1, 0x05, u"--prodname=", u"System Product Name"},
    {1, 0x06, u"--ver=", u"System Version"},
    {1, 0x07, u"--sn=", u"System Serial Number"},
    {1, 0x08, u"--uuid=", u"System UUID"},
    {1, 0x19, u"--sku=", u"System SKU Number"},
    {1, 0x1A, u"--family=", u"System Family"},
    {2, 0x04, u"--bdmfr=", u"BaseBoard Manufacturer"},
    {2, 0x05, u"--bdprodname=", u"BaseBoard Product Name"},
    {2, 0x06, u"--bdver=", u"BaseBoard Version"},
    {2, 0x07, u"--bdsn=", u"BaseBoard Serial Number"},
    {2, 0x08, u"--bdasset=", u"BaseBoard Asset Tag"},
    {2, 0x0A, u"--bdcha=", u"Location in Chassis"},
    {3, 0x04, u"--chamfr=", u"Chassis Manufacturer"},
    {3, 0x06, u"--chaver=", u"Chassis Version"},
    {3, 0x07, u"--chasn=", u"Chassis Serial Number"},
    {3, 0x08, u"--chaasset=", u"Chassis Asset Tag Number"},
    {11, 0x05, u"--oemstr1=", u"Oem String 1"},
    {11, 0x06, u"--oemstr2=", u"Oem String 2"},
    {11, 0x07, u"--oemstr3=", u"Oem String 3"},
    {11, 0x08, u"--oemstr4=", u"Oem String 4"},
    {11, 0x09, u"--oemstr5=", u"Oem String 5"},
    {11, 0x0A, u"--oemstr6=", u"Oem String 6"},
    {11, 0x0B, u"--oemstr7=", u"Oem String 7"},
    {11, 0x0C, u"--oemstr8=", u"Oem String 8"},
    {11, 0x0D, u"--oemstr9=", u"Oem String 9"},
    {11, 0x0E, u"--oemstr10=", u"Oem String 10"},
    {11, 0x0F, u"--oemstr11=", u"Oem String 11"},
    {11, 0x10, u"--oemstr12=", u"Oem String 12"},
    {11, 0x11, u"--oemstr13=", u"Oem String 13"},
    {11, 0x12, u"--oemstr14=", u"Oem String 14"},
    {11, 0x13, u"--oemstr15=", u"Oem String 15"},
};

#define DMI_UUID_ROW 4

namespace {

CONST CHAR16 kDamaged[] = u"[qzdmi] The DMI record list is damaged; nothing was changed. Use -clrdmi to reset it.\n";

BOOLEAN StartsWith(CONST CHAR16 *Text, CONST CHAR16 *Prefix) {
  UINTN Length = StrLen(Prefix);
  return StrnCmp(Text, Prefix, Length) == 0;
}

// 8-4-4-4-12 hex digits; what follows the last group is not looked at.
EFI_STATUS TextToGuid(CONST CHAR16 *Text, EFI_GUID *Guid) {
  CHAR16 Exact[37];
  UINTN Index = 0;
  for (; Index < 36 && Text[Index] != 0; ++Index) Exact[Index] = Text[Index];
  if (Index < 36) return EFI_UNSUPPORTED;
  Exact[36] = 0;
  return StrToGuid(Exact, Guid);
}

// Sets one record and commits the region; a damaged list is left alone.
BOOLEAN SetAndCommit(UINT8 *Image, UINT8 Type, UINT8 Offset, UINT16 Length, CONST VOID *Data) {
  EFI_STATUS Status = DmiRegionSetRecord(Image, mDmiSize, Type, Offset, Length, Data);
  if (Status == EFI_VOLUME_CORRUPTED) {
    Print(kDamaged);
    return FALSE;
  }
  DmiRegionCommit(Image);
  return TRUE;
}

// An argument that names a field and carries a value; null otherwise.
CONST DmiFieldOption *MatchFieldOption(CONST CHAR16 *Argument) {
  if (Argument[0] != u'-' || Argument[1] != u'-') return nullptr;
  for (CONST DmiFieldOption &Row : mDmiFieldOptions) {
    if (StartsWith(Argument, Row.Option)) return Argument[StrLen(Row.Option)] != 0 ? &Row : nullptr;
  }
  return nullptr;
}

}  // namespace

EFI_STATUS DmiSetUuid(UINT8 *Image, BOOLEAN Automatic, CONST EFI_GUID *Guid) {
  EFI_GUID Uuid;
  if (Automatic) {
    EFI_TIME Time;
    ZeroMem(&Time, sizeof(Time));
    EFI_STATUS Status = gRT->GetTime(&Time, nullptr);
    if (EFI_ERROR(Status)) {
      Print(u"[qzdmi] Cannot read the time to generate a UUID (%r); no UUID was written.\n", Status);
      return Status;
    }
    Sha256Context Context;
    UINT8 Digest[32];
    Sha256Init(&Context);
    Sha256Update(&Context, &Time, sizeof(Time));
    Sha256Final(&Context, Digest);
    CopyMem(&Uuid, Digest, sizeof(Uuid));
    ZeroMem(Digest, sizeof(Digest));
  } else {
    CopyMem(&Uuid, Guid, sizeof(Uuid));
  }
  CONST DmiFieldOption &Row = mDmiFieldOptions[DMI_UUID_ROW];
  if (!SetAndCommit(Image, Row.Type, Row.Offset, sizeof(Uuid), &Uuid)) return EFI_VOLUME_CORRUPTED;
  Print(u"[qzdmi] Updating:\n        Type: %02x,    Offset: %02xh\n        Name: %s\n        Data: %g\n"
        u"[qzdmi] Flashing SMBIOS data...\n",
        Row.Type, Row.Offset, Row.Name, &Uuid);
  return EFI_SUCCESS;
}

EFI_STATUS DmiCommandHandler(UINTN Argc, CHAR16 **Argv) {
  SmiCallRecord *Record = nullptr;
  UINT32 RecordSize = 0;
  BOOLEAN HaveService = !EFI_ERROR(GetFlashParamBuffer(&Record, &RecordSize));
  EFI_STATUS Status = HaveService ? DmiRegionLocate() : EFI_NOT_FOUND;
  if (Status == EFI_OUT_OF_RESOURCES) return EFI_SUCCESS;
  BOOLEAN HaveRegion = !EFI_ERROR(Status) && mDmiSize != 0;
  PoolBuffer<UINT8> Image;
  if (HaveRegion) {
    Image.Reset(static_cast<UINT8 *>(AllocateZeroPool(mDmiSize)));
    if (!Image) return EFI_SUCCESS;
    DmiRegionLoad(Image.Get());
  } else if (!HaveService) {
    Print(u"[qzdmi] The board firmware offers no flash service (no FlashParamBuffer variable); the flash was not touched.\n");
  } else {
    Print(u"[qzdmi] No DMI region in the flash region map; the flash was not touched.\n");
  }

  if (CompareNoCase(Argv[1], u"-dmpdmi") == 0) {
    if (HaveRegion) DmiRegionDump(Image.Get());
    return EFI_SUCCESS;
  }
  if (CompareNoCase(Argv[1], u"-clrdmi") == 0) {
    if (HaveRegion) {
      DmiRegionClear(Image.Get());
      Print(u"\nMission accomplished ...\n");
    }
    return EFI_SUCCESS;
  }

  for (UINTN Index = 1; Index < Argc; ++Index) {
    CONST CHAR16 *Argument = Argv[Index];
    if (StartsWith(Argument, u"--uuid=")) {
      EFI_GUID Guid;
      BOOLEAN Automatic = CompareNoCase(Argument, u"--uuid=auto") == 0;
      if (!Automatic && EFI_ERROR(TextToGuid(Argument + 7, &Guid))) {
        Print(u"\nThe parameter UUID is wrong!!!\n\n");
        return EFI_SUCCESS;
      }
      if (!HaveRegion) return EFI_SUCCESS;
      if (EFI_ERROR(DmiSetUuid(Image.Get(), Automatic, &Guid))) return EFI_SUCCESS;
      Print(u"[qzdmi] Update dmi data OK.\n");
      return EFI_SUCCESS;
    }
    CONST DmiFieldOption *Row = MatchFieldOption(Argument);
    if (Row == nullptr) {
      Print(u"\nThe parameter %d is wrong!!!\n\n", static_cast<int>(Index));
      return EFI_SUCCESS;
    }
    if (!HaveRegion) continue;
    CONST CHAR16 *Value = Argument + StrLen(Row->Option);
    CHAR8 Ascii[DMI_VALUE_MAX_CHARS];
    UINT16 Length = 0;
    while (Length < DMI_VALUE_MAX_CHARS && Value[Length] != 0) {
      Ascii[Length] = static_cast<CHAR8>(Value[Length] & 0xFF);
      ++Length;
    }
    if (!SetAndCommit(Image.Get(), Row->Type, Row->Offset, Length, Ascii)) return EFI_SUCCESS;
    Print(u"[qzdmi] Updating:\n        Type: %02x,    Offset: %02xh\n        Data: %s\n[qzdmi] Flashing SMBIOS data...\n",
          Row->Type, Row->Offset, Value);
  }
  if (HaveRegion) Print(u"[qzdmi] Update dmi data OK.\n");
  return EFI_SUCCESS;
}
