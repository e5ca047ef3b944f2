#ifndef TESTS_UNIT_TEST_SUPPORT_H
#define TESTS_UNIT_TEST_SUPPORT_H

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <system_error>
#include <utility>

#include "../../host/messages.h"

// A temporary stream holding exactly these bytes, positioned at the end
// so that readers must seek for themselves; flushed, so that the file's
// stamp moves no more.
inline std::FILE* stream_of(const std::string& bytes) {
  std::FILE* f = std::tmpfile();
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fflush(f);
  return f;
}

// Paths in the tests are UTF-8, as the product takes them; on Windows the
// narrow file calls would read them in the ANSI code page instead.
inline std::filesystem::path native_path(const std::string& utf8) {
  return std::filesystem::u8path(utf8);
}

inline std::string file_bytes(const std::string& path) {
  std::ifstream in(native_path(path), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void put_file(const std::string& path, const std::string& bytes) {
  std::ofstream(native_path(path), std::ios::binary) << bytes;
}

inline bool exists(const std::string& path) {
  std::error_code ec;
  return std::filesystem::exists(native_path(path), ec);
}

// Memory this process may still use, in bytes: Linux's MemAvailable,
// or a container's cgroup limit less its use where that is lower, since
// /proc/meminfo shows the whole machine. UINT64_MAX where neither tells.
inline std::uint64_t available_memory() {
  std::uint64_t available = UINT64_MAX;
  std::ifstream meminfo("/proc/meminfo");
  std::string key;
  std::uint64_t kib = 0;
  while (meminfo >> key >> kib) {
    if (key == "MemAvailable:") available = kib * 1024;
    meminfo.ignore(256, '\n');
  }
  auto number = [](const char* path, std::uint64_t* value) {
    std::ifstream in(path);
    return static_cast<bool>(in >> *value);  // "max" reads as no number
  };
  std::uint64_t limit = 0, used = 0;
  if ((number("/sys/fs/cgroup/memory.max", &limit) &&
       number("/sys/fs/cgroup/memory.current", &used)) ||
      (number("/sys/fs/cgroup/memory/memory.limit_in_bytes", &limit) &&
       number("/sys/fs/cgroup/memory/memory.usage_in_bytes", &used))) {
    const std::uint64_t left = limit > used ? limit - used : 0;
    if (left < available) available = left;
  }
  return available;
}

// A well-formed header for width x height, as the writer puts it.
inline std::string float_map_header(std::size_t width, std::size_t height) {
  return "PF\n" + std::to_string(width) + "\n" + std::to_string(height) +
         "\n-1.000000\n";
}

// The fixed text of every error the entries report, by identifier, from
// the entries' own table.
inline std::string message_of(const std::string& id) {
  const std::string mnemonic = id.substr(id.find(':') + 1);
  for (const entry_message* m : entry_messages::all) {
    if (mnemonic == m->mnemonic) return m->text;
  }
  return "(no message for " + id + ")";
}

inline std::string float_bytes(float v) {
  char bytes[sizeof v];
  std::memcpy(bytes, &v, sizeof v);
  return std::string(bytes, sizeof v);
}

// A fresh folder of the test's own under the system's temporary folder,
// removed with everything in it when the test ends. Fixed names in a
// shared folder would collide with another run, or with files an earlier
// run by another user left behind.
class scratch_folder {
 public:
  scratch_folder() {
    namespace fs = std::filesystem;
    std::random_device seed;
    std::mt19937_64 pick(seed());
    for (;;) {
      path_ = fs::temp_directory_path() /
              ("floatmap-test-" + std::to_string(pick()));
      if (fs::create_directory(path_)) break;
    }
  }
  ~scratch_folder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  scratch_folder(const scratch_folder&) = delete;
  scratch_folder& operator=(const scratch_folder&) = delete;

  // UTF-8, whatever the platform's own encoding of names.
  std::string path() const { return path_.u8string(); }
  std::string file(const std::string& name) const {
    return (path_ / native_path(name)).u8string();
  }

 private:
  std::filesystem::path path_;
};

#endif
