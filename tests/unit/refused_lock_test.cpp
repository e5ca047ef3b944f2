// A file system that refuses locks (NFSv3 without lockd answers flock
// with ENOLCK): saves and loads carry on without one. Built with the
// linker's --wrap=flock, so that every flock of the core comes here.
#include <gtest/gtest.h>
#include <sys/file.h>

#include <cerrno>
#include <string>
#include <vector>

#include "float_map_stream.h"
#include "path_level.h"
#include "stable_read.h"
#include "test_support.h"

namespace {
int flock_calls = 0;
}  // namespace

extern "C" int __wrap_flock(int /*fd*/, int /*operation*/) {
  ++flock_calls;
  errno = ENOLCK;
  return -1;
}

namespace {

TEST(RefusedLocks, SavesAndLoadsCarryOnWithoutThem) {
  scratch_folder scratch;
  const std::string path = scratch.file("unlocked.pfm");
  const std::vector<float> pixels{1, 2, 3, 4, 5, 6};
  ASSERT_TRUE(write_float_map_at(path.c_str(), pixels.data(), 1, 2));
  EXPECT_EQ(file_bytes(path), float_map_header(2, 1) + float_bytes(1) +
                                  float_bytes(2) + float_bytes(3) +
                                  float_bytes(4) + float_bytes(5) +
                                  float_bytes(6));
  const int after_save = flock_calls;
  EXPECT_GE(after_save, 1) << "the save never asked for its lock";
  float_map_layout layout{};
  EXPECT_EQ(probe_at(path, &layout), float_map_status::ok);
  EXPECT_EQ(layout.width, 2u);
  EXPECT_GT(flock_calls, after_save) << "the probe never asked for its lock";
}

}  // namespace
