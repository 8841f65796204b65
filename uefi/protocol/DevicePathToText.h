// The device path to text protocol (UEFI, "Device Path to Text Protocol"). Both calls return
// a pool string that the caller frees, or NULL.
#pragma once

#include "uefi/Uefi.h"

extern EFI_GUID gEfiDevicePathToTextProtocolGuid;

struct EFI_DEVICE_PATH_TO_TEXT_PROTOCOL {
  CHAR16 *(EFIAPI *ConvertDeviceNodeToText)(CONST EFI_DEVICE_PATH_PROTOCOL *DeviceNode, BOOLEAN DisplayOnly,
                                            BOOLEAN AllowShortcuts);
  CHAR16 *(EFIAPI *ConvertDevicePathToText)(CONST EFI_DEVICE_PATH_PROTOCOL *DevicePath, BOOLEAN DisplayOnly,
                                            BOOLEAN AllowShortcuts);
};
