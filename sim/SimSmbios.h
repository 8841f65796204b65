// SMBIOS tables for the simulated firmware: structures built field by field, and the tables
// the SMBIOS tool's tests and benchmark read.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace sim {

// One structure: Type, its formatted-area length (4 + Fields), Handle, Fields, then the
// string set (two NULs when there are no strings).
std::vector<uint8_t> SmbiosStructure(uint8_t Type, uint16_t Handle, const std::vector<uint8_t> &Fields,
                                     const std::vector<std::string> &Strings = {});
// The structures one after the other, closed by an end-of-table structure (type 127).
std::vector<uint8_t> SmbiosTable(const std::vector<std::vector<uint8_t>> &Structures, bool WithEnd = true);

// Little-endian bytes of Value, Count of them.
std::vector<uint8_t> LittleEndian(uint64_t Value, size_t Count);
std::vector<uint8_t> Concat(const std::vector<std::vector<uint8_t>> &Parts);

// The fixture board: a type 0 with a ROM size byte of 0xFF and characteristics above bit 31,
// a type 1 with a 47-character serial number, a type 2 whose asset tag names a string past
// its set, a type 3, a type 11 with Count 3, several type 17, and OEM types 128, 200 and 254.
std::vector<uint8_t> SmbiosFixtureBoard();
// A type 11 with Count 0.
std::vector<uint8_t> SmbiosFixtureOemCountZero();
// A type 1 of length 8 (SMBIOS 2.0: no UUID, no wake-up type, SKU or family).
std::vector<uint8_t> SmbiosFixtureShortSystem();
// A table that ends inside a type 3 record: its string set is cut after "Cut", no NUL.
std::vector<uint8_t> SmbiosFixtureCutTable();
// A table whose last type 2 record claims a formatted area longer than what is left.
std::vector<uint8_t> SmbiosFixtureLengthPastEnd();
// Records structures of assorted types (types 0, 1, 2, 3, 11, then 17 and OEM types repeated).
std::vector<uint8_t> SmbiosLargeTable(size_t Records);

}  // namespace sim
