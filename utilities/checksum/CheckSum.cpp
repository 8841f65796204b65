// CheckSum: a file's size and the byte sum of its contents.
#include "uefi/ShellLib.h"
#include "uefi/protocol/File.h"
#include "uefi/protocol/ShellParameters.h"
#include "utilities/checksum/ByteSum.h"

#define CHECKSUM_VERSION_MAJOR 1
#define CHECKSUM_VERSION_MINOR 0

#define CHECKSUM_CHUNK_SIZE (1024 * 1024)
#define CHECKSUM_SMALLEST_CHUNK 4096

EFI_STATUS ShellAppMain(UINTN Argc, CHAR16 **Argv) {
  if (Argc == 1 || Argc == 0) {
    Print(u"Usage is: CheckSum filenameUnable to open (NULL)\n");
    return EFI_SUCCESS;
  }
  if (Argc != 2) {
    Print(u"ERROR! Parameters more than 2.\n");
    return EFI_INVALID_PARAMETER;
  }
  if (Argv[1][0] == u'?') {
    Print(u"CheckSum Version: %d.%d\n", CHECKSUM_VERSION_MAJOR, CHECKSUM_VERSION_MINOR);
    Print(u"Usage is: CHKSUM <filename.ext> \n");
    return EFI_SUCCESS;
  }

  SHELL_FILE_HANDLE File = nullptr;
  EFI_STATUS Status = ShellOpenFileByName(Argv[1], &File, EFI_FILE_MODE_READ, 0);
  if (EFI_ERROR(Status)) {
    Print(u"ERROR ! Open File failed!\n");
    return Status;
  }

  PoolBuffer<EFI_FILE_INFO> Info(ShellGetFileInfo(File));
  if (!Info) {
    Print(u"ERROR ! Get File Info failed!\n");
    ShellCloseFile(&File);
    return EFI_DEVICE_ERROR;
  }
  // A directory opens and reads as its entries; their sum is no file's.
  if (Info->Attribute & EFI_FILE_DIRECTORY) {
    PrintLong(u"ERROR ! %s is a directory, not a file!\n", Argv[1]);
    ShellCloseFile(&File);
    return EFI_INVALID_PARAMETER;
  }
  UINT64 FileSize = Info->FileSize;

  // Summed a piece at a time, so a file of any size needs one small buffer; with little
  // memory left the pieces get smaller.
  UINTN ChunkSize = FileSize < CHECKSUM_CHUNK_SIZE ? static_cast<UINTN>(FileSize) : CHECKSUM_CHUNK_SIZE;
  PoolBuffer<UINT8> Chunk;
  if (ChunkSize != 0) {
    Chunk.Reset(static_cast<UINT8 *>(AllocatePool(ChunkSize)));
    while (!Chunk && ChunkSize > CHECKSUM_SMALLEST_CHUNK) {
      ChunkSize /= 2;
      Chunk.Reset(static_cast<UINT8 *>(AllocatePool(ChunkSize)));
    }
    if (!Chunk) {
      Print(u"ERROR ! Not enough memory for the file (0x%lX bytes)!\n", FileSize);
      ShellCloseFile(&File);
      return EFI_OUT_OF_RESOURCES;
    }
  }

  // A read may return less than asked; only a failure, or the file ending before its size,
  // stops the sum.
  UINT32 Sum = 0;
  UINT64 Done = 0;
  while (Done < FileSize) {
    UINTN Wanted = FileSize - Done < ChunkSize ? static_cast<UINTN>(FileSize - Done) : ChunkSize;
    UINTN Got = Wanted;
    Status = ShellReadFile(File, &Got, Chunk.Get());
    if (!EFI_ERROR(Status) && (Got == 0 || Got > Wanted)) Status = Got == 0 ? EFI_END_OF_FILE : EFI_DEVICE_ERROR;
    if (EFI_ERROR(Status)) {
      Print(u"ERROR ! Read File failed!\n");
      ShellCloseFile(&File);
      return Status;
    }
    Sum = SumBytes(Chunk.Get(), Got, Sum);
    Done += Got;
  }

  Print(u"======= File Info =======\n");
  PrintLong(u"File name            : %s\n", Argv[1]);
  Print(u"File size            : 0x%lX\n", Done);
  Print(u"Checksum(File Size)  : 0x%08X\n", Sum);
  Print(u"Checksum(OXA History): %04X\n", Sum & 0xFFFF);
  ShellCloseFile(&File);
  return EFI_SUCCESS;
}
