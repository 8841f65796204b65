// What the emulated board and the firmware tools agree on, in plain C++ for the board's
// side (board/, boardsim/, sim/). The product keeps its own copy of the variable's GUID, since
// it must not depend on the board that stands in for the firmware; a host test holds the two
// equal.
#pragma once

#include <stdint.h>

namespace board {

// Laid out as EFI_GUID.
struct VendorGuid {
  uint32_t Data1;
  uint16_t Data2;
  uint16_t Data3;
  uint8_t Data4[8];
};

// The variable whose 8 bytes are the physical address of the 72-byte SMI parameter record.
constexpr VendorGuid kFlashParamVariableGuid = {0x4B4B36D4, 0x4C16, 0x4737, {0x93, 0x8E, 0xFC, 0x33, 0x5D, 0x11, 0xFF, 0xF4}};
constexpr char16_t kFlashParamVariableName[] = u"FlashParamBuffer";
constexpr uint32_t kSmiRecordSize = 72;

// The region-map call fills at most this many 73-byte entries, the end marker included: the
// tools give it room for them all and refuse a map that has not ended within them.
constexpr uint32_t kMaxMapEntries = 100;

// The ROM-size call writes the part's size as a UINT32 at this offset of the caller's buffer,
// and nothing at or past kRomSizeResultBytes.
constexpr uint32_t kRomSizeOffset = 67;
constexpr uint32_t kRomSizeResultBytes = 128;

// Every image made for this board carries this identification at this offset; the
// verification refuses images without it.
constexpr uint32_t kBoardIdOffset = 0x40;
constexpr char kBoardId[] = "VARNOLT-BOARD-01";
constexpr uint32_t kBoardIdLength = 16;

}  // namespace board
