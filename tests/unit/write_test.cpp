// The exact bytes the writer puts on disk, and its failures.
#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <cstring>
#include <string>
#include <vector>

#include "float_map_stream.h"
#include "path_level.h"
#include "test_support.h"

#if !defined(_WIN32)
#include <sys/resource.h>
#endif

namespace {

class WriteFloatMap : public ::testing::Test {
 protected:
  std::string temp_path(const char* name) const { return scratch.file(name); }
  scratch_folder scratch;
};

TEST_F(WriteFloatMap, WritesHeaderThenPayloadInOrder) {
  const std::string path = temp_path("write_3x2.pfm");
  std::vector<float> pixels(18);
  for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = 0.5f * i - 2;
  pixels[5] = -0.0f;
  pixels[7] = INFINITY;
  ASSERT_TRUE(write_float_map_at(path.c_str(), pixels.data(), 2, 3));

  std::string expected = "PF\n3\n2\n-1.000000\n";
  for (float v : pixels) expected += float_bytes(v);
  EXPECT_EQ(file_bytes(path), expected);
}

TEST_F(WriteFloatMap, HeaderCarriesWidthThenHeight) {
  const std::string path = temp_path("write_640x480.pfm");
  std::vector<float> pixels(640 * 480 * 3, 1.0f);
  ASSERT_TRUE(write_float_map_at(path.c_str(), pixels.data(), 480, 640));
  const std::string bytes = file_bytes(path);
  EXPECT_EQ(bytes.substr(0, 21), "PF\n640\n480\n-1.000000\n");
  EXPECT_EQ(bytes.size(), 21u + 640u * 480u * 12u);
}

TEST_F(WriteFloatMap, EmptyImageIsTheHeaderAlone) {
  const std::string path = temp_path("write_empty.pfm");
  const float none[1] = {0};
  ASSERT_TRUE(write_float_map_at(path.c_str(), none, 7, 0));
  EXPECT_EQ(file_bytes(path), "PF\n0\n7\n-1.000000\n");
  ASSERT_TRUE(write_float_map_at(path.c_str(), none, 0, 5));
  EXPECT_EQ(file_bytes(path), "PF\n5\n0\n-1.000000\n");
}

// Refused before a byte is written: samples that are missing, and
// dimensions the header cannot carry.
TEST_F(WriteFloatMap, RefusesMissingSamplesAndHugeDimensionsWritingNothing) {
  const float none[1] = {0};
  struct refusal {
    const char* name;
    const float* pixels;
    std::size_t height, width;
    float_map_status result;
  } cases[] = {
      {"no samples", nullptr, 1, 1, float_map_status::bad_samples},
      {"too wide", none, 0, float_map_max_dimension + 1,
       float_map_status::too_large},
      {"too high", none, float_map_max_dimension + 1, 0,
       float_map_status::too_large},
  };
  for (const refusal& c : cases) {
    std::FILE* f = std::tmpfile();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(write_float_map(f, c.pixels, c.height, c.width), c.result)
        << c.name;
    EXPECT_EQ(std::ftell(f), 0) << c.name << ": wrote to the file";
    std::fclose(f);
  }
}

TEST_F(WriteFloatMap, MissingFolderFailsAndCreatesNothing) {
  const std::string dir = temp_path("no_such_folder");
  const float px[3] = {1, 2, 3};
  EXPECT_FALSE(write_float_map_at((dir + "/x.pfm").c_str(), px, 1, 1));
  EXPECT_FALSE(exists(dir));
}

// /dev/full accepts the open and buffered writes; the loss shows only when
// the buffer is flushed, for a small image at the close.
TEST_F(WriteFloatMap, FullDiskFailsSmallAndLargeImages) {
#if !defined(__linux__)
  GTEST_SKIP() << "needs /dev/full, which only Linux has";
#endif
  for (std::size_t side : {4u, 1024u}) {
    std::vector<float> pixels(side * side * 3, 2.0f);
    EXPECT_FALSE(write_float_map_at("/dev/full", pixels.data(), side, side))
        << side << " x " << side;
  }
  const float none[1] = {0};
  EXPECT_FALSE(write_float_map_at("/dev/full", none, 0, 0)) << "header only";
}

// A write that fails after the payload has begun is reported, and the
// source is asked for no span after the one whose write failed. The file
// is cut off by the file size limit, with its signal ignored, so that
// each write past the limit fails with EFBIG.
TEST_F(WriteFloatMap, WriteFailingMidPayloadStopsTheSpans) {
#if defined(_WIN32)
  GTEST_SKIP() << "needs a file size limit (setrlimit), which Windows lacks";
#else
  const std::size_t h = 64, w = 4;  // 64 spans of one row, 48 bytes each
  const std::string path = temp_path("cut.pfm");
  struct counted {
    std::vector<float> row;
    int calls;
  } state{std::vector<float>(w * 3, 1.0f), 0};
  const float_map_source source{
      [](const void* context, float*, const pixel_span&) {
        auto* s = static_cast<counted*>(const_cast<void*>(context));
        ++s->calls;
        return static_cast<const float*>(s->row.data());
      },
      &state};
  const strip_shape shape{1, w};
  std::vector<float> strip(strip_floats(shape));
  struct rlimit before {};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
  void (*previous)(int) = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit cut = before;
  cut.rlim_cur = float_map_header(w, h).size() + 10 * w * 12;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &cut), 0);
  const float_map_status written =
      write_spans_at(path.c_str(), h, w, source, strip.data(), shape);
  setrlimit(RLIMIT_FSIZE, &before);
  std::signal(SIGXFSZ, previous);
  EXPECT_EQ(written, float_map_status::short_write);
  EXPECT_EQ(state.calls, 11) << "ten spans within the limit, one past it";
  EXPECT_EQ(file_bytes(path).size(), cut.rlim_cur) << "the partial file stays";
