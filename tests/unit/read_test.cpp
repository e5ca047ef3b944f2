// The load path over whole files: size checks come before any buffer.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "floatmap.h"
#include "test_support.h"

namespace {

struct read_case {
  const char* name;
  std::string bytes;
  float_map_read result;
};

std::string pixels(std::size_t floats) {
  std::string s;
  for (std::size_t i = 0; i < floats; ++i) s += float_bytes(i + 0.25f);
  return s;
}

// What a claim of more than 4 GiB gets: on a 64-bit host the file is
// too short for it; on a 32-bit host the header is refused outright.
const float_map_read beyond_32_bits = sizeof(std::size_t) < 8
                                          ? float_map_read::head_error
                                          : float_map_read::body_error;

TEST(ReadFloatMap, ResultsForWholeFiles) {
  const read_case cases[] = {
      {"exact", "PF\n3\n2\n-1\n" + pixels(18), float_map_read::ok},
      {"extra bytes after payload", "PF\n3\n2\n-1\n" + pixels(19) + "tail",
       float_map_read::ok},
      {"one byte short", ("PF\n3\n2\n-1\n" + pixels(18)).substr(0, 10 + 71),
       float_map_read::body_error},
      {"empty with one more byte", "PF\n0\n4\n-1\nx", float_map_read::ok},
      {"bad magic", "Pf\n3\n2\n-1\n" + pixels(18), float_map_read::head_error},
      // 4.8 GB and 19.2 GB: refused by the size check, or by the header
      // where a 32-bit size_t cannot count their bytes.
      {"huge claim in a tiny file", "PF\n20000\n20000\n-1.000000\n\x01\x02",
       beyond_32_bits},
      {"larger claim", "PF\n40000\n40000\n-1\n" + pixels(3), beyond_32_bits},
      {"largest claim", "PF\n2147483647\n2147483647\n-1\n" + pixels(2),
       float_map_read::head_error},
  };
  for (const read_case& c : cases) {
    std::FILE* f = stream_of(c.bytes);
    float_map_layout layout{};
    const float_map_read result = probe_float_map(f, &layout);
    EXPECT_EQ(result, c.result) << c.name;
    if (result == float_map_read::ok) {
      std::vector<float> buffer(layout.count + 1, -1.0f);
      EXPECT_EQ(read_float_map(f, layout, buffer.data()), float_map_read::ok)
          << c.name;
      for (std::size_t i = 0; i < layout.count; ++i) {
        EXPECT_EQ(buffer[i], i + 0.25f) << c.name;
      }
      EXPECT_EQ(buffer[layout.count], -1.0f) << c.name << ": wrote past the payload";
    }
    std::fclose(f);
  }
}

TEST(ReadFloatMap, ProbeGivesDimensionsOffsetAndCount) {
  std::FILE* f = stream_of("pf\r\n3\r\n2\r\nanything\r\n" + pixels(18));
  float_map_layout layout{};
  ASSERT_EQ(probe_float_map(f, &layout), float_map_read::ok);
  std::fclose(f);
  EXPECT_EQ(layout.width, 3u);
  EXPECT_EQ(layout.height, 2u);
  EXPECT_EQ(layout.offset, 20u);
  EXPECT_EQ(layout.count, 18u);
}

// The read probes the file again: one that changed after it was probed
// is reported as changed, so that the caller can start again, rather
// than read by a stale layout.
TEST(ReadFloatMap, FileChangedSinceProbeIsReportedAsChanged) {
  std::FILE* probed = stream_of("PF\n3\n2\n-1\n" + pixels(18));
  float_map_layout layout{};
  ASSERT_EQ(probe_float_map(probed, &layout), float_map_read::ok);
  std::fclose(probed);
  const read_case cases[] = {
      {"other dimensions", "PF\n2\n3\n-1\n" + pixels(18),
       float_map_read::changed},
      {"longer scale line", "PF\n3\n2\n-1.0\n" + pixels(18),
       float_map_read::changed},
      {"no longer a header", "not a float map at all",
       float_map_read::changed},
      {"cut short", "PF\n3\n2\n-1\n" + pixels(17), float_map_read::changed},
      {"the same layout, other samples", "PF\n3\n2\n-1\n" + pixels(18),
       float_map_read::ok},
  };
  for (const read_case& c : cases) {
    std::FILE* f = stream_of(c.bytes);
    std::vector<float> buffer(layout.count, -1.0f);
    EXPECT_EQ(read_float_map(f, layout, buffer.data()), c.result) << c.name;
    if (c.result != float_map_read::ok) {
      EXPECT_EQ(buffer[0], -1.0f) << c.name << ": read by a stale layout";
    }
    std::fclose(f);
  }
}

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

TEST(PixelBuffer, CarvedFromTheGivenAllocatorAndGivenBackWhole) {
  const pixel_allocator counted{counting::allocate, counting::release};
  // Small, empty, and large enough for the huge-page alignment.
  for (std::size_t count : {std::size_t{0}, std::size_t{7}, std::size_t{3} << 20}) {
    float* pixels = allocate_pixels(count, counted);
    ASSERT_NE(pixels, nullptr) << count;
    ASSERT_EQ(counting::blocks.size(), 1u);
    const auto* block = static_cast<unsigned char*>(*counting::blocks.begin());
    const auto* first = reinterpret_cast<unsigned char*>(pixels);
    EXPECT_GE(first, block + 64) << count;
    EXPECT_LE(first + count * sizeof(float), block + counting::last_request)
        << count;
    for (std::size_t i = 0; i < count; ++i) pixels[i] = 1.0f;
    release_pixels(pixels, counted);
    EXPECT_TRUE(counting::blocks.empty()) << count;
  }
  float* general = allocate_pixels(5, general_allocator);
  ASSERT_NE(general, nullptr);
  release_pixels(general, general_allocator);
}

TEST(PixelBuffer, RefusedWhenTheSizeCannotBeRepresentedOrMemoryIsShort) {
  const pixel_allocator counted{counting::allocate, counting::release};
  counting::last_request = 0;
  EXPECT_EQ(allocate_pixels(SIZE_MAX / sizeof(float), counted), nullptr);
  EXPECT_EQ(allocate_pixels(SIZE_MAX / sizeof(float) - 15, counted), nullptr);
  EXPECT_EQ(counting::last_request, 0u) << "asked for a wrapped size";
  const pixel_allocator empty{counting::refuse, counting::release};
  EXPECT_EQ(allocate_pixels(16, empty), nullptr);
  release_pixels(nullptr, counted);  // a null buffer is nothing to release
  EXPECT_TRUE(counting::blocks.empty());
}

}  // namespace
