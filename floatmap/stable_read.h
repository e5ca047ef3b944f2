// The stable read: what makes a loaded image one whole version of its
// file. A file's stamp, taken before and after a read; the probe and the
// read on a path, which lock the file, probe it again and compare the
// stamps; and load_float_map_file's attempts (floatmap.h) while the file
// changes.
#ifndef FLOATMAP_STABLE_READ_H
#define FLOATMAP_STABLE_READ_H

#include <cstdint>
#include <cstdio>

#include "file_open.h"
#include "float_map_io.h"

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

// The probe and the span read (float_map_io.h) on the file that path
// names, which file_open.h opens: each opens and closes it, so that a
// caller can allocate between them with no file open. Anything but a regular
// file is an open_error. The read also compares the file's identity and change
// stamp before and after: a file written or replaced while it was read is
// changed, so that a loaded image is always one whole version of the file:
// otherwise the result is float_map_changed. Each holds the file's shared lock
// while it reads (file_open.h), waiting for a save that holds the file
// while the save still writes, with hook between its tries; a file that a
// save keeps locked past that wait is a head_error, since the file never
// came to hold one whole header.
float_map_status probe_float_map_file(const char* path,
                                      float_map_layout* layout,
                                      const wait_hook& hook = no_wait_hook);
float_map_status read_float_map_file(const char* path,
                                     const float_map_layout& layout,
                                     float* strip, const strip_shape& shape,
                                     const float_map_sink& sink,
                                     const wait_hook& hook = no_wait_hook);

#endif  // FLOATMAP_STABLE_READ_H
