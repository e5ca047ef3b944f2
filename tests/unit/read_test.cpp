// The load path over whole files: size checks come before any buffer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fake_host.h"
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

TEST(ReadFloatMap, ResultsForWholeFiles) {
  const read_case cases[] = {
      {"exact", "PF\n3\n2\n-1\n" + pixels(18), float_map_read::ok},
      {"extra bytes after payload", "PF\n3\n2\n-1\n" + pixels(19) + "tail",
       float_map_read::ok},
      {"one byte short", ("PF\n3\n2\n-1\n" + pixels(18)).substr(0, 10 + 71),
       float_map_read::body_error},
      {"empty with one more byte", "PF\n0\n4\n-1\nx", float_map_read::ok},
      {"bad magic", "Pf\n3\n2\n-1\n" + pixels(18), float_map_read::head_error},
      {"huge claim in a tiny file", "PF\n20000\n20000\n-1.000000\n\x01\x02",
       float_map_read::body_error},
      {"largest claim", "PF\n2147483647\n2147483647\n-1\n" + pixels(2),
       float_map_read::head_error},
  };
  for (const read_case& c : cases) {
    pixel_counter::reset();
    std::FILE* f = stream_of(c.bytes);
    float_map_payload out{nullptr, 0, 0};
    const float_map_read result = read_float_map(f, &out);
    std::fclose(f);
    EXPECT_EQ(result, c.result) << c.name;
    if (result == float_map_read::ok) {
      EXPECT_EQ(pixel_counter::live, 1) << c.name;
      release_pixels(out.pixels);
    } else {
      // Refused before a buffer was even asked for.
      EXPECT_EQ(pixel_counter::allocations, 0) << c.name;
      EXPECT_EQ(pixel_counter::largest_request, 0u) << c.name;
    }
    EXPECT_EQ(pixel_counter::live, 0) << c.name;
  }
}

TEST(ReadFloatMap, DeliversPayloadAndDimensions) {
  pixel_counter::reset();
  std::FILE* f = stream_of("pf\r\n3\r\n2\r\nanything\r\n" + pixels(18));
  float_map_payload out{nullptr, 0, 0};
  ASSERT_EQ(read_float_map(f, &out), float_map_read::ok);
  std::fclose(f);
  EXPECT_EQ(out.width, 3u);
  EXPECT_EQ(out.height, 2u);
  for (std::size_t i = 0; i < 18; ++i) EXPECT_EQ(out.pixels[i], i + 0.25f);
  release_pixels(out.pixels);
}

TEST(ReadFloatMap, RefusedBufferIsReportedAsNoMemory) {
  pixel_counter::reset();
  pixel_counter::refuse = true;
  std::FILE* f = stream_of("PF\n1\n1\n-1\n" + pixels(3));
  float_map_payload out{nullptr, 0, 0};
  EXPECT_EQ(read_float_map(f, &out), float_map_read::no_memory);
  std::fclose(f);
  EXPECT_EQ(pixel_counter::live, 0);
  pixel_counter::reset();
}

}  // namespace
