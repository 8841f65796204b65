// The board's pointer driver: QEMU's usb-tablet as an absolute pointer. Stock OVMF has no
// mouse driver at all; a real board's firmware ships one, so the board emulator does too.
#include "boardsim/Tablet.h"

#include "uefi/Library.h"
#include "uefi/protocol/AbsolutePointer.h"
#include "uefi/protocol/UsbIo.h"

namespace {

constexpr UINT32 kMaxTablets = 4;
constexpr UINT64 kTabletRange = 0x7FFF;

struct Tablet {
  EFI_ABSOLUTE_POINTER_PROTOCOL Pointer;  // first, so the protocol pointer is the tablet
  EFI_ABSOLUTE_POINTER_MODE Mode;
  EFI_ABSOLUTE_POINTER_STATE State;
  BOOLEAN Changed;
  EFI_USB_IO_PROTOCOL *UsbIo;
};

Tablet mTablets[kMaxTablets];
UINT32 mTabletCount = 0;

// Report of QEMU's tablet: buttons, X and Y as 16-bit values in 0..0x7FFF, wheel.
EFI_STATUS EFIAPI OnReport(VOID *Data, UINTN Length, VOID *Context, UINT32 Status) {
  Tablet *Device = static_cast<Tablet *>(Context);
  if (Status != 0 || Data == nullptr || Length < 5) return EFI_SUCCESS;
  CONST UINT8 *Report = static_cast<CONST UINT8 *>(Data);
  Device->State.ActiveButtons = (Report[0] & 1) ? EFI_ABSP_TOUCH_ACTIVE : 0;
  Device->State.CurrentX = static_cast<UINT64>(Report[1] | (Report[2] << 8)) & kTabletRange;
  Device->State.CurrentY = static_cast<UINT64>(Report[3] | (Report[4] << 8)) & kTabletRange;
  Device->State.CurrentZ = 0;
  Device->Changed = TRUE;
  return EFI_SUCCESS;
}

EFI_STATUS EFIAPI TabletReset(EFI_ABSOLUTE_POINTER_PROTOCOL *This, BOOLEAN) {
  Tablet *Device = reinterpret_cast<Tablet *>(This);
  Device->Changed = FALSE;
  return EFI_SUCCESS;
}

EFI_STATUS EFIAPI TabletGetState(EFI_ABSOLUTE_POINTER_PROTOCOL *This, EFI_ABSOLUTE_POINTER_STATE *State) {
  Tablet *Device = reinterpret_cast<Tablet *>(This);
  if (State == nullptr) return EFI_INVALID_PARAMETER;
  if (!Device->Changed) return EFI_NOT_READY;
  *State = Device->State;
  Device->Changed = FALSE;
  return EFI_SUCCESS;
}

VOID EFIAPI TabletWait(EFI_EVENT Event, VOID *Context) {
  if (static_cast<Tablet *>(Context)->Changed) gBS->SignalEvent(Event);
}

BOOLEAN StartTablet(EFI_HANDLE Handle, EFI_USB_IO_PROTOCOL *UsbIo) {
  EFI_USB_INTERFACE_DESCRIPTOR Interface;
  if (EFI_ERROR(UsbIo->UsbGetInterfaceDescriptor(UsbIo, &Interface))) return FALSE;
  // HID, no boot subclass, no boot protocol: a tablet rather than a boot mouse or keyboard.
  if (Interface.InterfaceClass != 3 || Interface.InterfaceSubClass != 0 || Interface.InterfaceProtocol != 0) return FALSE;
  for (UINT8 Index = 0; Index < Interface.NumEndpoints; ++Index) {
    EFI_USB_ENDPOINT_DESCRIPTOR Endpoint;
    if (EFI_ERROR(UsbIo->UsbGetEndpointDescriptor(UsbIo, Index, &Endpoint))) continue;
    if ((Endpoint.EndpointAddress & 0x80) == 0 || (Endpoint.Attributes & 0x03) != 0x03) continue;
    Tablet *Device = &mTablets[mTabletCount];
    ZeroMem(Device, sizeof(*Device));
    Device->UsbIo = UsbIo;
    Device->Mode.AbsoluteMaxX = kTabletRange;
    Device->Mode.AbsoluteMaxY = kTabletRange;
    Device->Pointer.Reset = TabletReset;
    Device->Pointer.GetState = TabletGetState;
    Device->Pointer.Mode = &Device->Mode;
    if (EFI_ERROR(gBS->CreateEvent(EVT_NOTIFY_WAIT, TPL_NOTIFY, TabletWait, Device, &Device->Pointer.WaitForInput))) {
      return FALSE;
    }
    UINTN Interval = Endpoint.Interval == 0 ? 8 : Endpoint.Interval;
    if (EFI_ERROR(UsbIo->UsbAsyncInterruptTransfer(UsbIo, Endpoint.EndpointAddress, TRUE, Interval,
                                                   Endpoint.MaxPacketSize, OnReport, Device))) {
      gBS->CloseEvent(Device->Pointer.WaitForInput);
      return FALSE;
    }
    EFI_HANDLE Target = Handle;
    if (EFI_ERROR(gBS->InstallProtocolInterface(&Target, &gEfiAbsolutePointerProtocolGuid, EFI_NATIVE_INTERFACE,
                                                &Device->Pointer))) {
      return FALSE;
    }
    ++mTabletCount;
    // Lets the console splitter take the new pointer into the merged console device.
    gBS->ConnectController(Handle, nullptr, nullptr, TRUE);
    return TRUE;
  }
  return FALSE;
}

}  // namespace

UINT32 StartTabletDrivers() {
  UINTN Count = 0;
  EFI_HANDLE *Handles = nullptr;
  if (EFI_ERROR(gBS->LocateHandleBuffer(ByProtocol, &gEfiUsbIoProtocolGuid, nullptr, &Count, &Handles))) return 0;
  for (UINTN Index = 0; Index < Count && mTabletCount < kMaxTablets; ++Index) {
    VOID *Existing = nullptr;
    if (!EFI_ERROR(gBS->HandleProtocol(Handles[Index], &gEfiAbsolutePointerProtocolGuid, &Existing))) continue;
    EFI_USB_IO_PROTOCOL *UsbIo = nullptr;
    if (EFI_ERROR(gBS->HandleProtocol(Handles[Index], &gEfiUsbIoProtocolGuid, reinterpret_cast<VOID **>(&UsbIo)))) continue;
    StartTablet(Handles[Index], UsbIo);
  }
  FreePool(Handles);
  return mTabletCount;
}
