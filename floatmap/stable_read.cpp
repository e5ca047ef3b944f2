// The stable read: a load returns one whole version of its file. The
// file's stamps and the wait for the stamping clock's tick, the probe and
// the read on a path with the second probe and the stamps around it, and
// the load's attempts while the file changes.
//
// 64-bit file offsets and sizes on 32-bit POSIX systems too (see
// file_open.cpp).
#ifndef _FILE_OFFSET_BITS
#define _FILE_OFFSET_BITS 64
#endif

#include "stable_read.h"

#include <sys/types.h>

#if defined(_WIN32)
#include <io.h>
#include <windows.h>
#else
#include <time.h>
#endif

#include "file_open.h"
#include "file_status.h"

// Linux stamps files from this clock; without it the wait for its next
// tick (settled_stamp_of) would silently not be built.
#if defined(__linux__) && !defined(CLOCK_REALTIME_COARSE)
#error "CLOCK_REALTIME_COARSE is missing: the stamp settle wait needs it"
#endif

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
  file_status s;
  if (!status_of_descriptor(fileno(file), &s)) return false;
  *stamp = file_stamp{s.device, s.file, s.size, s.modified_s, s.modified_ns};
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
  // Each look at the clock decides once: a time ahead of the coarse clock
  // (a fine-grained stamp, with the clock's tick late on a busy machine)
  // needs no wait, even though the clock's next tick may reach it.
  for (int wait = 0; in_current_tick(*stamp); ++wait) {
    if (wait == 50) return false;
    const struct timespec pause = {0, 1000000};
    nanosleep(&pause, nullptr);
    file_stamp again{};
    if (!stamp_of(file, &again) || !same_stamp(*stamp, again)) return false;
  }
  return true;
}
#else
// Elsewhere file times come at the file system's own resolution, which
// the README describes.
bool settled_stamp_of(std::FILE* file, file_stamp* stamp) {
  return stamp_of(file, stamp);
}
#endif

namespace {

// The buffer a read stream uses, the caller's own: without one, stdio
// asks the system for the file's block size before the first read, one
// more call on every open of a load.
struct stream_buffer {
  char bytes[4096];
};

// How an open for reading under the shared lock came out.
enum class read_open {
  locked,      // open, and locked (or on a file system with no locks)
  gone,        // no longer there, or no longer a regular file
  locked_out,  // a save kept the file through the load's wait
};

// Opens path as open_regular_for_reading does, to read through buffer,
// which must outlive the stream, and takes the shared lock that keeps our
// saves out while the file is read. While a save holds the file, it is
// closed between tries and opened again, and the wait goes on as long as
// the save's writes still move the file's stamp (size, time, identity):
// until load_lock_quiet_ms pass with none, or load_lock_total_ms in all.
read_open open_locked(const char* path, stream_buffer* buffer,
                      const wait_hook& hook, std::FILE** opened) {
  const std::int64_t start = monotonic_ns();
  std::int64_t last_change = start;
  file_stamp last{};
  bool stamped = false;
  for (;;) {
    std::FILE* file = open_regular_for_reading(path);
    if (file == nullptr) return read_open::gone;
    std::setvbuf(file, buffer->bytes, _IOFBF, sizeof buffer->bytes);
    if (try_lock_file(file, file_lock::shared) != lock_try::busy) {
      *opened = file;
      return read_open::locked;
    }
    file_stamp now{};
    const bool moved =
        !stamp_of(file, &now) || !stamped || !same_stamp(now, last);
    std::fclose(file);
    const std::int64_t at = monotonic_ns();
    if (moved) {
      last = now;
      stamped = true;
      last_change = at;
    }
    if (at - last_change >= load_lock_quiet_ms * ns_per_ms ||
        at - start >= load_lock_total_ms * ns_per_ms) {
      return read_open::locked_out;
    }
    pause_between_tries(hook);
  }
}

void close_locked(std::FILE* file) {
  unlock_file(file);
  std::fclose(file);
}

}  // namespace

float_map_status probe_float_map_file(const char* path,
                                      float_map_layout* layout,
                                      const wait_hook& hook) {
  stream_buffer buffer;
  std::FILE* file = nullptr;
  switch (open_locked(path, &buffer, hook, &file)) {
    case read_open::locked: break;
    case read_open::gone: return float_map_status::open_error;
    case read_open::locked_out: return float_map_status::head_error;
  }
  const float_map_status result = probe_float_map(file, layout);
  close_locked(file);
  return result;
}

float_map_status read_float_map_file(const char* path,
                                     const float_map_layout& layout,
                                     float* strip, const strip_shape& shape,
                                     const float_map_sink& sink,
                                     const wait_hook& hook) {
  stream_buffer buffer;
  std::FILE* file = nullptr;
  switch (open_locked(path, &buffer, hook, &file)) {
    case read_open::locked: break;
    // Gone, or no longer a regular file, since it was probed.
    case read_open::gone: return float_map_changed;
    case read_open::locked_out: return float_map_status::head_error;
  }
  file_stamp before{};
  file_stamp after{};
  float_map_status result =
      settled_stamp_of(file, &before)
          ? read_float_map_spans(file, layout, strip, shape, sink)
          : float_map_changed;
  // Written, truncated or replaced during the read: what was read may mix
  // two versions, or end early where it was cut short.
  if ((result == float_map_status::ok ||
       result == float_map_status::body_error) &&
      (!stamp_of(file, &after) || !same_stamp(before, after))) {
    result = float_map_changed;
  }
  close_locked(file);
  return result;
}

namespace {

// The image's planes, where each strip of the payload goes.
struct planes {
  float* data;
  std::size_t height;
  std::size_t width;
};
void to_planes(void* context, const float* strip, const pixel_span& span) {
  const auto* image = static_cast<const planes*>(context);
  deinterleave_span(image->data, strip, image->height, image->width, span);
}

// One attempt; its memory is released before it returns, the image kept
// only on ok.
float_map_status load_once(const char* path, const float_map_memory& memory) {
  const wait_hook hook{memory.pause, memory.context};
  float_map_layout layout{};
  float_map_status result = probe_float_map_file(path, &layout, hook);
  if (result != float_map_status::ok) return result;
  const strip_shape shape = strip_shape_for(layout.height, layout.width);
  float* strip = memory.strip(memory.context, strip_floats(shape));
  if (strip == nullptr) return float_map_status::no_memory;
  planes image{nullptr, layout.height, layout.width};
  if (!memory.image(memory.context, layout.height, layout.width, &image.data) ||
      (image.data == nullptr && layout.count != 0)) {
    result = float_map_status::no_image;
  } else {
    result = read_float_map_file(path, layout, strip, shape,
                                 float_map_sink{to_planes, &image}, hook);
  }
  memory.release(memory.context, strip, result == float_map_status::ok);
  return result;
}

}  // namespace

// Measured in Octave against a switcher hard-linking two files of other
// sizes over the path 78,000 times a second, 5 s each: 8 attempts refused
// 438 of 15,756 loads, 16 refused 17 of 15,340, 32 none of 11,802 (64:
// none of 15,383). Pausing between attempts (100 us, doubling) only cut
// the loads per second by three quarters. An attempt that fails at the
// second probe costs two opens and the allocations; one that fails after
// its read, a whole read.
float_map_status load_float_map_file(const char* path,
                                     const float_map_memory& memory) {
  for (int attempt = 0; attempt < float_map_load_attempts; ++attempt) {
    const float_map_status result = load_once(path, memory);
    if (result != float_map_changed) return result;
  }
  return float_map_status::head_error;
}