#endif
}

TEST_F(WriteFloatMap, DirectoryPathFails) {
  const float px[3] = {1, 2, 3};
  EXPECT_FALSE(write_float_map_at(scratch.path().c_str(), px, 1, 1));
}

// Binary mode: floats whose bytes are line feeds, carriage returns,
// Ctrl-Z and NUL reach the file and come back unchanged. A text-mode
// stream on Windows would write each LF as CR LF and stop reading at
// Ctrl-Z.
TEST_F(WriteFloatMap, ControlBytesInThePayloadSurviveBothWays) {
  const unsigned char patterns[][4] = {
      {0x0A, 0x0A, 0x0A, 0x0A}, {0x0D, 0x0A, 0x0D, 0x0A},
      {0x1A, 0x1A, 0x1A, 0x1A}, {0x00, 0x00, 0x00, 0x00},
      {0x1A, 0x0D, 0x00, 0x0A}, {0x0A, 0x00, 0x1A, 0x3F},
  };
  std::vector<float> pixels;
  std::string payload;
  for (int repeat = 0; repeat < 4; ++repeat) {
    for (const auto& bytes : patterns) {
      float v;
      std::memcpy(&v, bytes, sizeof v);
      pixels.push_back(v);
      payload.append(reinterpret_cast<const char*>(bytes), 4);
    }
  }
  const std::size_t height = pixels.size() / 3;  // W = 1
  const std::string path = temp_path("control_bytes.pfm");
  ASSERT_TRUE(write_float_map_at(path.c_str(), pixels.data(), height, 1));
  const std::string header =
      "PF\n1\n" + std::to_string(height) + "\n-1.000000\n";
  EXPECT_EQ(file_bytes(path), header + payload);

  std::FILE* f = std::fopen(path.c_str(), "rb");
  ASSERT_NE(f, nullptr);
  float_map_layout layout{};
  ASSERT_EQ(probe_float_map(f, &layout), float_map_status::ok);
  std::vector<float> back(layout.count);
  ASSERT_EQ(read_float_map(f, layout, back.data()), float_map_status::ok);
  std::fclose(f);
  EXPECT_EQ(std::memcmp(back.data(), pixels.data(), payload.size()), 0);
}

}  // namespace
