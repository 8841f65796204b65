#include "flash/FlashService.h"

#include "uefi/Hw.h"
#include "uefi/protocol/AcpiSdt.h"

EFI_GUID gFlashParamBufferGuid = {0x4B4B36D4, 0x4C16, 0x4737, {0x93, 0x8E, 0xFC, 0x33, 0x5D, 0x11, 0xFF, 0xF4}};

EFI_SMM_SYSTEM_TABLE2 *mSmst = nullptr;
EFI_SMM_VARIABLE_PROTOCOL *mSmmVariable = nullptr;
EFI_RUNTIME_SERVICES *mVarRuntimeServices = nullptr;

namespace {

UINT64 mFlashParamAddress = 0;
BOOLEAN mFlashParamCached = FALSE;
// GetVariable writes here; the address is taken over only after a good 8-byte read.
UINT64 mFlashParamData = 0;

SmiCallRecord *RecordForCall(UINT32 Port) {
  SmiCallRecord *Record = nullptr;
  UINT32 Size = 0;
  if (EFI_ERROR(GetFlashParamBuffer(&Record, &Size))) return nullptr;
  if (!IsSmiPortUsable(Port)) {
    DEBUG((DEBUG_ERROR, "flash: refusing SMI on port 0x%x\n", Port));
    return nullptr;
  }
  return Record;
}

// A read or a write of Size bytes at Offset; WriteKind only for a write, whose other slots keep
// what they held.
UINT8 TransferCall(UINT32 Subfunction, UINT32 Selector, UINT32 Size, UINT32 Offset, CONST VOID *Buffer, UINT32 Port,
                   CONST UINT32 *WriteKind) {
  SmiCallRecord *Record = RecordForCall(Port);
  if (Record == nullptr) return FLASH_STATUS_NO_RECORD;
  Record->Rax = FLASH_COMMAND(Subfunction);
  Record->Rbx = Selector;
  Record->Rcx = Size;
  Record->Rdx = Port;
  Record->Rsi = reinterpret_cast<UINTN>(Buffer);
  Record->Rdi = Offset;
  if (WriteKind != nullptr) Record->Aux0 = *WriteKind;
  SmiRegisterCall(Record);
  UINT8 Result = static_cast<UINT8>(Record->Rax & 0xFF);
  return Result == FLASH_SMI_FUNCTION ? FLASH_STATUS_SUCCESS : Result;
}

EFI_STATUS EFIAPI OnSmmVariableInstalled(CONST EFI_GUID *Protocol, VOID *Interface, EFI_HANDLE Handle) {
  (VOID) Protocol;
  (VOID) Interface;
  (VOID) Handle;
  return mSmst->SmmLocateProtocol(&gEfiSmmVariableProtocolGuid, nullptr, reinterpret_cast<VOID **>(&mSmmVariable));
}

}  // namespace

// Port 0 means "no SMM" in the FADT; 1 and 2 are GetSmiCommandPort's failures; ports are 16-bit.
BOOLEAN IsSmiPortUsable(UINT32 Port) { return Port > SMI_PORT_NO_FADT && Port <= 0xFFFF; }

VOID FlashVariableAccessSetup() {
  mSmst = nullptr;
  mSmmVariable = nullptr;
  mVarRuntimeServices = nullptr;
  ResetFlashParamCache();

  EFI_SMM_BASE2_PROTOCOL *SmmBase2 = nullptr;
  BOOLEAN InSmm = FALSE;
  if (!EFI_ERROR(gBS->LocateProtocol(&gEfiSmmBase2ProtocolGuid, nullptr, reinterpret_cast<VOID **>(&SmmBase2))) &&
      SmmBase2 != nullptr) {
    SmmBase2->InSmm(SmmBase2, &InSmm);
  }
  if (!InSmm) {
    mVarRuntimeServices = gRT;
    return;
  }
  SmmBase2->GetSmstLocation(SmmBase2, &mSmst);
  if (mSmst == nullptr) return;
  EFI_STATUS Status =
      mSmst->SmmLocateProtocol(&gEfiSmmVariableProtocolGuid, nullptr, reinterpret_cast<VOID **>(&mSmmVariable));
  if (EFI_ERROR(Status)) {
    // The protocol may come later in SMM; take it when it is installed.
    VOID *Registration = nullptr;
    mSmst->SmmRegisterProtocolNotify(&gEfiSmmVariableProtocolGuid, OnSmmVariableInstalled, &Registration);
  }
}

UINT32 GetSmiCommandPort() {
  EFI_ACPI_SDT_PROTOCOL *AcpiSdt = nullptr;
  EFI_STATUS Status = gBS->LocateProtocol(&gEfiAcpiSdtProtocolGuid, nullptr, reinterpret_cast<VOID **>(&AcpiSdt));
  if (EFI_ERROR(Status) || AcpiSdt == nullptr) {
    Print(u"Failed to locate ACPI SDT Protocol: %r\n", EFI_ERROR(Status) ? Status : EFI_NOT_FOUND);
    return SMI_PORT_NO_ACPI_SDT;
  }
  // A protocol that fails at every index would hold the walk for ever: after a run of
  // failures, or past any table count a firmware has, the list is taken to have ended.
  UINTN FailuresInARow = 0;
  for (UINTN Index = 0; Index < ACPI_TABLE_WALK_LIMIT; ++Index) {
    EFI_ACPI_SDT_HEADER *Table = nullptr;
    EFI_ACPI_TABLE_VERSION Version = 0;
    UINTN TableKey = 0;
    Status = AcpiSdt->GetAcpiTable(Index, &Table, &Version, &TableKey);
    if (Status == EFI_NOT_FOUND) break;
    if (EFI_ERROR(Status)) {
      Print(u"Error getting ACPI table at index %d: %r\n", static_cast<int>(Index), Status);
      if (++FailuresInARow == ACPI_TABLE_FAILURES_IN_A_ROW) break;
      continue;
    }
    FailuresInARow = 0;
    // A table too short to hold SMI_CMD is not a usable FADT.
    if (Table != nullptr && Table->Signature == SIGNATURE_32('F', 'A', 'C', 'P') &&
        Table->Length >= FADT_SMI_CMD_OFFSET + sizeof(UINT32)) {
      return ReadUnaligned32(reinterpret_cast<UINT8 *>(Table) + FADT_SMI_CMD_OFFSET);
    }
  }
  Print(u"FADT (FACP) table not found.\n");
  Print(u"FADT table not found.\n");
  return SMI_PORT_NO_FADT;
}

