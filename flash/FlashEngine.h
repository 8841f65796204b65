// The BIOS update and the backup, owned here once for every front end: a checked plan (the
// flash service can be reached, the region map can be trusted, the kept regions, the image
// fits its front end's rule and the board accepts it), the write pass that keeps the kept
// regions byte for byte, and the outcome of the pass. The front ends parse their input, draw
// the progress this reports and say the outcome in their own words.
#pragma once

#include "flash/RegionMap.h"
#include "uefi/Library.h"
#include "uefi/protocol/File.h"

// Regions an update keeps, as a set: every region named is kept.
#define RETAIN_PASSWORD 0x01
#define RETAIN_NVRAM 0x02
#define RETAIN_DMI 0x04
#define RETAIN_ALL 0x07

// The image rule of each front end.
enum FlashImageRule {
  // The command line: a .ROM/.rom/.FD/.fd/.BIN/.bin file of whole blocks, not empty, at most
  // as large as the BIOS region.
  FlashImageRuleCommandLine,
  // The Bios Update window: any name, exactly the flash part's size, inside the BIOS region.
  FlashImageRuleWindow,
};

// Why a plan cannot go on; FlashPlanReady when it can.
enum FlashPlanFault {
  FlashPlanReady,
  FlashPlanNoMemory,
  FlashPlanNoService,           // no FlashParamBuffer record
  FlashPlanNoSmiPort,           // GetSmiCommandPort found no usable port
  FlashPlanBadMap,              // MapFault and BadEntry say what is wrong
  FlashPlanKeptRegionMissing,   // Missing names the regions to keep that the map does not place
  FlashPlanImageEmpty,
  FlashPlanImageNotWholeBlocks,
  FlashPlanImageTooLarge,       // larger than the BIOS region
  FlashPlanImageNotPartSize,    // the window's rule: not the part's size
  FlashPlanImageRefused,        // the board's verification refused it
};

struct FlashPlan {
  UINT32 Port = 0;
  FlashRegionEntry *Map = nullptr;  // FLASH_MAP_CAPACITY entries, owned
  UINT32 PartSize = 0;              // as the board reports it; 0 when it does not
  FlashLayout Layout = {};
  UINT8 Retain = 0;
  FlashRegionWindow Kept[3] = {};   // the present regions Retain names
  UINTN KeptCount = 0;
  UINT8 Missing = 0;                // the RETAIN_* bits of Retain whose region is absent
  FlashImageRule Rule = FlashImageRuleCommandLine;
  CONST UINT8 *Image = nullptr;     // the caller's; it outlives the plan's use of it
  UINT32 ImageSize = 0;
  BOOLEAN Opened = FALSE;            // the service and the map passed
  BOOLEAN Verified = FALSE;          // Image passed its rule and the board's verification
  FlashPlanFault Fault = FlashPlanReady;
  FlashMapFault MapFault = FlashMapGood;
  UINTN BadEntry = 0;

  FlashPlan() = default;
  FlashPlan(CONST FlashPlan &) = delete;
  FlashPlan &operator=(CONST FlashPlan &) = delete;
  ~FlashPlan() {
    if (Map != nullptr) FreePool(Map);
  }
};

// Called once per block (or verify chunk) that has been read: Block of Blocks.
typedef VOID (*FLASH_PROGRESS)(VOID *Context, UINT32 Block, UINT32 Blocks);

// The flash service is there, the map can be trusted and places every region Retain (a set of
// RETAIN_* bits) names. EFI_NOT_READY (no service), EFI_OUT_OF_RESOURCES, the map check's
// status, or EFI_NOT_FOUND when a region to keep is absent, with Plan->Fault set. Nothing is read or written but the map and the part size.
EFI_STATUS FlashPlanOpen(FlashPlan *Plan, UINT8 Retain);

// Judges an image of Size bytes by Rule against the opened plan: EFI_BAD_BUFFER_SIZE with
// Plan->Fault set when it does not fit.
EFI_STATUS FlashPlanCheckImageSize(FlashPlan *Plan, FlashImageRule Rule, UINT64 Size);

// Takes the image (checked as above) and offers it chunk by chunk to the board's verification,
// up to the first chunk it refuses: EFI_SECURITY_VIOLATION then.
EFI_STATUS FlashPlanVerify(FlashPlan *Plan, FlashImageRule Rule, CONST UINT8 *Image, UINT32 Size,
                           FLASH_PROGRESS Progress, VOID *Context);

enum FlashOutcomeKind {
  FlashUntouched,   // nothing was written: the flash is as it was
  FlashIncomplete,  // blocks before Offset hold the update, the rest may not
  FlashDone,        // the flash holds the image outside the kept bytes
};

enum FlashFailedStep {
  FlashFailedNothing,
  FlashFailedMemory,
  FlashFailedRead,
  FlashFailedWrite,
  FlashFailedReadBack,   // the read after a write failed
  FlashFailedMismatch,   // the read after a write worked but differs
};

