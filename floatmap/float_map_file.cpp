// The file level: the save and the load of a whole file, side by side,
// each in the order of its rule: check, take memory, open, move the
// strips, close, give the memory back. A load adds its attempts.
#include "float_map_file.h"

#include "float_map_stream.h"
#include "pixel_order.h"
#include "stable_read.h"
#include "system_file.h"

namespace {

// The host's samples as the save reads them, a span at a time.
struct save_source {
  const float_map_samples* samples;
  std::size_t height;
  std::size_t width;
};

template <typename T>
const float* dense_span(const void* context, float* strip,
                        const pixel_span& span) {
  const auto* image = static_cast<const save_source*>(context);
  interleave_span(strip, static_cast<const T*>(image->samples->data),
                  image->height, image->width, span);
  return strip;
}

template <typename T, typename Index>
const float* sparse_span(const void* context, float* strip,
                         const pixel_span& span) {
  const auto* image = static_cast<const save_source*>(context);
  const float_map_samples& s = *image->samples;
  interleave_sparse_span(
      strip, static_cast<const T*>(s.data), static_cast<const Index*>(s.row),
      static_cast<const Index*>(s.col_start), image->width, span);
  return strip;
}

using convert_span = const float* (*)(const void*, float*, const pixel_span&);

// A full image's conversion: samples of type T as they are, or as the
// real parts of complex pairs.
template <typename T>
convert_span dense_conversion(bool pairs) {
  return pairs ? dense_span<complex_sample<T>> : dense_span<T>;
}

// A sparse image's conversion for its index type, or null for an index
// of another size than 4 or 8 bytes.
template <typename T>
convert_span sparse_by_index(const float_map_samples& s) {
  if (s.index_bytes == 8) {
    return s.index_signed ? sparse_span<T, std::int64_t>
                          : sparse_span<T, std::uint64_t>;
  }
  if (s.index_bytes == 4) {
    return s.index_signed ? sparse_span<T, std::int32_t>
                          : sparse_span<T, std::uint32_t>;
  }
  return nullptr;
}
// The same, as the real parts of complex pairs where pairs.
template <typename T>
convert_span sparse_conversion(const float_map_samples& s, bool pairs) {
  return pairs ? sparse_by_index<complex_sample<T>>(s) : sparse_by_index<T>(s);
}

// The conversion for the samples, or null where there is none: a sparse
// array of integers, or an index of an unknown size.
convert_span conversion_for(const float_map_samples& s) {
  const bool p = s.complex_pairs;
  if (s.row != nullptr) {
    switch (s.type) {
      case float_map_sample::float64: return sparse_conversion<double>(s, p);
      case float_map_sample::float32: return sparse_conversion<float>(s, p);
      case float_map_sample::logical: return sparse_by_index<std::uint8_t>(s);
      default: return nullptr;
    }
  }
  switch (s.type) {
#define FLOATMAP_DENSE_CASE(name, type, host_class, host_stem) \
  case float_map_sample::name: return dense_conversion<type>(p);
    FLOATMAP_NUMERIC_SAMPLES(FLOATMAP_DENSE_CASE)
#undef FLOATMAP_DENSE_CASE
    case float_map_sample::logical: return dense_span<std::uint8_t>;
  }
  return nullptr;
}

}  // namespace

