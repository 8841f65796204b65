// BoardSim: turns QEMU's stock OVMF into the emulated board. A boot-service driver loaded
// from the shell: it owns the flash part and the SMI parameter record, answers the software
// SMI through a debug-register I/O breakpoint, writes every flash change through to a file, and
// applies the DMI overrides to the SMBIOS table as the real board firmware does at boot.
#include "board/BoardContract.h"
#include "board/DmiApply.h"
#include "board/FlashBoard.h"
#include "boardsim/Tablet.h"
#include "uefi/Hw.h"
#include "uefi/Library.h"
#include "uefi/protocol/AcpiSdt.h"
#include "uefi/protocol/LoadedImage.h"
#include "uefi/protocol/SimpleFileSystem.h"
#include "uefi/protocol/Smbios.h"

EFI_GUID gEfiAcpi20TableGuid = {0x8868E871, 0xE4F1, 0x11D3, {0xBC, 0x22, 0x00, 0x80, 0xC7, 0x3C, 0x88, 0x81}};

namespace {

constexpr CHAR16 kFlashFile[] = u"\\flash.bin";
// Optional test fixture: lines "fail-writes-from N" or "fail-reads-from N" make the part stop
// working at its Nth write or read (counted from 0), "refuse-verify-at N" refuses the verify
// chunk at image offset N, as board::Faults does on the host.
constexpr CHAR16 kFaultFile[] = u"\\board-faults.txt";

board::FlashBoard mBoard;
UINT8 *mFlash = nullptr;
UINT32 mFlashSize = 0;
UINT64 *mRecord = nullptr;
UINT16 mSmiPort = 0;
EFI_FILE_PROTOCOL *mVolume = nullptr;
VOID(EFIAPI *mOriginalReset)(EFI_RESET_TYPE, EFI_STATUS, UINTN, VOID *) = nullptr;

struct TrapFrame {
  UINT64 R15, R14, R13, R12, R11, R10, R9, R8, Rbp, Rdi, Rsi, Rdx, Rcx, Rbx, Rax;
  UINT64 Rip, Cs, Rflags, Rsp, Ss;
};

// ---- Flash file ---------------------------------------------------------------------
//
// Every change reaches FS0:\flash.bin on the disk within a timer tick: the trap handler only
// marks the blocks a write changed and arms a TPL_CALLBACK timer, whose notification writes
// the changed blocks and flushes the file. File I/O is not the trap's to do: the caller may
// be above TPL_CALLBACK (the graphical update's loop runs at TPL_NOTIFY), where the file
// system must not be entered; the timer then fires when the caller lowers its TPL again. One
// save per tick also keeps a whole-part update from paying a write and a flush per block.

constexpr UINT32 kBlocks = board::kDefaultFlashSize / board::kBlockSize;
constexpr UINT64 kSaveDelay = 100000;  // 10 ms, in 100 ns units
UINT8 mDirtyBlocks[kBlocks / 8];
UINT32 mDirtyCount = 0;
// flash.bin holds a whole image of the part, so that changed blocks alone need writing.
BOOLEAN mFileWhole = FALSE;
// flash.bin exists but is no image of the part: it is replaced whole at the first save.
BOOLEAN mFileForeign = FALSE;
BOOLEAN mSaveFailReported = FALSE;
// Open from the first save on; a save costs no directory look-up.
EFI_FILE_PROTOCOL *mFile = nullptr;
BOOLEAN mFlushDue = FALSE;
EFI_EVENT mSaveTimer = nullptr;
BOOLEAN mSaveArmed = FALSE;

BOOLEAN IsDirty(UINT32 Block) { return (mDirtyBlocks[Block / 8] >> (Block % 8)) & 1; }

VOID MarkDirty(UINT64 Offset, UINT64 Length) {
  if (Length == 0 || Offset >= mFlashSize) return;
  UINT64 Last = (Offset + Length - 1) / board::kBlockSize;
  for (UINT64 Block = Offset / board::kBlockSize; Block <= Last && Block < kBlocks; ++Block) {
    if (IsDirty(static_cast<UINT32>(Block))) continue;
    mDirtyBlocks[Block / 8] = static_cast<UINT8>(mDirtyBlocks[Block / 8] | (1u << (Block % 8)));
    ++mDirtyCount;
  }
}

VOID LoadFlash() {
  EFI_FILE_PROTOCOL *File = nullptr;
  if (mVolume != nullptr &&
      !EFI_ERROR(mVolume->Open(mVolume, &File, const_cast<CHAR16 *>(kFlashFile), EFI_FILE_MODE_READ, 0))) {
    UINTN Size = mFlashSize;
    EFI_STATUS Status = File->Read(File, &Size, mFlash);
    // One byte more would make it longer than the part.
    UINT8 Extra = 0;
    UINTN ExtraSize = 1;
    if (!EFI_ERROR(Status) && Size == mFlashSize) Status = File->Read(File, &ExtraSize, &Extra);
    File->Close(File);
    if (!EFI_ERROR(Status) && Size == mFlashSize && ExtraSize == 0) {
      mFileWhole = TRUE;
      Print(u"BoardSim: flash loaded from %s\n", kFlashFile);
      return;
    }
    mFileForeign = TRUE;
    Print(u"BoardSim: %s is not a %d KiB flash image; starting from the default layout\n", kFlashFile,
          mFlashSize / 1024);
  }
  // The default part reaches the file with the first change (or a reset), so a boot that
  // changes nothing writes nothing.
  mBoard.FormatDefault();
  MarkDirty(0, mFlashSize);
}

EFI_STATUS WriteAt(UINT64 Offset, UINT64 Length) {
  EFI_STATUS Status = mFile->SetPosition(mFile, Offset);
  if (EFI_ERROR(Status)) return Status;
  UINTN Size = static_cast<UINTN>(Length);
  Status = mFile->Write(mFile, &Size, mFlash + Offset);
  if (!EFI_ERROR(Status) && Size != Length) Status = EFI_DEVICE_ERROR;
  return Status;
}

EFI_STATUS WriteDirtyBlocks() {
  if (!mFileWhole) return WriteAt(0, mFlashSize);
  for (UINT32 Block = 0; Block < kBlocks;) {
    if (!IsDirty(Block)) {
      ++Block;
      continue;
    }
    UINT32 End = Block;
    while (End < kBlocks && IsDirty(End)) ++End;
    EFI_STATUS Status = WriteAt(UINT64(Block) * board::kBlockSize, UINT64(End - Block) * board::kBlockSize);
    if (EFI_ERROR(Status)) return Status;
    Block = End;
  }
  return EFI_SUCCESS;
}

EFI_STATUS OpenFlashFile() {
  if (mFile != nullptr) return EFI_SUCCESS;
  if (mVolume == nullptr) return EFI_NOT_READY;
  EFI_FILE_PROTOCOL *File = nullptr;
  if (mFileForeign &&
      !EFI_ERROR(mVolume->Open(mVolume, &File, const_cast<CHAR16 *>(kFlashFile),
                               EFI_FILE_MODE_READ | EFI_FILE_MODE_WRITE, 0))) {
    // Its tail would outlive a whole image written over it. Delete closes the handle.
    File->Delete(File);
  }
  return mVolume->Open(mVolume, &mFile, const_cast<CHAR16 *>(kFlashFile),
                       EFI_FILE_MODE_CREATE | EFI_FILE_MODE_READ | EFI_FILE_MODE_WRITE, 0);
}

VOID ReportSaveFailure(EFI_STATUS Status) {
  if (!mSaveFailReported) Print(u"BoardSim: cannot write %s: %r\n", kFlashFile, Status);
  mSaveFailReported = TRUE;
}

// Writes the changed blocks to the flash file; what fails stays marked and is tried again at
// the next change or reset.
VOID SaveFlash() {
  if (mDirtyCount == 0) return;
  EFI_STATUS Status = OpenFlashFile();
  if (!EFI_ERROR(Status)) Status = WriteDirtyBlocks();
  if (EFI_ERROR(Status)) {
    ReportSaveFailure(Status);
    return;
  }
  mFileWhole = TRUE;
  mFileForeign = FALSE;
  SetMem(mDirtyBlocks, sizeof(mDirtyBlocks), 0);
  mDirtyCount = 0;
  mFlushDue = TRUE;
}

VOID FlushFlash() {
  if (!mFlushDue || mFile == nullptr) return;
  EFI_STATUS Status = mFile->Flush(mFile);
  if (EFI_ERROR(Status)) {
    ReportSaveFailure(Status);
    return;
  }
  mFlushDue = FALSE;
}

VOID EFIAPI OnSaveTimer(EFI_EVENT Event, VOID *Context) {
  mSaveArmed = FALSE;
  SaveFlash();
  FlushFlash();
}

// From the trap: armed once per tick, so that a steady stream of writes is still saved each
// tick rather than put off until it ends.
VOID ScheduleSave() {
  if (mSaveArmed || mSaveTimer == nullptr) return;
  mSaveArmed = !EFI_ERROR(gBS->SetTimer(mSaveTimer, TimerRelative, kSaveDelay));
}

// Sets the fault named by one "key N" line; unknown keys are reported and ignored.
VOID ApplyFaultLine(CONST CHAR8 *Line, UINTN Length) {
  static CONST struct {
    CONST CHAR8 *Key;
    int64_t board::Faults::*Field;
  } Keys[] = {{"fail-writes-from ", &board::Faults::FailWritesFrom},
              {"fail-reads-from ", &board::Faults::FailReadsFrom},
              {"refuse-verify-at ", &board::Faults::RefuseVerifyOffset}};
  for (auto &Entry : Keys) {
    UINTN KeyLength = AsciiStrLen(Entry.Key);
    if (Length <= KeyLength || CompareMem(Line, Entry.Key, KeyLength) != 0) continue;
    int64_t Value = 0;
    for (UINTN Index = KeyLength; Index < Length && Line[Index] >= '0' && Line[Index] <= '9'; ++Index) {
      Value = Value * 10 + (Line[Index] - '0');
    }
    mBoard.Fault.*Entry.Field = Value;
    Print(u"BoardSim: fault %a%ld\n", Entry.Key, Value);
    return;
  }
  if (Length != 0) Print(u"BoardSim: %s: unknown line ignored\n", kFaultFile);
}

VOID LoadFaults() {
  EFI_FILE_PROTOCOL *File = nullptr;
  if (mVolume == nullptr ||
      EFI_ERROR(mVolume->Open(mVolume, &File, const_cast<CHAR16 *>(kFaultFile), EFI_FILE_MODE_READ, 0))) {
    return;
  }
  CHAR8 Text[256];
  UINTN Size = sizeof(Text) - 1;
  if (EFI_ERROR(File->Read(File, &Size, Text))) Size = 0;
  File->Close(File);
  Text[Size] = 0;
  for (UINTN Start = 0; Start < Size;) {
    UINTN End = Start;
    while (End < Size && Text[End] != '\n' && Text[End] != '\r') ++End;
    ApplyFaultLine(Text + Start, End - Start);
    Start = End + 1;
  }
}

VOID EFIAPI ResetHook(EFI_RESET_TYPE Type, EFI_STATUS Status, UINTN DataSize, VOID *Data) {
  SaveFlash();
  FlushFlash();
  mOriginalReset(Type, Status, DataSize, Data);
}

// ---- The software SMI -----------------------------------------------------------------

extern "C" VOID EFIAPI BoardSimOnDebugTrap(TrapFrame *Frame) {
  UINT64 Dr6;
  __asm__ __volatile__("mov %%dr6, %0" : "=r"(Dr6));
  __asm__ __volatile__("mov %0, %%dr6" : : "r"(0xFFFF0FF0ull));
  if ((Dr6 & 1) == 0) return;
  if (static_cast<UINT16>(Frame->Rdx) != mSmiPort || static_cast<UINT8>(Frame->Rax) != 0xD0) return;
  board::SmiRegisters Regs = {Frame->Rax, Frame->Rbx, Frame->Rcx, Frame->Rdx, Frame->Rsi, Frame->Rdi};
  UINT64 Command = (Frame->Rax >> 8) & 0xFF, Offset = Frame->Rdi, Length = Frame->Rcx;
  mBoard.HandleSmi(Regs, reinterpret_cast<const uint8_t *>(mRecord));
  if (Command == 0x01 && static_cast<UINT8>(Regs.Rax) == board::STATUS_OK) {
    MarkDirty(Offset, Length);
    ScheduleSave();
  }
  Frame->Rax = Regs.Rax;
  Frame->Rbx = Regs.Rbx;
  Frame->Rcx = Regs.Rcx;
  Frame->Rdx = Regs.Rdx;
  Frame->Rsi = Regs.Rsi;
  Frame->Rdi = Regs.Rdi;
}

extern "C" VOID BoardSimDebugStub();
__asm__(
    ".text\n"
    ".globl BoardSimDebugStub\n"
    "BoardSimDebugStub:\n"
    "  pushq %rax\n  pushq %rbx\n  pushq %rcx\n  pushq %rdx\n  pushq %rsi\n  pushq %rdi\n  pushq %rbp\n"
    "  pushq %r8\n  pushq %r9\n  pushq %r10\n  pushq %r11\n  pushq %r12\n  pushq %r13\n  pushq %r14\n  pushq %r15\n"
    "  movq %rsp, %rcx\n"
    "  movq %rsp, %rbp\n"
    "  andq $-16, %rsp\n"
    "  subq $32, %rsp\n"
    "  cld\n"
    "  callq BoardSimOnDebugTrap\n"
    "  movq %rbp, %rsp\n"
    "  popq %r15\n  popq %r14\n  popq %r13\n  popq %r12\n  popq %r11\n  popq %r10\n  popq %r9\n  popq %r8\n"
    "  popq %rbp\n  popq %rdi\n  popq %rsi\n  popq %rdx\n  popq %rcx\n  popq %rbx\n  popq %rax\n"
    "  iretq\n");

#pragma pack(push, 1)
struct IdtDescriptor {
  UINT16 Limit;
  UINT64 Base;
};
struct IdtGate {
  UINT16 OffsetLow;
  UINT16 Selector;
  UINT8 Ist;
  UINT8 TypeAttributes;
  UINT16 OffsetMiddle;
  UINT32 OffsetHigh;
  UINT32 Reserved;
};
#pragma pack(pop)

VOID InstallSmiTrap(UINT16 Port) {
  IdtDescriptor Idt;
  __asm__ __volatile__("sidt %0" : "=m"(Idt));
  UINT16 Cs;
  __asm__ __volatile__("mov %%cs, %0" : "=r"(Cs));
  IdtGate *Gate = reinterpret_cast<IdtGate *>(Idt.Base) + 1;
  UINT64 Handler = reinterpret_cast<UINT64>(&BoardSimDebugStub);
  Gate->OffsetLow = static_cast<UINT16>(Handler);
  Gate->Selector = Cs;
  Gate->Ist = 0;
  Gate->TypeAttributes = 0x8E;
  Gate->OffsetMiddle = static_cast<UINT16>(Handler >> 16);
  Gate->OffsetHigh = static_cast<UINT32>(Handler >> 32);
  Gate->Reserved = 0;
  UINT64 Cr4;
  __asm__ __volatile__("mov %%cr4, %0" : "=r"(Cr4));
  Cr4 |= 1u << 3;  // DE: debug registers may watch I/O ports
  __asm__ __volatile__("mov %0, %%cr4" : : "r"(Cr4));
  UINT64 Dr0 = Port;
  __asm__ __volatile__("mov %0, %%dr0" : : "r"(Dr0));
  UINT64 Dr7 = 1ull | (2ull << 16);  // L0, RW0 = I/O, LEN0 = 1 byte
  __asm__ __volatile__("mov %0, %%dr7" : : "r"(Dr7));
}

// q35's ICH9 turns a write to the APM port into a real SMI while APMC_EN is set; with no SMM
// code in this firmware that would jump into empty SMRAM.
VOID DisableApmcSmi() {
  IoWrite32(0xCF8, 0x80000000u | (0x1Fu << 11) | 0x40);  // LPC bridge 00:1F.0, PMBASE
  UINT32 PmBase = IoRead32(0xCFC) & 0xFF80;
  if (PmBase == 0 || PmBase == 0xFF80) return;
  UINT32 SmiEn = IoRead32(PmBase + 0x30);
  IoWrite32(PmBase + 0x30, SmiEn & ~(1u << 5));
}

// ---- ACPI -----------------------------------------------------------------------------

CONST EFI_ACPI_SDT_HEADER *mTables[64];
UINTN mTableCount = 0;

VOID CollectAcpiTables() {
  CONST UINT8 *Rsdp = static_cast<CONST UINT8 *>(FindConfigurationTable(&gEfiAcpi20TableGuid));
  if (Rsdp == nullptr || Rsdp[15] < 2) return;
  auto *Xsdt = reinterpret_cast<CONST EFI_ACPI_SDT_HEADER *>(static_cast<UINTN>(ReadUnaligned64(Rsdp + 24)));
  if (Xsdt == nullptr) return;
  UINTN Entries = (Xsdt->Length - sizeof(EFI_ACPI_SDT_HEADER)) / 8;
  CONST UINT8 *List = reinterpret_cast<CONST UINT8 *>(Xsdt) + sizeof(EFI_ACPI_SDT_HEADER);
  for (UINTN Index = 0; Index < Entries && mTableCount < ARRAY_SIZE(mTables); ++Index) {
    mTables[mTableCount++] = reinterpret_cast<CONST EFI_ACPI_SDT_HEADER *>(static_cast<UINTN>(ReadUnaligned64(List + 8 * Index)));
  }
}

EFI_STATUS EFIAPI GetAcpiTable(UINTN Index, EFI_ACPI_SDT_HEADER **Table, EFI_ACPI_TABLE_VERSION *Version,
                               UINTN *Key) {
  if (Index >= mTableCount) return EFI_NOT_FOUND;
  *Table = const_cast<EFI_ACPI_SDT_HEADER *>(mTables[Index]);
  *Version = 1 << 1;
  *Key = Index + 1;
  return EFI_SUCCESS;
}

EFI_ACPI_SDT_PROTOCOL mAcpiSdt = {(1 << 1) | (1 << 2), GetAcpiTable, nullptr, nullptr, nullptr,
                                  nullptr, nullptr, nullptr, nullptr, nullptr};

// QEMU leaves SMI_CMD at 0 without SMM; the board has SMM, so its FADT names the APM port.
UINT16 FindSmiCommandPort() {
  constexpr UINT32 kApmPort = 0xB2;
  for (UINTN Index = 0; Index < mTableCount; ++Index) {
    if (mTables[Index]->Signature != SIGNATURE_32('F', 'A', 'C', 'P') || mTables[Index]->Length < 52) continue;
    UINT8 *Fadt = reinterpret_cast<UINT8 *>(const_cast<EFI_ACPI_SDT_HEADER *>(mTables[Index]));
    UINT32 Port = ReadUnaligned32(Fadt + 48);
    if (Port == 0) {
      WriteUnaligned32(Fadt + 48, kApmPort);
      UINT8 Sum = 0;
      Fadt[9] = 0;
      for (UINT32 Byte = 0; Byte < mTables[Index]->Length; ++Byte) Sum = static_cast<UINT8>(Sum + Fadt[Byte]);
      Fadt[9] = static_cast<UINT8>(0 - Sum);
      Port = kApmPort;
    }
    return static_cast<UINT16>(Port);
  }
  return 0;
}

// ---- SMBIOS -----------------------------------------------------------------------------

VOID ApplyDmiRecords() {
  uint32_t Offset = 0, Size = 0;
  if (!mBoard.FindRegion(board::REGION_DMI, &Offset, &Size)) return;
  EFI_SMBIOS_PROTOCOL *Smbios = nullptr;
  if (EFI_ERROR(gBS->LocateProtocol(&gEfiSmbiosProtocolGuid, nullptr, reinterpret_cast<VOID **>(&Smbios)))) return;
  CONST UINT8 *Region = mFlash + Offset;
  static UINT8 Built[4096];
  static CONST UINT8 Types[] = {1, 2, 3, 11};
  for (UINT8 Type : Types) {
    if (!board::DmiHasRecordsFor(Region, Size, Type)) continue;
    EFI_SMBIOS_HANDLE Handle = SMBIOS_HANDLE_PI_RESERVED;
    EFI_SMBIOS_TYPE Wanted = Type;
    EFI_SMBIOS_TABLE_HEADER *Record = nullptr;
    BOOLEAN Exists = !EFI_ERROR(Smbios->GetNext(Smbios, &Handle, &Wanted, &Record, nullptr));
    size_t OriginalSize = Exists ? board::SmbiosStructureSize(reinterpret_cast<UINT8 *>(Record), 4096) : 0;
    size_t BuiltSize = board::DmiApplyToStructure(Type, Exists ? Handle : 0, Exists ? reinterpret_cast<UINT8 *>(Record) : nullptr,
                                                  OriginalSize, Region, Size, Built, sizeof(Built));
    if (BuiltSize == 0) continue;
    if (Exists) Smbios->Remove(Smbios, Handle);
    EFI_SMBIOS_HANDLE NewHandle = Exists ? Handle : SMBIOS_HANDLE_PI_RESERVED;
    EFI_STATUS Status = Smbios->Add(Smbios, nullptr, &NewHandle, reinterpret_cast<EFI_SMBIOS_TABLE_HEADER *>(Built));
    Print(u"BoardSim: SMBIOS type %d overrides applied: %r\n", Type, Status);
  }
}

}  // namespace

