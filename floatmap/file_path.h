// File paths as the float-map routines take them, and the opens behind
// them.
//
// A path is a zero-terminated byte string. On Windows it is UTF-8 and is
// opened through the wide-character calls in UTF-16: the narrow calls read
// a path in the ANSI code page, where most of the world's characters have
// no place. Elsewhere the bytes go to the system unchanged, as file names
// there are bytes.
#ifndef FLOATMAP_FILE_PATH_H
#define FLOATMAP_FILE_PATH_H

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

// Encodes n UTF-16 code units as UTF-8 into out (no terminator added),
// and stores the byte count in length; with a null out it only counts.
// Returns false for an unpaired surrogate, which no UTF-8 can carry, or a
// count whose bytes could not be counted. Unit is any 16-bit code unit
// type (char16_t, or a host's own).
template <typename Unit>
bool utf16_to_utf8(const Unit* in, std::size_t n, char* out,
                   std::size_t* length_out) {
  // Each unit gives at most 3 bytes (a pair gives 4 for 2 units).
  if (n > (SIZE_MAX - 1) / 3) return false;
  std::size_t length = 0;
  for (std::size_t i = 0; i < n; ++i) {
    std::uint32_t code = static_cast<std::uint32_t>(in[i]) & 0xFFFF;
    if (code >= 0xDC00 && code <= 0xDFFF) return false;
    if (code >= 0xD800 && code <= 0xDBFF) {
      const std::uint32_t low =
          i + 1 < n ? static_cast<std::uint32_t>(in[i + 1]) & 0xFFFF : 0;
      if (low < 0xDC00 || low > 0xDFFF) return false;
      code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
      ++i;
    }
    char bytes[4];
    std::size_t size = 0;
    if (code < 0x80) {
      bytes[size++] = static_cast<char>(code);
    } else if (code < 0x800) {
      bytes[size++] = static_cast<char>(0xC0 | (code >> 6));
      bytes[size++] = static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
      bytes[size++] = static_cast<char>(0xE0 | (code >> 12));
      bytes[size++] = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      bytes[size++] = static_cast<char>(0x80 | (code & 0x3F));
    } else {
      bytes[size++] = static_cast<char>(0xF0 | (code >> 18));
      bytes[size++] = static_cast<char>(0x80 | ((code >> 12) & 0x3F));
      bytes[size++] = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      bytes[size++] = static_cast<char>(0x80 | (code & 0x3F));
    }
    for (std::size_t b = 0; b < size; ++b) {
      if (out != nullptr) out[length] = bytes[b];
      ++length;
    }
  }
  *length_out = length;
  return true;
}

// Decodes zero-terminated UTF-8 into UTF-16 code units. Returns false for
// bytes that are not UTF-8: a stray continuation byte, a sequence cut
// short, an overlong form, an encoded surrogate, or a code beyond
// U+10FFFF.
bool utf8_to_utf16(const char* in, std::u16string* out);

// True when path can be opened as given: on Windows, when it is UTF-8;
// elsewhere always, since the bytes are passed on unchanged.
bool float_map_path_is_valid(const char* path);

// Whole-file locks, by which our saves and loads of one file exclude each
// other: a save holds an exclusive lock while it writes, a load a shared
// one while it reads, so that neither ever sees the other halfway. Each is
// tried without blocking until its wait runs out, so that a lock held
// elsewhere never hangs a call. Where the file system has no locks (some
// network ones refuse them), the call carries on without one, guarded
// only by the file's stamps. POSIX locks (flock) are advisory: programs
// that do not ask for them are not held back. Windows' (LockFileEx) are
// mandatory: while a load holds one, other programs' writes to the file
// fail, and while a save holds one, their reads fail.
enum class file_lock { shared, exclusive };

// A save waits this long for loads to finish: a load of a 4 GiB file
// takes a few seconds.
constexpr int save_lock_wait_ms = 5000;
// A load waits this long on each of its attempts (float_map_load_attempts
// in all, 3.2 s), long enough for most saves to finish first.
constexpr int load_lock_wait_ms = 100;

// True when the lock is held, or the file system has none; false when
// another holder kept it for the whole wait.
bool lock_file(std::FILE* file, file_lock kind, int wait_ms);
// Gives the lock back before a close, which on Windows does not always
// give it back at once; elsewhere the close does, and this does nothing.
void unlock_file(std::FILE* file);

// Opens path for binary writing ("wb"), through the wide-character call
// on Windows, and returns it exclusively locked and emptied. A file that
// stays locked through save_lock_wait_ms is left as it was (null). On
// POSIX systems the open itself never blocks: a FIFO with no reader is
// refused at once (null), instead of waiting for one for good; a FIFO or
// device with a reader gets the bytes like any other.
std::FILE* open_for_writing(const char* path);

// Opens path for binary reading only if it names a regular file, and
// returns null otherwise. The kind of file is looked at before the open,
// so that a device or FIFO is never opened at all, and again on the
// opened file, which may have been replaced in between; that open does
// not block, so a FIFO renamed over the path is refused as well.
std::FILE* open_regular_for_reading(const char* path);

// Which file an open stream is, and when its content last changed:
// device and file number (on Windows the volume and file ID), size, and
// the modification time at the file system's resolution (on Windows the
// 100 ns write time). Two equal stamps taken around a read mean that no
// write, truncation or replacement the file system records fell in
// between. The status-change time is left out: a link, rename or chmod
// of the same file moves it without changing a byte, and a publisher that
// hard-links finished files over a path would otherwise never let a load
// through.
struct file_stamp {
  std::uint64_t device;
  std::uint64_t file;
  std::uint64_t size;
  std::int64_t modified_s, modified_ns;
};
bool stamp_of(std::FILE* file, file_stamp* stamp);
bool same_stamp(const file_stamp& a, const file_stamp& b);

// The stamp, taken where any later write gives the file another stamp.
// Linux stamps files from a clock that ticks only every few milliseconds,
// so a write within the tick of the one before would not show: a file
// modified within the current tick is waited for (a tick at most, while
// it holds still). A file stamped in the future is not waited for.
// Returns false when the file changed meanwhile or cannot be stamped.
bool settled_stamp_of(std::FILE* file, file_stamp* stamp);

#endif  // FLOATMAP_FILE_PATH_H
