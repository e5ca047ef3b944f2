// The exact bytes write_float_map puts on disk, and its failures.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "floatmap.h"
#include "test_support.h"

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
  ASSERT_TRUE(write_float_map(path.c_str(), pixels.data(), 2, 3));

  std::string expected = "PF\n3\n2\n-1.000000\n";
  for (float v : pixels) expected += float_bytes(v);
  EXPECT_EQ(file_bytes(path), expected);
  EXPECT_EQ(expected.size(), 17u + 72u);
}

TEST_F(WriteFloatMap, HeaderCarriesWidthThenHeight) {
  const std::string path = temp_path("write_640x480.pfm");
  std::vector<float> pixels(640 * 480 * 3, 1.0f);
  ASSERT_TRUE(write_float_map(path.c_str(), pixels.data(), 480, 640));
  const std::string bytes = file_bytes(path);
  EXPECT_EQ(bytes.substr(0, 21), "PF\n640\n480\n-1.000000\n");
  EXPECT_EQ(bytes.size(), 21u + 640u * 480u * 12u);
}

TEST_F(WriteFloatMap, EmptyImageIsTheHeaderAlone) {
  const std::string path = temp_path("write_empty.pfm");
  const float none[1] = {0};
  ASSERT_TRUE(write_float_map(path.c_str(), none, 7, 0));
  EXPECT_EQ(file_bytes(path), "PF\n0\n7\n-1.000000\n");
  ASSERT_TRUE(write_float_map(path.c_str(), none, 0, 5));
  EXPECT_EQ(file_bytes(path), "PF\n5\n0\n-1.000000\n");
}

TEST_F(WriteFloatMap, RefusesMissingBufferWithoutTouchingTheFile) {
  const std::string path = temp_path("write_null.pfm");
  std::remove(path.c_str());
  EXPECT_FALSE(write_float_map(path.c_str(), nullptr, 1, 1));
  EXPECT_FALSE(exists(path));
}

TEST_F(WriteFloatMap, RefusesDimensionsTheHeaderCannotCarry) {
  const std::string path = temp_path("write_huge.pfm");
  std::remove(path.c_str());
  const float none[1] = {0};
  EXPECT_FALSE(write_float_map(path.c_str(), none, 0,
                               float_map_max_dimension + 1));
  EXPECT_FALSE(write_float_map(path.c_str(), none,
                               float_map_max_dimension + 1, 0));
  EXPECT_FALSE(exists(path));
}

TEST_F(WriteFloatMap, MissingFolderFailsAndCreatesNothing) {
  const std::string dir = temp_path("no_such_folder");
  const float px[3] = {1, 2, 3};
  EXPECT_FALSE(write_float_map((dir + "/x.pfm").c_str(), px, 1, 1));
  EXPECT_FALSE(exists(dir));
}

// /dev/full accepts the open and buffered writes; the loss shows only when
// the buffer is flushed, for a small image at the close.
TEST_F(WriteFloatMap, FullDiskFailsSmallAndLargeImages) {
  for (std::size_t side : {4u, 1024u}) {
    std::vector<float> pixels(side * side * 3, 2.0f);
    EXPECT_FALSE(write_float_map("/dev/full", pixels.data(), side, side))
        << side << " x " << side;
  }
  const float none[1] = {0};
  EXPECT_FALSE(write_float_map("/dev/full", none, 0, 0)) << "header only";
}

TEST_F(WriteFloatMap, DirectoryPathFails) {
  const float px[3] = {1, 2, 3};
  EXPECT_FALSE(write_float_map(scratch.path().c_str(), px, 1, 1));
}

}  // namespace
