// The Super I/O entry key as typed ("87 87"): up to five bytes, ended by the first 0xFF.
#pragma once

#include "uefi/Uefi.h"

#define SUPER_IO_KEY_SIZE 6

// Each blank-separated group of hex digits gives one byte, in typed order. FALSE (and an empty
// sequence) when a group is not a byte below 0xFF, holds anything but hex digits, or there are
// more than five groups: a key is never cut.
BOOLEAN hex_to_key_bytes(const char *Text, UINT8 *Key);
