#include "Library.h"

// The images supply these in CRuntime.cpp, the host's C library supplies them otherwise.
extern "C" {
void *memcpy(void *Destination, const void *Source, size_t Length);
void *memmove(void *Destination, const void *Source, size_t Length);
void *memset(void *Buffer, int Value, size_t Length);
int memcmp(const void *First, const void *Second, size_t Length);
}

VOID *CopyMem(VOID *Destination, CONST VOID *Source, UINTN Length) { return memmove(Destination, Source, Length); }
VOID *SetMem(VOID *Buffer, UINTN Length, UINT8 Value) { return memset(Buffer, Value, Length); }
VOID *ZeroMem(VOID *Buffer, UINTN Length) { return memset(Buffer, 0, Length); }
INTN CompareMem(CONST VOID *First, CONST VOID *Second, UINTN Length) { return memcmp(First, Second, Length); }
BOOLEAN CompareGuid(CONST EFI_GUID *First, CONST EFI_GUID *Second) {
  return memcmp(First, Second, sizeof(EFI_GUID)) == 0;
}
EFI_GUID *CopyGuid(EFI_GUID *Destination, CONST EFI_GUID *Source) {
  memcpy(Destination, Source, sizeof(EFI_GUID));
  return Destination;
}
UINT16 ReadUnaligned16(CONST VOID *Buffer) {
  UINT16 Value;
  memcpy(&Value, Buffer, sizeof(Value));
  return Value;
}
UINT32 ReadUnaligned32(CONST VOID *Buffer) {
  UINT32 Value;
  memcpy(&Value, Buffer, sizeof(Value));
  return Value;
}
UINT64 ReadUnaligned64(CONST VOID *Buffer) {
  UINT64 Value;
  memcpy(&Value, Buffer, sizeof(Value));
  return Value;
}
VOID WriteUnaligned32(VOID *Buffer, UINT32 Value) { memcpy(Buffer, &Value, sizeof(Value)); }

VOID *AllocateTypedPool(EFI_MEMORY_TYPE MemoryType, UINTN AllocationSize) {
  VOID *Buffer = nullptr;
  if (EFI_ERROR(gBS->AllocatePool(MemoryType, AllocationSize, &Buffer))) return nullptr;
  return Buffer;
}

VOID *AllocatePool(UINTN AllocationSize) { return AllocateTypedPool(EfiBootServicesData, AllocationSize); }

VOID *AllocateZeroPool(UINTN AllocationSize) {
  VOID *Buffer = AllocatePool(AllocationSize);
  if (Buffer != nullptr) memset(Buffer, 0, AllocationSize);
  return Buffer;
}

VOID *AllocateCopyPool(UINTN AllocationSize, CONST VOID *Source) {
  VOID *Buffer = AllocatePool(AllocationSize);
  if (Buffer != nullptr) memcpy(Buffer, Source, AllocationSize);
  return Buffer;
}

VOID FreePool(VOID *Buffer) {
  if (Buffer != nullptr) gBS->FreePool(Buffer);
}
