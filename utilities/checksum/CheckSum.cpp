// CheckSum: a file's size and the byte sum of its contents.
#include "uefi/ShellLib.h"

#define CHECKSUM_VERSION_MAJOR 1
#define CHECKSUM_VERSION_MINOR 0

EFI_STATUS ShellAppMain(UINTN Argc, CHAR16 **Argv) {
  if (Argc == 1 || Argc == 0) {
    Print(u"Usage is: CheckSum filenameUnable to open (NULL)\n");
    return EFI_SUCCESS;
  }
  if (Argc != 2) {
    Print(u"ERROR! Parameters more than 2.\n");
    return EFI_SUCCESS;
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
    Print(u"ERROR ! Read File failed!\n");
    ShellCloseFile(&File);
    return EFI_DEVICE_ERROR;
  }
  UINT64 FileSize = Info->FileSize;

  // One buffer holds the whole file, so the sum is one pass.
  PoolBuffer<UINT8> Data(static_cast<UINT8 *>(AllocatePool(static_cast<UINTN>(FileSize))));
  if (!Data) {
    Print(u"ERROR ! Not enough memory for the file (0x%lX bytes)!\n", FileSize);
    ShellCloseFile(&File);
    return EFI_OUT_OF_RESOURCES;
  }

  UINTN ReadSize = static_cast<UINTN>(FileSize);
  Status = ShellReadFile(File, &ReadSize, Data.Get());
  if (EFI_ERROR(Status)) {
    Print(u"ERROR ! Read File failed!\n");
    ShellCloseFile(&File);
    return Status;
  }
  if (ReadSize > FileSize) ReadSize = static_cast<UINTN>(FileSize);

  UINT32 Sum = 0;
  for (UINTN Index = 0; Index < ReadSize; ++Index) Sum += Data[Index];

  Print(u"======= File Info =======\n");
  Print(u"File name            : %s\n", Argv[1]);
  Print(u"File size            : 0x%X\n", static_cast<UINT32>(ReadSize));
  Print(u"Checksum(File Size)  : 0x%08X\n", Sum);
  Print(u"Checksum(OXA History): %04X\n", Sum & 0xFFFF);
  ShellCloseFile(&File);
  return EFI_SUCCESS;
}
