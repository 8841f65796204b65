// The software-SMI flash service: the record shared with the board firmware's SMM handler.
#pragma once

#include "uefi/Library.h"
#include "uefi/protocol/SmmBase2.h"
#include "uefi/protocol/SmmVariable.h"

#pragma pack(push, 1)
struct SmiCallRecord {
  UINT64 Header;
  UINT64 Rax;
  UINT64 Rbx;
  UINT64 Rcx;
  UINT64 Rdx;
  UINT64 Rsi;
  UINT64 Rdi;
  UINT64 Aux0;  // write kind
  UINT64 Aux1;  // address of the verify flag
};
#pragma pack(pop)
static_assert(sizeof(SmiCallRecord) == 72, "SMI record layout");

#define FLASH_SMI_FUNCTION 0xD0
#define FLASH_SUBFUNCTION_READ 0x00
#define FLASH_SUBFUNCTION_WRITE 0x01
#define FLASH_SUBFUNCTION_REGION_MAP 0x02
#define FLASH_SUBFUNCTION_ROM_SIZE 0x03
#define FLASH_SUBFUNCTION_VERIFY 0x05
#define FLASH_COMMAND(Sub) ((UINT64)(FLASH_SMI_FUNCTION | ((Sub) << 8)))

#define FLASH_BLOCK_SIZE 4096
#define FLASH_READ_SELECTOR_DEFAULT 1
#define FLASH_READ_SELECTOR_BACKUP 16
#define FLASH_WRITE_KIND_BIOS 0
#define FLASH_WRITE_KIND_DMI 1
#define FLASH_ROM_SIZE_OFFSET 67

// Status of read and write besides the firmware's own bytes.
#define FLASH_STATUS_SUCCESS 0
#define FLASH_STATUS_NO_RECORD 1
// Status of the region-map call when no call could be made.
#define FLASH_MAP_NO_RECORD 4

// GetSmiCommandPort's failure values; never a port the service will raise an SMI on.
#define SMI_PORT_NO_ACPI_SDT 1
#define SMI_PORT_NO_FADT 2

#define FADT_SMI_CMD_OFFSET 48
// Bounds of GetSmiCommandPort's walk over the ACPI tables.
#define ACPI_TABLE_WALK_LIMIT 256
#define ACPI_TABLE_FAILURES_IN_A_ROW 8

extern EFI_GUID gFlashParamBufferGuid;

// How FlashParamBuffer is read, chosen at start-up: through the SMM variable protocol when the
// code runs in SMM (mSmst set), otherwise through the runtime services.
extern EFI_SMM_SYSTEM_TABLE2 *mSmst;
extern EFI_SMM_VARIABLE_PROTOCOL *mSmmVariable;
extern EFI_RUNTIME_SERVICES *mVarRuntimeServices;

UINT32 GetSmiCommandPort();
// Whether the flash service can be used, before anything is asked of it: EFI_SUCCESS with the
// SMI command port, EFI_NOT_FOUND without a FlashParamBuffer record, EFI_NO_MAPPING without a
// usable SMI command port in the FADT.
EFI_STATUS CheckFlashService(UINT32 *Port);
// FALSE for GetSmiCommandPort's failures and for ports the service never raises an SMI on.
BOOLEAN IsSmiPortUsable(UINT32 Port);
EFI_STATUS GetFlashParamVariable(UINTN *DataSize);
EFI_STATUS GetFlashParamBuffer(SmiCallRecord **Record, UINT32 *Size);
// Forgets the cached record address; FlashVariableAccessSetup calls it.
VOID ResetFlashParamCache();
// Chooses how FlashParamBuffer is read (above) and forgets the cached record; every entry point
// that uses the flash service calls it at start-up, after the UEFI globals are set.
VOID FlashVariableAccessSetup();

UINT8 FlashServiceRead(UINT32 Selector, UINT32 Size, UINT32 Offset, VOID *Buffer, UINT32 Port);
UINT8 FlashServiceWrite(UINT32 Size, UINT32 Offset, CONST VOID *Buffer, UINT32 Port, UINT32 WriteKind);
UINT8 FlashServiceGetRegionMap(VOID *MapBuffer, UINT32 Port);
VOID FlashServiceGetRomSize(VOID *ResultBuffer, UINT32 Port);
BOOLEAN FlashServiceVerify(CONST VOID *Chunk, UINT32 Offset, UINT32 Port, UINT8 *Flag);
