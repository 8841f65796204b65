// The emulated board's flash part and its SMM flash handler. Plain C++ without a library,
// so the host simulator and the QEMU board driver share it.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "board/BoardContract.h"

namespace board {

struct SmiRegisters {
  uint64_t Rax;
  uint64_t Rbx;
  uint64_t Rcx;
  uint64_t Rdx;
  uint64_t Rsi;
  uint64_t Rdi;
};

#pragma pack(push, 1)
struct RegionEntry {
  char16_t Name[32];
  uint8_t Type;
  uint32_t Base;
  uint32_t Size;
};
#pragma pack(pop)
static_assert(sizeof(RegionEntry) == 73, "region entry layout");

enum : uint8_t {
  REGION_BIOS = 16,
  REGION_DMI = 18,
  REGION_NVRAM = 19,
  REGION_EC = 20,
  REGION_PASSWORD = 21,
  REGION_END = 23,
};

// The handler's answers in the low byte of RAX.
enum : uint8_t {
  STATUS_OK = 0xD0,
  STATUS_BAD_RANGE = 0x02,
  STATUS_BAD_COMMAND = 0x03,
  STATUS_BAD_WRITE_KIND = 0x04,
  STATUS_DEVICE_ERROR = 0x05,
};

constexpr uint32_t kDefaultFlashSize = 16u << 20;
constexpr uint32_t kBiosBase = 0xFF000000u;
constexpr uint32_t kMaxRegions = kMaxMapEntries;
constexpr uint32_t kBlockSize = 4096;
constexpr char kDmiSignature[] = "$QZ_DMI$";

struct Faults {
  uint8_t ReadStatus = STATUS_OK;   // answered by every read when not STATUS_OK
  uint8_t WriteStatus = STATUS_OK;  // answered by every write when not STATUS_OK
  int64_t RefuseVerifyOffset = -1;  // the verify chunk at this image offset is refused
  // From this read or write on (counted from 0, as Counters count them), every one answers
  // FailStatus: a part that stops working in the middle of a pass.
  int64_t FailReadsFrom = -1;
  int64_t FailWritesFrom = -1;
  uint8_t FailStatus = STATUS_DEVICE_ERROR;
  // A cell that does not take its value: a write over this offset stores the byte with bit 0
  // flipped and still answers OK.
  int64_t BadCellOffset = -1;
  uint32_t ShortReadBytes = 0;      // when not 0, a read stops after this many bytes (STATUS_BAD_RANGE)
};

// Bytes the caller's buffer can take, or 0 when unknown; lets a test stand in for firmware
// that fills a map past the caller's capacity without corrupting the test itself.
typedef size_t (*BufferCapacityFn)(const void *Buffer);

struct Counters {
  uint32_t Reads = 0;
  uint32_t Writes = 0;
  uint32_t Verifies = 0;
  uint32_t MapCalls = 0;
  uint32_t RomSizeCalls = 0;
  uint32_t BytesWritten = 0;
};

class FlashBoard {
 public:
  // Data must hold Size bytes and outlive the board.
  void Attach(uint8_t *Data, uint32_t Size);
  // The default layout: the BIOS region is the whole part; DMI, NVRAM and password inside it,
  // an absent EC region of size 0, and the end marker.
  void SetDefaultMap();
  // Fresh part contents: erased (0xFF) with the board identification and an empty DMI region.
  void FormatDefault();
  void ClearMap() { mRegionCount = 0; }
  void AddRegion(const char *Name, uint8_t Type, uint32_t Base, uint32_t Size);
  const RegionEntry *Regions() const { return mRegions; }
  uint32_t RegionCount() const { return mRegionCount; }
  bool FindRegion(uint8_t Type, uint32_t *Offset, uint32_t *Size) const;

  // Answers one software SMI. Record is the 72-byte parameter record (for its two
  // non-register words); Regs are the saved registers, rewritten as the answer.
  void HandleSmi(SmiRegisters &Regs, const uint8_t *Record);

  uint8_t *Data() const { return mData; }
  uint32_t Size() const { return mSize; }
  Faults Fault;
  Counters Count;
  BufferCapacityFn BufferCapacity = nullptr;

 private:
  bool InRange(uint64_t Offset, uint64_t Length) const { return Offset <= mSize && Length <= mSize - Offset; }
  uint8_t *mData = nullptr;
  uint32_t mSize = 0;
  RegionEntry mRegions[kMaxRegions] = {};
  uint32_t mRegionCount = 0;
  // Verification state: the first chunk must identify the board, the others follow it in order.
  bool mVerifyGood = false;
  uint64_t mVerifyNext = 0;
};

}  // namespace board
