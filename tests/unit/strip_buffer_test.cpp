// The strip buffer: room for every float, from the allocator given, and
// refused rather than wrapped when its size does not fit.
#include "strip_buffer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <set>

namespace {

// Both allocators give a present buffer with room for every float, and
// take back exactly the block they gave: a counting allocator shows it,
// and ASan would catch a wrong pointer in the sanitizer build.
namespace counting {
std::set<void*> blocks;
std::size_t last_request = 0;
void* allocate(std::size_t bytes) {
  last_request = bytes;
  void* block = std::malloc(bytes);
  blocks.insert(block);
  return block;
}
void release(void* block) {
  EXPECT_EQ(blocks.erase(block), 1u) << "released a block never given";
  std::free(block);
}
void* refuse(std::size_t) { return nullptr; }
}  // namespace counting

TEST(StripBuffer, CarvedFromTheGivenAllocatorAndGivenBackWhole) {
  const strip_allocator counted{counting::allocate, counting::release};
  // Empty, small, and as large as a strip.
  for (std::size_t count :
       {std::size_t{0}, std::size_t{7}, std::size_t{3} << 20}) {
    float* pixels = allocate_strip(count, counted);
    ASSERT_NE(pixels, nullptr) << count;
    ASSERT_EQ(counting::blocks.size(), 1u);
    const auto* block = static_cast<unsigned char*>(*counting::blocks.begin());
    const auto* first = reinterpret_cast<unsigned char*>(pixels);
    EXPECT_GT(first, block) << count;
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(first) % 64, 0u)
        << count << ": not on a cache line";
    EXPECT_LE(first + count * sizeof(float), block + counting::last_request)
        << count;
    for (std::size_t i = 0; i < count; ++i) pixels[i] = 1.0f;
    release_strip(pixels, counted);
    EXPECT_TRUE(counting::blocks.empty()) << count;
  }
  float* general = allocate_strip(5, general_allocator);
  ASSERT_NE(general, nullptr);
  release_strip(general, general_allocator);
}

TEST(StripBuffer, RefusedWhenTheSizeCannotBeRepresentedOrMemoryIsShort) {
  const strip_allocator counted{counting::allocate, counting::release};
  counting::last_request = 0;
  EXPECT_EQ(allocate_strip(SIZE_MAX / sizeof(float), counted), nullptr);
  EXPECT_EQ(allocate_strip(SIZE_MAX / sizeof(float) - 15, counted), nullptr);
  EXPECT_EQ(counting::last_request, 0u) << "asked for a wrapped size";
  const strip_allocator empty{counting::refuse, counting::release};
  EXPECT_EQ(allocate_strip(16, empty), nullptr);
  release_strip(nullptr, counted);  // a null buffer is nothing to release
  EXPECT_TRUE(counting::blocks.empty());
}

}  // namespace
