// A lock on a file held as another program holding it would: through a
// descriptor of its own, until release() or the end of the scope.
#ifndef TESTS_UNIT_HELD_LOCK_H
#define TESTS_UNIT_HELD_LOCK_H

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "system_file.h"

class held_lock {
 public:
  held_lock(const std::string& path, file_lock kind)
      : file_(open_regular_for_reading(path.c_str())) {
    EXPECT_NE(file_, nullptr) << path;
    if (file_ != nullptr) {
      EXPECT_EQ(try_lock_file(file_, kind), lock_try::held) << path;
    }
  }
  ~held_lock() { release(); }
  held_lock(const held_lock&) = delete;
  held_lock& operator=(const held_lock&) = delete;
  void release() {
    if (file_ == nullptr) return;
    unlock_file(file_);
    std::fclose(file_);
    file_ = nullptr;
  }
  // Gives the lock back from another thread after delay, as a call that
  // finishes meanwhile would.
  std::thread release_after(std::chrono::milliseconds delay) {
    return std::thread([this, delay] {
      std::this_thread::sleep_for(delay);
      release();
    });
  }

 private:
  std::FILE* file_;
};

#endif  // TESTS_UNIT_HELD_LOCK_H
