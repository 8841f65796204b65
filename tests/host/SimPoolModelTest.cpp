// The simulator's pool against a plain map of what is live: every test's leak check and every
// bad free it catches rest on the two agreeing, whatever the order of allocations and frees.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <random>
#include <vector>

#include "TestSupport.h"

namespace {

struct Model {
  sim::Machine &Machine;
  std::map<UINT8 *, size_t> Live;  // block, size
  std::vector<UINT8 *> Order;      // the live blocks, oldest first
  std::vector<UINT8 *> Gone;       // blocks freed, some of whose addresses malloc gives again
  size_t Bytes = 0;

  static UINT8 Tag(const UINT8 *Block) { return UINT8(reinterpret_cast<uintptr_t>(Block) >> 4) | 1; }

  void Allocate(size_t Size) {
    auto *Block = static_cast<UINT8 *>(Machine.PoolAllocate(Size));
    ASSERT_NE(Block, nullptr);
    ASSERT_EQ(Live.count(Block), 0u) << "a live block given twice";
    std::memset(Block, Tag(Block), Size);
    Live[Block] = Size;
    Order.push_back(Block);
    Bytes += Size;
  }

  // Frees Address as a caller would; the pool must agree with the model on whether it was live.
  void Free(UINT8 *Address) {
    auto It = Live.find(Address);
    bool WasLive = It != Live.end();
    if (WasLive) {
      // Nothing the table did may have reached into a block.
      UINT8 Want = Tag(Address);
      const UINT8 *Wrong = std::find_if(Address, Address + It->second, [Want](UINT8 Byte) { return Byte != Want; });
      ASSERT_EQ(Wrong, Address + It->second) << "byte " << (Wrong - Address) << " of a block of " << It->second;
    }
    ASSERT_EQ(Machine.PoolFree(Address), WasLive) << (WasLive ? "a live block refused" : "a free of no live block taken");
    if (!WasLive) return;
    Bytes -= It->second;
    Live.erase(It);
    Order.erase(std::find(Order.begin(), Order.end(), Address));
    Gone.push_back(Address);
  }

  void Check() const {
    ASSERT_EQ(Machine.LiveAllocations(), Live.size());
    ASSERT_EQ(Machine.LiveBytes(), Bytes);
  }

