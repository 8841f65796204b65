#include "flash/FlashEngine.h"

#include "flash/FlashService.h"
#include "uefi/FileLib.h"

namespace {

EFI_STATUS Refuse(FlashPlan *Plan, FlashPlanFault Fault, EFI_STATUS Status) {
  Plan->Fault = Fault;
  return Status;
}

VOID Fail(FlashOutcome *Outcome, FlashFailedStep Step, UINT32 Offset, UINT8 FirmwareStatus, EFI_STATUS Status) {
  Outcome->Step = Step;
  Outcome->Offset = Offset;
  Outcome->FirmwareStatus = FirmwareStatus;
  Outcome->Status = Status;
  // A write call that was made, failed or not, may have changed its block.
  BOOLEAN Touched = Outcome->BlocksWritten != 0 || Step == FlashFailedWrite || Step == FlashFailedReadBack ||
                    Step == FlashFailedMismatch;
  Outcome->Kind = Touched ? FlashIncomplete : FlashUntouched;
}

VOID StartOutcome(FlashOutcome *Outcome) {
  ZeroMem(Outcome, sizeof(*Outcome));
  Outcome->Kind = FlashUntouched;
}

// The block at Offset as the update leaves it: the image, with the kept bytes the flash holds.
// FALSE when no kept region reaches into the block (Merged is then untouched).
BOOLEAN MergeKeptBytes(CONST FlashPlan *Plan, UINT32 Offset, CONST UINT8 *Flash, UINT8 *Merged) {
  BOOLEAN Any = FALSE;
  UINT64 BlockEnd = UINT64(Offset) + FLASH_BLOCK_SIZE;
  for (UINTN Index = 0; Index < Plan->KeptCount; ++Index) {
    UINT64 Start = Plan->Kept[Index].Offset;
    UINT64 End = Start + Plan->Kept[Index].Size;
    if (End <= Offset || Start >= BlockEnd) continue;
    if (!Any) CopyMem(Merged, Plan->Image + Offset, FLASH_BLOCK_SIZE);
    Any = TRUE;
    UINT64 From = Start > Offset ? Start : Offset;
    UINT64 To = End < BlockEnd ? End : BlockEnd;
    CopyMem(Merged + (From - Offset), Flash + (From - Offset), static_cast<UINTN>(To - From));
  }
  return Any;
}

// One block from the part; a refused read is recorded as Step at Offset.
EFI_STATUS ReadBlock(CONST FlashPlan *Plan, UINT32 Selector, UINT32 Offset, UINT8 *Block, FlashFailedStep Step,
                     FlashOutcome *Outcome) {
  UINT8 Answer = FlashServiceRead(Selector, FLASH_BLOCK_SIZE, Offset, Block, Plan->Port);
  if (Answer == FLASH_STATUS_SUCCESS) return EFI_SUCCESS;
  Fail(Outcome, Step, Offset, Answer, EFI_DEVICE_ERROR);
  return EFI_DEVICE_ERROR;
}

}  // namespace

EFI_STATUS FlashPlanOpen(FlashPlan *Plan, UINT8 Retain) {
  Plan->Fault = FlashPlanReady;
  Plan->Retain = Retain & RETAIN_ALL;
  Plan->KeptCount = 0;
  Plan->Missing = 0;
  Plan->Opened = FALSE;
  Plan->Verified = FALSE;
  // The flash must not be touched when the service cannot be reached.
  EFI_STATUS Service = CheckFlashService(&Plan->Port);
  if (Service == EFI_NOT_FOUND) return Refuse(Plan, FlashPlanNoService, EFI_NOT_READY);
  if (EFI_ERROR(Service)) return Refuse(Plan, FlashPlanNoSmiPort, EFI_NOT_READY);
  if (Plan->Map != nullptr) FreePool(Plan->Map);
  Plan->Map = QueryFlashRegionMap(FLASH_MAP_CAPACITY, Plan->Port, nullptr);
  if (Plan->Map == nullptr) return Refuse(Plan, FlashPlanNoMemory, EFI_OUT_OF_RESOURCES);
  Plan->PartSize = QueryFlashPartSize(Plan->Port);
  EFI_STATUS Status =
      CheckFlashRegionMap(Plan->Map, FLASH_MAP_CAPACITY, Plan->PartSize, &Plan->Layout, &Plan->MapFault, &Plan->BadEntry);
  if (EFI_ERROR(Status)) return Refuse(Plan, FlashPlanBadMap, Status);
  struct {
    UINT8 Bit;
    CONST FlashRegionWindow *Window;
  } CONST Regions[] = {{RETAIN_DMI, &Plan->Layout.Dmi},
                       {RETAIN_NVRAM, &Plan->Layout.Nvram},
                       {RETAIN_PASSWORD, &Plan->Layout.Password}};
  for (auto &Region : Regions) {
    if ((Plan->Retain & Region.Bit) == 0) continue;
    if (Region.Window->Size == 0) {
      Plan->Missing |= Region.Bit;
    } else {
      Plan->Kept[Plan->KeptCount++] = *Region.Window;
    }
  }
  // A region the user asked to keep but the board cannot place would be overwritten.
  if (Plan->Missing != 0) {
    Plan->KeptCount = 0;
    return Refuse(Plan, FlashPlanKeptRegionMissing, EFI_NOT_FOUND);
  }
  Plan->Opened = TRUE;
  return EFI_SUCCESS;
}

