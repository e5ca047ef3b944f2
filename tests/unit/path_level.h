// The steps of the file level on a path, for the tests that show the
// stream level or the stable read on real files: open, one routine,
// close. The probe is the product's own, probe_float_map_file.
#ifndef TESTS_UNIT_PATH_LEVEL_H
#define TESTS_UNIT_PATH_LEVEL_H

#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

#include "float_map_file.h"
#include "float_map_stream.h"
#include "stable_read.h"
#include "strip_buffer.h"
#include "system_file.h"

// A load's memory: the strip from the general allocator, the image from
// a vector (filled with -1 when made).
struct vector_memory {
  std::vector<float> image;
  static bool image_of(void* context, std::size_t height, std::size_t width,
                       float** data) {
    auto* m = static_cast<vector_memory*>(context);
    m->image.assign(height * width * 3, -1);
    m->height = height;
    m->width = width;
    *data = m->image.data();
    return true;
  }
  static void drop(void*) {}
  // The vector holds any shape of the same count; the shape is kept.
  static bool reshape(void* context, std::size_t height, std::size_t width) {
    auto* m = static_cast<vector_memory*>(context);
    m->height = height;
    m->width = width;
    return m->image.size() == height * width * 3;
  }
  std::size_t height = 0, width = 0;
  float_map_memory memory() {
    return float_map_memory{general_allocator, image_of, drop,
                            reshape,           nullptr,  this};
  }
};

// The header and the payload, written as a save writes them; ok only
// when the close succeeded too.
inline float_map_status write_spans_at(const char* path, std::size_t height,
                                       std::size_t width,
                                       const float_map_source& source,
                                       float* strip, const strip_shape& shape) {
  std::FILE* file = open_for_writing(path);
  if (file == nullptr) return float_map_status::write_error;
  const float_map_status result =
      write_float_map_spans(file, height, width, source, strip, shape);
  const bool closed = close_file(file);
  return result == float_map_status::ok && !closed
             ? float_map_status::write_error
             : result;
}

// A whole payload in payload order; true only when the file was written.
inline bool write_float_map_at(const char* path, const float* pixels,
                               std::size_t height, std::size_t width) {
  std::FILE* file = open_for_writing(path);
  if (file == nullptr) return false;
  const bool written =
      write_float_map(file, pixels, height, width) == float_map_status::ok;
  return close_file(file) && written;
}

// The probe of a load, on clocks of its own.
inline float_map_status probe_at(const std::string& path,
                                 float_map_layout* layout) {
  read_wait wait = start_read_wait(no_wait_hook);
  return probe_float_map_file(path.c_str(), &wait, layout);
}

// The read of a load: open under the shared lock, one version, close. A
// file no longer there is changed, as it is to a load.
inline attempt read_version_at(const char* path, const float_map_layout& layout,
                               float* strip, const strip_shape& shape,
                               const float_map_sink& sink,
                               float_map_status* result) {
  read_buffer buffer;
  std::FILE* file = nullptr;
  read_wait wait = start_read_wait(no_wait_hook);
  if (open_for_reading(path, &buffer, &wait, &file) != read_open::locked) {
    return attempt::changed;
  }
  const attempt outcome = read_one_version(file, layout, whole_image(layout),
                                           strip, shape, sink, result);
  close_file(file);
  return outcome;
}

#endif  // TESTS_UNIT_PATH_LEVEL_H