struct FlashOutcome {
  FlashOutcomeKind Kind;
  EFI_STATUS Status;
  FlashFailedStep Step;
  UINT32 Offset;          // the block that failed
  UINT8 FirmwareStatus;   // the flash service's status of the failed call
  UINT32 BlocksWritten;
};

// Brings the flash to the verified image block by block: the kept regions' bytes are taken
// from the flash wherever they start and end, a block that already holds what it should is left
// alone, any other is written and read back. Stops at the first failure; running the plan again
// finishes an interrupted one.
EFI_STATUS FlashPlanRun(FlashPlan *Plan, FLASH_PROGRESS Progress, VOID *Context, FlashOutcome *Outcome);

// The bytes a backup by Rule holds: the BIOS region (command line) or the part (window; refused
// with FlashPlanImageTooLarge when the BIOS region is smaller).
EFI_STATUS FlashPlanBackupSize(FlashPlan *Plan, FlashImageRule Rule, UINT32 *Size);

// Reads Size bytes of the BIOS region from offset 0 into Image; the outcome says where a read
// failed.
EFI_STATUS FlashPlanReadBios(FlashPlan *Plan, UINT8 *Image, UINT32 Size, FLASH_PROGRESS Progress, VOID *Context,
                             FlashOutcome *Outcome);

// ---- Files ------------------------------------------------------------------------------

// The command line's name rule: a dot and exactly ROM, rom, FD, fd, BIN or bin.
BOOLEAN IsSupportedImageFile(CONST CHAR16 *Path);

// Opens Path read-only on the volume it names, or the shell's current one.
EFI_STATUS OpenImageFile(CONST CHAR16 *Path, EFI_FILE_PROTOCOL **File);
// The whole file in a new pool buffer (null for an empty file); EFI_BAD_BUFFER_SIZE past 4 GiB,
// EFI_UNSUPPORTED for a folder.
EFI_STATUS ReadImageFile(EFI_FILE_PROTOCOL *File, UINT8 **Data, UINT32 *Size);

#define BACKUP_PATH_CHARS 128
// Appended to the backup's name while it is written.
#define BACKUP_PARTIAL_SUFFIX u".partial"
// The older file's name while the new one takes its place.
#define BACKUP_OLD_SUFFIX u".old"

// A backup being made: the new file is written under a name of its own, and takes the place of
// an older file only once it is complete.
struct BackupFile {
  EFI_FILE_PROTOCOL *Dir = nullptr;   // the directory the path starts from; closed when OwnsDir
  BOOLEAN OwnsDir = FALSE;
  EFI_FILE_PROTOCOL *Partial = nullptr;
  CHAR16 Path[BACKUP_PATH_CHARS] = {};
  CHAR16 PartialPath[BACKUP_PATH_CHARS + 8] = {};
  CHAR16 OldPath[BACKUP_PATH_CHARS + 8] = {};
  // An older file is there and so is a file under OldPath: the older one has nowhere to step
  // aside to, and nothing was changed.
  BOOLEAN OldInTheWay = FALSE;

  BackupFile() = default;
  BackupFile(CONST BackupFile &) = delete;
  BackupFile &operator=(CONST BackupFile &) = delete;
  ~BackupFile();
};

enum BackupOutcomeKind {
  BackupSaved,        // the new file is in place; an older one is gone, unless OldLeft
  BackupNotWritten,   // no file was changed: an older one is as it was
  BackupPartialLeft,  // the partial file could not be removed (PartialPath names it)
  BackupNotRenamed,   // the complete backup stays under PartialPath; an older one is as it was
  BackupOldAside,     // as BackupNotRenamed, but the older file stays under OldPath
};

struct BackupOutcome {
  BackupOutcomeKind Kind;
  EFI_STATUS Status;
  BOOLEAN OldLeft;  // saved, but the older file could not be removed from OldPath
};

// Creates the partial file for Path in Dir (the caller keeps Dir). EFI_BUFFER_TOO_SMALL for a
// path that leaves no room for the partial name, EFI_ACCESS_DENIED when Path or the partial
// name is a folder, or with OldInTheWay set when both Path and OldPath exist.
EFI_STATUS BackupFileCreate(BackupFile *Backup, EFI_FILE_PROTOCOL *Dir, CONST CHAR16 *Path);
// The same on the volume a shell path names, or else on the first removable, writable medium
// that takes it: EFI_NOT_FOUND when none does. A medium where OldInTheWay is found ends the search.
EFI_STATUS BackupFileCreateOnMedium(BackupFile *Backup, CONST CHAR16 *ShellPath);
// Writes Data whole and puts the file in the place of Path.
VOID BackupFileCommit(BackupFile *Backup, CONST UINT8 *Data, UINT32 Length, BackupOutcome *Outcome);
// Removes the partial file; BackupPartialLeft when it stays.
VOID BackupFileAbandon(BackupFile *Backup, BackupOutcome *Outcome);
