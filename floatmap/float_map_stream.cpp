// The stream level: the header's writing and scanning, the probe, the
// strip shape, and the payload's write and read a span at a time.
#include "float_map_stream.h"

#include <cstring>

#include "system_file.h"

#if defined(__BYTE_ORDER__) && defined(__ORDER_LITTLE_ENDIAN__)
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__,
              "the payload is read and written in host order, which must "
              "be little-endian");
#endif

bool float_map_sample_count(std::size_t height, std::size_t width,
                            std::size_t* count) {
  const std::size_t max = SIZE_MAX / (3 * sizeof(float));
  if (width != 0 && height > max / width) return false;
  *count = height * width * 3;
  return true;
}

float_map_status float_map_dimensions_fit(std::size_t height,
                                          std::size_t width) {
  if (height > float_map_max_dimension || width > float_map_max_dimension) {
    return float_map_status::too_large;
  }
  std::size_t count = 0;
  return float_map_sample_count(height, width, &count)
             ? float_map_status::ok
             : float_map_status::no_memory;
}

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

// The rows of a strip are a multiple of this where it holds that many: the
// planar runs of a strip, rows floats each, then fill whole cache lines of
// 16 floats (where the height is a multiple of 16 too), and no line is
// split between two strips, to be fetched twice.
constexpr std::size_t strip_row_multiple = 16;

// And at most this many: planar runs of four lines, one tile of the
// conversion high, while the strip stays small enough for the caches to
// hold it whole between its conversion and its write (see
// float_map_strip_bytes).
constexpr std::size_t strip_most_rows = 64;

}  // namespace

strip_shape strip_shape_for(std::size_t height, std::size_t width) {
  if (height == 0 || width == 0) return strip_shape{0, 0};
  const std::size_t pixels = float_map_strip_bytes / (3 * sizeof(float));
  if (width > pixels) return strip_shape{1, pixels};
  std::size_t rows = pixels / width;
  if (rows > strip_most_rows) rows = strip_most_rows;
  if (rows >= strip_row_multiple) rows -= rows % strip_row_multiple;
  return strip_shape{rows < height ? rows : height, width};
}

namespace {

// Calls move(span) for each span of the shape over the image, in payload
// order, until one returns false; returns false if one did.
template <typename Move>
bool for_each_span(std::size_t height, std::size_t width,
                   const strip_shape& shape, Move&& move) {
  if (height == 0 || width == 0) return true;
  if (shape.rows == 0 || shape.columns == 0) return false;
  for (std::size_t r = 0; r < height; r += shape.rows) {
    const std::size_t rows = height - r < shape.rows ? height - r : shape.rows;
    for (std::size_t c = 0; c < width; c += shape.columns) {
      const std::size_t columns =
          width - c < shape.columns ? width - c : shape.columns;
      if (!move(pixel_span{r, rows, c, columns})) return false;
    }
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
  const bool header_ok =
      std::fprintf(file, "PF\n%d\n%d\n-1.000000\n", static_cast<int>(width),
                   static_cast<int>(height)) > 0;
  const bool payload_ok =
      header_ok &&
      for_each_span(height, width, shape, [&](const pixel_span& span) {
        const float* pixels = source.lay_out(source.context, strip, span);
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

namespace {

bool is_scan_space(char ch) {
  return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\v' || ch == '\f' ||
         ch == '\r';
}

// Reads one decimal integer the way "%d" would (leading white space, an
// optional sign, at least one digit), but refuses negative values and any
// value beyond INT32_MAX instead of leaving them undefined. On success
// stores the value and moves text past the digits.
bool scan_dimension(const char** text, std::size_t* value) {
  const char* p = *text;
  while (is_scan_space(*p)) ++p;
  bool negative = false;
  if (*p == '+' || *p == '-') negative = *p++ == '-';
  if (*p < '0' || *p > '9') return false;
  std::size_t v = 0;
  for (; *p >= '0' && *p <= '9'; ++p) {
    const auto digit = static_cast<std::size_t>(*p - '0');
    // Checked before the step, so that it cannot wrap a 32-bit size_t.
    if (v > (float_map_max_dimension - digit) / 10) return false;
    v = v * 10 + digit;
  }
  if (negative && v != 0) return false;
  *value = v;
  *text = p;
  return true;
}

}  // namespace

std::size_t scan_float_map_header(std::FILE* stream, std::size_t* width,
                                  std::size_t* height) {
  char window[float_map_scan_window + 1];
  std::rewind(stream);
  const std::size_t n = std::fread(window, 1, float_map_scan_window, stream);
  window[n] = '\0';
  if (n <= 3) return 0;
  // The last byte read is never part of the header text.
  window[n - 1] = '\0';

  const bool magic = (window[0] == 'P' && window[1] == 'F') ||
                     (window[0] == 'p' && window[1] == 'f');
  if (!magic) return 0;

  // Each search stops at the first zero byte, so a NUL anywhere before
  // the fourth line feed fails the header.
  char* first = std::strchr(window, '\n');
  if (first == nullptr) return 0;
  char* second = std::strchr(first + 1, '\n');
  if (second == nullptr) return 0;
  char* third = std::strchr(second + 1, '\n');
  if (third == nullptr) return 0;
  *third = '\0';  // the numbers come from lines 2 and 3 only

  const char* text = first + 1;
  std::size_t w = 0;
  std::size_t h = 0;
  std::size_t count = 0;
  if (!scan_dimension(&text, &w) || !scan_dimension(&text, &h) ||
      !float_map_sample_count(h, w, &count)) {
    return 0;
  }

  const char* fourth = std::strchr(third + 1, '\n');
  if (fourth == nullptr) return 0;
  *width = w;
  *height = h;
  return static_cast<std::size_t>(fourth - window) + 1;
}

float_map_status probe_float_map(std::FILE* stream, float_map_layout* layout) {
  std::size_t width = 0;
  std::size_t height = 0;
  const std::size_t offset = scan_float_map_header(stream, &width, &height);
  if (offset == 0) return float_map_status::head_error;

  std::size_t count = 0;
  float_map_sample_count(height, width, &count);  // checked by the scan
  std::size_t length = 0;
  if (!file_length(stream, &length) || length < offset ||
      (length - offset) / sizeof(float) < count) {
    return float_map_status::body_error;
  }
  *layout = float_map_layout{width, height, offset, count};
  return float_map_status::ok;
}

float_map_status read_float_map_spans(std::FILE* stream,
                                      const float_map_layout& layout,
                                      float* strip, const strip_shape& shape,
                                      const float_map_sink& sink) {
  if (!seek_to(stream, layout.offset)) return float_map_status::body_error;
  const bool whole = for_each_span(
      layout.height, layout.width, shape, [&](const pixel_span& span) {
        if (!read_floats(strip, span.rows * span.columns * 3, stream)) {
          return false;
        }
        if (sink.take != nullptr) sink.take(sink.context, strip, span);
        return true;
      });
  return whole ? float_map_status::ok : float_map_status::body_error;
}

float_map_status read_float_map(std::FILE* stream,
                                const float_map_layout& layout, float* pixels) {
  // The whole payload as one span, read straight into pixels.
  return read_float_map_spans(stream, layout, pixels,
                              strip_shape{layout.height, layout.width},
                              float_map_sink{nullptr, nullptr});
}
