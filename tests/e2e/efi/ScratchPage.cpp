// Test fixture: takes the page at a fixed physical address for the memory tool to write into,
// fills it with a known pattern and leaves it allocated when it returns.
#include "uefi/Library.h"

#define SCRATCH_PAGE_ADDRESS 0x10000000ull

extern "C" EFI_STATUS EFIAPI ScratchPageEntry(EFI_HANDLE ImageHandle, EFI_SYSTEM_TABLE *SystemTable) {
  InitializeUefiGlobals(ImageHandle, SystemTable);
  EFI_PHYSICAL_ADDRESS Address = SCRATCH_PAGE_ADDRESS;
  EFI_STATUS Status = gBS->AllocatePages(AllocateAddress, EfiLoaderData, 1, &Address);
  if (EFI_ERROR(Status)) {
    Print(u"scratch: page %lx refused: %r\n", SCRATCH_PAGE_ADDRESS, Status);
    return Status;
  }
  UINT8 *Page = reinterpret_cast<UINT8 *>(static_cast<UINTN>(Address));
  for (UINTN Index = 0; Index < 4096; Index++) Page[Index] = UINT8(Index * 5 + 1);
  Print(u"scratch: page %lx ready\n", Address);
  return EFI_SUCCESS;
}
