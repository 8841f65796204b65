#include "frontend/FlashCommand.h"

#include "flash/FlashService.h"
#include "frontend/Entry.h"
#include "uefi/FileLib.h"
#include "uefi/protocol/Shell.h"

#define ATTRIBUTE_WARNING 0x0E
#define ATTRIBUTE_PROGRESS 0x0F

namespace {

CONST CHAR16 kUnsupportedFile[] =
    u"\nError: Unsupported file type. Only ROM, rom, FD, fd, BIN, bin files are supported.\n";
CONST CHAR16 kVerifyLine[] = u" Verifying BIOS......................";
CONST CHAR16 kReadLine[] = u"\nRead BIOS Start........................";

VOID SetAttribute(UINTN Attribute) { gST->ConOut->SetAttribute(gST->ConOut, Attribute); }

struct FileCloser {
  EFI_FILE_PROTOCOL *File = nullptr;
  ~FileCloser() {
    if (File != nullptr) File->Close(File);
  }
};

UINT32 PercentOf(UINT64 Part, UINT64 Whole) { return static_cast<UINT32>(Part * 100 / Whole); }

CONST CHAR16 kFlashUntouched[] = u"the flash was not touched";
CONST CHAR16 kNoBackup[] = u"no backup was written";
// A plain dash: the serial console of OVMF shows an em dash as "?".
CONST CHAR16 kIncomplete[] = u"the flash is incomplete - do not power off, run the update again";

EFI_STATUS OutOfMemory(CONST CHAR16 *Outcome) {
  Print(u"\nError: Out of memory; %s.\n", Outcome);
  return EFI_OUT_OF_RESOURCES;
}

// A percentage redrawn in place: Back backspaces, then the number. Printing the same number
// where it already stands changes nothing on the console, so it is not printed: the verify pass
// makes a few hundred console calls instead of two per block, and the line looks the same.
struct BackspaceField {
  UINTN Column;  // the console cursor's, from the line's start
  UINTN Back;
  INT32 Shown;
  UINTN ShownAt;
};

BackspaceField StartField(CONST CHAR16 *Line, UINTN Back) {
  CONST CHAR16 *Start = Line;
  for (CONST CHAR16 *Scan = Line; *Scan != 0; ++Scan) {
    if (*Scan == u'\n' || *Scan == u'\r') Start = Scan + 1;
  }
  return {StrLen(Start), Back, -1, 0};
}

// Format holds the backspaces and one %d directive.
VOID ShowField(BackspaceField *Field, CONST CHAR16 *Format, UINT32 Percent) {
  UINTN At = Field->Column > Field->Back ? Field->Column - Field->Back : 0;
  if (Field->Shown == static_cast<INT32>(Percent) && Field->ShownAt == At) return;
  CHAR16 Text[24];
  UINTN Length = UnicodeSPrint(Text, sizeof(Text), Format, Percent);
  Print(u"%s", Text);
  Field->Shown = static_cast<INT32>(Percent);
  Field->ShownAt = At;
  Field->Column = At + (Length - Field->Back);
}

VOID PrintMapFault(CONST FlashRegionEntry *Map, UINTN Capacity, FlashMapFault Fault, UINTN BadEntry, UINT32 PartSize,
                   CONST CHAR16 *Outcome) {
  CHAR16 Name[33] = {0};
  UINT32 Base = 0, Size = 0;
  if (BadEntry < Capacity) {
    CopyRegionName(&Map[BadEntry], Name);
    Base = Map[BadEntry].Base;
    Size = Map[BadEntry].Size;
  }
  switch (Fault) {
    case FlashMapNoEnd:
      Print(u"\nError: The flash region map does not end within %d entries; %s.\n", static_cast<int>(Capacity), Outcome);
      break;
    case FlashMapNoPartSize:
      Print(u"\nError: The board firmware does not report the size of the flash part; %s.\n", Outcome);
      break;
    case FlashMapNoBios:
      Print(u"\nError: The flash region map has no BIOS region; %s.\n", Outcome);
      break;
    case FlashMapDuplicate:
      Print(u"\nError: The flash region map lists the %s region twice; %s.\n", Name, Outcome);
      break;
    case FlashMapBiosTooLarge:
      Print(u"\nError: The BIOS region 0x%08X  0x%08X does not fit the 0x%X-byte flash part; %s.\n", Base, Size,
            PartSize, Outcome);
      break;
    case FlashMapOutsideBios:
      Print(u"\nError: The %s region 0x%08X  0x%08X does not lie inside the BIOS region; %s.\n", Name, Base, Size,
            Outcome);
      break;
    case FlashMapGood:
      break;
  }
}


EFI_STATUS TellPlanFault(CONST FlashPlan *Plan, EFI_STATUS Status, CONST CHAR16 *Outcome) {
  switch (Plan->Fault) {
    case FlashPlanNoMemory:
      return OutOfMemory(Outcome);
    case FlashPlanNoService:
      Print(u"\nError: The board firmware offers no flash service (no FlashParamBuffer variable); %s.\n", Outcome);
      break;
    case FlashPlanNoSmiPort:
      Print(u"\nError: No usable SMI command port in the ACPI FADT; %s.\n", Outcome);
      break;
    case FlashPlanBadMap:
      PrintMapFault(Plan->Map, FLASH_MAP_CAPACITY, Plan->MapFault, Plan->BadEntry, Plan->PartSize, Outcome);
      break;
    case FlashPlanKeptRegionMissing: {
      CONST CHAR16 *Names[3] = {};
      UINTN Count = 0;
      if ((Plan->Missing & RETAIN_DMI) != 0) Names[Count++] = u"DMI";
      if ((Plan->Missing & RETAIN_NVRAM) != 0) Names[Count++] = u"NVRAM";
      if ((Plan->Missing & RETAIN_PASSWORD) != 0) Names[Count++] = u"password";
      Print(u"\nError: The flash region map has no %s", Names[0]);
      for (UINTN Index = 1; Index < Count; ++Index) Print(u" or %s", Names[Index]);
      Print(u" region to keep; %s.\n", Outcome);
      break;
    }
    case FlashPlanImageEmpty:
      Print(u"\nError: The image file is empty; %s.\n", Outcome);
      break;
    case FlashPlanImageNotWholeBlocks:
      Print(u"\nError: The image size 0x%X is not a multiple of %d bytes; %s.\n", Plan->ImageSize, FLASH_BLOCK_SIZE,
            Outcome);
      break;
    case FlashPlanImageTooLarge:
      Print(u"\nError: The image (0x%X bytes) is larger than the BIOS region (0x%X bytes); %s.\n", Plan->ImageSize,
            Plan->Layout.BiosSize, Outcome);
      break;
    default:
      Print(u"\nError: %r; %s.\n", Status, Outcome);
      break;
  }
  return Status;
}

// Builds the path and checks its name by the command line's rule; prints what is wrong.
EFI_STATUS PrepareImagePath(CONST CHAR16 *FileName, CHAR16 *Path, CONST CHAR16 *Outcome) {
  EFI_STATUS Status = BuildImagePath(FileName, Path);
  if (Status == EFI_OUT_OF_RESOURCES) return OutOfMemory(Outcome);
  if (Status == EFI_UNSUPPORTED) {
    PrintLong(u"\nError: The UEFI shell protocol is not available; cannot resolve %s.\n", FileName);
    return Status;
  }
  if (EFI_ERROR(Status)) {
    Print(u"\nError: The file path is longer than %d characters.\n", IMAGE_PATH_CHARS - 1);
    return Status;
  }
  if (!IsSupportedImageFile(Path)) {
    Print(kUnsupportedFile);
    return EFI_UNSUPPORTED;
  }
  return EFI_SUCCESS;
}

VOID OnVerifyStep(VOID *Context, UINT32 Block, UINT32 Blocks) {
  UINT32 Percent = PercentOf(Block, Blocks);
  ShowField(static_cast<BackspaceField *>(Context), u"\b\b\b%2d%%", Percent > 99 ? 99 : Percent);
}

struct WriteProgress {
  UINT32 LastPercent;
};

VOID PrintProgressLine(UINT32 Percent, BOOLEAN LineEnd) {
  // The bar of 70 characters fills the line; more than 100 percent would run past it.
  if (Percent > 100) Percent = 100;
  CHAR16 Line[100];
  UINTN Used = UnicodeSPrint(Line, sizeof(Line), u"%s [", u"\r\r\r\rBIOS Region");
  for (UINT32 Index = 0; Index < Percent * 70 / 100; ++Index) Line[Used++] = u'=';
  UnicodeSPrint(Line + Used, sizeof(Line) - Used * sizeof(CHAR16), LineEnd ? u" %d%%]\n" : u" %d%%]", Percent);
  Print(u"%s", Line);
}

VOID OnWriteStep(VOID *Context, UINT32 Block, UINT32 Blocks) {
  auto *Progress = static_cast<WriteProgress *>(Context);
  UINT32 Percent = PercentOf(Block, Blocks);
  if (Percent != Progress->LastPercent) {
    PrintProgressLine(Percent, FALSE);
    Progress->LastPercent = Percent;
  }
}

VOID OnBackupStep(VOID *Context, UINT32 Block, UINT32 Blocks) {
  ShowField(static_cast<BackspaceField *>(Context), u"\b\b\b\b\b\b\b\b%02d%%", PercentOf(Block, Blocks));
}

VOID TellWriteFailure(CONST FlashOutcome *Outcome) {
  switch (Outcome->Step) {
    case FlashFailedRead:
      if (Outcome->Kind == FlashUntouched) {
        Print(u"\nError: Reading the flash failed at offset 0x%08X (firmware status 0x%02X); nothing was written.\n",
              Outcome->Offset, Outcome->FirmwareStatus);
      } else {
        Print(u"\nError: Reading the flash failed at offset 0x%08X (firmware status 0x%02X): %s.\n", Outcome->Offset,
              Outcome->FirmwareStatus, kIncomplete);
      }
      break;
    case FlashFailedWrite:
      Print(u"\nError: Writing the flash failed at offset 0x%08X (firmware status 0x%02X): %s.\n", Outcome->Offset,
            Outcome->FirmwareStatus, kIncomplete);
      break;
    case FlashFailedReadBack:
      Print(u"\nError: Reading back the block at offset 0x%08X failed (firmware status 0x%02X): %s.\n",
            Outcome->Offset, Outcome->FirmwareStatus, kIncomplete);
      break;
    case FlashFailedMismatch:
      Print(u"\nError: The block at offset 0x%08X does not read back as written: %s.\n", Outcome->Offset, kIncomplete);
      break;
    case FlashFailedMemory:
      OutOfMemory(kFlashUntouched);
      break;
    case FlashFailedNothing:
      Print(u"\nError: %r; %s.\n", Outcome->Status, kFlashUntouched);
      break;
  }
}

VOID TellOldInTheWay(CONST BackupFile *Backup) {
  PrintLong(u"Error: %s already exists; remove or rename it, so that the older %s can be set aside. No backup was "
        u"written.\n",
        Backup->OldPath, Backup->Path);
}

// What became of the backup file, when it is not the backup the user asked for.
VOID TellBackupFile(CONST BackupFile *Backup, CONST BackupOutcome *Outcome) {
  switch (Outcome->Kind) {
    case BackupSaved:
      break;
    case BackupNotWritten:
      if (Backup->OldInTheWay) {
        TellOldInTheWay(Backup);
        break;
      }
      PrintLong(u"Error: The backup %s could not be written to a removable, writable medium: %r\n", Backup->Path,
            Outcome->Status);
      break;
    case BackupPartialLeft:
      PrintLong(u"Error: The backup %s could not be written: %r. The incomplete file %s could not be removed; it is not "
            u"a backup.\n",
            Backup->Path, Outcome->Status, Backup->PartialPath);
      break;
    case BackupNotRenamed:
      PrintLong(u"Error: The backup is complete in %s but could not be renamed to %s: %r\n", Backup->PartialPath,
            Backup->Path, Outcome->Status);
      break;
    case BackupOldAside:
      PrintLong(u"Error: The backup is complete in %s but could not be renamed to %s: %r. The older file is now %s.\n",
            Backup->PartialPath, Backup->Path, Outcome->Status, Backup->OldPath);
      break;
  }
}

}  // namespace

