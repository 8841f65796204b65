#include "flash/FlashEngine.h"

#include "flash/FlashService.h"

namespace {

EFI_STATUS Report(CONST FlashEngine *Engine, FlashStep Step, UINT32 Offset, UINT32 Total, EFI_STATUS Status,
                  UINT8 FirmwareStatus = 0, UINT32 BlocksWritten = 0) {
  if (Engine->Notify != nullptr) {
    FlashEvent Event = {Step, Offset, Total, Status, FirmwareStatus, BlocksWritten};
    Engine->Notify(Engine->NotifyContext, &Event);
  }
  return Status;
}

}  // namespace

EFI_STATUS FlashEngineVerify(CONST FlashEngine *Engine, CONST UINT8 *Image, UINT32 Size) {
  if (Size % FLASH_BLOCK_SIZE != 0) return EFI_BAD_BUFFER_SIZE;
  PoolBuffer<UINT8> Flag(static_cast<UINT8 *>(AllocatePool(1)));
  PoolBuffer<UINT8> Chunk(static_cast<UINT8 *>(AllocateTypedPool(EfiRuntimeServicesData, FLASH_BLOCK_SIZE)));
  if (!Flag || !Chunk) return EFI_OUT_OF_RESOURCES;
  Flag[0] = 1;
  BOOLEAN Accepted = FALSE;
  UINT32 Last = 0;
  for (UINT64 Offset = 0; Offset < Size; Offset += FLASH_BLOCK_SIZE) {
    Last = static_cast<UINT32>(Offset);
    CopyMem(Chunk.Get(), Image + Offset, FLASH_BLOCK_SIZE);
    Accepted = FlashServiceVerify(Chunk.Get(), Last, Engine->Port, Flag.Get());
    Report(Engine, FlashStepVerify, Last, Size, EFI_SUCCESS);
  }
  if (!Accepted) return Report(Engine, FlashStepVerify, Last, Size, EFI_SECURITY_VIOLATION);
  return EFI_SUCCESS;
}

EFI_STATUS FlashEngineWrite(CONST FlashEngine *Engine, CONST UINT8 *Image, UINT32 Size, UINT32 *BlocksWritten) {
  UINT32 Written = 0;
  if (BlocksWritten != nullptr) *BlocksWritten = 0;
  if (Size % FLASH_BLOCK_SIZE != 0) return EFI_BAD_BUFFER_SIZE;
  PoolBuffer<UINT8> Block(static_cast<UINT8 *>(AllocateTypedPool(EfiRuntimeServicesData, FLASH_BLOCK_SIZE)));
  if (!Block) return EFI_OUT_OF_RESOURCES;
  for (UINT64 Position = 0; Position < Size; Position += FLASH_BLOCK_SIZE) {
    UINT32 Offset = static_cast<UINT32>(Position);
    CONST UINT8 *Wanted = Image + Offset;
    UINT8 Answer = FlashServiceRead(FLASH_READ_SELECTOR_DEFAULT, FLASH_BLOCK_SIZE, Offset, Block.Get(), Engine->Port);
    if (Answer != FLASH_STATUS_SUCCESS) {
      return Report(Engine, FlashStepRead, Offset, Size, EFI_DEVICE_ERROR, Answer, Written);
    }
    Report(Engine, FlashStepRead, Offset, Size, EFI_SUCCESS, 0, Written);
    if (CompareMem(Wanted, Block.Get(), FLASH_BLOCK_SIZE) == 0) continue;
    if (Engine->Retain != nullptr && Engine->Retain(Engine->RetainContext, Offset)) continue;
    Answer = FlashServiceWrite(FLASH_BLOCK_SIZE, Offset, Wanted, Engine->Port, FLASH_WRITE_KIND_BIOS);
    if (Answer != FLASH_STATUS_SUCCESS) {
      return Report(Engine, FlashStepWrite, Offset, Size, EFI_DEVICE_ERROR, Answer, Written);
    }
    ++Written;
    if (BlocksWritten != nullptr) *BlocksWritten = Written;
    Report(Engine, FlashStepWrite, Offset, Size, EFI_SUCCESS, 0, Written);
    Answer = FlashServiceRead(FLASH_READ_SELECTOR_DEFAULT, FLASH_BLOCK_SIZE, Offset, Block.Get(), Engine->Port);
    if (Answer != FLASH_STATUS_SUCCESS || CompareMem(Wanted, Block.Get(), FLASH_BLOCK_SIZE) != 0) {
      return Report(Engine, FlashStepReadBack, Offset, Size, EFI_DEVICE_ERROR, Answer, Written);
    }
  }
  return EFI_SUCCESS;
}

EFI_STATUS FlashEngineBackup(CONST FlashEngine *Engine, UINT8 *Image, UINT32 Size) {
  PoolBuffer<UINT8> Block(static_cast<UINT8 *>(AllocatePool(FLASH_BLOCK_SIZE)));
  if (!Block) return EFI_OUT_OF_RESOURCES;
  for (UINT64 Position = 0; Position < Size; Position += FLASH_BLOCK_SIZE) {
    UINT32 Offset = static_cast<UINT32>(Position);
    UINT8 Answer = FlashServiceRead(FLASH_READ_SELECTOR_BACKUP, FLASH_BLOCK_SIZE, Offset, Block.Get(), Engine->Port);
    if (Answer != FLASH_STATUS_SUCCESS) return Report(Engine, FlashStepRead, Offset, Size, EFI_DEVICE_ERROR, Answer);
    // A region that is not whole blocks keeps the last copy inside the image.
    UINT32 Piece = Size - Offset < FLASH_BLOCK_SIZE ? Size - Offset : FLASH_BLOCK_SIZE;
    CopyMem(Image + Offset, Block.Get(), Piece);
    Report(Engine, FlashStepRead, Offset, Size, EFI_SUCCESS);
  }
  return EFI_SUCCESS;
}