EFI_STATUS FlashPlanCheckImageSize(FlashPlan *Plan, FlashImageRule Rule, UINT64 Size) {
  if (!Plan->Opened) return EFI_NOT_READY;
  Plan->Fault = FlashPlanReady;
  if (Rule == FlashImageRuleWindow) {
    if (Size != Plan->Layout.PartSize) return Refuse(Plan, FlashPlanImageNotPartSize, EFI_BAD_BUFFER_SIZE);
    if (Size > Plan->Layout.BiosSize) return Refuse(Plan, FlashPlanImageTooLarge, EFI_BAD_BUFFER_SIZE);
    return EFI_SUCCESS;
  }
  if (Size == 0) return Refuse(Plan, FlashPlanImageEmpty, EFI_BAD_BUFFER_SIZE);
  // Both passes move whole blocks; a partial last block would reach past the image.
  if (Size % FLASH_BLOCK_SIZE != 0) return Refuse(Plan, FlashPlanImageNotWholeBlocks, EFI_BAD_BUFFER_SIZE);
  if (Size > Plan->Layout.BiosSize) return Refuse(Plan, FlashPlanImageTooLarge, EFI_BAD_BUFFER_SIZE);
  return EFI_SUCCESS;
}

EFI_STATUS FlashPlanVerify(FlashPlan *Plan, FlashImageRule Rule, CONST UINT8 *Image, UINT32 Size,
                           FLASH_PROGRESS Progress, VOID *Context) {
  Plan->Verified = FALSE;
  Plan->Image = nullptr;
  EFI_STATUS Status = FlashPlanCheckImageSize(Plan, Rule, Size);
  if (EFI_ERROR(Status)) return Status;
  // The board is offered whole chunks only; a part of another size cannot be.
  if (Size % FLASH_BLOCK_SIZE != 0) return Refuse(Plan, FlashPlanImageNotWholeBlocks, EFI_BAD_BUFFER_SIZE);
  PoolBuffer<UINT8> Flag(static_cast<UINT8 *>(AllocatePool(1)));
  PoolBuffer<UINT8> Chunk(static_cast<UINT8 *>(AllocateTypedPool(EfiRuntimeServicesData, FLASH_BLOCK_SIZE)));
  if (!Flag || !Chunk) return Refuse(Plan, FlashPlanNoMemory, EFI_OUT_OF_RESOURCES);
  Flag[0] = 1;
  UINT32 Blocks = Size / FLASH_BLOCK_SIZE;
  for (UINT32 Block = 0; Block < Blocks; ++Block) {
    UINT32 Offset = Block * FLASH_BLOCK_SIZE;
    CopyMem(Chunk.Get(), Image + Offset, FLASH_BLOCK_SIZE);
    BOOLEAN Accepted = FlashServiceVerify(Chunk.Get(), Offset, Plan->Port, Flag.Get());
    if (Progress != nullptr) Progress(Context, Block, Blocks);
    // The board may judge each chunk on its own: a chunk it refused is doubt enough, whatever
    // it says of the chunks after it.
    if (!Accepted) return Refuse(Plan, FlashPlanImageRefused, EFI_SECURITY_VIOLATION);
  }
  Plan->Rule = Rule;
  Plan->Image = Image;
  Plan->ImageSize = Size;
  Plan->Verified = TRUE;
  return EFI_SUCCESS;
}