VOID PrintFlashBanner() {
  CONST CHAR16 *Stars = u"******************************************************************************************\r\n";
  Print(u"%s", Stars);
  Print(u"*                               %s Version %d.%d                             *\r\n", u"Bios Update Tool", 1, 1);
  Print(u"*                                %s                                *\r\n", u"Varnolt firmware toolset");
  Print(u"%s", Stars);
}

VOID PrintFlashProgress(UINT32 Percent) { PrintProgressLine(Percent, FALSE); }

EFI_STATUS BuildImagePath(CONST CHAR16 *FileName, CHAR16 Path[IMAGE_PATH_CHARS]) {
  Path[0] = 0;
  EFI_SHELL_PROTOCOL *Shell = nullptr;
  if (EFI_ERROR(gBS->LocateProtocol(&gEfiShellProtocolGuid, nullptr, reinterpret_cast<VOID **>(&Shell))) ||
      Shell == nullptr) {
    return EFI_UNSUPPORTED;
  }
  // A path that names its volume stays whole, so the open and the backup find that volume.
  if (ShellPathNamesVolume(FileName)) return StrCpyS(Path, IMAGE_PATH_CHARS, FileName);
  CONST CHAR16 *CurrentDir = Shell->GetCurDir(nullptr);
  if (CurrentDir == nullptr) CurrentDir = u"";
  UINTN JoinedChars = StrLen(CurrentDir) + 1 + StrLen(FileName) + 1;
  PoolBuffer<CHAR16> Joined(static_cast<CHAR16 *>(AllocatePool(JoinedChars * sizeof(CHAR16))));
  if (!Joined) return EFI_OUT_OF_RESOURCES;
  StrCpyS(Joined.Get(), JoinedChars, CurrentDir);
  // The shell's root directory already ends with the separator ("FS0:\").
  UINTN DirLength = StrLen(CurrentDir);
  if (DirLength == 0 || CurrentDir[DirLength - 1] != u'\\') StrCatS(Joined.Get(), JoinedChars, u"\\");
  StrCatS(Joined.Get(), JoinedChars, FileName);
  CONST CHAR16 *Start = Joined.Get();
  for (CONST CHAR16 *Scan = Joined.Get(); Scan[0] != 0; ++Scan) {
    if (Scan[0] == u':' && Scan[1] == u'\\') Start = Scan + 1;
  }
  return StrCpyS(Path, IMAGE_PATH_CHARS, Start);
}

