#include "uefi/SmbiosTable.h"

#include "uefi/SmbiosStructure.h"
#include "uefi/protocol/Smbios.h"

EFI_GUID gEfiSmbios3TableGuid = {0xF2FD1544, 0x9794, 0x4A2C, {0x99, 0x2E, 0xE5, 0xBB, 0xCF, 0x20, 0xE3, 0x94}};
EFI_GUID gEfiSmbiosTableGuid = {0xEB9D2D31, 0x2D88, 0x11D3, {0x9A, 0x16, 0x00, 0x90, 0x27, 0x3F, 0xC1, 0x4D}};

BOOLEAN SmbiosTableExtent(CONST UINT8 **Start, UINTN *Size) {
  auto *Entry3 = static_cast<CONST SMBIOS_TABLE_3_0_ENTRY_POINT *>(FindConfigurationTable(&gEfiSmbios3TableGuid));
  if (Entry3 != nullptr && CompareMem(Entry3->AnchorString, "_SM3_", 5) == 0 &&
      Entry3->EntryPointLength >= sizeof(SMBIOS_TABLE_3_0_ENTRY_POINT) && Entry3->TableAddress != 0) {
    *Start = reinterpret_cast<CONST UINT8 *>(static_cast<UINTN>(Entry3->TableAddress));
    *Size = Entry3->TableMaximumSize;
    return TRUE;
  }
  auto *Entry = static_cast<CONST SMBIOS_TABLE_ENTRY_POINT *>(FindConfigurationTable(&gEfiSmbiosTableGuid));
  if (Entry != nullptr && CompareMem(Entry->AnchorString, "_SM_", 4) == 0 &&
      Entry->EntryPointLength >= sizeof(SMBIOS_TABLE_ENTRY_POINT) && Entry->TableAddress != 0) {
    *Start = reinterpret_cast<CONST UINT8 *>(static_cast<UINTN>(Entry->TableAddress));
    *Size = Entry->TableLength;
    return TRUE;
  }
  return FALSE;
}

CONST UINT8 *SmbiosReadableRecord(CONST VOID *Record, UINTN *Readable) {
  auto *Given = static_cast<CONST UINT8 *>(Record);
  CONST UINT8 *Start = nullptr;
  UINTN Size = 0;
  if (SmbiosTableExtent(&Start, &Size)) {
    auto At = reinterpret_cast<UINTN>(Given);
    auto Base = reinterpret_cast<UINTN>(Start);
    if (At >= Base && At - Base < Size) {
      *Readable = Size - (At - Base);
      return Given;
    }
    // Each structure walked lies whole inside the table; a cut one ends the walk.
    for (UINTN Offset = 0; Size - Offset >= 4;) {
      CONST UINT8 *Structure = Start + Offset;
      UINTN Whole = SmbiosStructureSize(Structure, Size - Offset);
      if (Whole == 0) break;
      if (Structure[0] == Given[0] && Structure[2] == Given[2] && Structure[3] == Given[3]) {
        *Readable = Size - Offset;
        return Structure;
      }
      if (Structure[0] == 127) break;  // end of table
      Offset += Whole;
    }
  }
  *Readable = Given[1] >= 4 ? Given[1] : 4;
  return Given;
}
