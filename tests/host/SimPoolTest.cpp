// The simulator's pool: what tests learn of leaks and bad frees must stay exact however many
// blocks are live and in whatever order they go.
#include <cstdint>
#include <random>
#include <vector>

#include "TestSupport.h"

namespace {

TEST(SimPool, ManyBlocksFreedInAnyOrderKeepExactCountsAndSizes) {
  sim::Machine Machine;
  std::mt19937 Random(7);
  std::vector<std::pair<VOID *, size_t>> Live;
  size_t Bytes = 0;
  // Enough to grow the table several times, with frees between, so entries move.
  for (int Step = 0; Step < 20000; Step++) {
    if (Live.empty() || Random() % 3 != 0) {
      size_t Size = Random() % 200;
      VOID *Block = Machine.PoolAllocate(Size);
      ASSERT_NE(Block, nullptr);
      Live.push_back({Block, Size});
      Bytes += Size;
    } else {
      size_t Pick = Random() % Live.size();
      ASSERT_TRUE(Machine.PoolFree(Live[Pick].first));
      EXPECT_FALSE(Machine.PoolFree(Live[Pick].first)) << "a second free of the same block";
      Bytes -= Live[Pick].second;
      Live[Pick] = Live.back();
      Live.pop_back();
    }
  }
  EXPECT_EQ(Machine.LiveAllocations(), Live.size());
  EXPECT_EQ(Machine.LiveBytes(), Bytes);
  for (auto &[Block, Size] : Live) {
    ASSERT_EQ(Machine.AllocationSize(Block), Size);
    EXPECT_EQ(Machine.AllocationSize(static_cast<UINT8 *>(Block) + 1), 0u) << "inside a block is not a block";
  }
  int Local = 0;
  EXPECT_FALSE(Machine.PoolFree(&Local)) << "memory the pool never gave";
  EXPECT_FALSE(Machine.PoolFree(nullptr));
  for (auto &[Block, Size] : Live) ASSERT_TRUE(Machine.PoolFree(Block));
  EXPECT_EQ(Machine.LiveAllocations(), 0u);
  EXPECT_EQ(Machine.LiveBytes(), 0u);
  EXPECT_FALSE(Machine.PoolFree(Live.front().first));
}

TEST(SimPool, ALeakStaysCountedUntilFreed) {
  sim::Machine Machine;
  VOID *Kept = Machine.PoolAllocate(24);
  VOID *Gone = Machine.PoolAllocate(8);
  ASSERT_TRUE(Machine.PoolFree(Gone));
  EXPECT_EQ(Machine.LiveAllocations(), 1u);
  EXPECT_EQ(Machine.LiveBytes(), 24u);
  EXPECT_EQ(Machine.AllocationSize(Gone), 0u);
  EXPECT_EQ(Machine.AllocationSize(Kept), 24u);
}

}  // namespace
