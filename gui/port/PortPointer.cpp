// The LVGL pointer over the firmware's merged Absolute Pointer or Simple Pointer.
#include "gui/port/PortPrivate.h"

MouseState *mMouseState = nullptr;

namespace {

// A device with an empty coordinate range or no resolution cannot be scaled to the screen.
BOOLEAN AbsoluteUsable(EFI_ABSOLUTE_POINTER_PROTOCOL *Pointer) {
  return Pointer->Mode != nullptr && Pointer->Mode->AbsoluteMaxX > Pointer->Mode->AbsoluteMinX &&
         Pointer->Mode->AbsoluteMaxY > Pointer->Mode->AbsoluteMinY;
}

BOOLEAN SimpleUsable(EFI_SIMPLE_POINTER_PROTOCOL *Pointer) {
  return Pointer->Mode != nullptr && static_cast<UINT32>(Pointer->Mode->ResolutionX) != 0 &&
         static_cast<UINT32>(Pointer->Mode->ResolutionY) != 0;
}

BOOLEAN PresentWithDevicePath(EFI_GUID *Protocol) {
  UINTN Count = 0;
  EFI_HANDLE *Handles = nullptr;
  if (EFI_ERROR(gBS->LocateHandleBuffer(ByProtocol, Protocol, nullptr, &Count, &Handles))) return FALSE;
  BOOLEAN Present = FALSE;
  for (UINTN Index = 0; Index < Count && !Present; ++Index) {
    VOID *Path = nullptr;
    Present = !EFI_ERROR(gBS->HandleProtocol(Handles[Index], &gEfiDevicePathProtocolGuid, &Path));
  }
  FreePool(Handles);
  return Present;
}

INT64 Clamp(INT64 Value, INT64 Low, INT64 High) { return Value < Low ? Low : (Value > High ? High : Value); }

}  // namespace

EFI_STATUS EfiMouseInit() {
  BOOLEAN Simple = PresentWithDevicePath(&gEfiSimplePointerProtocolGuid);
  BOOLEAN Absolute = PresentWithDevicePath(&gEfiAbsolutePointerProtocolGuid);
  if (!Simple && !Absolute) return EFI_NOT_FOUND;
  mMouseState = static_cast<MouseState *>(lv_malloc_core(sizeof(MouseState)));
  if (mMouseState == nullptr) return EFI_OUT_OF_RESOURCES;
  ZeroMem(mMouseState, sizeof(MouseState));
  if (Absolute) {
    EFI_ABSOLUTE_POINTER_PROTOCOL *Pointer = nullptr;
    if (!EFI_ERROR(gBS->HandleProtocol(gST->ConsoleInHandle, &gEfiAbsolutePointerProtocolGuid,
                                       reinterpret_cast<VOID **>(&Pointer))) &&
        Pointer != nullptr && AbsoluteUsable(Pointer)) {
      Pointer->Reset(Pointer, TRUE);
      mMouseState->AbsolutePointer = Pointer;
    }
  } else {
    EFI_SIMPLE_POINTER_PROTOCOL *Pointer = nullptr;
    if (!EFI_ERROR(gBS->HandleProtocol(gST->ConsoleInHandle, &gEfiSimplePointerProtocolGuid,
                                       reinterpret_cast<VOID **>(&Pointer))) &&
        Pointer != nullptr && SimpleUsable(Pointer)) {
      Pointer->Reset(Pointer, TRUE);
      mMouseState->SimplePointer = Pointer;
    }
  }
  return EFI_SUCCESS;
}

VOID EfiMouseRead(lv_indev_t *Indev, lv_indev_data_t *Data) {
  if (mMouseState == nullptr) {
    Data->state = LV_INDEV_STATE_RELEASED;
    return;
  }
  lv_display_t *Display = lv_indev_get_display(Indev);
  INT64 Width = lv_display_get_horizontal_resolution(Display);
  INT64 Height = lv_display_get_vertical_resolution(Display);
  if (mMouseState->AbsolutePointer != nullptr) {
    EFI_ABSOLUTE_POINTER_PROTOCOL *Pointer = mMouseState->AbsolutePointer;
    EFI_ABSOLUTE_POINTER_STATE State;
    if (!EFI_ERROR(Pointer->GetState(Pointer, &State))) {
      UINT64 RangeX = Pointer->Mode->AbsoluteMaxX - Pointer->Mode->AbsoluteMinX;
      UINT64 RangeY = Pointer->Mode->AbsoluteMaxY - Pointer->Mode->AbsoluteMinY;
      UINT64 X = static_cast<UINT64>(Width) * State.CurrentX / RangeX;
      UINT64 Y = static_cast<UINT64>(Height) * State.CurrentY / RangeY;
      mMouseState->X = X > static_cast<UINT64>(Width - 1) ? Width - 1 : static_cast<INT64>(X);
      mMouseState->Y = Y > static_cast<UINT64>(Height - 1) ? Height - 1 : static_cast<INT64>(Y);
      mMouseState->LeftButton = (State.ActiveButtons & EFI_ABSP_TOUCH_ACTIVE) ? 1 : 0;
    }
  } else if (mMouseState->SimplePointer != nullptr) {
    EFI_SIMPLE_POINTER_PROTOCOL *Pointer = mMouseState->SimplePointer;
    EFI_SIMPLE_POINTER_STATE State;
    if (!EFI_ERROR(Pointer->GetState(Pointer, &State))) {
      INT32 ResolutionX = static_cast<INT32>(static_cast<UINT32>(Pointer->Mode->ResolutionX));
      INT32 ResolutionY = static_cast<INT32>(static_cast<UINT32>(Pointer->Mode->ResolutionY));
      mMouseState->X = Clamp(mMouseState->X + State.RelativeMovementX / ResolutionX, 0, Width - 1);
      mMouseState->Y = Clamp(mMouseState->Y + State.RelativeMovementY / ResolutionY, 0, Height - 1);
      mMouseState->LeftButton = State.LeftButton ? 1 : 0;
      mMouseState->RightButton = State.RightButton ? 1 : 0;
    }
  }
  Data->point.x = static_cast<int32_t>(mMouseState->X);
  Data->point.y = static_cast<int32_t>(mMouseState->Y);
  Data->state = mMouseState->LeftButton ? LV_INDEV_STATE_PRESSED : LV_INDEV_STATE_RELEASED;
}