EFI_STATUS FlashBiosImage(CONST CHAR16 *FileName, UINT8 RetainMask, BOOLEAN Reboot) {
  SetAttribute(ATTRIBUTE_WARNING);
  Print(kVerifyLine);
  PoolBuffer<CHAR16> Path(static_cast<CHAR16 *>(AllocateZeroPool(IMAGE_PATH_CHARS * sizeof(CHAR16))));
  if (!Path) return OutOfMemory(kFlashUntouched);
  EFI_STATUS Status = PrepareImagePath(FileName, Path.Get(), kFlashUntouched);
  if (EFI_ERROR(Status)) return Status;

  FileCloser File;
  Status = OpenImageFile(Path.Get(), &File.File);
  if (Status == EFI_OUT_OF_RESOURCES) return OutOfMemory(kFlashUntouched);
  if (EFI_ERROR(Status)) {
    PrintLong(u"\nError: Cannot open %s: %r\n", Path.Get(), Status);
    return Status;
  }
  UINT8 *ImageData = nullptr;
  UINT32 ImageSize = 0;
  Status = ReadImageFile(File.File, &ImageData, &ImageSize);
  PoolBuffer<UINT8> Image(ImageData);
  if (Status == EFI_OUT_OF_RESOURCES) return OutOfMemory(kFlashUntouched);
  if (Status == EFI_UNSUPPORTED) {
    PrintLong(u"\nError: %s is a folder, not an image file; %s.\n", Path.Get(), kFlashUntouched);
    return Status;
  }
  if (EFI_ERROR(Status)) {
    PrintLong(u"\nError: Cannot read %s: %r\n", Path.Get(), Status);
    return Status;
  }

  FlashPlan Plan;
  Status = FlashPlanOpen(&Plan, RetainMask);
  if (!EFI_ERROR(Status)) Status = FlashPlanCheckImageSize(&Plan, FlashImageRuleCommandLine, ImageSize);
  Plan.ImageSize = ImageSize;
  if (EFI_ERROR(Status)) return TellPlanFault(&Plan, Status, kFlashUntouched);
  BackspaceField Field = StartField(kVerifyLine, 3);
  Status = FlashPlanVerify(&Plan, FlashImageRuleCommandLine, Image.Get(), ImageSize, OnVerifyStep, &Field);
  if (Status == EFI_SECURITY_VIOLATION) {
    Print(u"\b\b\bFailed\n");
    return Status;
  }
  if (EFI_ERROR(Status)) return TellPlanFault(&Plan, Status, kFlashUntouched);
  Print(u"\b\b\b\b%3d%% Updating firmware, Please do not power off or shut down ! !\n", 100);
  SetAttribute(ATTRIBUTE_PROGRESS);

  WriteProgress Progress = {0};
  FlashOutcome Outcome;
  Status = FlashPlanRun(&Plan, OnWriteStep, &Progress, &Outcome);
  // A flash that is not the image is never a success, nor drawn as 100 percent.
  if (EFI_ERROR(Status)) {
    TellWriteFailure(&Outcome);
    return Status;
  }
  PrintProgressLine(100, TRUE);
  if (Reboot) {
    Print(u"\r\nFirmware update completed, Automatic Reboot !\n");
    gRT->ResetSystem(EfiResetCold, EFI_SUCCESS, 0, nullptr);
  } else {
    Print(u"\r\nFirmware update completed !\n");
  }
  return EFI_SUCCESS;
}

