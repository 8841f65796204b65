// The "PCI" tab's device records and class names (the tab itself is built through IoTool.h).
#pragma once

#include "uefi/Library.h"
#include "uefi/protocol/PciIo.h"

#define PCI_TOOL_DEVICE_SIGNATURE SIGNATURE_32('p', 'e', 't', 'r')
#define PCI_TOOL_NAME_CHARS 100
#define PCI_CLASS_NAME_WIDTH 23

struct PCI_TOOL_DEVICE {
  UINT64 Signature;
  LIST_ENTRY Link;
  EFI_HANDLE Handle;
  UINTN Bus;
  UINTN Device;
  UINTN Function;
  EFI_DEVICE_PATH_PROTOCOL *DevicePath;
  CHAR16 Name[PCI_TOOL_NAME_CHARS];
  EFI_PCI_IO_PROTOCOL *PciIo;
};

// The functions of the open "PCI" tab, in discovery order; empty while it is closed.
extern LIST_ENTRY mPciDeviceList;
extern PCI_TOOL_DEVICE *mCurrentPciDevice;

// The class text of the dropdown: base class name padded to 23 characters, the USB host
// controller kinds by programming interface, "UNKNOW" (unpadded) from base class 0x12 on.
VOID PciClassText(UINT8 BaseClass, UINT8 SubClass, UINT8 Interface, CHAR16 *Buffer, UINTN BufferChars);