EFI_STATUS FlashPlanRun(FlashPlan *Plan, FLASH_PROGRESS Progress, VOID *Context, FlashOutcome *Outcome) {
  StartOutcome(Outcome);
  if (!Plan->Opened || !Plan->Verified || Plan->Image == nullptr) {
    Fail(Outcome, FlashFailedNothing, 0, 0, EFI_NOT_READY);
    return EFI_NOT_READY;
  }
  PoolBuffer<UINT8> Block(static_cast<UINT8 *>(AllocateTypedPool(EfiRuntimeServicesData, FLASH_BLOCK_SIZE)));
  PoolBuffer<UINT8> Merged(Plan->KeptCount != 0 ? static_cast<UINT8 *>(AllocatePool(FLASH_BLOCK_SIZE)) : nullptr);
  if (!Block || (Plan->KeptCount != 0 && !Merged)) {
    Fail(Outcome, FlashFailedMemory, 0, 0, EFI_OUT_OF_RESOURCES);
    return EFI_OUT_OF_RESOURCES;
  }
  UINT32 Blocks = Plan->ImageSize / FLASH_BLOCK_SIZE;
  for (UINT32 Index = 0; Index < Blocks; ++Index) {
    UINT32 Offset = Index * FLASH_BLOCK_SIZE;
    EFI_STATUS Status = ReadBlock(Plan, FLASH_READ_SELECTOR_DEFAULT, Offset, Block.Get(), FlashFailedRead, Outcome);
    if (EFI_ERROR(Status)) return Status;
    if (Progress != nullptr) Progress(Context, Index, Blocks);
    CONST UINT8 *Wanted = Plan->Image + Offset;
    if (Merged && MergeKeptBytes(Plan, Offset, Block.Get(), Merged.Get())) Wanted = Merged.Get();
    if (CompareMem(Wanted, Block.Get(), FLASH_BLOCK_SIZE) == 0) continue;
    UINT8 Answer = FlashServiceWrite(FLASH_BLOCK_SIZE, Offset, Wanted, Plan->Port, FLASH_WRITE_KIND_BIOS);
    if (Answer != FLASH_STATUS_SUCCESS) {
      Fail(Outcome, FlashFailedWrite, Offset, Answer, EFI_DEVICE_ERROR);
      return EFI_DEVICE_ERROR;
    }
    Outcome->BlocksWritten++;
    Status = ReadBlock(Plan, FLASH_READ_SELECTOR_DEFAULT, Offset, Block.Get(), FlashFailedReadBack, Outcome);
    if (EFI_ERROR(Status)) return Status;
    if (CompareMem(Wanted, Block.Get(), FLASH_BLOCK_SIZE) != 0) {
      Fail(Outcome, FlashFailedMismatch, Offset, 0, EFI_DEVICE_ERROR);
      return EFI_DEVICE_ERROR;
    }
  }
  Outcome->Kind = FlashDone;
  Outcome->Status = EFI_SUCCESS;
  return EFI_SUCCESS;
}

EFI_STATUS FlashPlanBackupSize(FlashPlan *Plan, FlashImageRule Rule, UINT32 *Size) {
  *Size = 0;
  if (!Plan->Opened) return EFI_NOT_READY;
  if (Rule == FlashImageRuleWindow) {
    // Reads past the BIOS region would be another region's bytes, or none.
    if (Plan->Layout.PartSize > Plan->Layout.BiosSize) return Refuse(Plan, FlashPlanImageTooLarge, EFI_BAD_BUFFER_SIZE);
    *Size = Plan->Layout.PartSize;
  } else {
    *Size = Plan->Layout.BiosSize;
  }
  return EFI_SUCCESS;
}

