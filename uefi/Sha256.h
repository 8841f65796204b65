// SHA-256 (FIPS 180-4).
#pragma once

#include "Uefi.h"

struct Sha256Context {
  UINT32 State[8];
  UINT64 Length;
  UINT8 Block[64];
  UINTN Used;
};

VOID Sha256Init(Sha256Context *Context);
VOID Sha256Update(Sha256Context *Context, CONST VOID *Data, UINTN Size);
VOID Sha256Final(Sha256Context *Context, UINT8 Digest[32]);
