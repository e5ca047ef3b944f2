// What keeps a load from returning two versions of a file at once: the
// locks by which our saves and loads exclude each other, and the wait
// for the stamping clock's tick, for writers that take no lock.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#if defined(__linux__)
#include <fcntl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#endif

#include "float_map_file.h"
#include "float_map_stream.h"
#include "held_lock.h"
#include "path_level.h"
#include "stable_read.h"
#include "system_file.h"
#include "test_support.h"

namespace {

using clock_type = std::chrono::steady_clock;

std::string small_file(float first) {
  std::string bytes = float_map_header(2, 1);
  for (int i = 0; i < 6; ++i) bytes += float_bytes(first + i);
  return bytes;
}

double seconds_since(clock_type::time_point start) {
  return std::chrono::duration<double>(clock_type::now() - start).count();
}

// A save's wait grows with the file from its floor, as a slow read of the
// file would, up to its ceiling; a size that another program set past
// any image's, up to the largest, still gives the ceiling, not an
// overflow to a wait of nothing.
TEST(Locks, SaveWaitGrowsWithTheFileBetweenItsFloorAndCeiling) {
  const struct {
    std::uint64_t bytes;
    std::int64_t ms;
  } cases[] = {
      {0, save_lock_floor_ms},
      {500000000, save_lock_floor_ms},
      {2000000000, 20000},
      {10000000000000, save_lock_ceiling_ms},
      {1000000000000000000, save_lock_ceiling_ms},
      {UINT64_MAX, save_lock_ceiling_ms},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(save_wait_ms(c.bytes), c.ms) << c.bytes << " bytes";
  }
}

// A save waits out a load that is reading the file; one that reads on
// through the whole wait leaves the save refused, the file untouched.
TEST(Locks, SaveWaitsForALoadAndLeavesTheFileToOneThatOutlastsTheWait) {
  scratch_folder scratch;
  const std::string path = scratch.file("shared.pfm");
  const std::string before = small_file(1);
  put_file(path, before);
  const std::vector<float> pixels(6, 9.0f);
  {
    held_lock load(path, file_lock::shared);
    const auto start = clock_type::now();
    EXPECT_FALSE(write_float_map_at(path.c_str(), pixels.data(), 1, 2));
    EXPECT_GE(seconds_since(start), save_lock_floor_ms / 1000.0);
    EXPECT_EQ(file_bytes(path), before) << "refused, yet the file changed";
  }
  held_lock load(path, file_lock::shared);
  std::thread releaser = load.release_after(std::chrono::milliseconds(300));
  EXPECT_TRUE(write_float_map_at(path.c_str(), pixels.data(), 1, 2));
  releaser.join();
  EXPECT_EQ(file_bytes(path).size(), before.size());
  EXPECT_NE(file_bytes(path), before);
}

// A load of a file a save holds waits while the save still writes it,
// gets the file once the save lets go, and gives up on a holder that
// leaves the file as it is for load_lock_quiet_ms: the probe and the load
// then refuse it as a header never read whole.
TEST(Locks, LoadWaitsForASaveAndGivesUpOnOneThatNeverWrites) {
  scratch_folder scratch;
  const std::string path = scratch.file("exclusive.pfm");
  put_file(path, small_file(1));
  vector_memory memory;
  {
    held_lock save(path, file_lock::exclusive);
    float_map_layout layout{};
    auto start = clock_type::now();
    EXPECT_EQ(probe_at(path, &layout), float_map_status::head_error);
    EXPECT_GE(seconds_since(start), load_lock_quiet_ms / 1000.0);
    start = clock_type::now();
    EXPECT_EQ(load_float_map_file(path.c_str(), memory.memory()),
              float_map_status::head_error);
    EXPECT_GE(seconds_since(start), load_lock_quiet_ms / 1000.0);
  }
  held_lock save(path, file_lock::exclusive);
  std::thread releaser = save.release_after(std::chrono::milliseconds(500));
  EXPECT_EQ(load_float_map_file(path.c_str(), memory.memory()),
            float_map_status::ok);
  releaser.join();
  EXPECT_EQ(memory.image, (std::vector<float>{1, 4, 2, 5, 3, 6}));
  // Loads share the file with each other.
  held_lock other_load(path, file_lock::shared);
  EXPECT_EQ(load_float_map_file(path.c_str(), memory.memory()),
            float_map_status::ok);
}

// A save that writes a new version slowly, for longer than the quiet
// bound in all but never pausing that long, under its lock: the load
// waits it out and returns the new version, whole.
TEST(Locks, LoadWaitsThroughASlowSaveAndGetsItsVersion) {
#if defined(_WIN32)
  GTEST_SKIP() << "POSIX only: Windows' locks are mandatory, so a writer "
                  "writes through its own locked handle, and the writes of "
                  "a second one, as here, are refused";
#endif
  scratch_folder scratch;
  const std::string path = scratch.file("slow.pfm");
  put_file(path, small_file(1));
  held_lock save(path, file_lock::exclusive);
  const std::string next = small_file(50);
  std::thread writer([&] {
    const auto pause = std::chrono::milliseconds(load_lock_quiet_ms / 4);
    // Emptied, then the header and the payload a few bytes at a time.
    for (std::size_t end = 0; end <= next.size(); end += 7) {
      put_file(path, next.substr(0, end));
      std::this_thread::sleep_for(pause);
    }
    put_file(path, next);
    save.release();
  });
  vector_memory memory;
  const auto start = clock_type::now();
  EXPECT_EQ(load_float_map_file(path.c_str(), memory.memory()),
            float_map_status::ok);
  writer.join();
  EXPECT_GT(seconds_since(start), load_lock_quiet_ms / 1000.0);
  EXPECT_EQ(memory.image, (std::vector<float>{50, 53, 51, 54, 52, 55}));
}

// On Linux another program's POSIX record lock (fcntl, lockf), which a
// flock does not see, holds a save back as a load's lock does, and keeps
// a load out as a save's does; once it is given back, both go through.
// The holder is a child process: a classic record lock belongs to its
// process, which gives it back when it closes any descriptor of the
// file, as the calls here do between their tries.
TEST(Locks, RecordLocksOfOtherProgramsHoldCallsBack) {
#if defined(__linux__)
  scratch_folder scratch;
  const std::string path = scratch.file("record.pfm");
  const std::string before = small_file(1);
  put_file(path, before);
  int locked[2], release[2];
  ASSERT_EQ(pipe(locked), 0);
  ASSERT_EQ(pipe(release), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Takes a write lock of the whole file, says so, and holds it until
    // told to let go (or the parent is gone).
    const int fd = open(path.c_str(), O_RDWR);
    struct flock whole = {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    const char held = fd >= 0 && fcntl(fd, F_SETLK, &whole) == 0 ? 'y' : 'n';
    if (write(locked[1], &held, 1) != 1) _exit(1);
    char go = 0;
    if (read(release[0], &go, 1) < 0) _exit(1);
    _exit(0);
  }
  char held = 0;
  ASSERT_EQ(read(locked[0], &held, 1), 1);
  ASSERT_EQ(held, 'y') << "the child took no lock";
  const std::vector<float> pixels(6, 9.0f);
  const auto start = clock_type::now();
  EXPECT_FALSE(write_float_map_at(path.c_str(), pixels.data(), 1, 2));
  EXPECT_GE(seconds_since(start), save_lock_floor_ms / 1000.0);
  EXPECT_EQ(file_bytes(path), before) << "refused, yet the file changed";
  vector_memory memory;
  EXPECT_EQ(load_float_map_file(path.c_str(), memory.memory()),
            float_map_status::head_error)
      << "a load read through the holder's write lock";
  const char go = 'g';
  EXPECT_EQ(write(release[1], &go, 1), 1);
  int status = 0;
  EXPECT_EQ(waitpid(child, &status, 0), child);
  for (int fd : {locked[0], locked[1], release[0], release[1]}) close(fd);
  EXPECT_TRUE(write_float_map_at(path.c_str(), pixels.data(), 1, 2));
  EXPECT_EQ(load_float_map_file(path.c_str(), memory.memory()),
            float_map_status::ok);
#else
  GTEST_SKIP() << "Linux only: its open file description locks are the "
                  "record locks that stand beside a flock (macOS has only "
                  "the flock; Windows' LockFileEx locks are mandatory)";
#endif
}

// A holder that lets go only for moments, trading width and height at
// each hold, while the load's allocation outlasts each moment: the load
// reads under the hold it gets whatever that shows, into the memory it
// took for the same count, and returns that one whole version, instead
// of starting again until its attempts run out.
TEST(Locks, LoadReadsUnderItsHoldAFileWhoseDimensionsWereTraded) {
#if defined(_WIN32)
  GTEST_SKIP() << "POSIX only: Windows' locks are mandatory, so the "
                  "holder's writes through a second handle are refused";
#endif
  scratch_folder scratch;
  const std::string path = scratch.file("traded.pfm");
  std::string payload;
  for (int i = 0; i < 18; ++i) payload += float_bytes(static_cast<float>(i));
  const std::string versions[2] = {float_map_header(3, 2) + payload,
                                   float_map_header(2, 3) + payload};
  put_file(path, versions[0]);
  std::atomic<bool> stop{false};
  std::atomic<bool> held{false};
  // Each hold waits for the load to let go, as a blocking lock would.
  std::thread holder([&] {
    for (int n = 1; !stop; ++n) {
      std::FILE* hold = open_regular_for_reading(path.c_str());
      if (hold == nullptr) return;
      while (try_lock_file(hold, file_lock::exclusive) == lock_try::busy) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
      put_file(path, versions[n % 2]);
      held = true;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      unlock_file(hold);
      std::fclose(hold);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  });
  // An allocation as slow as a large one in a host.
  struct slow_memory : vector_memory {
    static bool slow_image(void* context, std::size_t height, std::size_t width,
                           float** data) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      return image_of(context, height, width, data);
    }
  } memory;
  float_map_memory taken = memory.memory();
  taken.image = slow_memory::slow_image;
  while (!held) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_EQ(load_float_map_file(path.c_str(), taken), float_map_status::ok);
  stop = true;
  holder.join();
  const std::size_t h = memory.height, w = memory.width;
  ASSERT_TRUE((h == 2 && w == 3) || (h == 3 && w == 2)) << h << " x " << w;
  for (std::size_t r = 0; r < h; ++r)
    for (std::size_t c = 0; c < w; ++c)
      for (std::size_t k = 0; k < 3; ++k)
        EXPECT_EQ(memory.image[r + h * c + h * w * k], (r * w + c) * 3 + k);
}

// Linux stamps a file from a clock that moves once a tick, so a write
// in the same tick as the stamp taken would leave it unchanged: the
// stamp a read relies on is taken only once the tick that stamped the
// file has passed. A stamp ahead of the coarse clock's tick (a kernel
// that hands out fine-grained times, whose next write moves them anyway)
// needs no wait, and its round shows nothing.
TEST(Stamps, SettledOnlyOnceTheTickThatStampedTheFileHasPassed) {
#if defined(__linux__)
  auto coarse_now = [] {
    struct timespec now;
    EXPECT_EQ(clock_gettime(CLOCK_REALTIME_COARSE, &now), 0);
    return static_cast<long long>(now.tv_sec) * 1000000000 + now.tv_nsec;
  };
  struct timespec tick;
  ASSERT_EQ(clock_getres(CLOCK_REALTIME_COARSE, &tick), 0);
  scratch_folder scratch;
  const std::string path = scratch.file("fresh.pfm");
  int shown = 0;
  for (int round = 0; round < 20; ++round) {
    put_file(path, small_file(static_cast<float>(round)));
    std::FILE* f = open_regular_for_reading(path.c_str());
    ASSERT_NE(f, nullptr);
    const long long before = coarse_now();
    file_stamp stamp{};
    ASSERT_TRUE(settled_stamp_of(f, &stamp));
    std::fclose(f);
    const long long modified =
        stamp.modified_s * 1000000000 + stamp.modified_ns;
    if (modified >= before + tick.tv_sec * 1000000000LL + tick.tv_nsec)
      continue;
    ++shown;
    EXPECT_LT(modified, coarse_now())
        << "round " << round << ": a write now could leave the stamp as is";
  }
  if (shown == 0) {
    GTEST_SKIP() << "every stamp was ahead of the coarse clock's tick: this "
                    "kernel's fine-grained times need no wait";
  }
#else
  GTEST_SKIP() << "only Linux stamps files from a clock tick that a read "
                  "waits out; elsewhere times come at the file system's "
                  "resolution";
#endif
}

}  // namespace