EFI_STATUS FlashPlanReadBios(FlashPlan *Plan, UINT8 *Image, UINT32 Size, FLASH_PROGRESS Progress, VOID *Context,
                             FlashOutcome *Outcome) {
  StartOutcome(Outcome);
  if (!Plan->Opened) {
    Fail(Outcome, FlashFailedNothing, 0, 0, EFI_NOT_READY);
    return EFI_NOT_READY;
  }
  PoolBuffer<UINT8> Block(static_cast<UINT8 *>(AllocatePool(FLASH_BLOCK_SIZE)));
  if (!Block) {
    Fail(Outcome, FlashFailedMemory, 0, 0, EFI_OUT_OF_RESOURCES);
    return EFI_OUT_OF_RESOURCES;
  }
  UINT32 Blocks = static_cast<UINT32>((UINT64(Size) + FLASH_BLOCK_SIZE - 1) / FLASH_BLOCK_SIZE);
  for (UINT32 Index = 0; Index < Blocks; ++Index) {
    UINT32 Offset = Index * FLASH_BLOCK_SIZE;
    EFI_STATUS Status = ReadBlock(Plan, FLASH_READ_SELECTOR_BACKUP, Offset, Block.Get(), FlashFailedRead, Outcome);
    if (EFI_ERROR(Status)) return Status;
    // A region that is not whole blocks keeps the last copy inside the image.
    UINT32 Piece = Size - Offset < FLASH_BLOCK_SIZE ? Size - Offset : FLASH_BLOCK_SIZE;
    CopyMem(Image + Offset, Block.Get(), Piece);
    if (Progress != nullptr) Progress(Context, Index, Blocks);
  }
  Outcome->Kind = FlashDone;
  Outcome->Status = EFI_SUCCESS;
  return EFI_SUCCESS;
}

// ---- Files ------------------------------------------------------------------------------

BOOLEAN IsSupportedImageFile(CONST CHAR16 *Path) {
  UINTN Dot = StrLen(Path);
  while (Dot > 0 && Path[Dot - 1] != u'.') --Dot;
  if (Dot == 0) return FALSE;
  static CONST CHAR16 *CONST Allowed[] = {u"ROM", u"rom", u"FD", u"fd", u"BIN", u"bin"};
  for (CONST CHAR16 *Candidate : Allowed) {
    if (StrCmp(Path + Dot, Candidate) == 0) return TRUE;
  }
  return FALSE;
}

