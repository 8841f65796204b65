// The small library the tools call, in EDK2's names and with EDK2's behaviour.
#pragma once

#include <stdarg.h>

#include "Uefi.h"

extern EFI_HANDLE gImageHandle;
extern EFI_SYSTEM_TABLE *gST;
extern EFI_BOOT_SERVICES *gBS;
extern EFI_RUNTIME_SERVICES *gRT;

// Stores the image handle and the firmware's tables in the four globals above; every entry
// point calls it first.
VOID InitializeUefiGlobals(EFI_HANDLE ImageHandle, EFI_SYSTEM_TABLE *SystemTable);
// The system table's configuration table entry of Guid, or null.
VOID *FindConfigurationTable(CONST EFI_GUID *Guid);

// One console print formats into this many characters; longer output is cut.
#define MAX_PRINT_CHARS 320

// ---- Print ---------------------------------------------------------------------
// Directives: %s CHAR16 string, %a CHAR8 string, %c character, %g GUID, %r status,
// %d %i %u %x %X %p %%, flags '-' '+' ' ' '0' ',' 'l'/'L', width and precision (or '*').

UINTN Print(CONST CHAR16 *Format, ...);
// Print for texts that may run past MAX_PRINT_CHARS (names typed or found on a volume): the
// whole text, in as many console calls as it takes.
VOID PrintLong(CONST CHAR16 *Format, ...);
UINTN UnicodeSPrint(CHAR16 *Buffer, UINTN BufferSize, CONST CHAR16 *Format, ...);
UINTN UnicodeVSPrint(CHAR16 *Buffer, UINTN BufferSize, CONST CHAR16 *Format, va_list Marker);
UINTN AsciiSPrint(CHAR8 *Buffer, UINTN BufferSize, CONST CHAR8 *Format, ...);
UINTN AsciiVSPrint(CHAR8 *Buffer, UINTN BufferSize, CONST CHAR8 *Format, va_list Marker);

// ---- Strings -------------------------------------------------------------------

UINTN StrLen(CONST CHAR16 *String);
UINTN StrSize(CONST CHAR16 *String);
INTN StrCmp(CONST CHAR16 *First, CONST CHAR16 *Second);
INTN StrnCmp(CONST CHAR16 *First, CONST CHAR16 *Second, UINTN Length);
// The *S forms take the destination size in characters and return EFI_BUFFER_TOO_SMALL
// (destination left empty) rather than overrun it.
EFI_STATUS StrCpyS(CHAR16 *Destination, UINTN DestMax, CONST CHAR16 *Source);
EFI_STATUS StrCatS(CHAR16 *Destination, UINTN DestMax, CONST CHAR16 *Source);
UINTN AsciiStrLen(CONST CHAR8 *String);
INTN AsciiStrCmp(CONST CHAR8 *First, CONST CHAR8 *Second);
INTN AsciiStrnCmp(CONST CHAR8 *First, CONST CHAR8 *Second, UINTN Length);
EFI_STATUS AsciiStrCpyS(CHAR8 *Destination, UINTN DestMax, CONST CHAR8 *Source);
// Characters above 0x7F become '?'.
EFI_STATUS UnicodeStrToAsciiStrS(CONST CHAR16 *Source, CHAR8 *Destination, UINTN DestMax);
EFI_STATUS AsciiStrToUnicodeStrS(CONST CHAR8 *Source, CHAR16 *Destination, UINTN DestMax);
CHAR16 CharToUpper(CHAR16 Char);

// ---- Memory --------------------------------------------------------------------

VOID *CopyMem(VOID *Destination, CONST VOID *Source, UINTN Length);
VOID *SetMem(VOID *Buffer, UINTN Length, UINT8 Value);
VOID *ZeroMem(VOID *Buffer, UINTN Length);
INTN CompareMem(CONST VOID *First, CONST VOID *Second, UINTN Length);
BOOLEAN CompareGuid(CONST EFI_GUID *First, CONST EFI_GUID *Second);
EFI_GUID *CopyGuid(EFI_GUID *Destination, CONST EFI_GUID *Source);
UINT16 ReadUnaligned16(CONST VOID *Buffer);
UINT32 ReadUnaligned32(CONST VOID *Buffer);
UINT64 ReadUnaligned64(CONST VOID *Buffer);
VOID WriteUnaligned32(VOID *Buffer, UINT32 Value);

// Text "XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX" (hex digits of either case) to a GUID.
// EFI_UNSUPPORTED when the text is not exactly that form.
EFI_STATUS StrToGuid(CONST CHAR16 *String, EFI_GUID *Guid);
EFI_STATUS AsciiStrToGuid(CONST CHAR8 *String, EFI_GUID *Guid);

// ---- Lists (EDK2's circular doubly linked list) --------------------------------

