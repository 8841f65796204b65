// Benchmark fixture: prints its command line and the time-stamp counter, so that the time
// between two runs of it is measured inside the guest rather than by when its output reaches
// the host. With "calibrate" on the command line it also counts the ticks of a 1 s Stall.
#include "uefi/Hw.h"
#include "uefi/Library.h"
#include "uefi/protocol/LoadedImage.h"

extern "C" EFI_STATUS EFIAPI BenchStampEntry(EFI_HANDLE ImageHandle, EFI_SYSTEM_TABLE *SystemTable) {
  UINT64 Now = AsmReadTsc();
  InitializeUefiGlobals(ImageHandle, SystemTable);
  EFI_LOADED_IMAGE_PROTOCOL *Image = nullptr;
  // The command line as the shell passed it, which need not end in a null.
  CHAR16 Line[128];
  UINTN Length = 0;
  if (!EFI_ERROR(gBS->HandleProtocol(ImageHandle, &gEfiLoadedImageProtocolGuid, reinterpret_cast<VOID **>(&Image))) &&
      Image->LoadOptions != nullptr) {
    CONST CHAR16 *Options = static_cast<CONST CHAR16 *>(Image->LoadOptions);
    UINTN Count = Image->LoadOptionsSize / sizeof(CHAR16);
    while (Length < Count && Length + 1 < sizeof Line / sizeof Line[0] && Options[Length] != 0) {
      Line[Length] = Options[Length];
      Length++;
    }
  }
  Line[Length] = 0;
  Print(u"stamp %lu [%s]\n", Now, Line);
  static CONST CHAR16 kCalibrate[] = u"calibrate";
  BOOLEAN Calibrate = FALSE;
  for (UINTN At = 0; !Calibrate && At + 9 <= Length; At++) Calibrate = CompareMem(Line + At, kCalibrate, 9 * sizeof(CHAR16)) == 0;
  if (Calibrate) {
    UINT64 Before = AsmReadTsc();
    gBS->Stall(1000000);
    Print(u"stamp ticks per second %lu\n", AsmReadTsc() - Before);
  }
  return EFI_SUCCESS;
}