float_map_status save_float_map_file(const char* path, std::size_t height,
                                     std::size_t width,
                                     const float_map_samples& samples,
                                     const float_map_memory& memory) {
  const float_map_status fits = float_map_dimensions_fit(height, width);
  if (fits != float_map_status::ok) return fits;
  const convert_span convert = conversion_for(samples);
  if (convert == nullptr) return float_map_status::bad_samples;

  const strip_shape shape = strip_shape_for(height, width, strip_use::save);
  float* strip = allocate_strip(strip_floats(shape), memory.strips);
  if (strip == nullptr) return float_map_status::no_memory;

  float_map_status result = float_map_status::write_error;
  std::FILE* file =
      open_for_writing(path, wait_hook{memory.pause, memory.context});
  if (file != nullptr) {
    const save_source image{&samples, height, width};
    result = write_float_map_spans(
        file, height, width, float_map_source{convert, &image}, strip, shape);
    if (!close_file(file) && result == float_map_status::ok) {
      result = float_map_status::write_error;
    }
  }

  release_strip(strip, memory.strips);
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

// One attempt at the region that request names (the whole image where
// it is null). Its memory is given back before it returns, and the image
// kept only when it is done with ok.
attempt load_once(const char* path, const float_map_region_request* request,
                  const float_map_memory& memory, read_wait* wait,
                  float_map_layout* found, float_map_status* result) {
  float_map_layout layout{};
  *result = probe_float_map_file(path, wait, &layout);
  if (*result != float_map_status::ok) return attempt::done;
  if (found != nullptr) *found = layout;
  pixel_span region = whole_image(layout);
  if (request != nullptr && !float_map_region_of(layout, *request, &region)) {
    *result = float_map_status::bad_region;
    return attempt::done;
  }

  const strip_shape shape =
      strip_shape_for(region.rows, region.columns, strip_use::load);
  float* strip = allocate_strip(strip_floats(shape), memory.strips);
  if (strip == nullptr) {
    *result = float_map_status::no_memory;
    return attempt::done;
  }
  planes image{nullptr, region.rows, region.columns};
  attempt outcome = attempt::done;
  bool reshaped = false;
  if (!memory.image(memory.context, region.rows, region.columns, &image.data) ||
      (image.data == nullptr && region.rows * region.columns != 0)) {
    *result = float_map_status::no_image;
  } else {
    read_buffer buffer;
    std::FILE* file = nullptr;
    switch (open_for_reading(path, &buffer, wait, &file)) {
      case read_open::locked: {
        // Read under this one hold whatever it shows, where the memory
        // taken fits it: a holder that lets go for a moment, having
        // traded width and height, is no reason to start again.
        file_stamp before{};
        float_map_layout now{};
        strip_shape now_shape = shape;
        outcome = probe_for_read(file, &before, &now);
        if (outcome == attempt::done && !same_layout(now, layout)) {
          now_shape = strip_shape_for(now.height, now.width, strip_use::load);
          const bool fits = request == nullptr &&
                            memory.reshape_image != nullptr &&
                            now.count == layout.count &&
                            strip_floats(now_shape) <= strip_floats(shape);
          outcome = fits ? attempt::done : attempt::changed;
          reshaped = fits;
        }
        if (outcome == attempt::done) {
          if (reshaped) {
            layout = now;
            region = whole_image(now);
            image.height = now.height;
            image.width = now.width;
          }
          outcome = read_since(file, before, layout, region, strip, now_shape,
                               float_map_sink{to_planes, &image}, result);
        }
        close_file(file);
        break;
      }
      // Gone, or no longer a regular file, since it was probed.
      case read_open::gone: outcome = attempt::changed; break;
      case read_open::locked_out: *result = float_map_status::head_error; break;
    }
  }

  release_strip(strip, memory.strips);
  // The file is closed: the host may end the call inside the reshape.
  if (outcome == attempt::done && *result == float_map_status::ok && reshaped &&
      !memory.reshape_image(memory.context, layout.height, layout.width)) {
    outcome = attempt::changed;
  }
  if (outcome == attempt::changed || *result != float_map_status::ok) {
    memory.drop_image(memory.context);
  }
  return outcome;
}

// Attempts until one is done, every one on the call's clocks.
float_map_status load_attempts(const char* path,
                               const float_map_region_request* request,
                               const float_map_memory& memory,
                               float_map_layout* found) {
  read_wait wait = start_read_wait(wait_hook{memory.pause, memory.context});
  for (int attempt_no = 0; attempt_no < float_map_load_attempts; ++attempt_no) {
    float_map_status result = float_map_status::head_error;
    if (load_once(path, request, memory, &wait, found, &result) ==
        attempt::done) {
      return result;
    }
  }
  return float_map_status::head_error;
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
  return load_attempts(path, nullptr, memory, nullptr);
}

float_map_status read_float_map_region(const char* path,
                                       const float_map_region_request& request,
                                       const float_map_memory& memory,
                                       float_map_layout* image) {
  return load_attempts(path, &request, memory, image);
}

float_map_status info_float_map_file(const char* path,
                                     const float_map_memory& memory,
                                     float_map_file_info* info) {
  read_wait wait = start_read_wait(wait_hook{memory.pause, memory.context});
  for (int attempt_no = 0; attempt_no < float_map_load_attempts; ++attempt_no) {
    read_buffer buffer;
    std::FILE* file = nullptr;
    const float_map_status opened =
        open_to_read_header(path, &buffer, &wait, &file);
    if (opened != float_map_status::ok) return opened;
    header_version version;
    const attempt outcome = read_header_version(file, &version);
    close_file(file);
    if (outcome == attempt::changed) continue;

    if (is_published_pfm(version.window, version.bytes)) {
      return float_map_status::published;
    }
    // The header may end where the file does, as a cut save's or an
    // empty image's does; within the same 511 bytes a load reads.
    const std::size_t text = version.bytes < float_map_scan_window
                                 ? version.bytes
                                 : float_map_scan_window - 1;
    float_map_layout layout{};
    if (parse_float_map_text(version.window, text, &layout) !=
        float_map_status::ok) {
      return float_map_status::head_error;
    }
    // A load finds the same header exactly where it ends before the
    // window's last byte (find_float_map_header), and then needs the
    // whole payload.
    const bool loadable = layout.offset < version.bytes &&
                          float_map_payload_whole(layout, version.length);
    *info = float_map_file_info{layout, version.length,
                                version.stamp.modified_s, loadable};
    return float_map_status::ok;
  }
  return float_map_status::head_error;
}