struct LIST_ENTRY {
  LIST_ENTRY *ForwardLink;
  LIST_ENTRY *BackLink;
};

#define INITIALIZE_LIST_HEAD_VARIABLE(Head) {&(Head), &(Head)}
#define BASE_CR(Record, Type, Field) \
  (reinterpret_cast<Type *>(reinterpret_cast<UINT8 *>(Record) - offsetof(Type, Field)))

inline LIST_ENTRY *InitializeListHead(LIST_ENTRY *Head) {
  Head->ForwardLink = Head;
  Head->BackLink = Head;
  return Head;
}
inline LIST_ENTRY *InsertTailList(LIST_ENTRY *Head, LIST_ENTRY *Entry) {
  Entry->ForwardLink = Head;
  Entry->BackLink = Head->BackLink;
  Head->BackLink->ForwardLink = Entry;
  Head->BackLink = Entry;
  return Head;
}
// Entry goes right after Head (which may be any node of the list).
inline LIST_ENTRY *InsertHeadList(LIST_ENTRY *Head, LIST_ENTRY *Entry) {
  Entry->ForwardLink = Head->ForwardLink;
  Entry->BackLink = Head;
  Head->ForwardLink->BackLink = Entry;
  Head->ForwardLink = Entry;
  return Head;
}
inline LIST_ENTRY *RemoveEntryList(LIST_ENTRY *Entry) {
  Entry->ForwardLink->BackLink = Entry->BackLink;
  Entry->BackLink->ForwardLink = Entry->ForwardLink;
  return Entry->ForwardLink;
}
inline BOOLEAN IsListEmpty(CONST LIST_ENTRY *Head) { return Head->ForwardLink == Head; }
inline BOOLEAN IsNull(CONST LIST_ENTRY *Head, CONST LIST_ENTRY *Node) { return Head == Node; }
inline LIST_ENTRY *GetFirstNode(CONST LIST_ENTRY *Head) { return Head->ForwardLink; }
inline LIST_ENTRY *GetNextNode(CONST LIST_ENTRY *Head, CONST LIST_ENTRY *Node) {
  (VOID) Head;
  return Node->ForwardLink;
}

// ---- Pool ----------------------------------------------------------------------

VOID *AllocatePool(UINTN AllocationSize);
// Pool of a given memory type; null when the pool is exhausted.
VOID *AllocateTypedPool(EFI_MEMORY_TYPE MemoryType, UINTN AllocationSize);
VOID *AllocateZeroPool(UINTN AllocationSize);
VOID *AllocateCopyPool(UINTN AllocationSize, CONST VOID *Buffer);
VOID FreePool(VOID *Buffer);

// Frees a pool buffer when the scope ends.
template <typename T>
class PoolBuffer {
 public:
  explicit PoolBuffer(T *Pointer = nullptr) : mPointer(Pointer) {}
  ~PoolBuffer() {
    if (mPointer != nullptr) FreePool(mPointer);
  }
  PoolBuffer(const PoolBuffer &) = delete;
  PoolBuffer &operator=(const PoolBuffer &) = delete;
  T *Get() const { return mPointer; }
  T *operator->() const { return mPointer; }
  T &operator[](UINTN Index) const { return mPointer[Index]; }
  explicit operator bool() const { return mPointer != nullptr; }
  void Reset(T *Pointer) {
    if (mPointer != nullptr) FreePool(mPointer);
    mPointer = Pointer;
  }
  T *Release() {
    T *Pointer = mPointer;
    mPointer = nullptr;
    return Pointer;
  }

 private:
  T *mPointer;
};

// ---- Debug channel -------------------------------------------------------------
// Never reaches the console. Empty in release images; the host build hands it to the
// simulated firmware so tests can read it.

#define DEBUG_INIT 0x00000001
#define DEBUG_WARN 0x00000002
#define DEBUG_INFO 0x00000040
#define DEBUG_VERBOSE 0x00400000
#define DEBUG_ERROR 0x80000000

VOID DebugPrint(UINTN ErrorLevel, CONST CHAR8 *Format, ...);
#if defined(VARNOLT_HOST) || defined(VARNOLT_DEBUG_CHANNEL)
#define DEBUG(Expression) DebugPrint Expression
#else
#define DEBUG(Expression) \
  do {                    \
  } while (0)
#endif

#define ARRAY_SIZE(Array) (sizeof(Array) / sizeof((Array)[0]))
#define SIGNATURE_32(A, B, C, D) ((UINT32)(A) | ((UINT32)(B) << 8) | ((UINT32)(C) << 16) | ((UINT32)(D) << 24))
#define SIGNATURE_64(A, B, C, D, E, F, G, H) \
  ((UINT64)SIGNATURE_32(A, B, C, D) | ((UINT64)SIGNATURE_32(E, F, G, H) << 32))