EFI_STATUS BackupBiosImage(CONST CHAR16 *FileName) {
  PoolBuffer<CHAR16> Path(static_cast<CHAR16 *>(AllocateZeroPool(IMAGE_PATH_CHARS * sizeof(CHAR16))));
  if (!Path) return OutOfMemory(kNoBackup);
  EFI_STATUS Status = PrepareImagePath(FileName, Path.Get(), kNoBackup);
  if (EFI_ERROR(Status)) return Status;

  FlashPlan Plan;
  UINT32 Size = 0;
  Status = FlashPlanOpen(&Plan, 0);
  if (!EFI_ERROR(Status)) Status = FlashPlanBackupSize(&Plan, FlashImageRuleCommandLine, &Size);
  if (EFI_ERROR(Status)) return TellPlanFault(&Plan, Status, kNoBackup);
  // The file is made before the part is read: a backup with nowhere to go is refused at once.
  BackupFile Backup;
  Status = BackupFileCreateOnMedium(&Backup, Path.Get());
  if (Status == EFI_OUT_OF_RESOURCES) return OutOfMemory(kNoBackup);
  if (Backup.OldInTheWay) {
    TellOldInTheWay(&Backup);
    return Status;
  }
  if (EFI_ERROR(Status)) {
    PrintLong(u"Error: The backup %s could not be written to a removable, writable medium: %r\n", Path.Get(), Status);
    return Status;
  }
  for (UINTN Index = 0; Index < FLASH_MAP_CAPACITY && Plan.Map[Index].Type != FLASH_REGION_END; ++Index) {
    if (Plan.Map[Index].Size == 0) {
      CHAR16 Name[33];
      CopyRegionName(&Plan.Map[Index], Name);
      Print(u"\t%s    - NOT PRESENT\n", Name);
    }
  }
  SetAttribute(ATTRIBUTE_WARNING);
  Print(u"Reading firmware, please do not power off or shut down ! !\n");
  BackupOutcome Saved;
  PoolBuffer<UINT8> Image(static_cast<UINT8 *>(AllocatePool(Size)));
  if (!Image) {
    BackupFileAbandon(&Backup, &Saved);
    if (Saved.Kind == BackupPartialLeft) TellBackupFile(&Backup, &Saved);
    return OutOfMemory(kNoBackup);
  }
  SetAttribute(ATTRIBUTE_PROGRESS);
  Print(kReadLine);
  BackspaceField Field = StartField(kReadLine, 8);
  FlashOutcome Outcome;
  Status = FlashPlanReadBios(&Plan, Image.Get(), Size, OnBackupStep, &Field, &Outcome);
  if (EFI_ERROR(Status)) {
    BackupFileAbandon(&Backup, &Saved);
    if (Status == EFI_OUT_OF_RESOURCES) {
      OutOfMemory(kNoBackup);
    } else {
      Print(u"\nError: Reading the flash failed at offset 0x%08X (firmware status 0x%02X); %s.\n", Outcome.Offset,
            Outcome.FirmwareStatus, kNoBackup);
    }
    if (Saved.Kind == BackupPartialLeft) TellBackupFile(&Backup, &Saved);
    return Status;
  }
  Print(u"\b\b\b\b\b\b\b\b%02d%%\nread BIOS Success !\n", 100);
  BackupFileCommit(&Backup, Image.Get(), Size, &Saved);
  if (Saved.Kind == BackupSaved && Saved.OldLeft) PrintLong(u"The older file stays as %s.\n", Backup.OldPath);
  if (Saved.Kind == BackupSaved) return EFI_SUCCESS;
  // The read succeeded; a backup that never reached its place must not pass for one.
  if (Saved.Status == EFI_OUT_OF_RESOURCES && Saved.Kind == BackupNotWritten) return OutOfMemory(kNoBackup);
  TellBackupFile(&Backup, &Saved);
  return Saved.Status;
}

