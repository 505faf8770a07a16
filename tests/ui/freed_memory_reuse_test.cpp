#include "ui/freed_memory_reuse.h"

#include <gtest/gtest.h>

#if __has_include(<malloc.h>)
#include <malloc.h>
#endif

#include <cstdlib>
#include <cstring>

namespace quorvane::ui {
namespace {

#if defined(M_MMAP_THRESHOLD)
// A block of the size a batch allocates comes from the heap rather than from a map of its own,
// and stays with the process once freed, so the next batch finds it without page faults.
TEST(FreedMemoryReuse, ABatchSizedBlockStaysWithTheProcessWhenFreed) {
  KeepFreedMemoryForReuse();
  constexpr std::size_t kBlock = 8 << 20;
  const struct mallinfo2 before = mallinfo2();
  auto* block = static_cast<char*>(std::malloc(kBlock));
  ASSERT_NE(block, nullptr);
  std::memset(block, 1, kBlock);
  const struct mallinfo2 held = mallinfo2();
  EXPECT_LT(held.hblkhd, before.hblkhd + kBlock) << "the block was mapped on its own";
  std::free(block);
  const struct mallinfo2 after = mallinfo2();
  EXPECT_GE(after.arena, kBlock) << "the freed block was given back to the system";
  EXPECT_GE(after.fordblks, kBlock) << "the freed block is not free for reuse";
}
#endif

}  // namespace
}  // namespace quorvane::ui