EFI_STATUS OpenImageFile(CONST CHAR16 *Path, EFI_FILE_PROTOCOL **File) {
  *File = nullptr;
  // On the volume the path names, or the current directory's: never another that has the name.
  EFI_HANDLE Volume = nullptr;
  CHAR16 VolumePath[BACKUP_PATH_CHARS];
  EFI_STATUS Status = ShellPathToVolume(Path, &Volume, VolumePath, BACKUP_PATH_CHARS);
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
  // A folder's bytes are its entries, never an image.
  if ((Info->Attribute & EFI_FILE_DIRECTORY) != 0) return EFI_UNSUPPORTED;
  // Only the low 32 bits would count; a larger file would be flashed in part.
  if (Info->FileSize > 0xFFFFFFFFull) return EFI_BAD_BUFFER_SIZE;
  UINT32 FileSize = static_cast<UINT32>(Info->FileSize);
  if (FileSize == 0) return EFI_SUCCESS;
  Status = File->SetPosition(File, 0);
  if (EFI_ERROR(Status)) return Status;
  UINT8 *Buffer = static_cast<UINT8 *>(AllocateTypedPool(EfiRuntimeServicesCode, FileSize));
  if (Buffer == nullptr) return EFI_OUT_OF_RESOURCES;
  // A read may return less than asked; what it leaves out would be pool garbage in the image.
  for (UINT32 Done = 0; Done < FileSize && !EFI_ERROR(Status);) {
    UINTN ReadSize = FileSize - Done;
    Status = File->Read(File, &ReadSize, Buffer + Done);
    if (!EFI_ERROR(Status) && ReadSize == 0) Status = EFI_END_OF_FILE;
    if (!EFI_ERROR(Status) && ReadSize > FileSize - Done) Status = EFI_DEVICE_ERROR;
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

namespace {

// The last component of a path: what a rename in its directory takes.
CONST CHAR16 *LeafName(CONST CHAR16 *Path) {
  CONST CHAR16 *Leaf = Path;
  for (CONST CHAR16 *Scan = Path; *Scan != 0; ++Scan) {
    if (*Scan == u'\\') Leaf = Scan + 1;
  }
  return Leaf;
}

EFI_STATUS WriteWhole(EFI_FILE_PROTOCOL *File, CONST UINT8 *Data, UINT32 Length) {
  EFI_STATUS Status = EFI_SUCCESS;
  for (UINT32 Written = 0; Written < Length && !EFI_ERROR(Status);) {
    UINTN Piece = Length - Written < FLASH_BLOCK_SIZE ? Length - Written : FLASH_BLOCK_SIZE;
    Status = File->Write(File, &Piece, const_cast<UINT8 *>(Data + Written));
    // A write that takes nothing and says nothing would never end.
    if (!EFI_ERROR(Status) && Piece == 0) Status = EFI_DEVICE_ERROR;
    Written += static_cast<UINT32>(Piece);
  }
  return Status;
}

// The file's information in a new pool buffer, or null.
EFI_FILE_INFO *FileInfoOf(EFI_FILE_PROTOCOL *File, UINTN *InfoSize, UINTN ExtraBytes) {
  *InfoSize = 0;
  if (File->GetInfo(File, &gEfiFileInfoGuid, InfoSize, nullptr) != EFI_BUFFER_TOO_SMALL) return nullptr;
  auto *Info = static_cast<EFI_FILE_INFO *>(AllocateZeroPool(*InfoSize + ExtraBytes));
  if (Info == nullptr) return nullptr;
  UINTN Size = *InfoSize + ExtraBytes;
  if (EFI_ERROR(File->GetInfo(File, &gEfiFileInfoGuid, &Size, Info))) {
    FreePool(Info);
    return nullptr;
  }
  *InfoSize = Size;
  return Info;
}

// Gives an open file the name Leaf in its folder; Info has room for the name.
EFI_STATUS RenameFile(EFI_FILE_PROTOCOL *File, EFI_FILE_INFO *Info, CONST CHAR16 *Leaf) {
  UINTN LeafBytes = (StrLen(Leaf) + 1) * sizeof(CHAR16);
  CopyMem(Info->FileName, Leaf, LeafBytes);
  Info->Size = SIZE_OF_EFI_FILE_INFO + LeafBytes;
  return File->SetInfo(File, &gEfiFileInfoGuid, static_cast<UINTN>(Info->Size), Info);
}

// Removes the partial file; the outcome names it when it stays.
VOID RemovePartial(BackupFile *Backup, EFI_STATUS Status, BackupOutcome *Outcome) {
  Outcome->OldLeft = FALSE;
  Outcome->Status = Status;
  Outcome->Kind = BackupNotWritten;
  EFI_FILE_PROTOCOL *File = Backup->Partial;
  Backup->Partial = nullptr;
  // Delete closes the handle whatever it answers.
  if (File->Delete(File) != EFI_SUCCESS) Outcome->Kind = BackupPartialLeft;
}

BOOLEAN FileExists(EFI_FILE_PROTOCOL *Dir, CONST CHAR16 *Path) {
  EFI_FILE_PROTOCOL *File = nullptr;
  if (EFI_ERROR(Dir->Open(Dir, &File, const_cast<CHAR16 *>(Path), EFI_FILE_MODE_READ, 0))) return FALSE;
  File->Close(File);
  return TRUE;
}

// EFI_ACCESS_DENIED when Path in Dir is a folder: a backup never replaces one.
EFI_STATUS RefuseFolder(EFI_FILE_PROTOCOL *Dir, CONST CHAR16 *Path) {
  EFI_FILE_PROTOCOL *File = nullptr;
  if (EFI_ERROR(Dir->Open(Dir, &File, const_cast<CHAR16 *>(Path), EFI_FILE_MODE_READ, 0))) return EFI_SUCCESS;
  UINTN InfoSize = 0;
  EFI_STATUS Status = File->GetInfo(File, &gEfiFileInfoGuid, &InfoSize, nullptr);
  EFI_FILE_INFO *Info = Status == EFI_BUFFER_TOO_SMALL ? static_cast<EFI_FILE_INFO *>(AllocatePool(InfoSize)) : nullptr;
  if (Info == nullptr) {
    Status = Status == EFI_BUFFER_TOO_SMALL ? EFI_OUT_OF_RESOURCES : EFI_ACCESS_DENIED;
  } else {
    Status = File->GetInfo(File, &gEfiFileInfoGuid, &InfoSize, Info);
    // What cannot be told apart from a folder is not replaced.
    if (EFI_ERROR(Status) || (Info->Attribute & EFI_FILE_DIRECTORY) != 0) Status = EFI_ACCESS_DENIED;
    FreePool(Info);
  }
  File->Close(File);
  return Status;
}

}  // namespace

BackupFile::~BackupFile() {
  if (Partial != nullptr) {
    BackupOutcome Ignored;
    RemovePartial(this, EFI_ABORTED, &Ignored);
  }
  if (OwnsDir && Dir != nullptr) Dir->Close(Dir);
}

EFI_STATUS BackupFileCreate(BackupFile *Backup, EFI_FILE_PROTOCOL *Dir, CONST CHAR16 *Path) {
  if (Dir == nullptr) return EFI_NOT_FOUND;
  if (EFI_ERROR(StrCpyS(Backup->Path, BACKUP_PATH_CHARS, Path)) || LeafName(Backup->Path)[0] == 0) {
    return EFI_BUFFER_TOO_SMALL;
  }
  StrCpyS(Backup->PartialPath, ARRAY_SIZE(Backup->PartialPath), Path);
  if (EFI_ERROR(StrCatS(Backup->PartialPath, ARRAY_SIZE(Backup->PartialPath), BACKUP_PARTIAL_SUFFIX))) {
    return EFI_BUFFER_TOO_SMALL;
  }
  StrCpyS(Backup->OldPath, ARRAY_SIZE(Backup->OldPath), Path);
  if (EFI_ERROR(StrCatS(Backup->OldPath, ARRAY_SIZE(Backup->OldPath), BACKUP_OLD_SUFFIX))) return EFI_BUFFER_TOO_SMALL;
  EFI_STATUS Status = RefuseFolder(Dir, Backup->Path);
  if (!EFI_ERROR(Status)) Status = RefuseFolder(Dir, Backup->PartialPath);
  if (EFI_ERROR(Status)) return Status;
  // Found now, before the part is read, rather than when the older file cannot step aside.
  Backup->OldInTheWay = FileExists(Dir, Backup->Path) && FileExists(Dir, Backup->OldPath);
  if (Backup->OldInTheWay) return EFI_ACCESS_DENIED;
  Backup->Dir = Dir;
  return Dir->Open(Dir, &Backup->Partial, Backup->PartialPath,
                   EFI_FILE_MODE_CREATE | EFI_FILE_MODE_READ | EFI_FILE_MODE_WRITE, 0);
}

EFI_STATUS BackupFileCreateOnMedium(BackupFile *Backup, CONST CHAR16 *ShellPath) {
  // A volume named in the path is the one written; otherwise the first removable, writable
  // medium on which the file can be created.
  UINTN Count = 0;
  EFI_HANDLE *Handles = nullptr;
  EFI_HANDLE Named = nullptr;
  CHAR16 VolumePath[BACKUP_PATH_CHARS];
  EFI_STATUS Status;
  BOOLEAN IsNamed = ShellPathNamesVolume(ShellPath);
  if (IsNamed) {
    Status = ShellPathToVolume(ShellPath, &Named, VolumePath, BACKUP_PATH_CHARS);
    if (EFI_ERROR(Status)) return Status;
    Handles = &Named;
    Count = 1;
  } else {
    Status = LocateVolumes(VOLUMES_REMOVABLE_WRITABLE, &Handles, &Count);
    if (Status == EFI_OUT_OF_RESOURCES) return Status;
    if (EFI_ERROR(Status)) return EFI_NOT_FOUND;
    if (EFI_ERROR(StrCpyS(VolumePath, BACKUP_PATH_CHARS, ShellPath))) Count = 0;
  }
  PoolBuffer<EFI_HANDLE> Owned(IsNamed ? nullptr : Handles);
  for (UINTN Index = 0; Index < Count; ++Index) {
    EFI_FILE_PROTOCOL *Root = nullptr;
    Status = OpenVolumeRoot(Handles[Index], &Root);
    if (!EFI_ERROR(Status)) {
      Status = BackupFileCreate(Backup, Root, VolumePath);
      if (!EFI_ERROR(Status)) {
        Backup->OwnsDir = TRUE;
        return EFI_SUCCESS;
      }
      Backup->Dir = nullptr;
      Root->Close(Root);
    }
    if (IsNamed || Status == EFI_OUT_OF_RESOURCES || Status == EFI_BUFFER_TOO_SMALL || Backup->OldInTheWay) {
      return Status;
    }
  }
  return EFI_NOT_FOUND;
}

VOID BackupFileCommit(BackupFile *Backup, CONST UINT8 *Data, UINT32 Length, BackupOutcome *Outcome) {
  Outcome->Kind = BackupNotWritten;
  Outcome->Status = EFI_NOT_READY;
  Outcome->OldLeft = FALSE;
  if (Backup->Partial == nullptr) return;
  EFI_FILE_PROTOCOL *File = Backup->Partial;
  // Taken before the write: running out of memory then leaves nothing to undo but the partial.
  CONST CHAR16 *Leaf = LeafName(Backup->Path);
  CONST CHAR16 *OldLeaf = LeafName(Backup->OldPath);
  UINTN LeafBytes = (StrLen(Leaf) + 1) * sizeof(CHAR16);
  UINTN InfoSize = 0;
  PoolBuffer<EFI_FILE_INFO> Info(FileInfoOf(File, &InfoSize, LeafBytes));
  if (!Info) return RemovePartial(Backup, EFI_OUT_OF_RESOURCES, Outcome);
  EFI_STATUS Status = WriteWhole(File, Data, Length);
  // A partial file left from an earlier run may be longer than this one.
  if (!EFI_ERROR(Status) && Info->FileSize > Length) {
    Info->FileSize = Length;
    Status = File->SetInfo(File, &gEfiFileInfoGuid, InfoSize, Info.Get());
  }
  if (!EFI_ERROR(Status)) Status = File->Flush(File);
  if (EFI_ERROR(Status)) return RemovePartial(Backup, Status, Outcome);

  // The new file is complete. The older one steps aside under a name of its own, and comes
  // back when the new one cannot take its place: it is removed only once the new one is there.
  EFI_FILE_PROTOCOL *Old = nullptr;
  PoolBuffer<EFI_FILE_INFO> OldInfo;
  Status = Backup->Dir->Open(Backup->Dir, &Old, Backup->Path, EFI_FILE_MODE_READ | EFI_FILE_MODE_WRITE, 0);
  if (!EFI_ERROR(Status)) {
    UINTN OldInfoSize = 0;
    OldInfo.Reset(FileInfoOf(Old, &OldInfoSize, (StrLen(OldLeaf) + 1) * sizeof(CHAR16)));
    Status = OldInfo ? RenameFile(Old, OldInfo.Get(), OldLeaf) : EFI_OUT_OF_RESOURCES;
    if (EFI_ERROR(Status)) {
      Old->Close(Old);
      // One that appeared since the backup was started.
      Backup->OldInTheWay = FileExists(Backup->Dir, Backup->OldPath);
      return RemovePartial(Backup, Status, Outcome);
    }
  } else if (Status != EFI_NOT_FOUND) {
    return RemovePartial(Backup, Status, Outcome);
  } else {
    Old = nullptr;
  }
  Info->FileSize = Length;
  Status = RenameFile(File, Info.Get(), Leaf);
  Backup->Partial = nullptr;
  // Close always succeeds; the flush above already said whether the data is on the medium.
  File->Close(File);
  if (EFI_ERROR(Status)) {
    Outcome->Kind = BackupNotRenamed;
    Outcome->Status = Status;
    if (Old != nullptr) {
      if (EFI_ERROR(RenameFile(Old, OldInfo.Get(), Leaf))) Outcome->Kind = BackupOldAside;
      Old->Close(Old);
    }
    return;
  }
  // Delete closes the handle whatever it answers.
  if (Old != nullptr && Old->Delete(Old) != EFI_SUCCESS) Outcome->OldLeft = TRUE;
  Outcome->Kind = BackupSaved;
  Outcome->Status = EFI_SUCCESS;
}

VOID BackupFileAbandon(BackupFile *Backup, BackupOutcome *Outcome) {
  if (Backup->Partial == nullptr) {
    Outcome->Kind = BackupNotWritten;
    Outcome->Status = EFI_SUCCESS;
    Outcome->OldLeft = FALSE;
    return;
  }
  RemovePartial(Backup, EFI_SUCCESS, Outcome);
}