EFI_STATUS PrintFlashRegionMap() {
  UINT8 MapStatus = 0;
  PoolBuffer<FlashRegionEntry> Map(QueryFlashRegionMap(FLASH_MAP_CAPACITY, GetSmiCommandPort(), &MapStatus));
  if (!Map) {
    Print(u"Error: Out of memory; the region map cannot be shown.\n");
    return EFI_OUT_OF_RESOURCES;
  }
  if (MapStatus == FLASH_MAP_NO_RECORD) {
    // A hundred blank "NOT PRESENT" rows would hide the real cause.
    Print(u"Error: The board firmware's flash service is not available; no region map.\n");
    return EFI_NOT_READY;
  }
  Print(u"Flash Regions Map:\n");
  Print(u"\tFV Type      Base         Size\n");
  Print(u"\t=========  ==========  ==========\n");
  for (UINTN Index = 0; Index < FLASH_MAP_CAPACITY; ++Index) {
    CHAR16 Name[33];
    CopyRegionName(&Map[Index], Name);
    if (Map[Index].Size != 0) {
      Print(u"\t%s 0x%08X  0x%08X\n", Name, Map[Index].Base, Map[Index].Size);
    } else {
      Print(u"\t%s    - NOT PRESENT\n", Name);
    }
    if (Map[Index].Type == FLASH_REGION_END) return EFI_SUCCESS;
  }
  Print(u"Error: The flash region map does not end within %d entries; the rest is not shown.\n", FLASH_MAP_CAPACITY);
  return EFI_VOLUME_CORRUPTED;
}

