// What tells one version of a file from another, so that a load returns
// one whole version: the probe that sizes the load, the file's stamps
// before and after the read, the wait for the stamping clock's tick, and
// the second probe.
#ifndef FLOATMAP_STABLE_READ_H
#define FLOATMAP_STABLE_READ_H

#include <cstdio>

#include "float_map_status.h"
#include "float_map_stream.h"
#include "system_file.h"

// How one read of a version came out: done, with its status, or changed,
// when the file was not the one probed or changed while it was read, and
// the load tries again. Only the core sees it; a caller gets a status.
enum class attempt { done, changed };

// Opens path for reading under the shared lock, as open_for_reading does,
// for a read that starts at the header: ok with file open and locked,
// open_error where no regular file is there, head_error for a file a save
// kept locked past the wait, which never came to hold one whole header.
float_map_status open_to_read_header(const char* path, read_buffer* buffer,
                                     read_wait* wait, std::FILE** file);

// The probe of a load: opens the file at path under the shared lock
// (system_file.h, waiting for a save on the call's clocks), checks
// its header and size (probe_float_map) and closes it, so that the
// caller can allocate with no file open; open_error and head_error as
// open_to_read_header gives them.
float_map_status probe_float_map_file(const char* path, read_wait* wait,
                                      float_map_layout* layout);

// The stamp, taken where any later write gives the file another stamp.
// Linux stamps files from a clock that ticks only every few milliseconds,
// so a write within the tick of the one before would not show: a file
// modified within the current tick is waited for (a tick at most, while
// it holds still). A file stamped in the future is not waited for.
// Returns false when the file changed meanwhile or cannot be stamped.
bool settled_stamp_of(std::FILE* file, file_stamp* stamp);

// Reads the region of the payload of the open, locked file as
// read_float_map_spans does, once the file has shown it is still the one
// probed: its settled stamp taken, and a second probe giving the same
// layout. A file written or replaced while it was read (its stamp moved)
// is changed as well. On done, result is ok, or body_error for a read
// that failed on a file that held still.
attempt read_one_version(std::FILE* file, const float_map_layout& probed,
                         const pixel_span& region, float* strip,
                         const strip_shape& shape, const float_map_sink& sink,
                         float_map_status* result);

// read_one_version in its two halves, for a caller that decides between
// them what to make of the file's layout now. The first takes the settled
// stamp and probes the open file again: changed where either fails.
attempt probe_for_read(std::FILE* file, file_stamp* before,
                       float_map_layout* now);
// The second reads the region by layout, and is changed where the stamp
// after the read is not before.
attempt read_since(std::FILE* file, const file_stamp& before,
                   const float_map_layout& layout, const pixel_span& region,
                   float* strip, const strip_shape& shape,
                   const float_map_sink& sink, float_map_status* result);

// What one version of a file's header is: the bytes of its header window
// (float_map_scan_window at most) and the file's length and stamp, read
// from the open, locked file between two equal stamps; changed when the
// file moved meanwhile.
struct header_version {
  char window[float_map_scan_window];
  std::size_t bytes;
  std::uint64_t length;
  file_stamp stamp;
};
attempt read_header_version(std::FILE* file, header_version* version);

#endif  // FLOATMAP_STABLE_READ_H
