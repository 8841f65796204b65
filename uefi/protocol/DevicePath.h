// The device path protocol: its GUID and the node walk. The node header itself is in Uefi.h,
// which the boot services need.
#pragma once

#include "uefi/Uefi.h"

extern EFI_GUID gEfiDevicePathProtocolGuid;

#define END_DEVICE_PATH_TYPE 0x7F
#define END_ENTIRE_DEVICE_PATH_SUBTYPE 0xFF

inline UINTN DevicePathNodeLength(CONST EFI_DEVICE_PATH_PROTOCOL *Node) {
  return static_cast<UINTN>(Node->Length[0]) | (static_cast<UINTN>(Node->Length[1]) << 8);
}
inline BOOLEAN IsDevicePathEnd(CONST EFI_DEVICE_PATH_PROTOCOL *Node) {
  return Node->Type == END_DEVICE_PATH_TYPE && Node->SubType == END_ENTIRE_DEVICE_PATH_SUBTYPE;
}
