// The operating system's calls for the float-map routines: first each
// platform's primitives (Windows, then POSIX, with Linux's statx), then
// the opens and the lock waits built on them alike.
//
// 64-bit file offsets and sizes on 32-bit POSIX systems too, set here
// before any system header. No other unit of the core needs them: every
// offset and size crosses this unit's interface as a 64-bit number or a
// size_t, and without them a file of 2 GiB or more could not even be
// looked at there.
#ifndef _FILE_OFFSET_BITS
#define _FILE_OFFSET_BITS 64
#endif

#include "system_file.h"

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

#include "path_text.h"

namespace {

#if defined(_WIN32)

// The system's own form of a path: UTF-16, for the wide-character calls.
using native_path = std::wstring;

bool to_native(const char* path, native_path* native) {
  static_assert(sizeof(wchar_t) == sizeof(char16_t),
                "Windows' wide characters are UTF-16 code units");
  std::u16string units;
  if (!utf8_to_utf16(path, &units)) return false;
  native->assign(units.begin(), units.end());
  return true;
}

bool is_regular_mode(unsigned short mode) {
  return (mode & _S_IFMT) == _S_IFREG;
}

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
  return _wstat64(path.c_str(), &kind) == 0 && is_regular_mode(kind.st_mode);
}

std::FILE* open_regular(const native_path& path) {
  std::FILE* file = _wfopen(path.c_str(), L"rb");
  if (file == nullptr) return nullptr;
  struct _stat64 kind;
  if (_fstat64(_fileno(file), &kind) != 0 || !is_regular_mode(kind.st_mode)) {
    std::fclose(file);
    return nullptr;
  }
  return file;
}

HANDLE handle_of(std::FILE* file) {
  return reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file)));
}

std::uint64_t wide(DWORD high, DWORD low) {
  return (std::uint64_t{high} << 32) | low;
}

// Pipes, consoles and devices are not disk files.
bool is_regular_file(std::FILE* file) {
  return GetFileType(handle_of(file)) == FILE_TYPE_DISK;
}

// The bytes a regular file holds.
std::uint64_t size_of(std::FILE* file) {
  LARGE_INTEGER size;
  return GetFileSizeEx(handle_of(file), &size)
             ? static_cast<std::uint64_t>(size.QuadPart)
             : 0;
}

// Empties a regular file, and leaves one that is empty already alone:
// on ext4, truncating a file to nothing, even an empty one, makes its
// close start writing all its data to the disk and wait for the space
// (the auto_da_alloc mount option's guard for files replaced in place),
// which took a save of a new 4096 x 8192 image there from 2.0 to 2.9 x
// a raw write of it. Both forms do the same on each system.
bool empty_file(std::FILE* file) {
  LARGE_INTEGER size;
  if (GetFileSizeEx(handle_of(file), &size) && size.QuadPart == 0) return true;
  return _chsize_s(_fileno(file), 0) == 0;
}

void sleep_between_tries() { Sleep(lock_retry_ms); }

// Nanoseconds of a clock that only moves forward, whole: a wait measured
// in truncated milliseconds could end a fraction of one early.
std::int64_t monotonic_ns() {
  LARGE_INTEGER count;
  LARGE_INTEGER frequency;
  QueryPerformanceCounter(&count);
  QueryPerformanceFrequency(&frequency);
  const std::int64_t per_s = 1000000000;
  return count.QuadPart / frequency.QuadPart * per_s +
         count.QuadPart % frequency.QuadPart * per_s / frequency.QuadPart;
}

#else  // POSIX

// The bytes as they are.
using native_path = const char*;

bool to_native(const char* path, native_path* native) {
  *native = path;
  return true;
}

// What the system reports of a file: its kind, and its stamp (identity,
// size and times).
struct file_status {
  bool regular;
  file_stamp stamp;
};

