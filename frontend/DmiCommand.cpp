#include "frontend/DmiCommand.h"

#include "flash/FlashService.h"
#include "frontend/Entry.h"
#include "uefi/Sha256.h"

CONST CHAR16 *CONST mDmiFieldOptions[DMI_FIELD_COUNT] = {
    // Type 1
    u"--mfr=", u"--prodname=", u"--ver=", u"--sn=", u"--uuid=", u"--sku=", u"--family=",
    // Type 2
    u"--bdmfr=", u"--bdprodname=", u"--bdver=", u"--bdsn=", u"--bdasset=", u"--bdcha=",
    // Type 3
    u"--chamfr=", u"--chaver=", u"--chasn=", u"--chaasset=",
    // Type 11
    u"--oemstr1=", u"--oemstr2=", u"--oemstr3=", u"--oemstr4=", u"--oemstr5=", u"--oemstr6=", u"--oemstr7=",
    u"--oemstr8=", u"--oemstr9=", u"--oemstr10=", u"--oemstr11=", u"--oemstr12=", u"--oemstr13=", u"--oemstr14=",
    u"--oemstr15=",
};

namespace {

CONST CHAR16 kDamaged[] = u"[qzdmi] The DMI record list is damaged; nothing was changed. Use -clrdmi to reset it.\n";
CONST CHAR16 kNotTouched[] = u"the flash was not touched";

// The first failure of a run is its outcome.
VOID SetOutcome(EFI_STATUS Status) {
  if (!EFI_ERROR(mCommandStatus)) mCommandStatus = Status;
}

VOID ReportLoadFailure(EFI_STATUS Status, CONST DmiImage *Image) {
  switch (Status) {
    case EFI_OUT_OF_RESOURCES:
      Print(u"[qzdmi] Out of memory; %s.\n", kNotTouched);
      break;
    case EFI_DEVICE_ERROR:
      Print(u"[qzdmi] Reading the DMI region failed (flash status 0x%02X); %s.\n", Image->FlashStatus, kNotTouched);
      break;
    case EFI_VOLUME_CORRUPTED:
      Print(u"[qzdmi] The flash region map lists the DMI region more than once, at different places; %s.\n",
            kNotTouched);
      break;
    default:
      Print(u"[qzdmi] No DMI region in the flash region map; %s.\n", kNotTouched);
      break;
  }
  SetOutcome(Status);
}

// What names the change: a field, or the record list for a clear.
VOID ReportStoreFailure(EFI_STATUS Status, CONST DmiImage *Image, CONST CHAR16 *What) {
  switch (Status) {
    case EFI_VOLUME_CORRUPTED:
      Print(kDamaged);
      break;
    case EFI_VOLUME_FULL:
      Print(u"[qzdmi] No room left in the DMI region; %s was not written.\n", What);
      break;
    case EFI_OUT_OF_RESOURCES:
      Print(u"[qzdmi] Out of memory; %s was not written.\n", What);
      break;
    default:
      Print(u"[qzdmi] Writing the DMI region failed (flash status 0x%02X); %s is not stored.\n",
            Image->FlashStatus, What);
      break;
  }
  SetOutcome(Status);
}

// One record set and the region written; a failure is reported.
EFI_STATUS SetAndCommit(DmiImage *Image, UINTN Row, UINT16 Length, CONST VOID *Data) {
  DmiFieldValue Value = {mDmiFields[Row].Type, mDmiFields[Row].Offset, Length, Data};
  EFI_STATUS Status = DmiImageStore(Image, &Value, 1);
  if (EFI_ERROR(Status)) ReportStoreFailure(Status, Image, mDmiFields[Row].Name);
  return Status;
}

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

// The row of an argument that names a field and carries a value; DMI_FIELD_COUNT otherwise.
UINTN MatchFieldOption(CONST CHAR16 *Argument) {
  if (Argument[0] != u'-' || Argument[1] != u'-') return DMI_FIELD_COUNT;
  for (UINTN Row = 0; Row < DMI_FIELD_COUNT; ++Row) {
    if (StartsWith(Argument, mDmiFieldOptions[Row])) {
      return Argument[StrLen(mDmiFieldOptions[Row])] != 0 ? Row : DMI_FIELD_COUNT;
    }
  }
  return DMI_FIELD_COUNT;
}

// The fields are 8-bit text: a character the board would not show as typed is not stored.
BOOLEAN IsPrintableAscii(CONST CHAR16 *Value) {
  for (; *Value != 0; ++Value) {
    if (*Value < 0x20 || *Value > 0x7E) return FALSE;
  }
  return TRUE;
}

// The field options from position 1 on. Image is null when there is no region to change: the
// arguments are still checked.
VOID RunFieldOptions(UINTN Argc, CHAR16 **Argv, DmiImage *Image) {
  for (UINTN Index = 1; Index < Argc; ++Index) {
    CONST CHAR16 *Argument = Argv[Index];
    if (StartsWith(Argument, u"--uuid=")) {
      EFI_GUID Guid;
      BOOLEAN Automatic = CompareNoCase(Argument, u"--uuid=auto") == 0;
      if (!Automatic && EFI_ERROR(TextToGuid(Argument + 7, &Guid))) {
        Print(u"\nThe parameter UUID is wrong!!!\n\n");
        SetOutcome(EFI_INVALID_PARAMETER);
        return;
      }
      if (Image == nullptr || EFI_ERROR(DmiSetUuid(Image, Automatic, &Guid))) return;
      Print(u"[qzdmi] Update dmi data OK.\n");
      return;
    }
    UINTN Row = MatchFieldOption(Argument);
    if (Row == DMI_FIELD_COUNT) {
      Print(u"\nThe parameter %d is wrong!!!\n\n", static_cast<int>(Index));
      SetOutcome(EFI_INVALID_PARAMETER);
      return;
    }
    CONST CHAR16 *Value = Argument + StrLen(mDmiFieldOptions[Row]);
    if (!IsPrintableAscii(Value)) {
      Print(u"[qzdmi] The value of parameter %d (%s) holds characters other than printable ASCII; it was not "
            u"written.\n",
            static_cast<int>(Index), mDmiFieldOptions[Row]);
      SetOutcome(EFI_INVALID_PARAMETER);
      return;
    }
    if (Image == nullptr) continue;
    CHAR8 Ascii[DMI_VALUE_MAX_CHARS];
    UINT16 Length = 0;
    while (Length < DMI_VALUE_MAX_CHARS && Value[Length] != 0) {
      Ascii[Length] = static_cast<CHAR8>(Value[Length]);
      ++Length;
    }
    if (EFI_ERROR(SetAndCommit(Image, Row, Length, Ascii))) return;
    Print(u"[qzdmi] Updating:\n        Type: %02x,    Offset: %02xh\n        Data: %s\n[qzdmi] Flashing SMBIOS data...\n",
          mDmiFields[Row].Type, mDmiFields[Row].Offset, Value);
  }
  if (Image != nullptr) Print(u"[qzdmi] Update dmi data OK.\n");
}

}  // namespace

