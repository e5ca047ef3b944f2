// What a POSIX system reports of a file: its kind, identity, size and
// modification time, looked up by path or by open descriptor. Windows
// asks its own calls in place (file_open.cpp, stable_read.cpp).
#ifndef FLOATMAP_FILE_STATUS_H
#define FLOATMAP_FILE_STATUS_H

#if !defined(_WIN32)

#include <cstdint>

struct file_status {
  bool regular;
  std::uint64_t device;
  std::uint64_t file;
  std::uint64_t size;
  std::int64_t modified_s, modified_ns;
};

// Follows symbolic links, as stat does. False when the system cannot say.
bool status_of_path(const char* path, file_status* status);
bool status_of_descriptor(int fd, file_status* status);

#endif  // !_WIN32

#endif  // FLOATMAP_FILE_STATUS_H
