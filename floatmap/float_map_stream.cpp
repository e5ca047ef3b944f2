// The stream level: the header's write and its window's read, the probe,
// and the payload's write and read a span at a time.
#include "float_map_stream.h"

#include "system_file.h"

#if defined(__BYTE_ORDER__) && defined(__ORDER_LITTLE_ENDIAN__)
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__,
              "the payload is read and written in host order, which must "
              "be little-endian");
#endif

namespace {

// The most floats handed to one fwrite or fread: 1 GiB. Some C runtimes
// (Windows' msvcrt among them) pass a block's byte count on to the system
// as a 32-bit number, so one call of 4 GiB or more would come up short.
constexpr std::size_t io_chunk = std::size_t{1} << 28;

bool write_floats(const float* pixels, std::size_t count, std::FILE* file) {
  while (count > 0) {
    const std::size_t n = count < io_chunk ? count : io_chunk;
    if (std::fwrite(pixels, sizeof(float), n, file) != n) return false;
    pixels += n;
    count -= n;
  }
  return true;
}

bool read_floats(float* pixels, std::size_t count, std::FILE* file) {
  while (count > 0) {
    const std::size_t n = count < io_chunk ? count : io_chunk;
    if (std::fread(pixels, sizeof(float), n, file) != n) return false;
    pixels += n;
    count -= n;
  }
  return true;
}

}  // namespace

float_map_status write_float_map_spans(std::FILE* file, std::size_t height,
                                       std::size_t width,
                                       const float_map_source& source,
                                       float* strip, const strip_shape& shape) {
  // Unbuffered, each strip goes to the system in one write, straight
  // from the strip, instead of in pieces through the stream's buffer;
  // and every byte is with the system before the caller's close gives
  // the lock back.
  std::setvbuf(file, nullptr, _IONBF, 0);
  char header[float_map_header_capacity];
  const std::size_t length = format_float_map_header(header, height, width);
  const bool header_ok =
      length > 0 && std::fwrite(header, 1, length, file) == length;
  const bool payload_ok =
      header_ok &&
      for_each_span(
          pixel_span{0, height, 0, width}, shape, [&](const pixel_span& span) {
            const float* pixels = source.pixels_of(source.context, strip, span);
            return write_floats(pixels, span.rows * span.columns * 3, file);
          });
  return payload_ok ? float_map_status::ok : float_map_status::short_write;
}

namespace {

// A whole payload in memory, and where a span of it lies.
struct whole_payload {
  const float* pixels;
  std::size_t width;
};
const float* payload_span(const void* context, float* /*strip*/,
                          const pixel_span& span) {
  const auto* payload = static_cast<const whole_payload*>(context);
  return payload->pixels + (span.row * payload->width + span.column) * 3;
}

}  // namespace

float_map_status write_float_map(std::FILE* file, const float* pixels,
                                 std::size_t height, std::size_t width) {
  const float_map_status fits = float_map_dimensions_fit(height, width);
  if (fits != float_map_status::ok) return fits;
  if (pixels == nullptr) return float_map_status::bad_samples;
  // The whole payload is one span, which lies in pixels already.
  const whole_payload payload{pixels, width};
  return write_float_map_spans(file, height, width,
                               float_map_source{payload_span, &payload},
                               nullptr, strip_shape{height, width});
}

std::size_t read_header_window(std::FILE* stream, char* window) {
  std::rewind(stream);
  return std::fread(window, 1, float_map_scan_window, stream);
}

std::size_t scan_float_map_header(std::FILE* stream, std::size_t* width,
                                  std::size_t* height) {
  char window[float_map_scan_window];
  const std::size_t n = read_header_window(stream, window);
  return find_float_map_header(window, n, width, height);
}

float_map_status probe_float_map(std::FILE* stream, float_map_layout* layout) {
  std::size_t width = 0;
  std::size_t height = 0;
  const std::size_t offset = scan_float_map_header(stream, &width, &height);
  if (offset == 0) return float_map_status::head_error;

  std::size_t count = 0;
  float_map_sample_count(height, width, &count);  // checked by the scan
  const float_map_layout found{width, height, offset, count};
  std::uint64_t length = 0;
  if (!file_length(stream, &length) ||
      !float_map_payload_whole(found, length)) {
    return float_map_status::body_error;
  }
  *layout = found;
  return float_map_status::ok;
}

float_map_status read_float_map_spans(std::FILE* stream,
                                      const float_map_layout& layout,
                                      const pixel_span& region, float* strip,
                                      const strip_shape& shape,
                                      const float_map_sink& sink) {
  // Where the stream stands, so that runs that follow each other in the
  // file (whole rows, a strip after another) need no seek: a seek drops
  // what the stream has read ahead.
  std::uint64_t position = UINT64_MAX;
  const bool whole = for_each_span(region, shape, [&](const pixel_span& span) {
    const std::size_t runs = float_map_runs_of(layout, span);
    for (std::size_t i = 0; i < runs; ++i) {
      const float_map_run run = float_map_run_of(layout, span, i);
      if (run.offset != position && !seek_to(stream, run.offset)) {
        return false;
      }
      if (!read_floats(strip + run.first, run.count, stream)) return false;
      position = run.offset + run.count * sizeof(float);
    }
    if (sink.take != nullptr) {
      sink.take(sink.context, strip,
                pixel_span{span.row - region.row, span.rows,
                           span.column - region.column, span.columns});
    }
    return true;
  });
  return whole ? float_map_status::ok : float_map_status::body_error;
}

float_map_status read_float_map(std::FILE* stream,
                                const float_map_layout& layout, float* pixels) {
  // The whole payload as one span, read straight into pixels.
  return read_float_map_spans(stream, layout, whole_image(layout), pixels,
                              strip_shape{layout.height, layout.width},
                              float_map_sink{nullptr, nullptr});
}
