// The payload read over whole files: size checks come before any buffer.
#include <gtest/gtest.h>

#include <cstdint>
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
      EXPECT_EQ(buffer[layout.count], -1.0f)
          << c.name << ": wrote past the payload";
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
      {"no longer a header", "not a float map at all", float_map_read::changed},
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

}  // namespace
