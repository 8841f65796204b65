#include "frontend/FlashCommand.h"

#include "flash/FlashEngine.h"
#include "flash/FlashService.h"
#include "frontend/Entry.h"
#include "uefi/FileLib.h"
#include "uefi/protocol/Shell.h"

#define ATTRIBUTE_WARNING 0x0E
#define ATTRIBUTE_PROGRESS 0x0F

namespace {

CONST CHAR16 kUnsupportedFile[] =
    u"\nError: Unsupported file type. Only ROM, rom, FD, fd, BIN, bin files are supported.\n";

VOID SetAttribute(UINTN Attribute) { gST->ConOut->SetAttribute(gST->ConOut, Attribute); }

struct FileCloser {
  EFI_FILE_PROTOCOL *File = nullptr;
  ~FileCloser() {
    if (File != nullptr) File->Close(File);
  }
};

UINT32 PercentOf(UINT32 Offset, UINT32 Size) { return static_cast<UINT32>(UINT64(Offset) * 100 / Size); }

CONST CHAR16 kFlashUntouched[] = u"the flash was not touched";
CONST CHAR16 kNoBackup[] = u"no backup was written";
// A plain dash: the serial console of OVMF shows an em dash as "?".
CONST CHAR16 kIncomplete[] = u"the flash is incomplete - do not power off, run the update again";

EFI_STATUS OutOfMemory(CONST CHAR16 *Outcome) {
  Print(u"\nError: Out of memory; %s.\n", Outcome);
  return EFI_OUT_OF_RESOURCES;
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

// The map may steer writes only when it fits the part; otherwise nothing is done with it.
EFI_STATUS CheckMap(CONST FlashRegionEntry *Map, UINTN Capacity, UINT32 Port, CONST CHAR16 *Outcome,
                    FlashLayout *Layout) {
  UINT32 PartSize = QueryFlashPartSize(Port);
  FlashMapFault Fault = FlashMapGood;
  UINTN BadEntry = Capacity;
  EFI_STATUS Status = CheckFlashRegionMap(Map, Capacity, PartSize, Layout, &Fault, &BadEntry);
  if (EFI_ERROR(Status)) PrintMapFault(Map, Capacity, Fault, BadEntry, PartSize, Outcome);
  return Status;
}

EFI_STATUS LoadTrustedMap(UINT32 Port, UINTN Capacity, CONST CHAR16 *Outcome, PoolBuffer<FlashRegionEntry> *Map,
                          FlashLayout *Layout) {
  UINT8 MapStatus = 0;
  Map->Reset(QueryFlashRegionMap(Capacity, Port, &MapStatus));
  if (!*Map) return OutOfMemory(Outcome);
  return CheckMap(Map->Get(), Capacity, Port, Outcome, Layout);
}

VOID OnVerifyStep(VOID *Context, CONST FlashEvent *Event) {
  (VOID) Context;
  if (EFI_ERROR(Event->Status)) return;
  UINT32 Percent = PercentOf(Event->Offset, Event->Total);
  Print(u"\b\b\b");
  Print(u"%2d%%", Percent > 99 ? 99 : Percent);
}

struct WriteProgress {
  UINT32 LastPercent = 0;
};

VOID OnWriteStep(VOID *Context, CONST FlashEvent *Event) {
  auto *Progress = static_cast<WriteProgress *>(Context);
  if (!EFI_ERROR(Event->Status)) {
    if (Event->Step != FlashStepRead) return;
    UINT32 Percent = PercentOf(Event->Offset, Event->Total);
    if (Percent != Progress->LastPercent) {
      PrintFlashProgress(Percent);
      Progress->LastPercent = Percent;
    }
    if (UINT64(Event->Offset) + FLASH_BLOCK_SIZE >= Event->Total) {
      PrintFlashProgress(100);
      Print(u"\n");
    }
    return;
  }
  switch (Event->Step) {
    case FlashStepRead:
      if (Event->BlocksWritten == 0) {
        Print(u"\nError: Reading the flash failed at offset 0x%08X (firmware status 0x%02X); nothing was written.\n",
              Event->Offset, Event->FirmwareStatus);
      } else {
        Print(u"\nError: Reading the flash failed at offset 0x%08X (firmware status 0x%02X): %s.\n", Event->Offset,
              Event->FirmwareStatus, kIncomplete);
      }
      break;
    case FlashStepWrite:
      Print(u"\nError: Writing the flash failed at offset 0x%08X (firmware status 0x%02X): %s.\n", Event->Offset,
            Event->FirmwareStatus, kIncomplete);
      break;
    case FlashStepReadBack:
      if (Event->FirmwareStatus != FLASH_STATUS_SUCCESS) {
        Print(u"\nError: Reading back the block at offset 0x%08X failed (firmware status 0x%02X): %s.\n",
              Event->Offset, Event->FirmwareStatus, kIncomplete);
      } else {
        Print(u"\nError: The block at offset 0x%08X does not read back as written: %s.\n", Event->Offset, kIncomplete);
      }
      break;
    case FlashStepVerify:
      break;
  }
}

VOID OnBackupStep(VOID *Context, CONST FlashEvent *Event) {
  (VOID) Context;
  if (EFI_ERROR(Event->Status)) {
    Print(u"\nError: Reading the flash failed at offset 0x%08X (firmware status 0x%02X); %s.\n", Event->Offset,
          Event->FirmwareStatus, kNoBackup);
    return;
  }
  Print(u"\b\b\b\b\b\b\b\b");
  Print(u"%02d%%", PercentOf(Event->Offset, Event->Total));
}

struct RetainTest {
  UINT8 Mask;
  CONST FlashRegionEntry *Map;
};

BOOLEAN IsRetained(VOID *Context, UINT32 Offset) {
  auto *Test = static_cast<RetainTest *>(Context);
  return IsRetainedBlock(Offset, Test->Mask, Test->Map, FLASH_MAP_SMALL_CAPACITY);
}

// The flash must not be touched when the service cannot be reached; tell the user why.
BOOLEAN FlashServiceReady(UINT32 Port) {
  SmiCallRecord *Record = nullptr;
  UINT32 RecordSize = 0;
  if (EFI_ERROR(GetFlashParamBuffer(&Record, &RecordSize))) {
    Print(u"\nError: The board firmware offers no flash service (no FlashParamBuffer variable).\n");
    return FALSE;
  }
  if (!IsSmiPortUsable(Port)) {
    Print(u"\nError: No usable SMI command port in the ACPI FADT; the flash was not touched.\n");
    return FALSE;
  }
  return TRUE;
}

// Builds the path and checks its extension; prints what is wrong.
EFI_STATUS PrepareImagePath(CONST CHAR16 *FileName, CHAR16 *Path, CONST CHAR16 *Outcome) {
  EFI_STATUS Status = BuildImagePath(FileName, Path);
  if (Status == EFI_OUT_OF_RESOURCES) return OutOfMemory(Outcome);
  if (Status == EFI_UNSUPPORTED) {
    Print(u"\nError: The UEFI shell protocol is not available; cannot resolve %s.\n", FileName);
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

}  // namespace

VOID PrintFlashBanner() {
  CONST CHAR16 *Stars = u"******************************************************************************************\r\n";
  Print(u"%s", Stars);
  Print(u"*                               %s Version %d.%d                             *\r\n", u"Bios Update Tool", 1, 1);
  Print(u"*                                %s                                *\r\n", u"Varnolt firmware toolset");
  Print(u"%s", Stars);
}

VOID PrintFlashProgress(UINT32 Percent) {
  // The bar of 70 characters fills the line; more than 100 percent would run past it.
  if (Percent > 100) Percent = 100;
  CHAR16 Line[100];
  UINTN Used = UnicodeSPrint(Line, sizeof(Line), u"%s [", u"\r\r\r\rBIOS Region");
  for (UINT32 Index = 0; Index < Percent * 70 / 100; ++Index) Line[Used++] = u'=';
  UnicodeSPrint(Line + Used, sizeof(Line) - Used * sizeof(CHAR16), u" %d%%]", Percent);
  Print(u"%s", Line);
}

BOOLEAN IsRetainedBlock(UINT32 Offset, UINT8 RetainMask, CONST FlashRegionEntry *Map, UINTN Capacity) {
  if (RetainMask == 0) return FALSE;
  UINT32 BiosBase = 0;
  if (!FindBiosBase(Map, Capacity, &BiosBase)) return FALSE;
  for (UINTN Index = 0; Index < Capacity && Map[Index].Type != FLASH_REGION_END; ++Index) {
    CONST FlashRegionEntry &Entry = Map[Index];
    if (Entry.Size == 0) continue;
    BOOLEAN Counts = (Entry.Type == FLASH_REGION_DMI && (RetainMask & RETAIN_DMI)) ||
                     (Entry.Type == FLASH_REGION_NVRAM && (RetainMask & RETAIN_NVRAM)) ||
                     (Entry.Type == FLASH_REGION_PASSWORD && (RetainMask & RETAIN_PASSWORD));
    if (!Counts) continue;
    // In 64 bits, so a size that reaches past 4 GiB cannot wrap the end below the start.
    if (Entry.Base < BiosBase) continue;
    UINT64 Start = Entry.Base - BiosBase;
    UINT64 End = Start + Entry.Size;
    if (Start <= Offset && Offset < End) return TRUE;
  }
  return FALSE;
}

BOOLEAN IsSupportedImageFile(CONST CHAR16 *Path) {
  UINTN Length = StrLen(Path);
  UINTN Dot = Length;
  while (Dot > 0 && Path[Dot - 1] != u'.') --Dot;
  if (Dot == 0) return FALSE;
  CONST CHAR16 *Extension = Path + Dot;
  static CONST CHAR16 *CONST Allowed[] = {u"ROM", u"rom", u"FD", u"fd", u"BIN", u"bin"};
  for (CONST CHAR16 *Candidate : Allowed) {
    if (StrCmp(Extension, Candidate) == 0) return TRUE;
  }
  return FALSE;
}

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

EFI_STATUS OpenImageFile(CONST CHAR16 *Path, EFI_FILE_PROTOCOL **File) {
  *File = nullptr;
  // On the volume the path names, or the current directory's: never another that has the name.
  EFI_HANDLE Volume = nullptr;
  CHAR16 VolumePath[IMAGE_PATH_CHARS];
  EFI_STATUS Status = ShellPathToVolume(Path, &Volume, VolumePath, IMAGE_PATH_CHARS);
  if (EFI_ERROR(Status)) return Status;
  return OpenVolumeFile(Volume, VolumePath, EFI_FILE_MODE_READ, File);
}

EFI_STATUS ReadImageFile(EFI_FILE_PROTOCOL *File, UINT8 **Data, UINT32 *Size) {
  *Data = nullptr;
  *Size = 0;
  UINTN InfoSize = 0;
  EFI_STATUS Status = File->GetInfo(File, &gEfiFileInfoGuid, &InfoSize, nullptr);
  if (Status != EFI_BUFFER_TOO_SMALL) return EFI_ERROR(Status) ? Status : EFI_DEVICE_ERROR;
  PoolBuffer<EFI_FILE_INFO> Info(static_cast<EFI_FILE_INFO *>(AllocatePool(InfoSize)));
  if (!Info) return EFI_OUT_OF_RESOURCES;
  Status = File->GetInfo(File, &gEfiFileInfoGuid, &InfoSize, Info.Get());
  if (EFI_ERROR(Status)) return Status;
  // Only the low 32 bits would count; a larger file would be flashed in part.
  if (Info->FileSize > 0xFFFFFFFFull) return EFI_BAD_BUFFER_SIZE;
  UINT32 FileSize = static_cast<UINT32>(Info->FileSize);
  if (FileSize == 0) return EFI_SUCCESS;
  UINT8 *Buffer = static_cast<UINT8 *>(AllocateTypedPool(EfiRuntimeServicesCode, FileSize));
  if (Buffer == nullptr) return EFI_OUT_OF_RESOURCES;
  // A read may return less than asked; what it leaves out would be pool garbage in the image.
  for (UINT32 Done = 0; Done < FileSize && !EFI_ERROR(Status);) {
    UINTN ReadSize = FileSize - Done;
    Status = File->Read(File, &ReadSize, Buffer + Done);
    if (!EFI_ERROR(Status) && ReadSize == 0) Status = EFI_END_OF_FILE;
    Done += static_cast<UINT32>(ReadSize);
  }
  if (EFI_ERROR(Status)) {
    FreePool(Buffer);
    return Status;
  }
  *Data = Buffer;
  *Size = FileSize;
  return EFI_SUCCESS;
}

EFI_STATUS FlashBiosImage(CONST CHAR16 *FileName, UINT8 RetainMask, BOOLEAN Reboot) {
  SetAttribute(ATTRIBUTE_WARNING);
  Print(u" Verifying BIOS......................");
  PoolBuffer<CHAR16> Path(static_cast<CHAR16 *>(AllocateZeroPool(IMAGE_PATH_CHARS * sizeof(CHAR16))));
  if (!Path) return OutOfMemory(kFlashUntouched);
  EFI_STATUS Status = PrepareImagePath(FileName, Path.Get(), kFlashUntouched);
  if (EFI_ERROR(Status)) return Status;

  FileCloser File;
  Status = OpenImageFile(Path.Get(), &File.File);
  if (Status == EFI_OUT_OF_RESOURCES) return OutOfMemory(kFlashUntouched);
  if (EFI_ERROR(Status)) {
    Print(u"\nError: Cannot open %s: %r\n", Path.Get(), Status);
    return Status;
  }
  UINT8 *ImageData = nullptr;
  UINT32 ImageSize = 0;
  Status = ReadImageFile(File.File, &ImageData, &ImageSize);
  PoolBuffer<UINT8> Image(ImageData);
  if (Status == EFI_OUT_OF_RESOURCES) return OutOfMemory(kFlashUntouched);
  if (EFI_ERROR(Status)) {
    Print(u"\nError: Cannot read %s: %r\n", Path.Get(), Status);
    return Status;
  }
  if (ImageSize == 0) {
    Print(u"\nError: The image file is empty; the flash was not touched.\n");
    return EFI_BAD_BUFFER_SIZE;
  }
  // Both passes move whole blocks; a partial last block would reach past the image.
  if (ImageSize % FLASH_BLOCK_SIZE != 0) {
    Print(u"\nError: The image size 0x%X is not a multiple of %d bytes; the flash was not touched.\n", ImageSize,
          FLASH_BLOCK_SIZE);
    return EFI_BAD_BUFFER_SIZE;
  }

  UINT32 Port = GetSmiCommandPort();
  if (!FlashServiceReady(Port)) return EFI_NOT_READY;
  FlashLayout Layout;
  PoolBuffer<FlashRegionEntry> Map;
  Status = LoadTrustedMap(Port, FLASH_MAP_SMALL_CAPACITY, kFlashUntouched, &Map, &Layout);
  if (EFI_ERROR(Status)) return Status;
  if (ImageSize > Layout.BiosSize) {
    Print(u"\nError: The image (0x%X bytes) is larger than the BIOS region (0x%X bytes); the flash was not touched.\n",
          ImageSize, Layout.BiosSize);
    return EFI_BAD_BUFFER_SIZE;
  }

  FlashEngine Engine = {Port, OnVerifyStep, nullptr, nullptr, nullptr};
  Status = FlashEngineVerify(&Engine, Image.Get(), ImageSize);
  if (Status == EFI_OUT_OF_RESOURCES) return OutOfMemory(kFlashUntouched);
  if (EFI_ERROR(Status)) {
    Print(u"\b\b\bFailed\n");
    return Status;
  }
  Print(u"\b\b\b\b");
  Print(u"%3d%%", 100);
  Print(u" Updating firmware, Please do not power off or shut down ! !\n");
  SetAttribute(ATTRIBUTE_PROGRESS);

  WriteProgress Progress;
  RetainTest Retain = {RetainMask, Map.Get()};
  Engine = {Port, OnWriteStep, &Progress, IsRetained, &Retain};
  Status = FlashEngineWrite(&Engine, Image.Get(), ImageSize, nullptr);
  if (Status == EFI_OUT_OF_RESOURCES) return OutOfMemory(kFlashUntouched);
  // The failure has been told by OnWriteStep; a flash that is not the image is never a success.
  if (EFI_ERROR(Status)) return Status;
  if (Reboot) {
    Print(u"\r\nFirmware update completed, Automatic Reboot !");
    gRT->ResetSystem(EfiResetCold, EFI_SUCCESS, 0, nullptr);
  } else {
    Print(u"\r\nFirmware update completed !");
  }
  return EFI_SUCCESS;
}

EFI_STATUS WriteWholeFile(EFI_FILE_PROTOCOL *File, CONST UINT8 *Data, UINT32 Length, EFI_FILE_INFO *Info,
                          UINTN InfoCapacity) {
  EFI_STATUS Status = EFI_SUCCESS;
  for (UINT32 Written = 0; Written < Length && !EFI_ERROR(Status);) {
    UINTN Piece = Length - Written < FLASH_BLOCK_SIZE ? Length - Written : FLASH_BLOCK_SIZE;
    Status = File->Write(File, &Piece, const_cast<UINT8 *>(Data + Written));
    // A write that takes nothing and says nothing would never end.
    if (!EFI_ERROR(Status) && Piece == 0) Status = EFI_DEVICE_ERROR;
    Written += static_cast<UINT32>(Piece);
  }
  // An older, longer file must not keep its tail behind the new data.
  if (!EFI_ERROR(Status)) {
    UINTN InfoSize = InfoCapacity;
    Status = File->GetInfo(File, &gEfiFileInfoGuid, &InfoSize, Info);
    if (!EFI_ERROR(Status) && Info->FileSize > Length) {
      Info->FileSize = Length;
      Status = File->SetInfo(File, &gEfiFileInfoGuid, InfoSize, Info);
    }
  }
  return Status;
}

EFI_STATUS WriteBackupFile(CONST UINT8 *Data, UINT32 Length, CONST CHAR16 *Path) {
  // A volume named in the path is the one written; otherwise the first removable, writable
  // medium on which the file can be created.
  UINTN Count = 0;
  EFI_HANDLE *Handles = nullptr;
  EFI_HANDLE Named = nullptr;
  CHAR16 VolumePath[IMAGE_PATH_CHARS];
  EFI_STATUS Status;
  if (ShellPathNamesVolume(Path)) {
    Status = ShellPathToVolume(Path, &Named, VolumePath, IMAGE_PATH_CHARS);
    if (EFI_ERROR(Status)) return Status;
    Handles = &Named;
    Count = 1;
  } else {
    Status = LocateVolumes(VOLUMES_REMOVABLE_WRITABLE, &Handles, &Count);
    if (Status == EFI_OUT_OF_RESOURCES) return Status;
    if (EFI_ERROR(Status)) return EFI_NOT_FOUND;
    if (EFI_ERROR(StrCpyS(VolumePath, IMAGE_PATH_CHARS, Path))) Count = 0;
  }
  PoolBuffer<EFI_HANDLE> Owned(Handles == &Named ? nullptr : Handles);
  // Taken before any file is opened, so running out of memory leaves the medium as it was.
  UINTN InfoCapacity = sizeof(EFI_FILE_INFO) + IMAGE_PATH_CHARS * sizeof(CHAR16);
  PoolBuffer<EFI_FILE_INFO> Info(static_cast<EFI_FILE_INFO *>(AllocatePool(InfoCapacity)));
  if (!Info) return EFI_OUT_OF_RESOURCES;
  for (UINTN Index = 0; Index < Count; ++Index) {
    EFI_FILE_PROTOCOL *File = nullptr;
    Status = OpenVolumeFile(Handles[Index], VolumePath,
                            EFI_FILE_MODE_CREATE | EFI_FILE_MODE_READ | EFI_FILE_MODE_WRITE, &File);
    if (EFI_ERROR(Status)) {
      if (Handles == &Named) return Status;
      continue;
    }
    Status = WriteWholeFile(File, Data, Length, Info.Get(), InfoCapacity);
    // A backup cut short must not be mistaken for one later.
    if (EFI_ERROR(Status)) {
      File->Delete(File);
    } else {
      File->Close(File);
    }
    return Status;
  }
  return EFI_NOT_FOUND;
}

namespace {

// A backup with nowhere to go is refused before the part is read.
EFI_STATUS FindBackupMedium(CONST CHAR16 *Path) {
  if (ShellPathNamesVolume(Path)) {
    EFI_HANDLE Volume = nullptr;
    CHAR16 VolumePath[IMAGE_PATH_CHARS];
    return ShellPathToVolume(Path, &Volume, VolumePath, IMAGE_PATH_CHARS);
  }
  EFI_HANDLE *Handles = nullptr;
  UINTN Count = 0;
  EFI_STATUS Status = LocateVolumes(VOLUMES_REMOVABLE_WRITABLE, &Handles, &Count);
  PoolBuffer<EFI_HANDLE> Owned(Handles);
  if (Status == EFI_OUT_OF_RESOURCES) return Status;
  return EFI_ERROR(Status) ? EFI_NOT_FOUND : EFI_SUCCESS;
}

VOID PrintBackupNotWritten(CONST CHAR16 *Path, EFI_STATUS Status) {
  Print(u"Error: The backup %s could not be written to a removable, writable medium: %r\n", Path, Status);
}

}  // namespace

EFI_STATUS BackupBiosImage(CONST CHAR16 *FileName) {
  PoolBuffer<CHAR16> Path(static_cast<CHAR16 *>(AllocateZeroPool(IMAGE_PATH_CHARS * sizeof(CHAR16))));
  if (!Path) return OutOfMemory(kNoBackup);
  EFI_STATUS Status = PrepareImagePath(FileName, Path.Get(), kNoBackup);
  if (EFI_ERROR(Status)) return Status;

  UINT32 Port = GetSmiCommandPort();
  if (!FlashServiceReady(Port)) return EFI_NOT_READY;
  Status = FindBackupMedium(Path.Get());
  if (Status == EFI_OUT_OF_RESOURCES) return OutOfMemory(kNoBackup);
  if (EFI_ERROR(Status)) {
    PrintBackupNotWritten(Path.Get(), Status);
    return Status;
  }
  UINT8 MapStatus = 0;
  PoolBuffer<FlashRegionEntry> Map(QueryFlashRegionMap(FLASH_MAP_LARGE_CAPACITY, Port, &MapStatus));
  if (!Map) return OutOfMemory(kNoBackup);
  for (UINTN Index = 0; Index < FLASH_MAP_LARGE_CAPACITY && Map[Index].Type != FLASH_REGION_END; ++Index) {
    if (Map[Index].Size == 0) {
      CHAR16 Name[33];
      CopyRegionName(&Map[Index], Name);
      Print(u"\t%s    - NOT PRESENT\n", Name);
    }
  }
  FlashLayout Layout;
  Status = CheckMap(Map.Get(), FLASH_MAP_LARGE_CAPACITY, Port, kNoBackup, &Layout);
  if (EFI_ERROR(Status)) return Status;
  UINT32 Size = Layout.BiosSize;
  SetAttribute(ATTRIBUTE_WARNING);
  Print(u"Reading firmware, please do not power off or shut down ! !\n");
  PoolBuffer<UINT8> Image(static_cast<UINT8 *>(AllocatePool(Size)));
  if (!Image) return OutOfMemory(kNoBackup);
  SetAttribute(ATTRIBUTE_PROGRESS);
  Print(u"\nRead BIOS Start........................");
  FlashEngine Engine = {Port, OnBackupStep, nullptr, nullptr, nullptr};
  Status = FlashEngineBackup(&Engine, Image.Get(), Size);
  if (Status == EFI_OUT_OF_RESOURCES) return OutOfMemory(kNoBackup);
  if (EFI_ERROR(Status)) return Status;
  Print(u"\b\b\b\b\b\b\b\b");
  Print(u"%02d%%", 100);
  Print(u"\nread BIOS Success !\n");
  Status = WriteBackupFile(Image.Get(), Size, Path.Get());
  if (Status == EFI_OUT_OF_RESOURCES) return OutOfMemory(kNoBackup);
  // The read succeeded; a backup that never reached a medium must not pass for one.
  if (EFI_ERROR(Status)) PrintBackupNotWritten(Path.Get(), Status);
  return Status;
}

EFI_STATUS PrintFlashRegionMap() {
  UINT8 MapStatus = 0;
  PoolBuffer<FlashRegionEntry> Map(QueryFlashRegionMap(FLASH_MAP_SMALL_CAPACITY, GetSmiCommandPort(), &MapStatus));
  if (!Map) {
    Print(u"Error: Out of memory; the region map cannot be shown.\n");
    return EFI_OUT_OF_RESOURCES;
  }
  if (MapStatus == FLASH_MAP_NO_RECORD) {
    // Sixteen blank "NOT PRESENT" rows would hide the real cause.
    Print(u"Error: The board firmware's flash service is not available; no region map.\n");
    return EFI_NOT_READY;
  }
  Print(u"Flash Regions Map:\n");
  Print(u"\tFV Type      Base         Size\n");
  Print(u"\t=========  ==========  ==========\n");
  for (UINTN Index = 0; Index < FLASH_MAP_SMALL_CAPACITY; ++Index) {
    CHAR16 Name[33];
    CopyRegionName(&Map[Index], Name);
    if (Map[Index].Size != 0) {
      Print(u"\t%s 0x%08X  0x%08X\n", Name, Map[Index].Base, Map[Index].Size);
    } else {
      Print(u"\t%s    - NOT PRESENT\n", Name);
    }
    if (Map[Index].Type == FLASH_REGION_END) return EFI_SUCCESS;
  }
  Print(u"Error: The flash region map does not end within %d entries; the rest is not shown.\n",
        FLASH_MAP_SMALL_CAPACITY);
  return EFI_VOLUME_CORRUPTED;
}

EFI_STATUS FlashCommandHandler(UINTN Argc, CHAR16 **Argv) {
  if (Argc > 2 && CompareNoCase(Argv[1], u"-w") == 0) {
    PrintFlashBanner();
    UINT8 RetainMask = 0;
    BOOLEAN Reboot = FALSE;
    CONST CHAR16 *FileName = nullptr;
    for (UINTN Index = 2; Index < Argc; ++Index) {
      if (CompareNoCase(Argv[Index], u"-r") == 0) {
        RetainMask = RETAIN_ALL;
      } else if (CompareNoCase(Argv[Index], u"-rd") == 0) {
        RetainMask = RETAIN_DMI;
      } else if (CompareNoCase(Argv[Index], u"-rp") == 0) {
        RetainMask = RETAIN_PASSWORD;
      } else if (CompareNoCase(Argv[Index], u"-rn") == 0) {
        RetainMask = RETAIN_NVRAM;
      } else if (CompareNoCase(Argv[Index], u"-reboot") == 0) {
        Reboot = TRUE;
      } else {
        FileName = Argv[Index];
      }
    }
    if (FileName == nullptr) return EFI_INVALID_PARAMETER;
    mCommandStatus = FlashBiosImage(FileName, RetainMask, Reboot);
    return EFI_SUCCESS;
  }
  if (Argc > 2 && CompareNoCase(Argv[1], u"-r") == 0) {
    PrintFlashBanner();
    mCommandStatus = BackupBiosImage(Argv[2]);
    return EFI_SUCCESS;
  }
  if (Argc == 2 && CompareNoCase(Argv[1], u"-PRM") == 0) {
    mCommandStatus = PrintFlashRegionMap();
    return EFI_SUCCESS;
  }
  return EFI_INVALID_PARAMETER;
}
