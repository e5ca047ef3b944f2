// The file status on POSIX systems. On Linux it comes from statx, which
// glibc has exported since 2.28, instead of the stat family, which glibc
// 2.33 and later link under new symbol versions (stat64@GLIBC_2.33): an
// extension built on a current system then still loads where glibc 2.28
// is, as on RHEL 8. On a kernel without statx (before 4.11), glibc's
// statx answers from fstatat itself (sysdeps/unix/sysv/linux/statx.c).
#ifndef _FILE_OFFSET_BITS
#define _FILE_OFFSET_BITS 64
#endif

#include "file_status.h"

#if !defined(_WIN32)

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>

#if defined(__linux__) && !defined(STATX_BASIC_STATS)
#error "statx is missing: Linux builds need glibc 2.28 or later"
#endif

namespace {

#if defined(__linux__)
bool status_from(int dirfd, const char* path, int flags, file_status* status) {
  const unsigned wanted = STATX_TYPE | STATX_INO | STATX_SIZE | STATX_MTIME;
  struct statx s;
  if (statx(dirfd, path, flags, wanted, &s) != 0) return false;
  // A field the file system does not give counts as zero, as in stat.
  const unsigned given = s.stx_mask;
  status->regular = (given & STATX_TYPE) != 0 && S_ISREG(s.stx_mode);
  status->device = (std::uint64_t{s.stx_dev_major} << 32) | s.stx_dev_minor;
  status->file = (given & STATX_INO) != 0 ? s.stx_ino : 0;
  status->size = (given & STATX_SIZE) != 0 ? s.stx_size : 0;
  const bool timed = (given & STATX_MTIME) != 0;
  status->modified_s = timed ? s.stx_mtime.tv_sec : 0;
  status->modified_ns = timed ? s.stx_mtime.tv_nsec : 0;
  return true;
}
#else
bool status_from(const struct stat& s, file_status* status) {
#if defined(__APPLE__)
  const struct timespec modified = s.st_mtimespec;
#else
  const struct timespec modified = s.st_mtim;
#endif
  *status = file_status{S_ISREG(s.st_mode),
                        static_cast<std::uint64_t>(s.st_dev),
                        static_cast<std::uint64_t>(s.st_ino),
                        static_cast<std::uint64_t>(s.st_size),
                        static_cast<std::int64_t>(modified.tv_sec),
                        static_cast<std::int64_t>(modified.tv_nsec)};
  return true;
}
#endif

}  // namespace

#if defined(__linux__)
bool status_of_path(const char* path, file_status* status) {
  return status_from(AT_FDCWD, path, 0, status);
}

bool status_of_descriptor(int fd, file_status* status) {
  return status_from(fd, "", AT_EMPTY_PATH, status);
}
#else
bool status_of_path(const char* path, file_status* status) {
  struct stat s;
  return stat(path, &s) == 0 && status_from(s, status);
}

bool status_of_descriptor(int fd, file_status* status) {
  struct stat s;
  return fstat(fd, &s) == 0 && status_from(s, status);
}
#endif

#endif  // !_WIN32
