// State the port's pieces share among themselves; not for the tools.
#pragma once

#include "gui/port/LvglPort.h"
#include "uefi/protocol/DevicePath.h"

// The counter frequency measured once against Stall when the processor gives no P-state
// registers to read.
extern UINT64 mMeasuredFrequency;
extern BOOLEAN mHasAmdPstates;
extern BOOLEAN mFrequencyProbed;
// Works out how the counter frequency is known: from the P-state registers or by measuring.
VOID ProbeFrequency();

// The display got its two draw buffers.
extern BOOLEAN mDisplayUsable;
// Set when the pool ran out while the port was being set up: the shell then does not start.
extern BOOLEAN mOutOfMemory;
