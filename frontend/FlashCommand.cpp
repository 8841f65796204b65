#include "frontend/FlashCommand.h"

#include "flash/FlashService.h"
#include "frontend/Entry.h"
#include "uefi/ShellLib.h"

#define ATTRIBUTE_WARNING 0x0E
#define ATTRIBUTE_PROGRESS 0x0F

namespace {

CONST CHAR16 kUnsupportedFile[] =
    u"\nError: Unsupported file type. Only ROM, rom, FD, fd, BIN, bin files are supported.\n";

VOID SetAttribute(UINTN Attribute) { gST->ConOut->SetAttribute(gST->ConOut, Attribute); }

// Pool blocks of a given memory type, freed at scope end.
VOID *AllocateTyped(EFI_MEMORY_TYPE Type, UINTN Size) {
  VOID *Buffer = nullptr;
  if (EFI_ERROR(gBS->AllocatePool(Type, Size, &Buffer))) return nullptr;
  return Buffer;
}

struct FileCloser {
  EFI_FILE_PROTOCOL *File = nullptr;
  ~FileCloser() {
    if (File != nullptr) File->Close(File);
  }
};

UINT32 PercentOf(UINT32 Offset, UINT32 Size) { return static_cast<UINT32>(UINT64(Offset) * 100 / Size); }

// The flash must not be touched when the service cannot be reached; tell the user why.
BOOLEAN FlashServiceReady(UINT32 Port) {
  SmiCallRecord *Record = nullptr;
  UINT32 RecordSize = 0;
  if (EFI_ERROR(GetFlashParamBuffer(&Record, &RecordSize))) {
    Print(u"\nError: The board firmware offers no flash service (no FlashParamBuffer variable).\n");
    return FALSE;
  }
  if (Port <= SMI_PORT_NO_FADT || Port > 0xFFFF) {
    Print(u"\nError: No usable SMI command port in the ACPI FADT; the flash was not touched.\n");
    return FALSE;
  }
  return TRUE;
}

// Builds the path and checks its extension; prints what is wrong.
EFI_STATUS PrepareImagePath(CONST CHAR16 *FileName, CHAR16 *Path) {
  EFI_STATUS Status = BuildImagePath(FileName, Path);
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
    UINT32 Start = Entry.Base - BiosBase;
    UINT32 End = Start + Entry.Size;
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
  UINTN Count = 0;
  EFI_HANDLE *Handles = nullptr;
  EFI_STATUS Status = gBS->LocateHandleBuffer(ByProtocol, &gEfiSimpleFileSystemProtocolGuid, nullptr, &Count, &Handles);
  if (EFI_ERROR(Status)) return Status;
  PoolBuffer<EFI_HANDLE> Owned(Handles);
  Status = EFI_NOT_FOUND;
  for (UINTN Index = 0; Index < Count; ++Index) {
    EFI_SIMPLE_FILE_SYSTEM_PROTOCOL *FileSystem = nullptr;
    Status = gBS->HandleProtocol(Handles[Index], &gEfiSimpleFileSystemProtocolGuid, reinterpret_cast<VOID **>(&FileSystem));
    if (EFI_ERROR(Status)) continue;
    EFI_FILE_PROTOCOL *Root = nullptr;
    Status = FileSystem->OpenVolume(FileSystem, &Root);
    if (EFI_ERROR(Status)) continue;
    Status = Root->Open(Root, File, const_cast<CHAR16 *>(Path), EFI_FILE_MODE_READ, 0);
    Root->Close(Root);
    if (!EFI_ERROR(Status)) return Status;
  }
  return Status;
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
  UINT8 *Buffer = static_cast<UINT8 *>(AllocateTyped(EfiRuntimeServicesCode, FileSize));
  if (Buffer == nullptr) return EFI_OUT_OF_RESOURCES;
  UINTN ReadSize = FileSize;
  Status = File->Read(File, &ReadSize, Buffer);
  // A short read would leave pool garbage where the image should be.
  if (!EFI_ERROR(Status) && ReadSize != FileSize) Status = EFI_END_OF_FILE;
  if (EFI_ERROR(Status)) {
    FreePool(Buffer);
    return Status;
  }
  *Data = Buffer;
  *Size = FileSize;
  return EFI_SUCCESS;
}

EFI_STATUS FlashBiosImage(CONST CHAR16 *FileName, UINT8 RetainMask, BOOLEAN Reboot) {
  PoolBuffer<FlashRegionEntry> Map(
      static_cast<FlashRegionEntry *>(AllocateZeroPool(FLASH_MAP_SMALL_CAPACITY * sizeof(FlashRegionEntry))));
  if (!Map) return EFI_OUT_OF_RESOURCES;
  SetAttribute(ATTRIBUTE_WARNING);
  Print(u" Verifying BIOS......................");
  PoolBuffer<UINT8> Flag(static_cast<UINT8 *>(AllocatePool(1)));
  if (!Flag) return EFI_OUT_OF_RESOURCES;
  Flag[0] = 1;

  PoolBuffer<CHAR16> Path(static_cast<CHAR16 *>(AllocateZeroPool(IMAGE_PATH_CHARS * sizeof(CHAR16))));
  if (!Path) return EFI_OUT_OF_RESOURCES;
  EFI_STATUS Status = PrepareImagePath(FileName, Path.Get());
  if (EFI_ERROR(Status)) return Status;

  FileCloser File;
  Status = OpenImageFile(Path.Get(), &File.File);
  if (EFI_ERROR(Status)) {
    Print(u"\nError: Cannot open %s: %r\n", Path.Get(), Status);
    return Status;
  }
  UINT8 *ImageData = nullptr;
  UINT32 ImageSize = 0;
  Status = ReadImageFile(File.File, &ImageData, &ImageSize);
  PoolBuffer<UINT8> Image(ImageData);
  if (EFI_ERROR(Status)) {
    Print(u"\nError: Cannot read %s: %r\n", Path.Get(), Status);
    return Status;
  }
  // Both passes move whole blocks; a partial last block would reach past the image.
  if (ImageSize % FLASH_BLOCK_SIZE != 0) {
    Print(u"\nError: The image size 0x%X is not a multiple of %d bytes; the flash was not touched.\n", ImageSize,
          FLASH_BLOCK_SIZE);
    return EFI_BAD_BUFFER_SIZE;
  }

  UINT32 Port = GetSmiCommandPort();
  if (!FlashServiceReady(Port)) return EFI_NOT_READY;
  PoolBuffer<UINT8> Chunk(static_cast<UINT8 *>(AllocateTyped(EfiRuntimeServicesData, FLASH_BLOCK_SIZE)));
  if (!Chunk) return EFI_OUT_OF_RESOURCES;
  BOOLEAN Accepted = TRUE;
  for (UINT32 Offset = 0; Offset < ImageSize; Offset += FLASH_BLOCK_SIZE) {
    CopyMem(Chunk.Get(), Image.Get() + Offset, FLASH_BLOCK_SIZE);
    Accepted = FlashServiceVerify(Chunk.Get(), Offset, Port, Flag.Get());
    UINT32 Percent = PercentOf(Offset, ImageSize);
    Print(u"\b\b\b");
    Print(u"%2d%%", Percent > 99 ? 99 : Percent);
  }
  if (!Accepted) {
    Print(u"\b\b\bFailed\n");
    return EFI_SECURITY_VIOLATION;
  }
  Print(u"\b\b\b\b");
  Print(u"%3d%%", 100);
  Print(u" Updating firmware, Please do not power off or shut down ! !\n");
  SetAttribute(ATTRIBUTE_PROGRESS);

  PoolBuffer<UINT8> ReadBack(static_cast<UINT8 *>(AllocateTyped(EfiRuntimeServicesData, FLASH_BLOCK_SIZE)));
  if (!ReadBack) return EFI_OUT_OF_RESOURCES;
  Port = GetSmiCommandPort();
  FlashServiceGetRegionMap(Map.Get(), Port);
  UINT32 BiosBase = 0;
  if (ImageSize != 0 && !FindBiosBase(Map.Get(), FLASH_MAP_SMALL_CAPACITY, &BiosBase)) {
    Print(u"Error: The flash region map has no BIOS region; the flash was not touched.\n");
    return EFI_NOT_FOUND;
  }
  UINT32 LastPercent = 0;
  for (UINT32 Offset = 0; Offset < ImageSize; Offset += FLASH_BLOCK_SIZE) {
    FlashServiceRead(FLASH_READ_SELECTOR_DEFAULT, FLASH_BLOCK_SIZE, Offset, ReadBack.Get(), Port);
    UINT32 Percent = PercentOf(Offset, ImageSize);
    if (Percent != LastPercent) {
      PrintFlashProgress(Percent);
      LastPercent = Percent;
    }
    if (Offset + FLASH_BLOCK_SIZE >= ImageSize) {
      PrintFlashProgress(100);
      Print(u"\n");
    }
    if (CompareMem(Image.Get() + Offset, ReadBack.Get(), FLASH_BLOCK_SIZE) == 0) continue;
    if (IsRetainedBlock(Offset, RetainMask, Map.Get(), FLASH_MAP_SMALL_CAPACITY)) continue;
    FlashServiceWrite(FLASH_BLOCK_SIZE, Offset, Image.Get() + Offset, Port, FLASH_WRITE_KIND_BIOS);
  }
  if (Reboot) {
    Print(u"\r\nFirmware update completed, Automatic Reboot !");
    gRT->ResetSystem(EfiResetCold, EFI_SUCCESS, 0, nullptr);
  } else {
    Print(u"\r\nFirmware update completed !");
  }
  return EFI_SUCCESS;
}

EFI_STATUS WriteBackupFile(CONST UINT8 *Data, UINT32 Length, CONST CHAR16 *Path) {
  UINTN Count = 0;
  EFI_HANDLE *Handles = nullptr;
  if (EFI_ERROR(gBS->LocateHandleBuffer(ByProtocol, &gEfiBlockIoProtocolGuid, nullptr, &Count, &Handles))) {
    return EFI_NOT_FOUND;
  }
  PoolBuffer<EFI_HANDLE> Owned(Handles);
  for (UINTN Index = 0; Index < Count; ++Index) {
    EFI_BLOCK_IO_PROTOCOL *BlockIo = nullptr;
    if (EFI_ERROR(gBS->HandleProtocol(Handles[Index], &gEfiBlockIoProtocolGuid, reinterpret_cast<VOID **>(&BlockIo))) ||
        BlockIo == nullptr || BlockIo->Media == nullptr) {
      continue;
    }
    if (!BlockIo->Media->RemovableMedia || !BlockIo->Media->MediaPresent || BlockIo->Media->ReadOnly) continue;
    EFI_SIMPLE_FILE_SYSTEM_PROTOCOL *FileSystem = nullptr;
    if (EFI_ERROR(gBS->HandleProtocol(Handles[Index], &gEfiSimpleFileSystemProtocolGuid,
                                      reinterpret_cast<VOID **>(&FileSystem)))) {
      continue;
    }
    EFI_FILE_PROTOCOL *Root = nullptr;
    if (EFI_ERROR(FileSystem->OpenVolume(FileSystem, &Root))) continue;
    EFI_FILE_PROTOCOL *File = nullptr;
    EFI_STATUS Status = Root->Open(Root, &File, const_cast<CHAR16 *>(Path),
                                   EFI_FILE_MODE_CREATE | EFI_FILE_MODE_READ | EFI_FILE_MODE_WRITE, 0);
    if (EFI_ERROR(Status)) {
      Root->Close(Root);
      continue;
    }
    Status = EFI_SUCCESS;
    for (UINT32 Written = 0; Written < Length && !EFI_ERROR(Status);) {
      UINTN Piece = Length - Written < FLASH_BLOCK_SIZE ? Length - Written : FLASH_BLOCK_SIZE;
      Status = File->Write(File, &Piece, const_cast<UINT8 *>(Data + Written));
      Written += static_cast<UINT32>(Piece);
    }
    // An older, longer backup must not keep its tail behind the new data.
    if (!EFI_ERROR(Status)) {
      UINTN InfoSize = 0;
      if (File->GetInfo(File, &gEfiFileInfoGuid, &InfoSize, nullptr) == EFI_BUFFER_TOO_SMALL) {
        PoolBuffer<EFI_FILE_INFO> Info(static_cast<EFI_FILE_INFO *>(AllocatePool(InfoSize)));
        if (!Info) {
          Status = EFI_OUT_OF_RESOURCES;
        } else if (!EFI_ERROR(File->GetInfo(File, &gEfiFileInfoGuid, &InfoSize, Info.Get())) &&
                   Info->FileSize > Length) {
          Info->FileSize = Length;
          Status = File->SetInfo(File, &gEfiFileInfoGuid, InfoSize, Info.Get());
        }
      }
    }
    File->Close(File);
    Root->Close(Root);
    return Status;
  }
  return EFI_NOT_FOUND;
}

EFI_STATUS BackupBiosImage(CONST CHAR16 *FileName) {
  PoolBuffer<FlashRegionEntry> Map(
      static_cast<FlashRegionEntry *>(AllocateZeroPool(FLASH_MAP_LARGE_CAPACITY * sizeof(FlashRegionEntry))));
  if (!Map) return EFI_UNSUPPORTED;
  PoolBuffer<CHAR16> Path(static_cast<CHAR16 *>(AllocateZeroPool(IMAGE_PATH_CHARS * sizeof(CHAR16))));
  if (!Path) return EFI_OUT_OF_RESOURCES;
  EFI_STATUS Status = PrepareImagePath(FileName, Path.Get());
  if (EFI_ERROR(Status)) return Status;

  UINT32 Port = GetSmiCommandPort();
  if (!FlashServiceReady(Port)) return EFI_NOT_READY;
  FlashServiceGetRegionMap(Map.Get(), Port);
  UINT32 Size = 0;
  for (UINTN Index = 0; Index < FLASH_MAP_LARGE_CAPACITY && Map[Index].Type != FLASH_REGION_END; ++Index) {
    if (Map[Index].Size == 0) {
      CHAR16 Name[33];
      CopyRegionName(&Map[Index], Name);
      Print(u"\t%s    - NOT PRESENT\n", Name);
    } else if (Map[Index].Type == FLASH_REGION_BIOS) {
      Size = Map[Index].Size;
    }
  }
  if (Size == 0) {
    Print(u"Error: The flash region map has no BIOS region; nothing to back up.\n");
    return EFI_NOT_FOUND;
  }
  SetAttribute(ATTRIBUTE_WARNING);
  Print(u"Reading firmware, please do not power off or shut down ! !\n");
  PoolBuffer<UINT8> Image(static_cast<UINT8 *>(AllocatePool(Size)));
  PoolBuffer<UINT8> Block(static_cast<UINT8 *>(AllocatePool(FLASH_BLOCK_SIZE)));
  if (!Image || !Block) return EFI_OUT_OF_RESOURCES;
  SetAttribute(ATTRIBUTE_PROGRESS);
  Print(u"\nRead BIOS Start........................");
  UINT32 Read = 0;
  for (UINT32 Offset = 0; Offset < Size; Offset += FLASH_BLOCK_SIZE) {
    FlashServiceRead(FLASH_READ_SELECTOR_BACKUP, FLASH_BLOCK_SIZE, Offset, Block.Get(), Port);
    // A region size that is not whole blocks keeps the last copy inside the image.
    UINT32 Piece = Size - Offset < FLASH_BLOCK_SIZE ? Size - Offset : FLASH_BLOCK_SIZE;
    CopyMem(Image.Get() + Offset, Block.Get(), Piece);
    Read += Piece;
    Print(u"\b\b\b\b\b\b\b\b");
    Print(u"%02d%%", PercentOf(Offset, Size));
  }
  Print(u"\b\b\b\b\b\b\b\b");
  Print(u"%02d%%", 100);
  Print(u"\nread BIOS Success !\n");
  Status = WriteBackupFile(Image.Get(), Read, Path.Get());
  // The read succeeded; a backup that never reached a medium must not pass for one.
  if (EFI_ERROR(Status)) {
    Print(u"Error: The backup %s could not be written to a removable, writable medium: %r\n", Path.Get(), Status);
  }
  return Status;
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
    FlashBiosImage(FileName, RetainMask, Reboot);
    return EFI_SUCCESS;
  }
  if (Argc > 2 && CompareNoCase(Argv[1], u"-r") == 0) {
    PrintFlashBanner();
    BackupBiosImage(Argv[2]);
    return EFI_SUCCESS;
  }
  if (Argc == 2 && CompareNoCase(Argv[1], u"-PRM") == 0) {
    PrintFlashRegionMap();
    return EFI_SUCCESS;
  }
  return EFI_INVALID_PARAMETER;
}
