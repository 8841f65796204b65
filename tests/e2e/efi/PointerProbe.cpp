// Test fixture: reports the pointer devices the firmware offers and the absolute pointer
// positions seen on the console-input handle over a few seconds.
#include "uefi/Library.h"
#include "uefi/protocol/AbsolutePointer.h"
#include "uefi/protocol/DevicePath.h"
#include "uefi/protocol/SimplePointer.h"

extern "C" EFI_STATUS EFIAPI PointerProbeEntry(EFI_HANDLE ImageHandle, EFI_SYSTEM_TABLE *SystemTable) {
  InitializeUefiGlobals(ImageHandle, SystemTable);
  EFI_GUID *Kinds[] = {&gEfiAbsolutePointerProtocolGuid, &gEfiSimplePointerProtocolGuid};
  for (EFI_GUID *Guid : Kinds) {
    UINTN Count = 0, WithPath = 0;
    EFI_HANDLE *Handles = nullptr;
    if (!EFI_ERROR(gBS->LocateHandleBuffer(ByProtocol, Guid, nullptr, &Count, &Handles))) {
      for (UINTN Index = 0; Index < Count; ++Index) {
        VOID *Path = nullptr;
        if (!EFI_ERROR(gBS->HandleProtocol(Handles[Index], &gEfiDevicePathProtocolGuid, &Path))) ++WithPath;
      }
      FreePool(Handles);
    }
    Print(u"probe: %s handles %d with device path %d\n",
          Guid == &gEfiAbsolutePointerProtocolGuid ? u"absolute" : u"simple", (int)Count, (int)WithPath);
  }
  EFI_ABSOLUTE_POINTER_PROTOCOL *Pointer = nullptr;
  if (EFI_ERROR(gBS->HandleProtocol(gST->ConsoleInHandle, &gEfiAbsolutePointerProtocolGuid,
                                    reinterpret_cast<VOID **>(&Pointer)))) {
    Print(u"probe: no absolute pointer on the console\n");
    return EFI_SUCCESS;
  }
  Print(u"probe: console range x %ld..%ld y %ld..%ld\n", Pointer->Mode->AbsoluteMinX, Pointer->Mode->AbsoluteMaxX,
        Pointer->Mode->AbsoluteMinY, Pointer->Mode->AbsoluteMaxY);
  Print(u"probe: ready\n");
  for (int Turn = 0; Turn < 600; ++Turn) {
    EFI_ABSOLUTE_POINTER_STATE State;
    if (!EFI_ERROR(Pointer->GetState(Pointer, &State))) {
      Print(u"probe: x %ld y %ld buttons %d\n", State.CurrentX, State.CurrentY, State.ActiveButtons);
    }
    gBS->Stall(10000);
  }
  return EFI_SUCCESS;
}