EFI_STATUS FlashCommandHandler(UINTN Argc, CHAR16 **Argv) {
  if (Argc > 2 && CompareNoCase(Argv[1], u"-w") == 0) {
    PrintFlashBanner();
    static CONST struct {
      CONST CHAR16 *Word;
      UINT8 Retain;
    } Options[] = {{u"-r", RETAIN_ALL}, {u"-rd", RETAIN_DMI}, {u"-rp", RETAIN_PASSWORD}, {u"-rn", RETAIN_NVRAM}};
    UINT8 RetainMask = 0;
    BOOLEAN Reboot = FALSE;
    CONST CHAR16 *FileName = nullptr;
    // Every word is judged before anything is read: a mistyped option must not become the image.
    for (UINTN Index = 2; Index < Argc; ++Index) {
      CONST CHAR16 *Word = Argv[Index];
      BOOLEAN Known = FALSE;
      for (auto &Option : Options) {
        if (CompareNoCase(Word, Option.Word) == 0) {
          RetainMask |= Option.Retain;
          Known = TRUE;
        }
      }
      if (Known) continue;
      if (CompareNoCase(Word, u"-reboot") == 0) {
        Reboot = TRUE;
      } else if (Word[0] == u'-') {
        PrintLong(u"\nError: Unknown option %s; the flash was not touched.\n", Word);
        mCommandStatus = EFI_INVALID_PARAMETER;
        return EFI_SUCCESS;
      } else if (FileName != nullptr) {
        PrintLong(u"\nError: More than one image file named (%s, %s); the flash was not touched.\n", FileName, Word);
        mCommandStatus = EFI_INVALID_PARAMETER;
        return EFI_SUCCESS;
      } else {
        FileName = Word;
      }
    }
    if (FileName == nullptr) return EFI_INVALID_PARAMETER;
    mCommandStatus = FlashBiosImage(FileName, RetainMask, Reboot);
    return EFI_SUCCESS;
  }
  if (Argc > 2 && CompareNoCase(Argv[1], u"-r") == 0) {
    PrintFlashBanner();
    if (Argv[2][0] == u'-') {
      PrintLong(u"\nError: Unknown option %s; no backup was written.\n", Argv[2]);
      mCommandStatus = EFI_INVALID_PARAMETER;
      return EFI_SUCCESS;
    }
    if (Argc > 3) {
      PrintLong(u"\nError: More than one backup file named (%s, %s); no backup was written.\n", Argv[2], Argv[3]);
      mCommandStatus = EFI_INVALID_PARAMETER;
      return EFI_SUCCESS;
    }
    mCommandStatus = BackupBiosImage(Argv[2]);
    return EFI_SUCCESS;
  }
  if (Argc == 2 && CompareNoCase(Argv[1], u"-PRM") == 0) {
    mCommandStatus = PrintFlashRegionMap();
    return EFI_SUCCESS;
  }
  return EFI_INVALID_PARAMETER;
}