EFI_STATUS DmiDumpRecords(CONST UINT8 *Image, UINT32 Size) {
  Print(u"[qzdmi] Dump dmi region...\n");
  DmiRecordWalk Walk;
  DmiRecordEntry Record;
  DmiRecordWalkStart(&Walk, Image, Size);
  EFI_STATUS Status;
  while ((Status = DmiRecordWalkNext(&Walk, &Record)) == EFI_SUCCESS) {
    if (Record.Marker == DMI_RECORD_SKIPPED) continue;
    Print(u"Type = 0x%02X, Offset = 0x%02X, Length = 0x%02X, Data = {", Record.Type, Record.Offset, Record.Length);
    BOOLEAN Printable = TRUE;
    for (UINT32 Index = 0; Index < Record.Length; ++Index) {
      Print(u"%02X ", Record.Data[Index]);
      if (Record.Data[Index] < 0x20 || Record.Data[Index] > 0x7E) Printable = FALSE;
    }
    Print(u"} ");
    if (Printable) {
      PoolBuffer<CHAR8> Text(static_cast<CHAR8 *>(AllocatePool(Record.Length + 1)));
      if (!Text) {
        Print(u"\n[qzdmi] Out of memory; the dump is incomplete.\n");
        return EFI_OUT_OF_RESOURCES;
      }
      CopyMem(Text.Get(), Record.Data, Record.Length);
      Text[Record.Length] = 0;
      Print(u"String = \"%a\"", Text.Get());
    }
    Print(u"\n");
  }
  if (Status == EFI_NOT_FOUND) return EFI_SUCCESS;
  Print(u"[qzdmi] The DMI record list is damaged at byte 0x%X of the region.\n", Walk.Position);
  return Status;
}

