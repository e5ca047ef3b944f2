// One whole version of a file: the probe, the settled stamp, the second
// probe and the stamp after the read.
#include "stable_read.h"

bool settled_stamp_of(std::FILE* file, file_stamp* stamp) {
  if (!stamp_of(file, stamp)) return false;
  // A tick is 1 to 10 ms; 50 pauses of 1 ms cover one with room to spare.
  // Each look at the clock decides once: a time ahead of the coarse clock
  // (a fine-grained stamp, with the clock's tick late on a busy machine)
  // needs no wait, even though the clock's next tick may reach it.
  for (int wait = 0; stamped_in_current_tick(*stamp); ++wait) {
    if (wait == 50) return false;
    pause_a_retry();
    file_stamp again{};
    if (!stamp_of(file, &again) || !same_stamp(*stamp, again)) return false;
  }
  return true;
}

float_map_status open_to_read_header(const char* path, read_buffer* buffer,
                                     read_wait* wait, std::FILE** file) {
  switch (open_for_reading(path, buffer, wait, file)) {
    case read_open::locked: return float_map_status::ok;
    case read_open::gone: return float_map_status::open_error;
    case read_open::locked_out: return float_map_status::head_error;
  }
  return float_map_status::open_error;  // not reached: every outcome is a case
}

float_map_status probe_float_map_file(const char* path, read_wait* wait,
                                      float_map_layout* layout) {
  read_buffer buffer;
  std::FILE* file = nullptr;
  const float_map_status opened =
      open_to_read_header(path, &buffer, wait, &file);
  if (opened != float_map_status::ok) return opened;
  const float_map_status result = probe_float_map(file, layout);
  close_file(file);
  return result;
}

attempt probe_for_read(std::FILE* file, file_stamp* before,
                       float_map_layout* now) {
  if (!settled_stamp_of(file, before)) return attempt::changed;
  // It was whole when probed, so a header or a size that fails now is a
  // change too; the next attempt's probe tells what the file has become.
  return probe_float_map(file, now) == float_map_status::ok ? attempt::done
                                                            : attempt::changed;
}

attempt read_one_version(std::FILE* file, const float_map_layout& probed,
                         const pixel_span& region, float* strip,
                         const strip_shape& shape, const float_map_sink& sink,
                         float_map_status* result) {
  file_stamp before{};
  float_map_layout now{};
  if (probe_for_read(file, &before, &now) != attempt::done ||
      !same_layout(now, probed)) {
    return attempt::changed;
  }
  return read_since(file, before, probed, region, strip, shape, sink, result);
}

attempt read_since(std::FILE* file, const file_stamp& before,
                   const float_map_layout& layout, const pixel_span& region,
                   float* strip, const strip_shape& shape,
                   const float_map_sink& sink, float_map_status* result) {
  *result = read_float_map_spans(file, layout, region, strip, shape, sink);
  // Written, truncated or replaced during the read: what was read may mix
  // two versions, or end early where it was cut short.
  file_stamp after{};
  if (!stamp_of(file, &after) || !same_stamp(before, after)) {
    return attempt::changed;
  }
  return attempt::done;
}

attempt read_header_version(std::FILE* file, header_version* version) {
  if (!settled_stamp_of(file, &version->stamp)) return attempt::changed;
  version->bytes = read_header_window(file, version->window);
  file_stamp after{};
  if (!file_length(file, &version->length) || !stamp_of(file, &after) ||
      !same_stamp(version->stamp, after)) {
    return attempt::changed;
  }
  return attempt::done;
}
