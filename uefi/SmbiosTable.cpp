#include "uefi/SmbiosTable.h"

#include "uefi/protocol/Smbios.h"

EFI_GUID gEfiSmbios3TableGuid = {0xF2FD1544, 0x9794, 0x4A2C, {0x99, 0x2E, 0xE5, 0xBB, 0xCF, 0x20, 0xE3, 0x94}};
EFI_GUID gEfiSmbiosTableGuid = {0xEB9D2D31, 0x2D88, 0x11D3, {0x9A, 0x16, 0x00, 0x90, 0x27, 0x3F, 0xC1, 0x4D}};

BOOLEAN SmbiosTableExtent(CONST UINT8 **Start, UINTN *Size) {
  auto *Entry3 = static_cast<CONST SMBIOS_TABLE_3_0_ENTRY_POINT *>(FindConfigurationTable(&gEfiSmbios3TableGuid));
  if (Entry3 != nullptr && CompareMem(Entry3->AnchorString, "_SM3_", 5) == 0 && Entry3->TableAddress != 0) {
    *Start = reinterpret_cast<CONST UINT8 *>(static_cast<UINTN>(Entry3->TableAddress));
    *Size = Entry3->TableMaximumSize;
    return TRUE;
  }
  auto *Entry = static_cast<CONST SMBIOS_TABLE_ENTRY_POINT *>(FindConfigurationTable(&gEfiSmbiosTableGuid));
  if (Entry != nullptr && CompareMem(Entry->AnchorString, "_SM_", 4) == 0 && Entry->TableAddress != 0) {
    *Start = reinterpret_cast<CONST UINT8 *>(static_cast<UINTN>(Entry->TableAddress));
    *Size = Entry->TableLength;
    return TRUE;
  }
  return FALSE;
}

UINTN SmbiosReadableBytes(CONST VOID *Record) {
  CONST UINT8 *Start = nullptr;
  UINTN Size = 0;
  auto At = reinterpret_cast<UINTN>(Record);
  if (SmbiosTableExtent(&Start, &Size)) {
    auto Base = reinterpret_cast<UINTN>(Start);
    if (At >= Base && At - Base < Size) return Size - (At - Base);
  }
  return SMBIOS_RECORD_READ_LIMIT;
}
