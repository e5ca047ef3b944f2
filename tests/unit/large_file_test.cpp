// A payload past 4 GiB, written and read back whole: every length, seek,
// block write and block read on the way must be 64-bit. On Windows, long
// is 32 bits, so a 32-bit seek or size would show here. Needs about 9 GB
// of memory and 4.3 GB of disk, so it is a program of its own, run alone.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <system_error>

#include "float_map_stream.h"
#include "path_level.h"
#include "stable_read.h"
#include "strip_buffer.h"
#include "test_support.h"

namespace {

struct release {
  void operator()(float* p) const { release_strip(p, general_allocator); }
};
using pixel_block = std::unique_ptr<float, release>;

TEST(LargeFile, PayloadPastFourGibibytesRoundTripsWhole) {
  if (sizeof(std::size_t) < 8) {
    GTEST_SKIP() << "a 32-bit size_t cannot hold a 4 GiB buffer";
  }
  // H x 1 pixels, 3 floats each: the smallest H whose payload passes 4 GiB.
  const std::uint64_t four_gib = std::uint64_t{1} << 32;
  const auto height = static_cast<std::size_t>(four_gib / 12 + 1);
  const std::size_t count = height * 3;
  const std::size_t payload = count * sizeof(float);

  scratch_folder scratch;
  std::error_code ec;
  const auto space = std::filesystem::space(scratch.path(), ec);
  if (ec || space.available < payload + (std::size_t{256} << 20)) {
    GTEST_SKIP() << "needs " << (payload >> 20) << " MiB free in "
                 << scratch.path();
  }
  // Decided before allocating: Linux grants far more than it has, and
  // the OOM killer would end the run later instead.
  const std::uint64_t needed =
      2 * std::uint64_t{payload} + (std::uint64_t{1} << 30);
  const std::uint64_t available = available_memory();
  if (available < needed) {
    GTEST_SKIP() << "needs " << (needed >> 20) << " MiB of memory, "
                 << (available >> 20) << " MiB available";
  }
  pixel_block written(allocate_strip(count, general_allocator));
  pixel_block read(allocate_strip(count, general_allocator));
  if (!written || !read)
    GTEST_SKIP() << "needs 2 x " << (payload >> 20) << " MiB of memory";

  // Distinct values throughout, so a block read that wrapped or stopped
  // early would be seen anywhere in the file.
  for (std::size_t i = 0; i < count; ++i) {
    written.get()[i] = static_cast<float>(i % 16777213) + 0.5f;
  }
  const std::string path = scratch.file("large.pfm");
  ASSERT_TRUE(write_float_map_at(path.c_str(), written.get(), height, 1));
  const std::string header = float_map_header(1, height);
  ASSERT_EQ(std::filesystem::file_size(path), header.size() + payload);

  std::FILE* f = std::fopen(path.c_str(), "rb");
  ASSERT_NE(f, nullptr);
  float_map_layout layout{};
  ASSERT_EQ(probe_float_map(f, &layout), float_map_status::ok);
  EXPECT_EQ(layout.height, height);
  EXPECT_EQ(layout.offset, header.size());
  std::memset(read.get(), 0xFF, payload);
  ASSERT_EQ(read_float_map(f, layout, read.get()), float_map_status::ok);
  std::fclose(f);
  EXPECT_EQ(read.get()[count - 1], written.get()[count - 1])
      << "the last float";
  EXPECT_EQ(std::memcmp(read.get(), written.get(), payload), 0);

  // One float short: the size check, done on a 64-bit length, refuses it.
  std::filesystem::resize_file(path, header.size() + payload - sizeof(float));
  f = std::fopen(path.c_str(), "rb");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(probe_float_map(f, &layout), float_map_status::body_error);
  std::fclose(f);
}

// A file of 3 GiB, sparse on disk, is probed whole on every target: a
// 32-bit build with a 32-bit file offset could not even look at it.
TEST(LargeFile, FileOfThreeGibibytesIsProbedOnEveryTarget) {
  scratch_folder scratch;
  const std::size_t height = (std::size_t{3} << 30) / 12;
  const std::string header = float_map_header(1, height);
  const std::string path = scratch.file("sparse.pfm");
  put_file(path, header);
  std::error_code ec;
  std::filesystem::resize_file(native_path(path),
                               header.size() + std::uint64_t{height} * 12, ec);
  if (ec) GTEST_SKIP() << "cannot make a 3 GiB file: " << ec.message();
  float_map_layout layout{};
  ASSERT_EQ(probe_at(path, &layout), float_map_status::ok);
  EXPECT_EQ(layout.height, height);
  EXPECT_EQ(layout.count, height * 3);
}

// A band and a region past 4 GiB of a tall sparse file read back as
// written: each run's offset is 64-bit, where Windows' long is 32 bits.
TEST(LargeFile, BandPastFourGibibytesOfASparseFileReads) {
  if (sizeof(std::size_t) < 8) {
    GTEST_SKIP() << "a 32-bit size_t cannot describe a payload past 4 GiB: "
                    "the header is refused there";
  }
  scratch_folder scratch;
  const std::size_t width = 1024;
  const std::size_t height = (std::size_t{5} << 30) / (width * 12);
  const std::string header = float_map_header(width, height);
  const std::string path = scratch.file("tall.pfm");
  put_file(path, header);
  std::error_code ec;
  std::filesystem::resize_file(
      native_path(path), header.size() + std::uint64_t{height} * width * 12,
      ec);
  if (ec) GTEST_SKIP() << "cannot make a 5 GiB file: " << ec.message();
  // Four rows past 4 GiB, their floats numbered.
  const std::size_t first = height - 10;
  std::string band;
  for (std::size_t i = 0; i < 4 * width * 3; ++i) {
    band += float_bytes(static_cast<float>(i) + 0.5f);
  }
  {
    std::fstream out(native_path(path),
                     std::ios::in | std::ios::out | std::ios::binary);
    out.seekp(static_cast<std::streamoff>(header.size() +
                                          std::uint64_t{first} * width * 12));
    out.write(band.data(), static_cast<std::streamsize>(band.size()));
    ASSERT_TRUE(out.good());
  }
  const auto row = static_cast<std::int64_t>(first) + 1;
  vector_memory rows;
  float_map_layout image{};
  ASSERT_EQ(read_float_map_region(path.c_str(), {row, row + 3, 0, 0, true},
                                  rows.memory(), &image),
            float_map_status::ok);
  // Planar: sample (r, c, k) of the band at r + 4 * c + 4 * W * k.
  for (std::size_t c : {std::size_t{0}, width - 1}) {
    for (std::size_t r = 0; r < 4; ++r) {
      EXPECT_EQ(rows.image[r + 4 * c + 4 * width * 2],
                static_cast<float>((r * width + c) * 3 + 2) + 0.5f);
    }
  }
  vector_memory tile;
  ASSERT_EQ(
      read_float_map_region(path.c_str(), {row + 1, row + 2, 1000, 1001, false},
                            tile.memory(), &image),
      float_map_status::ok);
  ASSERT_EQ(tile.image.size(), 12u);
  EXPECT_EQ(tile.image[0], static_cast<float>((width + 999) * 3) + 0.5f);
  EXPECT_EQ(tile.image[3], static_cast<float>((2 * width + 1000) * 3) + 0.5f);
}

}  // namespace
