// UTF-8 decoding and the file opens of the float-map routines.
//
// 64-bit file offsets and sizes on 32-bit POSIX systems too, set here
// before any system header so that every build of the sources has them:
// without it a file of 2 GiB or more cannot even be looked at there.
#ifndef _FILE_OFFSET_BITS
#define _FILE_OFFSET_BITS 64
#endif

#include "file_path.h"

#include <sys/stat.h>
#include <sys/types.h>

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

// Linux stamps files from this clock; without it the wait for its next
// tick (settled_stamp_of) would silently not be built.
#if defined(__linux__) && !defined(CLOCK_REALTIME_COARSE)
#error "CLOCK_REALTIME_COARSE is missing: the stamp settle wait needs it"
#endif

bool utf8_to_utf16(const char* in, std::u16string* out) {
  out->clear();
  const auto* p = reinterpret_cast<const unsigned char*>(in);
  while (*p != 0) {
    const unsigned lead = *p++;
    std::uint32_t code = 0;
    int extra = 0;
    std::uint32_t least = 0;  // the smallest code of this length
    if (lead < 0x80) {
      code = lead;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
      code = lead & 0x1F;
      extra = 1;
      least = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      code = lead & 0x0F;
      extra = 2;
      least = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      code = lead & 0x07;
      extra = 3;
      least = 0x10000;
    } else {
      return false;  // a continuation byte, or a lead no text uses
    }
    for (int k = 0; k < extra; ++k) {
      if ((*p & 0xC0) != 0x80) return false;  // cut short (NUL included)
      code = (code << 6) | (*p++ & 0x3F);
    }
    if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
      return false;
    }
    if (code >= 0x10000) {
      code -= 0x10000;
      out->push_back(static_cast<char16_t>(0xD800 + (code >> 10)));
      out->push_back(static_cast<char16_t>(0xDC00 + (code & 0x3FF)));
    } else {
      out->push_back(static_cast<char16_t>(code));
    }
  }
  return true;
}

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
  struct stat kind;
  return stat(path, &kind) == 0 && S_ISREG(kind.st_mode);
}

std::FILE* open_regular(native_path path) {
  const int fd = open_descriptor(path, O_RDONLY);
  if (fd < 0) return nullptr;
  struct stat kind;
  if (fstat(fd, &kind) != 0 || !S_ISREG(kind.st_mode)) {
    close(fd);
    return nullptr;
  }
  return stream_of(fd, "rb");
}
#endif

}  // namespace

bool float_map_path_is_valid(const char* path) {
  native_path native;
  return to_native(path, &native);
}

namespace {

enum class lock_try { held, busy, unsupported };

#if defined(_WIN32)
HANDLE handle_of(std::FILE* file) {
  return reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file)));
}

lock_try try_lock(std::FILE* file, file_lock kind) {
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

void pause_a_millisecond() { Sleep(1); }

// Empties a file on disk; pipes and devices have nothing to empty.
bool empty_file(std::FILE* file) {
  return GetFileType(handle_of(file)) != FILE_TYPE_DISK ||
         _chsize_s(_fileno(file), 0) == 0;
}
#else
lock_try try_lock(std::FILE* file, file_lock kind) {
  const int operation = kind == file_lock::exclusive ? LOCK_EX : LOCK_SH;
  int result = 0;
  do {
    result = flock(fileno(file), operation | LOCK_NB);
  } while (result != 0 && errno == EINTR);
  if (result == 0) return lock_try::held;
  return errno == EWOULDBLOCK || errno == EAGAIN ? lock_try::busy
                                                 : lock_try::unsupported;
}

void pause_a_millisecond() {
  const struct timespec pause = {0, 1000000};
  nanosleep(&pause, nullptr);
}

// Empties a regular file; FIFOs and devices have nothing to empty, and
// refuse with EINVAL.
bool empty_file(std::FILE* file) {
  return ftruncate(fileno(file), 0) == 0 || errno == EINVAL;
}
#endif

}  // namespace

// Tried once, then once after each millisecond's pause: at least wait_ms
// in all, however the pauses overrun.
bool lock_file(std::FILE* file, file_lock kind, int wait_ms) {
  for (int waited = 0;; ++waited) {
    const lock_try result = try_lock(file, kind);
    if (result != lock_try::busy) return true;  // held, or no locks here
    if (waited >= wait_ms) return false;
    pause_a_millisecond();
  }
}

// The close gives a flock back at once; Windows asks for the unlock.
void unlock_file(std::FILE* file) {
#if defined(_WIN32)
  OVERLAPPED whole = {};
  UnlockFileEx(handle_of(file), 0, MAXDWORD, MAXDWORD, &whole);
#else
  static_cast<void>(file);
#endif
}

