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

// Node types and the subtypes the storage tools look at.
#define HARDWARE_DEVICE_PATH 0x01
#define HW_PCI_DP 0x01
#define ACPI_DEVICE_PATH 0x02
#define ACPI_DP 0x01
#define MESSAGING_DEVICE_PATH 0x03
#define MSG_ATAPI_DP 0x01
#define MSG_SCSI_DP 0x02
#define MSG_USB_DP 0x05
#define MSG_SATA_DP 0x12
#define MSG_NVME_NAMESPACE_DP 0x17
#define MSG_SD_DP 0x1A
#define MSG_EMMC_DP 0x1D
#define MEDIA_DEVICE_PATH 0x04
#define MEDIA_HARDDRIVE_DP 0x01

inline EFI_DEVICE_PATH_PROTOCOL *NextDevicePathNode(CONST EFI_DEVICE_PATH_PROTOCOL *Node) {
  return reinterpret_cast<EFI_DEVICE_PATH_PROTOCOL *>(reinterpret_cast<UINT8 *>(const_cast<EFI_DEVICE_PATH_PROTOCOL *>(Node)) +
                                                      DevicePathNodeLength(Node));
}

// The NVMe namespace node: the namespace ID and its IEEE EUI-64.
#pragma pack(push, 1)
struct NVME_NAMESPACE_DEVICE_PATH {
  EFI_DEVICE_PATH_PROTOCOL Header;
  UINT32 NamespaceId;
  UINT64 NamespaceUuid;
};
#pragma pack(pop)
