// The region-map walks on arbitrary maps and capacities: the trust check behind -w and -r and
// the region look-ups; on a board reporting the map, -PRM, the DMI look-up and an update that
// keeps the regions a retain set names.
#include <cstring>

#include "FuzzSupport.h"
#include "flash/DmiRegion.h"
#include "flash/FlashEngine.h"
#include "flash/RegionMap.h"
#include "frontend/Entry.h"

using fuzz_support::CheckNothingLeft;
using fuzz_support::Exact;

namespace {

constexpr uint32_t kFlashSize = 512 * 1024;

FlashRegionEntry EntryAt(const FlashRegionEntry *Map, size_t Index) {
  FlashRegionEntry Entry;
  std::memcpy(&Entry, &Map[Index], sizeof(Entry));
  return Entry;
}

void CheckWalks(const FlashRegionEntry *Map, size_t Capacity, uint32_t PartSize, FuzzedDataProvider &Data) {
  // Entries before the end mark, counted apart from the code under test; equal to Capacity when
  // there is no end mark.
  size_t Count = 0;
  while (Count < Capacity && Map[Count].Type != FLASH_REGION_END) ++Count;

  FlashLayout Layout;
  FlashMapFault Fault;
  UINTN BadEntry;
  EFI_STATUS Status = CheckFlashRegionMap(Map, Capacity, PartSize, &Layout, &Fault, &BadEntry);
  // Capacity itself is allowed as the index, one past the last entry.
  FUZZ_CHECK(BadEntry <= Capacity, "bad entry %zu of %zu", static_cast<size_t>(BadEntry), Capacity);
  FUZZ_CHECK(EFI_ERROR(Status) == (Fault != FlashMapGood), "status and fault disagree");
  UINT32 BiosBase = 0;
  BOOLEAN HasBios = FindBiosBase(Map, Capacity, &BiosBase);
  if (!EFI_ERROR(Status)) {
    FUZZ_CHECK(Count < Capacity && PartSize != 0, "a map without its end or part size was trusted");
    FUZZ_CHECK(HasBios && BiosBase == Layout.BiosBase, "the trusted BIOS base is not the first one");
    // The sum is taken in 64 bits: base 0xFFFF0000 with size 0x10000 gives exactly 0x100000000,
    // which is allowed, where 32 bits would wrap to 0.
    FUZZ_CHECK(Layout.BiosSize != 0 && Layout.BiosSize <= PartSize &&
                   uint64_t(Layout.BiosBase) + Layout.BiosSize <= 0x100000000ull,
               "the trusted BIOS region does not fit");
    const struct {
      uint8_t Type;
      FlashRegionWindow Window;
    } Kept[] = {{FLASH_REGION_DMI, Layout.Dmi}, {FLASH_REGION_NVRAM, Layout.Nvram}, {FLASH_REGION_PASSWORD, Layout.Password}};
    // A window of size 0 means the map has no such region, and FindRegion must then find none.
    // When the region is present, both must give the same offset and size, so a trusted layout and
    // a direct look-up cannot name different places.
    for (const auto &Region : Kept) {
      FUZZ_CHECK(uint64_t(Region.Window.Offset) + Region.Window.Size <= Layout.BiosSize, "type %u outside the BIOS",
                 Region.Type);
      UINT32 Offset = 0, Size = 0;
      BOOLEAN Found = FindRegion(Map, Capacity, Region.Type, &Offset, &Size);
      FUZZ_CHECK(Found == (Region.Window.Size != 0), "type %u found %d", Region.Type, Found);
      if (Found) FUZZ_CHECK(Offset == Region.Window.Offset && Size == Region.Window.Size, "type %u moved", Region.Type);
    }
  }

  // A look-up answers with a present entry of the type, relative to the first BIOS base.
  uint8_t Type = Data.ConsumeIntegral<uint8_t>();
  UINT32 Offset = 0, Size = 0;
  if (FindRegion(Map, Capacity, Type, &Offset, &Size)) {
    FUZZ_CHECK(HasBios && Size != 0, "a region without a BIOS base or size");
    bool Listed = false;
    for (size_t Index = 0; Index < Count && !Listed; ++Index) {
      FlashRegionEntry Entry = EntryAt(Map, Index);
      // The last comparison catches wrapping. With a BIOS base of 0x2000, an entry at 0x1000 would
      // match an Offset of 0xFFFFF000, because the 32-bit sum comes back to 0x1000.
      Listed = Entry.Type == Type && Entry.Size == Size && Entry.Base == BiosBase + Offset && Entry.Base >= BiosBase;
    }
    FUZZ_CHECK(Listed, "type %u at 0x%x is in no entry", Type, Offset);
  }

  // Goes through the entries after the end mark too. Name has room for 32 characters and a NUL and
  // starts uninitialized, so the last element is zero only if the copy put it there.
  for (size_t Index = 0; Index < Capacity; ++Index) {
    CHAR16 Name[33];
    CopyRegionName(&Map[Index], Name);
    FUZZ_CHECK(Name[32] == 0, "name not terminated");
  }
}

// -PRM and the DMI look-up on a board that reports the entries.
void OnBoard(sim::Machine &Machine, const FlashRegionEntry *Map, size_t Capacity, uint8_t Retain) {
  Machine.InstallFlashBoard(kFlashSize);
  Machine.Board.ClearMap();
  // Does not stop at an end mark, so entries behind one reach the board as well; only the board's
  // own limit cuts the list.
  for (size_t Index = 0; Index < Capacity && Index < board::kMaxRegions; ++Index) {
    FlashRegionEntry Entry = EntryAt(Map, Index);
    char Name[32] = {};
    // Setting the lowest bit keeps every character non-zero and turns a line feed, 0x0A, into
    // 0x0B, so a name cannot add to the lines counted below. Stopping at 31 leaves the final NUL
    // in place.
    for (size_t Char = 0; Char < 31 && Entry.Name[Char] != 0; ++Char) Name[Char] = static_cast<char>(Entry.Name[Char] | 1);
    Machine.Board.AddRegion(Name, Entry.Type, Entry.Base, Entry.Size);
  }
  const std::vector<uint8_t> Before = Machine.Flash;
  EFI_STATUS Status = Machine.Run(ApplicationEntry, {"Varnolt.efi", "-PRM"});
  CheckNothingLeft(Machine, "-PRM");
  std::string Out = Machine.Console();
  size_t Lines = 0;
  for (char Char : Out) Lines += Char == '\n';
  FUZZ_CHECK(Lines <= 3 + FLASH_MAP_CAPACITY + 1, "-PRM printed %zu lines", Lines);
  if (EFI_ERROR(Status)) FUZZ_CHECK(Out.find("Error: ") != std::string::npos, "-PRM failed without a word");

  Status = DmiRegionLocate();
  if (!EFI_ERROR(Status)) FUZZ_CHECK(mDmiSize != 0, "a DMI region of no size");
  CheckNothingLeft(Machine, "the DMI look-up");
  // Everything up to here only reads, so neither the contents nor the write count may have moved.
  FUZZ_CHECK(Machine.Flash == Before && Machine.Board.Count.Writes == 0, "a map walk wrote the flash");

  // An image that differs in every byte but the board's identification: the flash ends as the
  // image outside the kept regions and as it was inside them, or untouched.
  std::vector<uint8_t> Image = Before;
  for (size_t Index = 0; Index < Image.size(); ++Index) {
    // XOR with a non-zero value changes any byte, 0x00 to 0xA5 and 0xFF to 0x5A, so old and new
    // contents differ at each of these offsets.
    if (Index < board::kBoardIdOffset || Index >= board::kBoardIdOffset + board::kBoardIdLength) Image[Index] ^= 0xA5;
  }
  {
    // Plan lives in a block of its own, so it is gone before CheckNothingLeft counts the pool
    // blocks.
    FlashPlan Plan;
    EFI_STATUS Planned = FlashPlanOpen(&Plan, Retain);
    // The smaller of flash and BIOS region, rounded down to whole 4096-byte blocks: 0x2345 becomes
    // 0x2000, and less than one block becomes 0. The layout is read only if the plan opened.
    UINT32 Size = EFI_ERROR(Planned) ? 0 : std::min<UINT32>(kFlashSize, Plan.Layout.BiosSize) / 4096 * 4096;
    if (!EFI_ERROR(Planned)) Planned = FlashPlanVerify(&Plan, FlashImageRuleCommandLine, Image.data(), Size, nullptr, nullptr);
    if (EFI_ERROR(Planned)) {
      // Arbitrary maps may well be refused, at opening or at verifying; what counts is that the
      // flash is untouched. Once both have passed, the run has to succeed.
      FUZZ_CHECK(Machine.Flash == Before, "a refused plan wrote the flash");
    } else {
      FlashOutcome Outcome;
      FUZZ_CHECK(FlashPlanRun(&Plan, nullptr, nullptr, &Outcome) == EFI_SUCCESS && Outcome.Kind == FlashDone,
                 "the update failed on a working board");
      for (uint32_t Offset = 0; Offset < kFlashSize; ++Offset) {
        bool Kept = false;
        for (UINTN Index = 0; Index < Plan.KeptCount; ++Index) {
          // The offset is compared first, so the subtraction cannot go below zero. For a region at
          // 0x1000 of size 0x800, 0x17FF is kept and 0x1800 is not.
          Kept |= Offset >= Plan.Kept[Index].Offset && Offset - Plan.Kept[Index].Offset < Plan.Kept[Index].Size;
        }
        // Bytes from Size on lie outside the update and must keep their old contents, like the
        // kept ones.
        uint8_t Want = Kept || Offset >= Size ? Before[Offset] : Image[Offset];
        FUZZ_CHECK(Machine.Flash[Offset] == Want, "byte 0x%x is 0x%02x, not 0x%02x (kept %d)", Offset,
                   Machine.Flash[Offset], Want, Kept);
      }
    }
  }
  CheckNothingLeft(Machine, "the update");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Input, size_t InputSize) {
  FuzzedDataProvider Data(Input, InputSize);
  sim::Machine Machine;
  LibrarySetup(nullptr, Machine.SystemTable());
  size_t Capacity = Data.ConsumeIntegralInRange<size_t>(1, FLASH_MAP_LARGE_CAPACITY + 8);
  uint32_t PartSize = Data.ConsumeBool() ? kFlashSize : Data.ConsumeIntegral<uint32_t>();
  bool Board = Data.ConsumeBool();
  uint8_t Retain = Data.ConsumeIntegral<uint8_t>() & RETAIN_ALL;
  // Set aside before the rest of the input goes to the map, so CheckWalks still has bytes for its
  // own choice of type.
  std::vector<uint8_t> Tweaks = Data.ConsumeBytes<uint8_t>(16);
  std::vector<uint8_t> Bytes = Data.ConsumeRemainingBytes<uint8_t>();
  Exact<FlashRegionEntry> Map(Capacity);
  std::memset(Map.Get(), 0, Capacity * sizeof(FlashRegionEntry));
  // Input beyond the map is dropped, and entries it does not reach stay zero. An empty vector may
  // have a null data pointer, which memcpy must not be given even for no bytes.
  if (!Bytes.empty()) std::memcpy(Map.Get(), Bytes.data(), std::min(Bytes.size(), Capacity * sizeof(FlashRegionEntry)));
  FuzzedDataProvider Rest(Tweaks.data(), Tweaks.size());
  CheckWalks(Map.Get(), Capacity, PartSize, Rest);
  if (Board) OnBoard(Machine, Map.Get(), Capacity, Retain);
  return 0;
}