std::FILE* open_for_writing(const char* path) {
  native_path native;
  if (!to_native(path, &native)) return nullptr;
  std::FILE* file = open_writing(native);
  if (file == nullptr) return nullptr;
  // Emptied only once no load of ours is reading it.
  if (!lock_file(file, file_lock::exclusive, save_lock_wait_ms) ||
      !empty_file(file)) {
    std::fclose(file);
    return nullptr;
  }
  return file;
}

std::FILE* open_regular_for_reading(const char* path) {
  native_path native;
  if (!to_native(path, &native) || !names_regular_file(native)) return nullptr;
  return open_regular(native);
}

#if defined(_WIN32)
bool stamp_of(std::FILE* file, file_stamp* stamp) {
  const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file)));
  BY_HANDLE_FILE_INFORMATION info;
  if (handle == INVALID_HANDLE_VALUE ||
      !GetFileInformationByHandle(handle, &info)) {
    return false;
  }
  auto wide = [](DWORD high, DWORD low) {
    return (std::uint64_t{high} << 32) | low;
  };
  const std::uint64_t written = wide(info.ftLastWriteTime.dwHighDateTime,
                                     info.ftLastWriteTime.dwLowDateTime);
  *stamp = file_stamp{info.dwVolumeSerialNumber,
                      wide(info.nFileIndexHigh, info.nFileIndexLow),
                      wide(info.nFileSizeHigh, info.nFileSizeLow),
                      static_cast<std::int64_t>(written / 10000000),
                      static_cast<std::int64_t>(written % 10000000 * 100)};
  return true;
}
#else
bool stamp_of(std::FILE* file, file_stamp* stamp) {
  struct stat s;
  if (fstat(fileno(file), &s) != 0) return false;
#if defined(__APPLE__)
  const struct timespec modified = s.st_mtimespec;
#else
  const struct timespec modified = s.st_mtim;
#endif
  *stamp = file_stamp{static_cast<std::uint64_t>(s.st_dev),
                      static_cast<std::uint64_t>(s.st_ino),
                      static_cast<std::uint64_t>(s.st_size),
                      static_cast<std::int64_t>(modified.tv_sec),
                      static_cast<std::int64_t>(modified.tv_nsec)};
  return true;
}
#endif

bool same_stamp(const file_stamp& a, const file_stamp& b) {
  return a.device == b.device && a.file == b.file && a.size == b.size &&
         a.modified_s == b.modified_s && a.modified_ns == b.modified_ns;
}

#if defined(__linux__) && defined(CLOCK_REALTIME_COARSE)
namespace {

// Whether the stamp's modification time falls in the file stamping
// clock's current tick (CLOCK_REALTIME_COARSE is the clock Linux stamps
// files from), where a further write could leave it unchanged. A time
// from an earlier tick, or from later than this one (a file stamped by a
// clock ahead of ours, or set by touch), is not: a write now would move
// it.
bool in_current_tick(const file_stamp& stamp) {
  struct timespec now;
  struct timespec tick;
  if (clock_gettime(CLOCK_REALTIME_COARSE, &now) != 0 ||
      clock_getres(CLOCK_REALTIME_COARSE, &tick) != 0) {
    return false;
  }
  const std::int64_t ns = 1000000000;
  const std::int64_t start = static_cast<std::int64_t>(now.tv_sec) * ns +
                             static_cast<std::int64_t>(now.tv_nsec);
  const std::int64_t modified = stamp.modified_s * ns + stamp.modified_ns;
  return modified >= start &&
         modified < start + static_cast<std::int64_t>(tick.tv_nsec) +
                        static_cast<std::int64_t>(tick.tv_sec) * ns;
}

}  // namespace

bool settled_stamp_of(std::FILE* file, file_stamp* stamp) {
  if (!stamp_of(file, stamp)) return false;
  // A tick is 1 to 10 ms; 50 waits of 1 ms cover one with room to spare.
  for (int wait = 0; wait < 50 && in_current_tick(*stamp); ++wait) {
    const struct timespec pause = {0, 1000000};
    nanosleep(&pause, nullptr);
    file_stamp again{};
    if (!stamp_of(file, &again) || !same_stamp(*stamp, again)) return false;
  }
  return !in_current_tick(*stamp);
}
#else
// Elsewhere file times come at the file system's own resolution, which
// the README describes.
bool settled_stamp_of(std::FILE* file, file_stamp* stamp) {
  return stamp_of(file, stamp);
}
#endif
