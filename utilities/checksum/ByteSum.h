// The byte sum CheckSum prints: every byte added as 0 to 255, modulo 2^32.
#pragma once

#include "uefi/Uefi.h"

// SUM with the SIZE bytes at DATA added; DATA may have any alignment.
UINT32 SumBytes(CONST UINT8 *Data, UINTN Size, UINT32 Sum);