EFI_STATUS GetFlashParamVariable(UINTN *DataSize) {
  CHAR16 Name[] = u"FlashParamBuffer";
  if (mSmst != nullptr) {
    if (mSmmVariable == nullptr) return EFI_UNSUPPORTED;
    return mSmmVariable->SmmGetVariable(Name, &gFlashParamBufferGuid, nullptr, DataSize, &mFlashParamData);
  }
  if (mSmmVariable != nullptr) {
    return mSmmVariable->SmmGetVariable(Name, &gFlashParamBufferGuid, nullptr, DataSize, &mFlashParamData);
  }
  if (mVarRuntimeServices == nullptr) return EFI_UNSUPPORTED;
  return mVarRuntimeServices->GetVariable(Name, &gFlashParamBufferGuid, nullptr, DataSize, &mFlashParamData);
}

EFI_STATUS GetFlashParamBuffer(SmiCallRecord **Record, UINT32 *Size) {
  if (Size == nullptr) return EFI_INVALID_PARAMETER;
  if (!mFlashParamCached) {
    UINTN DataSize = sizeof(UINT64);
    mFlashParamData = 0;
    EFI_STATUS Status = GetFlashParamVariable(&DataSize);
    // A zero address would be dereferenced as a null record.
    if (EFI_ERROR(Status) || DataSize != sizeof(UINT64) || mFlashParamData == 0) return EFI_NOT_FOUND;
    mFlashParamAddress = mFlashParamData;
    mFlashParamCached = TRUE;
  }
  if (Record != nullptr) *Record = reinterpret_cast<SmiCallRecord *>(static_cast<UINTN>(mFlashParamAddress));
  *Size = sizeof(SmiCallRecord);
  return EFI_SUCCESS;
}

VOID ResetFlashParamCache() {
  mFlashParamAddress = 0;
  mFlashParamData = 0;
  mFlashParamCached = FALSE;
}

UINT8 FlashServiceRead(UINT32 Selector, UINT32 Size, UINT32 Offset, VOID *Buffer, UINT32 Port) {
  return TransferCall(FLASH_SUBFUNCTION_READ, Selector, Size, Offset, Buffer, Port, nullptr);
}

UINT8 FlashServiceWrite(UINT32 Size, UINT32 Offset, CONST VOID *Buffer, UINT32 Port, UINT32 WriteKind) {
  return TransferCall(FLASH_SUBFUNCTION_WRITE, 1, Size, Offset, Buffer, Port, &WriteKind);
}

UINT8 FlashServiceGetRegionMap(VOID *MapBuffer, UINT32 Port) {
  SmiCallRecord *Record = RecordForCall(Port);
  if (Record == nullptr) return FLASH_MAP_NO_RECORD;
  Record->Rax = FLASH_COMMAND(FLASH_SUBFUNCTION_REGION_MAP);
  Record->Rdx = Port;
  Record->Rsi = reinterpret_cast<UINTN>(MapBuffer);
  SmiRegisterCall(Record);
  return 0;
}

VOID FlashServiceGetRomSize(VOID *ResultBuffer, UINT32 Port) {
  SmiCallRecord *Record = RecordForCall(Port);
  if (Record == nullptr) return;
  Record->Rax = FLASH_COMMAND(FLASH_SUBFUNCTION_ROM_SIZE);
  Record->Rdx = Port;
  Record->Rsi = reinterpret_cast<UINTN>(ResultBuffer);
  SmiRegisterCall(Record);
}

BOOLEAN FlashServiceVerify(CONST VOID *Chunk, UINT32 Offset, UINT32 Port, UINT8 *Flag) {
  SmiCallRecord *Record = RecordForCall(Port);
  if (Record == nullptr) return FALSE;
  Record->Rax = FLASH_COMMAND(FLASH_SUBFUNCTION_VERIFY);
  Record->Rbx = 1;
  Record->Rcx = FLASH_BLOCK_SIZE;
  Record->Rdx = Port;
  Record->Rsi = reinterpret_cast<UINTN>(Chunk);
  Record->Rdi = Offset;
  Record->Aux1 = reinterpret_cast<UINTN>(Flag);
  SmiRegisterCall(Record);
  // The firmware answers through the byte RSI points at after the call. RSI still on the
  // chunk is a handler that never answered, whatever the chunk's first byte holds.
  CONST UINT8 *Answer = reinterpret_cast<CONST UINT8 *>(static_cast<UINTN>(Record->Rsi));
  return Answer != nullptr && Answer != Chunk && *Answer == 1;
}

EFI_STATUS CheckFlashService(UINT32 *Port) {
  *Port = 0;
  SmiCallRecord *Record = nullptr;
  UINT32 RecordSize = 0;
  if (EFI_ERROR(GetFlashParamBuffer(&Record, &RecordSize))) return EFI_NOT_FOUND;
  *Port = GetSmiCommandPort();
  return IsSmiPortUsable(*Port) ? EFI_SUCCESS : EFI_NO_MAPPING;
}
