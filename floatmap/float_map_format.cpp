// The format on bytes: sizes, the header's text and parse, offsets,
// regions, the strip shape and its runs.
#include "float_map_format.h"

#include <cstdio>
#include <cstring>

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

std::size_t format_float_map_header(char* out, std::size_t height,
                                    std::size_t width) {
  const int n =
      std::snprintf(out, float_map_header_capacity, "PF\n%d\n%d\n-1.000000\n",
                    static_cast<int>(width), static_cast<int>(height));
  return n > 0 ? static_cast<std::size_t>(n) : 0;
}

namespace {

bool is_scan_space(char ch) {
  return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\v' || ch == '\f' ||
         ch == '\r';
}

// Reads one decimal integer the way "%d" would (leading white space, an
// optional sign, at least one digit), but refuses negative values and any
// value beyond INT32_MAX instead of leaving them undefined. On success
// stores the value and moves text past the digits. end bounds the text.
bool scan_dimension(const char** text, const char* end, std::size_t* value) {
  const char* p = *text;
  while (p < end && is_scan_space(*p)) ++p;
  bool negative = false;
  if (p < end && (*p == '+' || *p == '-')) negative = *p++ == '-';
  if (p == end || *p < '0' || *p > '9') return false;
  std::size_t v = 0;
  for (; p < end && *p >= '0' && *p <= '9'; ++p) {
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

// The first line feed in [from, end), or null.
const char* line_feed(const char* from, const char* end) {
  return from >= end ? nullptr
                     : static_cast<const char*>(std::memchr(
                           from, '\n', static_cast<std::size_t>(end - from)));
}

}  // namespace

float_map_status parse_float_map_text(const char* bytes, std::size_t n,
                                      float_map_layout* layout) {
  // The text ends at its first zero byte, so a NUL anywhere before the
  // fourth line feed fails the header.
  const void* nul = std::memchr(bytes, '\0', n);
  const char* end = nul != nullptr ? static_cast<const char*>(nul) : bytes + n;
  if (end - bytes < 2) return float_map_status::head_error;
  const bool magic = (bytes[0] == 'P' && bytes[1] == 'F') ||
                     (bytes[0] == 'p' && bytes[1] == 'f');
  if (!magic) return float_map_status::head_error;

  const char* first = line_feed(bytes, end);
  const char* second = first ? line_feed(first + 1, end) : nullptr;
  const char* third = second ? line_feed(second + 1, end) : nullptr;
  if (third == nullptr) return float_map_status::head_error;

  // The numbers come from lines 2 and 3 only.
  const char* text = first + 1;
  float_map_layout found{};
  if (!scan_dimension(&text, third, &found.width) ||
      !scan_dimension(&text, third, &found.height) ||
      !float_map_sample_count(found.height, found.width, &found.count)) {
    return float_map_status::head_error;
  }
  const char* fourth = line_feed(third + 1, end);
  if (fourth == nullptr) return float_map_status::head_error;
  found.offset = static_cast<std::size_t>(fourth - bytes) + 1;
  *layout = found;
  return float_map_status::ok;
}

std::size_t find_float_map_header(const char* window, std::size_t n,
                                  std::size_t* width, std::size_t* height) {
  if (n <= 3 || n > float_map_scan_window) return 0;
  float_map_layout layout{};
  // The last byte read is never part of the header text.
  if (parse_float_map_text(window, n - 1, &layout) != float_map_status::ok) {
    return 0;
  }
  *width = layout.width;
  *height = layout.height;
  return layout.offset;
}

bool is_published_pfm(const char* bytes, std::size_t n) {
  const char* end = bytes + n;
  if (n < 3 || bytes[0] != 'P' || (bytes[1] != 'F' && bytes[1] != 'f')) {
    return false;
  }
  const char* p = bytes + 2;
  while (p < end && (*p == ' ' || *p == '\t' || *p == '\r')) ++p;
  if (p == end || *p != '\n') return false;
  // Line 2: two numbers, apart on the same line.
  ++p;
  std::size_t value = 0;
  if (!scan_dimension(&p, end, &value)) return false;
  const char* gap = p;
  while (p < end && (*p == ' ' || *p == '\t')) ++p;
  return p != gap && p < end && *p >= '0' && *p <= '9';
}

std::uint64_t float_map_payload_bytes(const float_map_layout& layout) {
  return static_cast<std::uint64_t>(layout.count) * sizeof(float);
}

bool float_map_payload_whole(const float_map_layout& layout,
                             std::uint64_t length) {
  return length >= layout.offset &&
         length - layout.offset >= float_map_payload_bytes(layout);
}

std::uint64_t float_map_pixel_offset(const float_map_layout& layout,
                                     std::size_t row, std::size_t column) {
  const std::uint64_t pixel =
      static_cast<std::uint64_t>(row) * layout.width + column;
  return layout.offset + pixel * 3 * sizeof(float);
}

bool float_map_region_of(const float_map_layout& layout,
                         const float_map_region_request& request,
                         pixel_span* region) {
  auto within = [](std::int64_t first, std::int64_t last, std::size_t size) {
    return first >= 1 && last >= first &&
           static_cast<std::uint64_t>(last) <= size;
  };
  const bool columns_ok =
      request.all_columns
          ? layout.width > 0
          : within(request.first_column, request.last_column, layout.width);
  if (!columns_ok ||
      !within(request.first_row, request.last_row, layout.height)) {
    return false;
  }
  region->row = static_cast<std::size_t>(request.first_row - 1);
  region->rows =
      static_cast<std::size_t>(request.last_row - request.first_row) + 1;
  if (request.all_columns) {
    region->column = 0;
    region->columns = layout.width;
  } else {
    region->column = static_cast<std::size_t>(request.first_column - 1);
    region->columns =
        static_cast<std::size_t>(request.last_column - request.first_column) +
        1;
  }
  return true;
}

namespace {

// The rows of a strip are a multiple of this where it holds that many: the
// planar runs of a strip, rows floats each, then fill whole cache lines of
// 16 floats (where the height is a multiple of 16 too), and no line is
// split between two strips, to be fetched twice.
constexpr std::size_t strip_row_multiple = 16;

// A conversion tile's rows: planar runs of four lines (pixel_order.cpp).
// A strip's rows come in whole tiles where it holds that many.
constexpr std::size_t strip_tile_rows = 64;

// The most bytes of a strip that goes the given way. A load's strip is
// kept to 8 MiB: at 8192 x 16384, 32 rows of 6 MiB loaded 13 % faster
// than 16 rows of 3 MiB, and 12 MiB was no faster; a save's 64 rows of
// 12 MiB were faster than 32 (docs/performance.md).
std::size_t strip_most_bytes(strip_use use) {
  return use == strip_use::save ? float_map_strip_most_bytes
                                : std::size_t{8} << 20;
}

}  // namespace

strip_shape strip_shape_for(std::size_t height, std::size_t width,
                            strip_use use) {
  if (height == 0 || width == 0) return strip_shape{0, 0};
  // In pixels, which no image's width overflows.
  const std::size_t pixel_bytes = 3 * sizeof(float);
  const std::size_t most = strip_most_bytes(use) / pixel_bytes;
  if (width > most) return strip_shape{1, most};
  const std::size_t tile = strip_tile_rows;
  std::size_t rows = float_map_strip_bytes / pixel_bytes / width;
  if (rows < tile) rows = most / width < tile ? most / width : tile;
  if (rows >= tile) {
    rows -= rows % tile;
  } else if (rows >= strip_row_multiple) {
    rows -= rows % strip_row_multiple;
  }
  return strip_shape{rows < height ? rows : height, width};
}

float_map_run float_map_run_of(const float_map_layout& layout,
                               const pixel_span& span, std::size_t i) {
  const std::size_t row_floats = span.columns * 3;
  if (span.columns == layout.width) {
    return float_map_run{float_map_pixel_offset(layout, span.row, 0), 0,
                         span.rows * row_floats};
  }
  return float_map_run{
      float_map_pixel_offset(layout, span.row + i, span.column), i * row_floats,
      row_floats};
}
