// How the board firmware applies the DMI region's override records to an SMBIOS structure.
// Plain C++ without a library: the QEMU board driver uses it, host tests check it.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "uefi/SmbiosStructure.h"

namespace board {

// Whether the DMI region holds at least one active record for this SMBIOS type.
bool DmiHasRecordsFor(const uint8_t *Region, uint32_t RegionSize, uint8_t Type);

// Builds a new structure of Type from Original (formatted area, strings, double zero; null
// when the table has none) with every active record of that type applied: string fields get
// the record's text (added when the field had no string), other fields take the record's
// bytes. Returns the size written to Out, or 0 when it does not fit or nothing applies.
size_t DmiApplyToStructure(uint8_t Type, uint16_t Handle, const uint8_t *Original, size_t OriginalSize,
                           const uint8_t *Region, uint32_t RegionSize, uint8_t *Out, size_t OutCapacity);

// The structure walk is the one the SMBIOS tool reads the table with.
using ::SmbiosStructureSize;

}  // namespace board