extern "C" EFI_STATUS EFIAPI BoardSimEntry(EFI_HANDLE ImageHandle, EFI_SYSTEM_TABLE *SystemTable) {
  InitializeUefiGlobals(ImageHandle, SystemTable);

  EFI_LOADED_IMAGE_PROTOCOL *Loaded = nullptr;
  EFI_SIMPLE_FILE_SYSTEM_PROTOCOL *FileSystem = nullptr;
  if (!EFI_ERROR(gBS->HandleProtocol(ImageHandle, &gEfiLoadedImageProtocolGuid, reinterpret_cast<VOID **>(&Loaded))) &&
      !EFI_ERROR(gBS->HandleProtocol(Loaded->DeviceHandle, &gEfiSimpleFileSystemProtocolGuid,
                                     reinterpret_cast<VOID **>(&FileSystem)))) {
    FileSystem->OpenVolume(FileSystem, &mVolume);
  }

  mFlashSize = board::kDefaultFlashSize;
  EFI_PHYSICAL_ADDRESS Pages = 0;
  if (EFI_ERROR(gBS->AllocatePages(AllocateAnyPages, EfiBootServicesData, mFlashSize / 4096, &Pages))) {
    Print(u"BoardSim: no memory for the flash part\n");
    return EFI_OUT_OF_RESOURCES;
  }
  mFlash = reinterpret_cast<UINT8 *>(static_cast<UINTN>(Pages));
  mBoard.Attach(mFlash, mFlashSize);
  mBoard.SetDefaultMap();
  LoadFlash();
  if (EFI_ERROR(gBS->CreateEvent(EVT_TIMER | EVT_NOTIFY_SIGNAL, TPL_CALLBACK, OnSaveTimer, nullptr, &mSaveTimer))) {
    mSaveTimer = nullptr;
    Print(u"BoardSim: no timer for the flash file; changes reach %s only on reset\n", kFlashFile);
  }
  LoadFaults();

  mRecord = static_cast<UINT64 *>(AllocateZeroPool(board::kSmiRecordSize));
  if (mRecord == nullptr) return EFI_OUT_OF_RESOURCES;
  UINT64 Address = reinterpret_cast<UINTN>(mRecord);
  static_assert(sizeof(board::VendorGuid) == sizeof(EFI_GUID), "GUID layout");
  EFI_GUID Guid;
  CopyMem(&Guid, &board::kFlashParamVariableGuid, sizeof(Guid));
  CHAR16 Name[ARRAY_SIZE(board::kFlashParamVariableName)];
  CopyMem(Name, board::kFlashParamVariableName, sizeof(Name));
  gRT->SetVariable(Name, &Guid, EFI_VARIABLE_BOOTSERVICE_ACCESS | EFI_VARIABLE_RUNTIME_ACCESS, sizeof(Address),
                   &Address);

  CollectAcpiTables();
  EFI_ACPI_SDT_PROTOCOL *Existing = nullptr;
  if (EFI_ERROR(gBS->LocateProtocol(&gEfiAcpiSdtProtocolGuid, nullptr, reinterpret_cast<VOID **>(&Existing)))) {
    EFI_HANDLE Handle = nullptr;
    gBS->InstallProtocolInterface(&Handle, &gEfiAcpiSdtProtocolGuid, EFI_NATIVE_INTERFACE, &mAcpiSdt);
    Print(u"BoardSim: the firmware has no ACPI SDT protocol; the board's own is installed\n");
  }
  mSmiPort = FindSmiCommandPort();
  if (mSmiPort == 0) {
    Print(u"BoardSim: the FADT names no SMI command port\n");
  } else {
    DisableApmcSmi();
    InstallSmiTrap(mSmiPort);
  }

  mOriginalReset = gRT->ResetSystem;
  gRT->ResetSystem = ResetHook;
  gRT->Hdr.CRC32 = 0;
  gBS->CalculateCrc32(gRT, gRT->Hdr.HeaderSize, &gRT->Hdr.CRC32);

  ApplyDmiRecords();
  UINT32 Tablets = StartTabletDrivers();
  if (Tablets != 0) Print(u"BoardSim: %d USB tablet(s) bound as absolute pointer\n", Tablets);
  Print(u"BoardSim: %d KiB flash, SMI port 0x%x, FlashParamBuffer at 0x%lx\n", mFlashSize / 1024, mSmiPort, Address);
  return EFI_SUCCESS;
}