#if defined(__linux__)
// From statx, which glibc has exported since 2.28, instead of the stat
// family, which glibc 2.33 and later link under new symbol versions
// (stat64@GLIBC_2.33): an extension built on a current system then still
// loads where glibc 2.28 is, as on RHEL 8. On a kernel without statx
// (before 4.11), glibc's statx answers from fstatat itself
// (sysdeps/unix/sysv/linux/statx.c).
#if !defined(STATX_BASIC_STATS)
#error "statx is missing: Linux builds need glibc 2.28 or later"
#endif
bool status_from(int dirfd, const char* path, int flags, file_status* status) {
  const unsigned wanted = STATX_TYPE | STATX_INO | STATX_SIZE | STATX_MTIME |
                          STATX_CTIME | STATX_NLINK;
  struct statx s;
  if (statx(dirfd, path, flags, wanted, &s) != 0) return false;
  // A field the file system does not give counts as zero, as in stat.
  const unsigned given = s.stx_mask;
  status->regular = (given & STATX_TYPE) != 0 && S_ISREG(s.stx_mode);
  status->stamp.device =
      (std::uint64_t{s.stx_dev_major} << 32) | s.stx_dev_minor;
  status->stamp.file = (given & STATX_INO) != 0 ? s.stx_ino : 0;
  status->stamp.size = (given & STATX_SIZE) != 0 ? s.stx_size : 0;
  const bool timed = (given & STATX_MTIME) != 0;
  status->stamp.modified_s = timed ? s.stx_mtime.tv_sec : 0;
  status->stamp.modified_ns = timed ? s.stx_mtime.tv_nsec : 0;
  const bool changed = (given & STATX_CTIME) != 0;
  status->stamp.changed_s = changed ? s.stx_ctime.tv_sec : 0;
  status->stamp.changed_ns = changed ? s.stx_ctime.tv_nsec : 0;
  status->stamp.links = (given & STATX_NLINK) != 0 ? s.stx_nlink : 0;
  return true;
}

// Follows symbolic links, as stat does.
bool status_of_path(const char* path, file_status* status) {
  return status_from(AT_FDCWD, path, 0, status);
}

bool status_of_descriptor(int fd, file_status* status) {
  return status_from(fd, "", AT_EMPTY_PATH, status);
}
#else
bool status_from(const struct stat& s, file_status* status) {
#if defined(__APPLE__)
  const struct timespec modified = s.st_mtimespec;
  const struct timespec changed = s.st_ctimespec;
#else
  const struct timespec modified = s.st_mtim;
  const struct timespec changed = s.st_ctim;
#endif
  *status = file_status{S_ISREG(s.st_mode),
                        file_stamp{static_cast<std::uint64_t>(s.st_dev),
                                   static_cast<std::uint64_t>(s.st_ino),
                                   static_cast<std::uint64_t>(s.st_size),
                                   static_cast<std::int64_t>(modified.tv_sec),
                                   static_cast<std::int64_t>(modified.tv_nsec),
                                   static_cast<std::int64_t>(changed.tv_sec),
                                   static_cast<std::int64_t>(changed.tv_nsec),
                                   static_cast<std::uint64_t>(s.st_nlink)}};
  return true;
}

bool status_of_path(const char* path, file_status* status) {
  struct stat s;
  return stat(path, &s) == 0 && status_from(s, status);
}

bool status_of_descriptor(int fd, file_status* status) {
  struct stat s;
  return fstat(fd, &s) == 0 && status_from(s, status);
}
#endif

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

bool is_regular_file(std::FILE* file) {
  file_status status;
  return status_of_descriptor(fileno(file), &status) && status.regular;
}

std::uint64_t size_of(std::FILE* file) {
  file_status status;
  return status_of_descriptor(fileno(file), &status) ? status.stamp.size : 0;
}

bool empty_file(std::FILE* file) {
  file_status status;
  if (status_of_descriptor(fileno(file), &status) && status.stamp.size == 0) {
    return true;
  }
  return ftruncate(fileno(file), 0) == 0;
}

void sleep_between_tries() {
  const struct timespec pause = {0, lock_retry_ms * 1000000L};
  nanosleep(&pause, nullptr);
}