  void CheckSizes() const {
    for (auto &[Block, Size] : Live) {
      ASSERT_EQ(Machine.AllocationSize(Block), Size);
      ASSERT_EQ(Machine.AllocationSize(Block + 1), 0u);
    }
    for (UINT8 *Block : Gone) {
      if (Live.count(Block) == 0) {
        ASSERT_EQ(Machine.AllocationSize(Block), 0u);
      }
    }
  }
};

size_t RandomSize(std::mt19937 &Random) {
  switch (Random() % 20) {
    case 0: return 0;
    case 1: return 128 * 1024 + Random() % 4096;  // malloc maps these apart, at page-aligned addresses
    case 2:
    case 3: return Random() % 4096;
    default: return Random() % 96;
  }
}

TEST(SimPoolModel, AgreesWithAMapOfLiveBlocksOverManySeeds) {
  int Stack = 0;
  for (unsigned Seed = 1; Seed <= 6; Seed++) {
    SCOPED_TRACE(Seed);
    sim::Machine Machine;
    Model M{Machine, {}, {}, {}, 0};
    std::mt19937 Random(Seed);
    for (int Step = 0; Step < 4000; Step++) {
      unsigned Op = Random() % 100;
      if (M.Live.empty() || Op < 45) {
        M.Allocate(RandomSize(Random));
      } else if (Op < 65) {
        M.Free(M.Order[Random() % M.Order.size()]);
      } else if (Op < 72) {
        M.Free(M.Order.back());  // the newest first, as nested work unwinds
      } else if (Op < 80) {
        // A block replaced by a larger or smaller copy.
        UINT8 *Old = M.Order[Random() % M.Order.size()];
        M.Allocate(RandomSize(Random));
        M.Free(Old);
      } else if (Op < 95) {
        // Addresses that start no live block: inside one, just past its end, its head, the
        // stack, one freed before (unless malloc has given it out again).
        UINT8 *Block = M.Order[Random() % M.Order.size()];
        size_t Size = M.Live[Block];
        UINT8 *Bogus[] = {Block + 1, Block + 16, Block + Size, Block + Size + 16,
                          Block - sim::PoolTable::kHead, Block - 16, reinterpret_cast<UINT8 *>(&Stack),
                          M.Gone.empty() ? Block + 8 : M.Gone[Random() % M.Gone.size()]};
        M.Free(Bogus[Random() % std::size(Bogus)]);
      } else if (Op < 97) {
        // Many go at once, in the order of their addresses or against it: each one's removal
        // shifts the run of slots after it.
        std::vector<UINT8 *> Blocks;
        for (auto &[Block, Size] : M.Live)
          if (Random() % 2) Blocks.push_back(Block);
        if (Random() % 2) std::reverse(Blocks.begin(), Blocks.end());
        for (UINT8 *Block : Blocks) {
          M.Free(Block);
          if (::testing::Test::HasFatalFailure()) return;
        }
      } else {
        // A burst that makes the table grow while older blocks stay.
        for (int Index = 0; Index < 700; Index++) {
          M.Allocate(Random() % 64);
          if (::testing::Test::HasFatalFailure()) return;
        }
      }
      if (::testing::Test::HasFatalFailure()) return;
      M.Check();
      if (Step % 500 == 0) M.CheckSizes();
      if (::testing::Test::HasFatalFailure()) return;
    }
    M.CheckSizes();
    std::vector<UINT8 *> Rest(M.Order);
    std::shuffle(Rest.begin(), Rest.end(), Random);
    for (UINT8 *Block : Rest) M.Free(Block);
    M.Check();
    EXPECT_EQ(Machine.LiveAllocations(), 0u);
    EXPECT_EQ(Machine.LiveBytes(), 0u);
    // Every block once given is refused now, however the table grew.
    for (UINT8 *Block : M.Gone) ASSERT_FALSE(Machine.PoolFree(Block));
  }
}

TEST(SimPoolModel, RequestsOfNoBytesAndOfMoreThanAnyBoardHas) {
  sim::Machine Machine;
  EFI_BOOT_SERVICES *Bs = Machine.SystemTable()->BootServices;
  VOID *Empty[2] = {};
  for (VOID *&Block : Empty) {
    ASSERT_EQ(Bs->AllocatePool(EfiBootServicesData, 0, &Block), EFI_SUCCESS);
    ASSERT_NE(Block, nullptr);
  }
  EXPECT_NE(Empty[0], Empty[1]) << "each request its own block";
  EXPECT_EQ(Machine.LiveAllocations(), 2u) << "a block of no bytes is still a block to free";
  EXPECT_EQ(Machine.LiveBytes(), 0u);
  const UINTN Huge[] = {SIZE_MAX, SIZE_MAX - sim::PoolTable::kHead + 1, SIZE_MAX - 7, SIZE_MAX / 2, UINTN(1) << 44};
  for (UINTN Size : Huge) {
    SCOPED_TRACE(Size);
    VOID *Block = reinterpret_cast<VOID *>(uintptr_t(1));
    EXPECT_EQ(Bs->AllocatePool(EfiBootServicesData, Size, &Block), EFI_OUT_OF_RESOURCES);
    EXPECT_EQ(Block, nullptr);
    EXPECT_EQ(Machine.LiveAllocations(), 2u);
    EXPECT_EQ(Machine.LiveBytes(), 0u);
  }
  for (VOID *Block : Empty) EXPECT_EQ(Bs->FreePool(Block), EFI_SUCCESS);
  EXPECT_EQ(Machine.LiveAllocations(), 0u);
}

TEST(SimPoolModel, EventsAreBlocksThatARefusedPoolDoesNotPretendToGive) {
  sim::Machine Machine;
  EFI_BOOT_SERVICES *Bs = Machine.SystemTable()->BootServices;
  EFI_EVENT Event = nullptr;
  ASSERT_EQ(Bs->CreateEvent(0, TPL_CALLBACK, nullptr, nullptr, &Event), EFI_SUCCESS);
  ASSERT_NE(Event, nullptr);
  EXPECT_EQ(Machine.LiveAllocations(), 1u) << "an event left open is a leak the tests see";
  EXPECT_EQ(Bs->CloseEvent(Event), EFI_SUCCESS);
  EXPECT_EQ(Machine.LiveAllocations(), 0u);

  Machine.FailAllocationAfter = 0;
  EFI_EVENT Refused = reinterpret_cast<EFI_EVENT>(uintptr_t(1));
  EXPECT_EQ(Bs->CreateEvent(0, TPL_CALLBACK, nullptr, nullptr, &Refused), EFI_OUT_OF_RESOURCES);
  EXPECT_EQ(Refused, nullptr);
  EXPECT_TRUE(Machine.Faults.Failed);
  Machine.FailAllocationAfter = -1;
  EXPECT_EQ(Bs->CreateEvent(0, TPL_CALLBACK, nullptr, nullptr, nullptr), EFI_INVALID_PARAMETER);
  EXPECT_EQ(Machine.LiveAllocations(), 0u);
  // Closed twice is as loud as a second FreePool.
  EXPECT_DEATH(Bs->CloseEvent(Event), "not an open event");
}

// Fault injection counts every request, the refused ones too, and fails exactly the one asked.
TEST(SimPoolModel, TheKthAllocationFailsAloneAndIsCounted) {
  for (int64_t K : {0, 1, 5, 1500}) {
    SCOPED_TRACE(K);
    sim::Machine Machine;
    Machine.FailAllocationAt = K;
    std::vector<VOID *> Blocks;
    for (int64_t Index = 0; Index < 2000; Index++) {
      VOID *Block = Machine.PoolAllocate(size_t(Index % 40));
      EXPECT_EQ(Block == nullptr, Index == K) << Index;
      if (Block) Blocks.push_back(Block);
    }
    EXPECT_EQ(Machine.AllocationCalls, 2000u);
    EXPECT_EQ(Machine.LiveAllocations(), 1999u);
    EXPECT_TRUE(Machine.Faults.Failed);
    for (VOID *Block : Blocks) ASSERT_TRUE(Machine.PoolFree(Block));
    EXPECT_EQ(Machine.LiveAllocations(), 0u);
    EXPECT_EQ(Machine.LiveBytes(), 0u);
  }
}

}  // namespace
