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
    case EFI_COMPROMISED_DATA:
      Print(u"[qzdmi] The flash region map cannot be trusted for the DMI region; %s.\n", kNotTouched);
      break;
    default:
      Print(u"[qzdmi] No DMI region in the flash region map; %s.\n", kNotTouched);
      break;
  }
  SetOutcome(Status);
}

// Field names the record that found no room; What is what a failed write leaves unstored.
VOID ReportStoreFailure(EFI_STATUS Status, CONST DmiImage *Image, CONST CHAR16 *Field, CONST CHAR16 *What,
                        BOOLEAN Plural = FALSE) {
  switch (Status) {
    case EFI_VOLUME_CORRUPTED:
      Print(kDamaged);
      break;
    case EFI_VOLUME_FULL:
      Print(u"[qzdmi] No room left in the DMI region for %s; nothing was written.\n", Field);
      break;
    case EFI_OUT_OF_RESOURCES:
      Print(u"[qzdmi] Out of memory; %s.\n", kNotTouched);
      break;
    default:
      if (Image->WriteFault == DmiReadBackDiffers) {
        Print(u"[qzdmi] The DMI region does not read back as written; %s %s not stored, and the region may be damaged.\n", What,
              Plural ? u"are" : u"is");
      } else if (Image->WriteFault == DmiReadBackFailed) {
        Print(u"[qzdmi] Reading back the DMI region failed (flash status 0x%02X); %s %s not known to be stored.\n",
              Image->FlashStatus, What, Plural ? u"are" : u"is");
      } else {
        Print(u"[qzdmi] Writing the DMI region failed (flash status 0x%02X); %s %s not stored.\n", Image->FlashStatus,
              What, Plural ? u"are" : u"is");
      }
      break;
  }
  SetOutcome(Status);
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

// The first 16 bytes of the SHA-256 of the current time.
EFI_STATUS AutomaticUuid(EFI_GUID *Uuid) {
  EFI_TIME Time;
  ZeroMem(&Time, sizeof(Time));
  EFI_STATUS Status = gRT->GetTime(&Time, nullptr);
  if (EFI_ERROR(Status)) {
    Print(u"[qzdmi] Cannot read the time to generate a UUID (%r); nothing was written.\n", Status);
    return Status;
  }
  Sha256Context Context;
  UINT8 Digest[32];
  Sha256Init(&Context);
  Sha256Update(&Context, &Time, sizeof(Time));
  Sha256Final(&Context, Digest);
  CopyMem(Uuid, Digest, sizeof(*Uuid));
  ZeroMem(Digest, sizeof(Digest));
  ZeroMem(&Context, sizeof(Context));
  return EFI_SUCCESS;
}

// One field option as judged: the record it becomes and the value as typed.
struct PlannedField {
  UINTN Row;
  CONST CHAR16 *Typed;
  UINT16 Length;
  UINT8 Data[DMI_VALUE_MAX_CHARS];
};
static_assert(sizeof(EFI_GUID) <= DMI_VALUE_MAX_CHARS, "a UUID fits a field's data");

// Judges every argument from position 1 on before anything is written; the first one refused
// is reported and ends the run. Plan is null when there is no region to change: the arguments
// are judged all the same, but no UUID is generated.
EFI_STATUS PlanFieldOptions(UINTN Argc, CHAR16 **Argv, PlannedField *Plan) {
  for (UINTN Index = 1; Index < Argc; ++Index) {
    CONST CHAR16 *Argument = Argv[Index];
    PlannedField *Field = Plan != nullptr ? &Plan[Index - 1] : nullptr;
    if (StartsWith(Argument, u"--uuid=")) {
      EFI_GUID Uuid;
      EFI_STATUS Status = EFI_SUCCESS;
      if (CompareNoCase(Argument, u"--uuid=auto") == 0) {
        if (Field != nullptr) Status = AutomaticUuid(&Uuid);
      } else if (EFI_ERROR(TextToGuid(Argument + 7, &Uuid))) {
        Print(u"\nThe parameter UUID is wrong!!!\n\n");
        Status = EFI_INVALID_PARAMETER;
      }
      if (EFI_ERROR(Status)) return Status;
      if (Field != nullptr) {
        *Field = {DMI_FIELD_UUID, nullptr, sizeof(Uuid), {}};
        CopyMem(Field->Data, &Uuid, sizeof(Uuid));
      }
      continue;
    }
    UINTN Row = MatchFieldOption(Argument);
    if (Row == DMI_FIELD_COUNT) {
      Print(u"\nThe parameter %d is wrong!!!\n\n", static_cast<int>(Index));
      return EFI_INVALID_PARAMETER;
    }
    CONST CHAR16 *Value = Argument + StrLen(mDmiFieldOptions[Row]);
    UINTN Length = 0;
    EFI_STATUS Status = DmiFieldCheckText(Value, &Length);
    if (Status == EFI_INVALID_PARAMETER) {
      Print(u"[qzdmi] The value of parameter %d (%s) holds characters other than printable ASCII; nothing was "
            u"written.\n",
            static_cast<int>(Index), mDmiFieldOptions[Row]);
      return Status;
    }
    if (EFI_ERROR(Status)) {
      Print(u"[qzdmi] The value of parameter %d (%s) has %d characters, more than the %d a field holds; nothing was "
            u"written.\n",
            static_cast<int>(Index), mDmiFieldOptions[Row], static_cast<int>(Length), DMI_VALUE_MAX_CHARS);
      return EFI_INVALID_PARAMETER;
    }
    if (Field == nullptr) continue;
    *Field = {Row, Value, static_cast<UINT16>(Length), {}};
    for (UINTN Char = 0; Char < Length; ++Char) Field->Data[Char] = static_cast<UINT8>(Value[Char]);
  }
  return EFI_SUCCESS;
}

// The field options: all judged, then every record set in the image and the region written
// once, so that a refused argument or a record without room leaves the region as it was.
VOID RunFieldOptions(UINTN Argc, CHAR16 **Argv, DmiImage *Image) {
  if (Image == nullptr) {
    SetOutcome(PlanFieldOptions(Argc, Argv, nullptr));
    return;
  }
  UINTN Count = Argc - 1;
  BOOLEAN Fits = Count <= ~static_cast<UINTN>(0) / sizeof(PlannedField);
  PoolBuffer<PlannedField> Plan(Fits ? static_cast<PlannedField *>(AllocatePool(Count * sizeof(PlannedField))) : nullptr);
  PoolBuffer<DmiFieldValue> Values(Plan ? static_cast<DmiFieldValue *>(AllocatePool(Count * sizeof(DmiFieldValue)))
                                        : nullptr);
  if (!Plan || !Values) {
    Print(u"[qzdmi] Out of memory; %s.\n", kNotTouched);
    SetOutcome(EFI_OUT_OF_RESOURCES);
    return;
  }
  EFI_STATUS Status = PlanFieldOptions(Argc, Argv, Plan.Get());
  if (EFI_ERROR(Status)) {
    SetOutcome(Status);
    return;
  }
  for (UINTN Index = 0; Index < Count; ++Index) {
    CONST DmiField &Row = mDmiFields[Plan[Index].Row];
    Values[Index] = {Row.Type, Row.Offset, Plan[Index].Length, Plan[Index].Data};
  }
  UINTN Failed = 0;
  Status = DmiImageStore(Image, Values.Get(), Count, &Failed);
  if (EFI_ERROR(Status)) {
    CONST CHAR16 *Field = mDmiFields[Plan[Failed < Count ? Failed : 0].Row].Name;
    ReportStoreFailure(Status, Image, Field, Count == 1 ? Field : u"the new values", Count > 1);
    return;
  }
  for (UINTN Index = 0; Index < Count; ++Index) {
    CONST PlannedField &Field = Plan[Index];
    CONST DmiField &Row = mDmiFields[Field.Row];
    if (Field.Row == DMI_FIELD_UUID) {
      EFI_GUID Uuid;
      CopyMem(&Uuid, Field.Data, sizeof(Uuid));
      Print(u"[qzdmi] Updating:\n        Type: %02x,    Offset: %02xh\n        Name: %s\n        Data: %g\n"
            u"[qzdmi] Flashing SMBIOS data...\n",
            Row.Type, Row.Offset, Row.Name, &Uuid);
    } else {
      Print(u"[qzdmi] Updating:\n        Type: %02x,    Offset: %02xh\n        Data: %s\n[qzdmi] Flashing SMBIOS data...\n",
            Row.Type, Row.Offset, Field.Typed);
    }
  }
  Print(u"[qzdmi] Update dmi data OK.\n");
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
      PrintLong(u"String = \"%a\"", Text.Get());
    }
    Print(u"\n");
  }
  if (Status == EFI_NOT_FOUND) return EFI_SUCCESS;
  Print(u"[qzdmi] The DMI record list is damaged at byte 0x%X of the region.\n", Walk.Position);
  return Status;
}

