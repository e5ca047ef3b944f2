// The header scan, driven by a table of raw byte strings.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "float_map_stream.h"
#include "test_support.h"

namespace {

struct header_case {
  const char* name;
  std::string bytes;
  std::size_t offset;  // 0: refused
  std::size_t width;
  std::size_t height;
};

// Names the row in test listings instead of dumping its bytes.
void PrintTo(const header_case& c, std::ostream* os) { *os << c.name; }

std::string payload_bytes(std::size_t n) { return std::string(n, '\x01'); }

const header_case header_cases[] = {
    {"plain", "PF\n640\n480\n-1.000000\n" + payload_bytes(4), 21, 640, 480},
    {"lower magic", "pf\n3\n2\n-1.000000\n" + payload_bytes(72), 17, 3, 2},
    {"greyscale magic", "Pf\n3\n2\n-1.000000\n" + payload_bytes(72), 0, 0, 0},
    {"mixed magic", "pF\n3\n2\n-1.000000\n" + payload_bytes(72), 0, 0, 0},
    {"text after magic ignored", "PFxyz\n1\n1\n-1\n" + payload_bytes(12), 13, 1,
     1},
    {"empty line 4", "PF\n2\n2\n\n" + payload_bytes(48), 8, 2, 2},
    {"line 4 any text", "PF\n2\n2\nhello\n" + payload_bytes(48), 13, 2, 2},
    {"crlf", "PF\r\n2\r\n3\r\n-1.000000\r\n" + payload_bytes(72), 21, 2, 3},
    {"signs and spaces", "PF\n  +7 \n\t-0\n-1\n" + payload_bytes(1), 16, 7, 0},
    {"text after height ignored", "PF\n4\n5 junk\n-1\n" + payload_bytes(1), 15,
     4, 5},
    {"leading zeros", "PF\n0009\n02\n-1\n" + payload_bytes(1), 14, 9, 2},
    {"largest dimension", "PF\n2147483647\n0\n-1\n" + payload_bytes(1), 19,
     2147483647, 0},
    // The numbers come from lines 2 and 3 wherever the breaks fall, so the
    // published layout scans, and its payload starts after the next line
    // feed, here one inside the payload.
    {"published layout", "PF\n3 2\n-1.000000\nab\ncd", 20, 3, 2},
    {"published layout no further line feed", "PF\n3 2\n-1.000000\nabcdefg", 0,
     0, 0},
    {"header only", "PF\n0\n4\n-1.000000\n", 0, 0, 0},
    {"header plus one byte", "PF\n0\n4\n-1.000000\nx", 17, 0, 4},
    {"three bytes", "PF\n", 0, 0, 0},
    {"empty", "", 0, 0, 0},
    {"no first line feed", "PF 1 1 1 1", 0, 0, 0},
    {"no second line feed", "PF\n1 1 1 1", 0, 0, 0},
    {"no third line feed", "PF\n1\n1 1 1", 0, 0, 0},
    {"no fourth line feed", "PF\n1\n1\n-1.000000", 0, 0, 0},
    {"one number", "PF\n1\n\n-1\n" + payload_bytes(12), 0, 0, 0},
    {"number on line 4 not used", "PF\n1\n\n2\n-1\n" + payload_bytes(12), 0, 0,
     0},
    {"no digits", "PF\nx\n1\n-1\n" + payload_bytes(12), 0, 0, 0},
    {"sign without digits", "PF\n-\n1\n-1\n" + payload_bytes(12), 0, 0, 0},
    {"nul in header", std::string("PF\n1\n1\0\n-1\n", 11) + payload_bytes(12),
     0, 0, 0},
    {"nul in line 4", std::string("PF\n1\n1\n-\0\n", 10) + payload_bytes(12), 0,
     0, 0},
    {"negative width", "PF\n-3\n2\n-1\n" + payload_bytes(72), 0, 0, 0},
    {"negative height", "PF\n3\n-2\n-1\n" + payload_bytes(72), 0, 0, 0},
    {"width past int32", "PF\n2147483648\n1\n-1\n" + payload_bytes(12), 0, 0,
     0},
    {"height past int32",
     "PF\n1\n99999999999999999999\n-1\n" + payload_bytes(12), 0, 0, 0},
    {"wraps 32 bits to a small value",
     "PF\n4294967297\n1\n-1\n" + payload_bytes(12), 0, 0, 0},
};

class HeaderScan : public ::testing::TestWithParam<header_case> {};

TEST_P(HeaderScan, FindsOffsetAndDimensionsOrRefuses) {
  const header_case& c = GetParam();
  std::FILE* f = stream_of(c.bytes);
  std::size_t width = 12345;
  std::size_t height = 12345;
  const std::size_t offset = scan_float_map_header(f, &width, &height);
  std::fclose(f);
  EXPECT_EQ(offset, c.offset);
  if (c.offset != 0) {
    EXPECT_EQ(width, c.width);
    EXPECT_EQ(height, c.height);
  }
}

INSTANTIATE_TEST_SUITE_P(Table, HeaderScan, ::testing::ValuesIn(header_cases),
                         [](const auto& info) {
                           std::string name = info.param.name;
                           for (char& ch : name) {
                             if (!isalnum(static_cast<unsigned char>(ch))) {
                               ch = '_';
                             }
                           }
                           return name;
                         });

// The header must end within the first 511 bytes: the window is 512 and
// its last byte read is excluded.
TEST(HeaderWindow, FourthLineFeedMustFallWithin511Bytes) {
  for (std::size_t line4 : {503u, 504u, 600u}) {
    // "PF\n1\n1\n" is 7 bytes; the fourth line feed lands at 7 + line4.
    const std::string bytes =
        "PF\n1\n1\n" + std::string(line4, '-') + "\n" + payload_bytes(100);
    std::FILE* f = stream_of(bytes);
    std::size_t w = 0;
    std::size_t h = 0;
    const std::size_t offset = scan_float_map_header(f, &w, &h);
    std::fclose(f);
    const std::size_t lf = 7 + line4;
    EXPECT_EQ(offset, lf <= 510 ? lf + 1 : 0) << "line feed at " << lf;
  }
}

TEST(HeaderWindow, LastByteOfShortFileIsExcluded) {
  // The fourth line feed is the last byte: refused; one more byte: found.
  for (const char* tail : {"", "z"}) {
    std::FILE* f = stream_of(std::string("PF\n1\n1\n-1\n") + tail);
    std::size_t w = 0;
    std::size_t h = 0;
    EXPECT_EQ(scan_float_map_header(f, &w, &h), *tail == 0 ? 0u : 10u);
    std::fclose(f);
  }
}

// Dimensions whose byte count does not fit size_t are a header fault.
TEST(HeaderScan, RefusesDimensionsWhoseByteCountOverflows) {
  std::FILE* f =
      stream_of("PF\n2147483647\n2147483647\n-1\n" + payload_bytes(8));
  std::size_t w = 0;
  std::size_t h = 0;
  const std::size_t offset = scan_float_map_header(f, &w, &h);
  std::fclose(f);
  EXPECT_EQ(offset, 0u);
}

TEST(SampleCount, ChecksElementAndByteCount) {
  std::size_t count = 0;
  EXPECT_TRUE(float_map_sample_count(480, 640, &count));
  EXPECT_EQ(count, 921600u);
  EXPECT_TRUE(float_map_sample_count(0, SIZE_MAX, &count));
  EXPECT_EQ(count, 0u);
  EXPECT_FALSE(float_map_sample_count(SIZE_MAX / 12 + 1, 1, &count));
  EXPECT_TRUE(float_map_sample_count(SIZE_MAX / 12, 1, &count));
  const std::size_t half_width = std::size_t{1} << (4 * sizeof(std::size_t));
  EXPECT_FALSE(float_map_sample_count(half_width, half_width, &count));
}

}  // namespace
