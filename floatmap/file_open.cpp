// The opens of the float-map routines and the locks by which saves and
// loads exclude each other.
//
// 64-bit file offsets and sizes on 32-bit POSIX systems too, set here
// before any system header so that every build of the sources has them:
// without it a file of 2 GiB or more cannot even be looked at there.
#ifndef _FILE_OFFSET_BITS
#define _FILE_OFFSET_BITS 64
#endif

#include "file_open.h"

#include <sys/stat.h>
#include <sys/types.h>

#include <cstdint>
#include <string>

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#include <wchar.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#endif

#include "file_status.h"
#include "path_text.h"

namespace {

// The system's own form of a path, and the calls made with it: the open
// for writing, the look at a path's kind, and the open of a regular file
// for reading.
#if defined(_WIN32)
// UTF-16, for the wide-character calls.
using native_path = std::wstring;

bool to_native(const char* path, native_path* native) {
  static_assert(sizeof(wchar_t) == sizeof(char16_t),
                "Windows' wide characters are UTF-16 code units");
  std::u16string units;
  if (!utf8_to_utf16(path, &units)) return false;
  native->assign(units.begin(), units.end());
  return true;
}

bool is_regular(unsigned short mode) { return (mode & _S_IFMT) == _S_IFREG; }

// Opened without truncating: the file is emptied only once it is locked.
std::FILE* open_writing(const native_path& path) {
  const int fd = _wopen(path.c_str(), _O_WRONLY | _O_CREAT | _O_BINARY,
                        _S_IREAD | _S_IWRITE);
  if (fd < 0) return nullptr;
  std::FILE* file = _fdopen(fd, "wb");
  if (file == nullptr) _close(fd);
  return file;
}

bool names_regular_file(const native_path& path) {
  struct _stat64 kind;
  return _wstat64(path.c_str(), &kind) == 0 && is_regular(kind.st_mode);
}

std::FILE* open_regular(const native_path& path) {
  std::FILE* file = _wfopen(path.c_str(), L"rb");
  if (file == nullptr) return nullptr;
  struct _stat64 kind;
  if (_fstat64(_fileno(file), &kind) != 0 || !is_regular(kind.st_mode)) {
    std::fclose(file);
    return nullptr;
  }
  return file;
}
#else
// The bytes as they are.
using native_path = const char*;

bool to_native(const char* path, native_path* native) {
  *native = path;
  return true;
}

// Opens without blocking (a FIFO's open would wait for its other end),
// then makes the descriptor blocking again for the stream. O_NONBLOCK is
// the only file status flag the open sets, so clearing them all clears
// it, without first asking for them.
int open_descriptor(native_path path, int flags) {
  int fd = -1;
  do {
    fd = open(path, flags | O_NONBLOCK | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return -1;
  if (fcntl(fd, F_SETFL, 0) == -1) {
    close(fd);
    return -1;
  }
  return fd;
}

std::FILE* stream_of(int fd, const char* mode) {
  if (fd < 0) return nullptr;
  std::FILE* file = fdopen(fd, mode);
  if (file == nullptr) close(fd);
  return file;
}

// Opened without truncating: the file is emptied only once it is locked.
std::FILE* open_writing(native_path path) {
  return stream_of(open_descriptor(path, O_WRONLY | O_CREAT), "wb");
}

bool names_regular_file(native_path path) {
  file_status status;
  return status_of_path(path, &status) && status.regular;
}

std::FILE* open_regular(native_path path) {
  const int fd = open_descriptor(path, O_RDONLY);
  if (fd < 0) return nullptr;
  file_status status;
  if (!status_of_descriptor(fd, &status) || !status.regular) {
    close(fd);
    return nullptr;
  }
  return stream_of(fd, "rb");
}
#endif

}  // namespace

namespace {

#if defined(_WIN32)
HANDLE handle_of(std::FILE* file) {
  return reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file)));
}

// The bytes a regular file holds.
std::uint64_t size_of(std::FILE* file) {
  LARGE_INTEGER size;
  return GetFileSizeEx(handle_of(file), &size)
             ? static_cast<std::uint64_t>(size.QuadPart)
             : 0;
}

// Empties a regular file.
bool empty_file(std::FILE* file) { return _chsize_s(_fileno(file), 0) == 0; }
#else
std::uint64_t size_of(std::FILE* file) {
  file_status status;
  return status_of_descriptor(fileno(file), &status) ? status.size : 0;
}