EFI_STATUS DmiCommandHandler(UINTN Argc, CHAR16 **Argv) {
  // This handler takes every argument list that reaches it, so the outcome is its own.
  mCommandStatus = EFI_SUCCESS;
  DmiImage Image = {};
  DmiImage *Loaded = nullptr;
  UINT32 Port = 0;
  EFI_STATUS Service = CheckFlashService(&Port);
  if (Service == EFI_NOT_FOUND) {
    Print(u"[qzdmi] The board firmware offers no flash service (no FlashParamBuffer variable); %s.\n", kNotTouched);
    SetOutcome(EFI_UNSUPPORTED);
  } else if (EFI_ERROR(Service)) {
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

  BOOLEAN Dump = CompareNoCase(Argv[1], u"-dmpdmi") == 0;
  if ((Dump || CompareNoCase(Argv[1], u"-clrdmi") == 0) && Argc > 2) {
    // The dump and the clear stand alone: what follows them would be dropped.
    Print(u"\nThe parameter %d is wrong!!!\n\n", 2);
    SetOutcome(EFI_INVALID_PARAMETER);
  } else if (Dump) {
    if (Loaded != nullptr) SetOutcome(DmiDumpRecords(Loaded->Bytes, Loaded->Size));
  } else if (CompareNoCase(Argv[1], u"-clrdmi") == 0) {
    if (Loaded != nullptr) {
      EFI_STATUS Status = DmiImageClear(Loaded);
      if (EFI_ERROR(Status)) {
        ReportStoreFailure(Status, Loaded, u"", u"the cleared region");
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
