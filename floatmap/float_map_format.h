// The float-map format on bytes: what the layout is, with no I/O.
//
// Byte layout (every line ends in one line feed, 0x0A; no carriage returns):
//
//   "PF"            magic
//   W               width in plain decimal: pixels per scanline
//   H               height in plain decimal: number of scanlines
//   "-1.000000"     scale line; always written so, never read
//   H * W * 3 floats, IEEE-754 binary32, little-endian, no padding
//
// Scanlines run top row first. Within a scanline pixels run left to right,
// each pixel its three channel values in order. Sample (r, c, k) is float
// number (r * W + c) * 3 + k of the payload. A 3 x 2 image has a 17-byte
// header and a 72-byte payload.
//
// Readers accept "pf" as well as "PF", skip any white space (carriage
// returns included) around the two numbers, and ignore line 4. The header
// must end, with its fourth line feed, within the first 511 bytes.
//
// This unit holds the limits, the size arithmetic, the header's text and
// its parse from a byte window, where a pixel, a row and a region lie in
// the payload, and the strip shape with its spans. The stream level
// (float_map_stream.h) only moves the bytes.
#ifndef FLOATMAP_FLOAT_MAP_FORMAT_H
#define FLOATMAP_FLOAT_MAP_FORMAT_H

#include <cstddef>
#include <cstdint>

#include "float_map_status.h"
#include "pixel_order.h"

// Width and height are written with "%d", so neither may exceed this.
constexpr std::size_t float_map_max_dimension = INT32_MAX;

// The header scan reads at most this many bytes; the header must end,
// fourth line feed included, within the first float_map_scan_window - 1.
constexpr std::size_t float_map_scan_window = 512;

// Room for the longest header the writer makes: "PF\n", two numbers of
// at most 10 digits with their line feeds, and "-1.000000\n" (35 bytes),
// and its terminator.
constexpr std::size_t float_map_header_capacity = 48;

// Element count height * width * 3 of an image, or false when it or its
// byte count (4 bytes a sample) does not fit size_t.
bool float_map_sample_count(std::size_t height, std::size_t width,
                            std::size_t* count);

// Whether a height x width image can be saved: too_large for a dimension
// the header cannot carry, no_memory for a sample count whose bytes do
// not fit size_t, else ok. Every writer checks it before anything else.
float_map_status float_map_dimensions_fit(std::size_t height,
                                          std::size_t width);

// Writes the header for a height x width image, whose dimensions
// float_map_dimensions_fit, into out (float_map_header_capacity bytes)
// and returns its length, terminator not counted.
std::size_t format_float_map_header(char* out, std::size_t height,
                                    std::size_t width);

// Where a payload lies in its file, as the header describes it.
struct float_map_layout {
  std::size_t width;
  std::size_t height;
  std::size_t offset;  // of the first payload byte
  std::size_t count;   // width * height * 3 floats
};

// Whether two headers describe the payload alike: the same dimensions at
// the same offset (the count follows from them).
inline bool same_layout(const float_map_layout& a, const float_map_layout& b) {
  return a.width == b.width && a.height == b.height && a.offset == b.offset;
}

// Parses the header in the first n bytes of bytes (a zero byte ends the
// text early): ok with layout, or head_error for a wrong magic, a missing
// line feed, a missing or negative number, one beyond the 32-bit range,
// or dimensions whose byte count does not fit size_t.
float_map_status parse_float_map_text(const char* bytes, std::size_t n,
                                      float_map_layout* layout);

// The header as a load finds it in the window of the first n bytes of a
// file (n at most float_map_scan_window): the last byte of the window is
// never part of the header text, so a file must hold a byte beyond its
// header, and n <= 3 fails. Returns the payload offset (> 0) with the two
// numbers, or 0 for no header.
std::size_t find_float_map_header(const char* window, std::size_t n,
                                  std::size_t* width, std::size_t* height);

// Whether the n bytes begin as the published PFM layout does: "PF" or
// "Pf" alone on line 1, then width and height together on line 2 (where
// a float map has the width alone). Such a file is not a float map, even
// where its numbers scan.
bool is_published_pfm(const char* bytes, std::size_t n);