// From the system's own clock, not std::chrono, whose steady clock
// libstdc++ exports only under a version (GLIBCXX_3.4.19) above the base
// ones.
std::int64_t monotonic_ns() {
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

#endif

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

void unlock_file(std::FILE* file) {
  OVERLAPPED whole = {};
  UnlockFileEx(handle_of(file), 0, MAXDWORD, MAXDWORD, &whole);
}

bool stamp_of(std::FILE* file, file_stamp* stamp) {
  BY_HANDLE_FILE_INFORMATION info;
  const HANDLE handle = handle_of(file);
  if (handle == INVALID_HANDLE_VALUE ||
      !GetFileInformationByHandle(handle, &info)) {
    return false;
  }
  const std::uint64_t written = wide(info.ftLastWriteTime.dwHighDateTime,
                                     info.ftLastWriteTime.dwLowDateTime);
  *stamp = file_stamp{
      info.dwVolumeSerialNumber, wide(info.nFileIndexHigh, info.nFileIndexLow),
      wide(info.nFileSizeHigh, info.nFileSizeLow),
      // From 1601, FILETIME's epoch, to 1970's.
      static_cast<std::int64_t>(written / 10000000) - std::int64_t{11644473600},
      static_cast<std::int64_t>(written % 10000000 * 100),
      // No status-change time here: while a load reads, its lock keeps
      // every other program's write out (Windows' locks are mandatory).
      0, 0, 0};
  return true;
}

bool file_length(std::FILE* stream, std::uint64_t* length) {
  if (_fseeki64(stream, 0, SEEK_END) != 0) return false;
  const long long end = _ftelli64(stream);
  if (end < 0) return false;
  *length = static_cast<std::uint64_t>(end);
  return true;
}

bool seek_to(std::FILE* stream, std::uint64_t offset) {
  if (offset > static_cast<std::uint64_t>(INT64_MAX)) return false;
  return _fseeki64(stream, static_cast<long long>(offset), SEEK_SET) == 0;
}

#else  // POSIX

namespace {

#if defined(F_OFD_SETLK)
// On Linux, a whole-file record lock of the open file description beside
// the flock: it conflicts with the POSIX record locks that other programs
// take (fcntl, lockf: Python's fcntl.lockf, SQLite, Java's FileLock),
// which a flock does not see, and, being the description's own like the
// flock, it is not given back when some other descriptor of the file in
// this process is closed, as a classic record lock would be. held, busy,
// or unsupported where the kernel (before 3.15) or the file system has no
// such locks, which leaves the flock alone in charge.
lock_try try_record_lock(int fd, file_lock kind) {
  struct flock range = {};
  range.l_type = kind == file_lock::exclusive ? F_WRLCK : F_RDLCK;
  range.l_whence = SEEK_SET;  // from the start, l_len 0: the whole file
  int result = 0;
  do {
    result = fcntl(fd, F_OFD_SETLK, &range);
  } while (result != 0 && errno == EINTR);
  if (result == 0) return lock_try::held;
  return errno == EAGAIN || errno == EACCES ? lock_try::busy
                                            : lock_try::unsupported;
}
#else
// Elsewhere (macOS) only the flock: a classic record lock would be given
// back by the close of any other descriptor of the file in the host.
lock_try try_record_lock(int, file_lock) { return lock_try::unsupported; }
#endif

}  // namespace

lock_try try_lock_file(std::FILE* file, file_lock kind) {
  const int fd = fileno(file);
  const int operation = kind == file_lock::exclusive ? LOCK_EX : LOCK_SH;
  int result = 0;
  do {
    result = flock(fd, operation | LOCK_NB);
  } while (result != 0 && errno == EINTR);
  if (result != 0) {
    return errno == EWOULDBLOCK || errno == EAGAIN ? lock_try::busy
                                                   : lock_try::unsupported;
  }
  if (try_record_lock(fd, kind) != lock_try::busy) return lock_try::held;
  flock(fd, LOCK_UN);  // the file stays unlocked for the next try
  return lock_try::busy;
}

// The close gives both locks back at once.
void unlock_file(std::FILE* file) { static_cast<void>(file); }

bool stamp_of(std::FILE* file, file_stamp* stamp) {
  file_status s;
  if (!status_of_descriptor(fileno(file), &s)) return false;
  *stamp = s.stamp;
  return true;
}

bool file_length(std::FILE* stream, std::uint64_t* length) {
  if (fseeko(stream, 0, SEEK_END) != 0) return false;
  const off_t end = ftello(stream);
  if (end < 0) return false;
  *length = static_cast<std::uint64_t>(end);
  return true;
}

bool seek_to(std::FILE* stream, std::uint64_t offset) {
  if (offset > static_cast<std::uint64_t>(INT64_MAX)) return false;
  return fseeko(stream, static_cast<off_t>(offset), SEEK_SET) == 0;
}

#endif

#if defined(__linux__)
// Linux stamps files from this clock; without it the wait for its next
// tick (settled_stamp_of) would silently not be built.
#if !defined(CLOCK_REALTIME_COARSE)
#error "CLOCK_REALTIME_COARSE is missing: the stamp settle wait needs it"
#endif
bool stamped_in_current_tick(const file_stamp& stamp) {
  struct timespec now;
  struct timespec tick;
  if (clock_gettime(CLOCK_REALTIME_COARSE, &now) != 0 ||
      clock_getres(CLOCK_REALTIME_COARSE, &tick) != 0) {
    return false;
  }
  const std::int64_t ns = 1000000000;
  const std::int64_t start = static_cast<std::int64_t>(now.tv_sec) * ns +
                             static_cast<std::int64_t>(now.tv_nsec);
  const std::int64_t end = start + static_cast<std::int64_t>(tick.tv_nsec) +
                           static_cast<std::int64_t>(tick.tv_sec) * ns;
  const std::int64_t times[] = {stamp.modified_s * ns + stamp.modified_ns,
                                stamp.changed_s * ns + stamp.changed_ns};
  for (const std::int64_t t : times) {
    if (t >= start && t < end) return true;
  }
  return false;
}
#else
bool stamped_in_current_tick(const file_stamp&) { return false; }
#endif

void pause_a_retry() { sleep_between_tries(); }

bool same_stamp(const file_stamp& a, const file_stamp& b) {
  return a.device == b.device && a.file == b.file && a.size == b.size &&
         a.modified_s == b.modified_s && a.modified_ns == b.modified_ns &&
         (a.links != b.links ||
          (a.changed_s == b.changed_s && a.changed_ns == b.changed_ns));
}

namespace {

constexpr std::int64_t ns_per_ms = 1000000;

}  // namespace

std::int64_t save_wait_ms(std::uint64_t bytes) {
  // In double, which holds any size's milliseconds; compared with the
  // ceiling before it becomes an integer.
  const double read_ms =
      static_cast<double>(bytes) / slow_read_bytes_per_second * 1000;
  if (read_ms >= save_lock_ceiling_ms) return save_lock_ceiling_ms;
  return read_ms > save_lock_floor_ms ? static_cast<std::int64_t>(read_ms)
                                      : save_lock_floor_ms;
}

namespace {

// The pause between two tries, then the hook.
void pause_between_tries(const wait_hook& hook) {
  sleep_between_tries();
  if (hook.pause != nullptr) hook.pause(hook.context);
}

}  // namespace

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

read_wait start_read_wait(const wait_hook& hook) {
  const std::int64_t now = monotonic_ns();
  return read_wait{hook, now, now, false, file_stamp{}};
}

read_open open_for_reading(const char* path, read_buffer* buffer,
                           read_wait* wait, std::FILE** opened) {
  for (;;) {
    std::FILE* file = open_regular_for_reading(path);
    if (file == nullptr) return read_open::gone;
    std::setvbuf(file, buffer->bytes, _IOFBF, sizeof buffer->bytes);
    if (try_lock_file(file, file_lock::shared) != lock_try::busy) {
      // Got in: a later stretch locked out starts its quiet clock afresh
      // at its first look; the clock of the whole call runs on.
      wait->stamped = false;
      *opened = file;
      return read_open::locked;
    }
    file_stamp now{};
    const bool moved =
        !stamp_of(file, &now) || !wait->stamped || !same_stamp(now, wait->last);
    std::fclose(file);
    const std::int64_t at = monotonic_ns();
    if (moved) {
      wait->last = now;
      wait->stamped = true;
      wait->last_change_ns = at;
    }
    if (at - wait->last_change_ns >= load_lock_quiet_ms * ns_per_ms ||
        at - wait->start_ns >= load_lock_total_ms * ns_per_ms) {
      return read_open::locked_out;
    }
    pause_between_tries(wait->hook);
  }
}

bool close_file(std::FILE* file) {
  unlock_file(file);
  return std::fclose(file) == 0;
}
