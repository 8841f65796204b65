// The only door to the processor. Images use the instructions; the host build hands every
// access to the simulated board.
#pragma once

#include "Uefi.h"

UINT8 IoRead8(UINTN Port);
UINT16 IoRead16(UINTN Port);
UINT32 IoRead32(UINTN Port);
UINT8 IoWrite8(UINTN Port, UINT8 Value);
UINT16 IoWrite16(UINTN Port, UINT16 Value);
UINT32 IoWrite32(UINTN Port, UINT32 Value);

// One load or store at a physical address (boot services run identity-mapped).
UINT8 MmioRead8(UINTN Address);
UINT8 MmioWrite8(UINTN Address, UINT8 Value);

UINT64 AsmReadTsc();
UINT64 AsmReadMsr64(UINT32 Index);
VOID AsmCpuid(UINT32 Leaf, UINT32 *Eax, UINT32 *Ebx, UINT32 *Ecx, UINT32 *Edx);

// Loads RAX..RDI from the record's register slots (bytes 8..55), writes AL to the port in DX,
// and stores the registers back into the slots.
extern "C" VOID SmiRegisterCall(VOID *Record);