bool empty_file(std::FILE* file) { return ftruncate(fileno(file), 0) == 0; }
#endif

// How long a save waits for loads: the floor, or a slow read of the
// whole file, whichever is longer.
std::int64_t save_wait_ms(std::uint64_t bytes) {
  const double read_ms = bytes / slow_read_bytes_per_second * 1000;
  return read_ms > save_lock_floor_ms ? static_cast<std::int64_t>(read_ms)
                                      : save_lock_floor_ms;
}

}  // namespace

#if defined(_WIN32)
lock_try try_lock_file(std::FILE* file, file_lock kind) {
  OVERLAPPED whole = {};
  const DWORD flags =
      LOCKFILE_FAIL_IMMEDIATELY |
      (kind == file_lock::exclusive ? LOCKFILE_EXCLUSIVE_LOCK : 0);
  if (LockFileEx(handle_of(file), flags, 0, MAXDWORD, MAXDWORD, &whole)) {
    return lock_try::held;
  }
  const DWORD error = GetLastError();
  return error == ERROR_LOCK_VIOLATION || error == ERROR_IO_PENDING
             ? lock_try::busy
             : lock_try::unsupported;
}

// The close gives a flock back at once; Windows asks for the unlock.
void unlock_file(std::FILE* file) {
  OVERLAPPED whole = {};
  UnlockFileEx(handle_of(file), 0, MAXDWORD, MAXDWORD, &whole);
}

// Pipes, consoles and devices are not disk files.
bool is_regular_file(std::FILE* file) {
  return GetFileType(handle_of(file)) == FILE_TYPE_DISK;
}

void pause_between_tries(const wait_hook& hook) {
  Sleep(lock_retry_ms);
  if (hook.pause != nullptr) hook.pause(hook.context);
}

std::int64_t monotonic_ns() {
  LARGE_INTEGER count;
  LARGE_INTEGER frequency;
  QueryPerformanceCounter(&count);
  QueryPerformanceFrequency(&frequency);
  const std::int64_t per_s = 1000000000;
  return count.QuadPart / frequency.QuadPart * per_s +
         count.QuadPart % frequency.QuadPart * per_s / frequency.QuadPart;
}
#else
lock_try try_lock_file(std::FILE* file, file_lock kind) {
  const int operation = kind == file_lock::exclusive ? LOCK_EX : LOCK_SH;
  int result = 0;
  do {
    result = flock(fileno(file), operation | LOCK_NB);
  } while (result != 0 && errno == EINTR);
  if (result == 0) return lock_try::held;
  return errno == EWOULDBLOCK || errno == EAGAIN ? lock_try::busy
                                                 : lock_try::unsupported;
}

void unlock_file(std::FILE* file) { static_cast<void>(file); }

bool is_regular_file(std::FILE* file) {
  file_status status;
  return status_of_descriptor(fileno(file), &status) && status.regular;
}

void pause_between_tries(const wait_hook& hook) {
  const struct timespec pause = {0, lock_retry_ms * 1000000L};
  nanosleep(&pause, nullptr);
  if (hook.pause != nullptr) hook.pause(hook.context);
}

std::int64_t monotonic_ns() {
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}
#endif

// Tried at once, then after each pause, opened afresh each time: the
// hook runs with the file closed, and a file renamed over the path
// meanwhile is the one saved. The wait is measured from the first try.
std::FILE* open_for_writing(const char* path, const wait_hook& hook) {
  native_path native;
  if (!to_native(path, &native)) return nullptr;
  const std::int64_t start = monotonic_ns();
  for (;;) {
    std::FILE* file = open_writing(native);
    if (file == nullptr) return nullptr;
    // FIFOs and devices: nothing to empty, and no load reads them.
    if (!is_regular_file(file)) return file;
    if (try_lock_file(file, file_lock::exclusive) != lock_try::busy) {
      if (empty_file(file)) return file;  // emptied only once locked
      std::fclose(file);
      return nullptr;
    }
    const std::int64_t wait = save_wait_ms(size_of(file)) * ns_per_ms;
    std::fclose(file);
    if (monotonic_ns() - start >= wait) return nullptr;
    pause_between_tries(hook);
  }
}

std::FILE* open_regular_for_reading(const char* path) {
  native_path native;
  if (!to_native(path, &native) || !names_regular_file(native)) return nullptr;
  return open_regular(native);
}
