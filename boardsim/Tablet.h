#pragma once

#include "uefi/Uefi.h"

// Binds every USB tablet to an absolute pointer; returns how many were found.
UINT32 StartTabletDrivers();