// The payload's bytes, and whether a file of length bytes holds all of it.
std::uint64_t float_map_payload_bytes(const float_map_layout& layout);
bool float_map_payload_whole(const float_map_layout& layout,
                             std::uint64_t length);

// The byte offset in the file of the first sample of pixel (row, column).
std::uint64_t float_map_pixel_offset(const float_map_layout& layout,
                                     std::size_t row, std::size_t column);

// A region as a caller asks for it: rows and columns 1-based and
// inclusive, as imread's PixelRegion takes them; all_columns for every
// column, whatever first_column and last_column say.
struct float_map_region_request {
  std::int64_t first_row, last_row;
  std::int64_t first_column, last_column;
  bool all_columns;
};

// The span of the image that the request names, or false where it does
// not lie inside a height x width image: a first below 1, a last beyond
// the image, or a last before its first.
bool float_map_region_of(const float_map_layout& layout,
                         const float_map_region_request& request,
                         pixel_span* region);

// The payload moves between memory and the file a strip at a time: spans
// of whole rows (pixel_order.h), or where one row is longer than the
// largest strip, spans of part of one row. A strip is all the memory a
// call needs beside the image itself. Its shape is set by its bytes:
// - float_map_strip_bytes where its rows allow, which the processor's
//   caches hold between a strip's conversion and its I/O: whole rows
//   down to a tall, narrow image's, so that its I/O goes in few calls,
//   each one costing more on a disk's file system than on tmpfs;
// - but no fewer rows than a conversion tile (64) while they fit in
//   float_map_strip_most_bytes (a load's strip in 8 MiB): a wide
//   image's planar runs, one tile high, then fill whole cache lines.
// Measured side by side on tmpfs and ext4 (docs/performance.md).
constexpr std::size_t float_map_strip_bytes = std::size_t{3} << 20;
constexpr std::size_t float_map_strip_most_bytes = std::size_t{12} << 20;

// Which way a strip's pixels go: into the file (a save), or out of it.
enum class strip_use { save, load };

// The span shape for an image, or a region, of height x width: rows x
// columns, where columns is the width unless one row is longer than
// the most bytes of its use's strip, and then rows is 1. Rows come in
// whole tiles where there are that many, else in a multiple of 16 where
// there are 16. Both are 0 for an empty image.
struct strip_shape {
  std::size_t rows;
  std::size_t columns;
};
strip_shape strip_shape_for(std::size_t height, std::size_t width,
                            strip_use use);

// Floats in one strip of that shape (at most
// float_map_strip_most_bytes / 4).
inline std::size_t strip_floats(const strip_shape& shape) {
  return shape.rows * shape.columns * 3;
}

// Calls move(span) for each span of the shape over region, in payload
// order, until one returns false; returns false if one did. Spans are in
// the image's coordinates.
template <typename Move>
bool for_each_span(const pixel_span& region, const strip_shape& shape,
                   Move&& move) {
  if (region.rows == 0 || region.columns == 0) return true;
  if (shape.rows == 0 || shape.columns == 0) return false;
  const std::size_t end_row = region.row + region.rows;
  const std::size_t end_column = region.column + region.columns;
  for (std::size_t r = region.row; r < end_row; r += shape.rows) {
    const std::size_t rows =
        end_row - r < shape.rows ? end_row - r : shape.rows;
    for (std::size_t c = region.column; c < end_column; c += shape.columns) {
      const std::size_t columns =
          end_column - c < shape.columns ? end_column - c : shape.columns;
      if (!move(pixel_span{r, rows, c, columns})) return false;
    }
  }
  return true;
}

// One run of a span in the file: count floats from byte offset on,
// which go to strip position first (in floats) of the span's strip.
struct float_map_run {
  std::uint64_t offset;
  std::size_t first;
  std::size_t count;
};

// A span's runs: one where it covers whole rows, else one a row.
inline std::size_t float_map_runs_of(const float_map_layout& layout,
                                     const pixel_span& span) {
  return span.columns == layout.width ? 1 : span.rows;
}
float_map_run float_map_run_of(const float_map_layout& layout,
                               const pixel_span& span, std::size_t i);

#endif  // FLOATMAP_FLOAT_MAP_FORMAT_H