EFI_STATUS DmiSetUuid(DmiImage *Image, BOOLEAN Automatic, CONST EFI_GUID *Guid) {
  EFI_GUID Uuid;
  if (Automatic) {
    EFI_TIME Time;
    ZeroMem(&Time, sizeof(Time));
    EFI_STATUS Status = gRT->GetTime(&Time, nullptr);
    if (EFI_ERROR(Status)) {
      Print(u"[qzdmi] Cannot read the time to generate a UUID (%r); no UUID was written.\n", Status);
      SetOutcome(Status);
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
  EFI_STATUS Status = SetAndCommit(Image, DMI_FIELD_UUID, sizeof(Uuid), &Uuid);
  if (EFI_ERROR(Status)) return Status;
  CONST DmiField &Row = mDmiFields[DMI_FIELD_UUID];
  Print(u"[qzdmi] Updating:\n        Type: %02x,    Offset: %02xh\n        Name: %s\n        Data: %g\n"
        u"[qzdmi] Flashing SMBIOS data...\n",
        Row.Type, Row.Offset, Row.Name, &Uuid);
  return EFI_SUCCESS;
}

EFI_STATUS DmiCommandHandler(UINTN Argc, CHAR16 **Argv) {
  // This handler takes every argument list that reaches it, so the outcome is its own.
  mCommandStatus = EFI_SUCCESS;
  DmiImage Image = {};
  DmiImage *Loaded = nullptr;
  SmiCallRecord *Record = nullptr;
  UINT32 RecordSize = 0;
  if (EFI_ERROR(GetFlashParamBuffer(&Record, &RecordSize))) {
    Print(u"[qzdmi] The board firmware offers no flash service (no FlashParamBuffer variable); %s.\n", kNotTouched);
    SetOutcome(EFI_UNSUPPORTED);
  } else if (!IsSmiPortUsable(GetSmiCommandPort())) {
    Print(u"[qzdmi] No usable SMI command port in the ACPI FADT; %s.\n", kNotTouched);
    SetOutcome(EFI_UNSUPPORTED);
  } else {
    EFI_STATUS Status = DmiImageLoad(&Image);
    if (!EFI_ERROR(Status)) {
      Loaded = &Image;
    } else {
      ReportLoadFailure(Status, &Image);
      // Without a region the arguments are still judged, so a script learns of its mistakes
      // too; after any other failure nothing more is done.
      if (Status != EFI_NOT_FOUND) return EFI_SUCCESS;
    }
  }

  if (CompareNoCase(Argv[1], u"-dmpdmi") == 0) {
    if (Loaded != nullptr) SetOutcome(DmiDumpRecords(Loaded->Bytes, Loaded->Size));
  } else if (CompareNoCase(Argv[1], u"-clrdmi") == 0) {
    if (Loaded != nullptr) {
      EFI_STATUS Status = DmiImageClear(Loaded);
      if (EFI_ERROR(Status)) {
        ReportStoreFailure(Status, Loaded, u"the cleared region");
      } else {
        Print(u"\nMission accomplished ...\n");
      }
    }
  } else {
    RunFieldOptions(Argc, Argv, Loaded);
  }
  DmiImageFree(&Image);
  return EFI_SUCCESS;
}
