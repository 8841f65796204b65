// The block steps of a BIOS update and a backup, without a console: the firmware's
// verification of the image, the write pass (skip equal and retained blocks, write the rest
// and read each written block back), and the read of the BIOS region. Progress and failures
// reach the front end through its notify callback; every step returns a status.
#pragma once

#include "uefi/Library.h"

enum FlashStep {
  FlashStepVerify,    // a chunk offered to the firmware's verification
  FlashStepRead,      // a block read: before comparing it (write pass) or to keep it (backup)
  FlashStepWrite,     // a block written
  FlashStepReadBack,  // a written block read back and compared with the image
};

struct FlashEvent {
  FlashStep Step;
  UINT32 Offset;          // of the chunk or block
  UINT32 Total;           // bytes the pass covers
  EFI_STATUS Status;      // EFI_SUCCESS for progress; the failure that ends the pass otherwise
  UINT8 FirmwareStatus;   // the flash service's status of a failed read or write; 0 for a
                          // read-back that worked but differs from the image
  UINT32 BlocksWritten;   // blocks the pass has written so far
};

typedef VOID (*FLASH_NOTIFY)(VOID *Context, CONST FlashEvent *Event);
// TRUE when the block at Offset must keep what the flash holds.
typedef BOOLEAN (*FLASH_RETAIN)(VOID *Context, UINT32 Offset);

struct FlashEngine {
  UINT32 Port;
  FLASH_NOTIFY Notify;  // may be null
  VOID *NotifyContext;
  FLASH_RETAIN Retain;  // may be null: nothing is retained
  VOID *RetainContext;
};

// Image sizes are whole blocks (EFI_BAD_BUFFER_SIZE otherwise).

// Offers the image chunk by chunk to the firmware; the last chunk's answer
// decides. EFI_SECURITY_VIOLATION when it is refused, EFI_OUT_OF_RESOURCES before any call.
EFI_STATUS FlashEngineVerify(CONST FlashEngine *Engine, CONST UINT8 *Image, UINT32 Size);

// Brings the flash to the image block by block: a block that already holds the image or is
// retained is left alone, any other is written and read back. Stops at the first failed read,
// failed write or read-back mismatch with EFI_DEVICE_ERROR (nothing is written after it), so
// running the same pass again finishes an interrupted one.
EFI_STATUS FlashEngineWrite(CONST FlashEngine *Engine, CONST UINT8 *Image, UINT32 Size, UINT32 *BlocksWritten);

// Reads Size bytes of the BIOS region from offset 0 into Image; EFI_DEVICE_ERROR at the
// first failed read.
EFI_STATUS FlashEngineBackup(CONST FlashEngine *Engine, UINT8 *Image, UINT32 Size);
