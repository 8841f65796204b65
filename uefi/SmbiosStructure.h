// SMBIOS structures read where they lie, never past the bytes known to be there. Plain C++:
// the board's DMI application and the SMBIOS tool walk structures with the same code.
#pragma once

#include <stddef.h>
#include <stdint.h>

// The strings after a structure's formatted area, one by one.
struct SmbiosStringWalk {
  const uint8_t *At;
  const uint8_t *End;
};

// The bytes of the formatted area that can be read: its length byte, cut at Available.
size_t SmbiosFormattedBytes(const uint8_t *Structure, size_t Available);

void SmbiosStringWalkStart(SmbiosStringWalk *Walk, const uint8_t *Structure, size_t Available);
// The next string (without its NUL); false at the end of the set: an empty string, or the
// end of the readable bytes. A string cut by that end ends there.
bool SmbiosStringWalkNext(SmbiosStringWalk *Walk, const uint8_t **Text, size_t *Length);

// String Number (1-based) of the set; false when the set has fewer strings.
bool SmbiosFindString(const uint8_t *Structure, size_t Available, uint8_t Number, const uint8_t **Text,
                      size_t *Length);

// Formatted area, strings and the closing NUL; 0 when the structure does not end inside
// Available or its length byte is below the 4-byte header.
size_t SmbiosStructureSize(const uint8_t *Structure, size_t Available);
