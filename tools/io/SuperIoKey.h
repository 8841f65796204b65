// The Super I/O entry key as typed ("87 87"): up to five bytes, ended by the first 0xFF.
#pragma once

#include "uefi/Uefi.h"

#define SUPER_IO_KEY_SIZE 6

// Each blank-separated group gives one byte (its last two hex digits), in typed order.
VOID hex_to_key_bytes(const char *Text, UINT8 *Key);
