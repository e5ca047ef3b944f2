// The stream level of the float-map routines, beneath the file level
// (float_map_file.h, which gives the byte layout): the header's writing
// and scanning, the probe of what a file holds, the strip shape, and the
// payload's write and read a span at a time, each on a stream the caller
// has opened (system_file.h). The tests and the fuzzer call them directly.
#ifndef FLOATMAP_FLOAT_MAP_STREAM_H
#define FLOATMAP_FLOAT_MAP_STREAM_H

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "float_map_status.h"
// The conversions between the host's planar order and the payload's
// order; their spans are the units the payload moves in.
#include "pixel_order.h"

// Width and height are written with "%d", so neither may exceed this.
constexpr std::size_t float_map_max_dimension = INT32_MAX;

// The header scan reads at most this many bytes; the header must end,
// fourth line feed included, within the first float_map_scan_window - 1.
constexpr std::size_t float_map_scan_window = 512;

// Element count height * width * 3 of an image, or false when it or its
// byte count (4 bytes a sample) does not fit size_t.
bool float_map_sample_count(std::size_t height, std::size_t width,
                            std::size_t* count);

// Whether a height x width image can be saved: too_large for a dimension
// the header cannot carry, no_memory for a sample count whose bytes do
// not fit size_t, else ok. Every writer checks it before anything else.
float_map_status float_map_dimensions_fit(std::size_t height,
                                          std::size_t width);

// The payload moves between memory and the file a strip at a time: spans
// of whole rows (pixel_order.h), or where one row is longer than a strip,
// spans of part of one row. A strip of at most float_map_strip_bytes
// stays in the processor's caches between its conversion and its I/O,
// and is all the memory a call needs beside the image itself. Strips of
// at most 64 rows and 8 MiB, in rows of a multiple of 16, were measured
// fastest side by side, for saves and loads alike (docs/performance.md).
constexpr std::size_t float_map_strip_bytes = std::size_t{8} << 20;

// The span shape for an image of height x width: rows x columns, where
// columns is the width unless one row exceeds a strip, and then rows is
// 1; at most 64 rows, a multiple of 16 where a strip holds 16 rows. Both
// are 0 for an empty image.
struct strip_shape {
  std::size_t rows;
  std::size_t columns;
};
strip_shape strip_shape_for(std::size_t height, std::size_t width);

// Floats in one strip of that shape (at most float_map_strip_bytes / 4).
inline std::size_t strip_floats(const strip_shape& shape) {
  return shape.rows * shape.columns * 3;
}

// Where a writer takes each span's pixels from: lay_out puts them in
// strip, in payload order, and returns strip, or returns where they lie
// in payload order already.
struct float_map_source {
  const float* (*lay_out)(const void* context, float* strip,
                          const pixel_span& span);
  const void* context;
};

// Writes the header, then the payload span by span, to file (written
// from its start, and left unbuffered), for dimensions that
// float_map_dimensions_fit. strip holds one span of the given shape. The
// source is called in payload order. Returns ok when every byte went to
// the system, else short_write; the caller's close tells whether they
// reached the file.
float_map_status write_float_map_spans(std::FILE* file, std::size_t height,
                                       std::size_t width,
                                       const float_map_source& source,
                                       float* strip, const strip_shape& shape);

// The same for a whole payload already in memory: pixels holds height *
// width * 3 floats in payload order, and may be null only to be refused
// (bad_samples), as are dimensions that do not fit.
float_map_status write_float_map(std::FILE* file, const float* pixels,
                                 std::size_t height, std::size_t width);

// Seeks stream to its start, reads the header window and returns the byte
// offset of the first payload byte (always > 0), storing the first number
// in width and the second in height. Returns 0 when the header is not
// valid: short file, wrong magic, a missing line feed, a missing or
// negative number, a number outside the 32-bit range, or dimensions whose
// byte count does not fit size_t. The stream position afterwards is
// unspecified.
std::size_t scan_float_map_header(std::FILE* stream, std::size_t* width,
                                  std::size_t* height);

// Where a payload lies in its file, as the header describes it.
struct float_map_layout {
  std::size_t width;
  std::size_t height;
  std::size_t offset;  // of the first payload byte
  std::size_t count;   // width * height * 3 floats
};

// Scans the header of an open, seekable stream and checks that the file
// holds the whole announced payload, so that nothing is ever sized from a
// claim the file cannot back: ok, with layout describing the payload;
// head_error for a header that is not valid; body_error for a file too
// short for its payload, or a stream that cannot tell its length.
float_map_status probe_float_map(std::FILE* stream, float_map_layout* layout);

// Where a reader puts each span once its floats are in the strip, in
// payload order; a null take leaves them there.
struct float_map_sink {
  void (*take)(void* context, const float* strip, const pixel_span& span);
  void* context;
};

// Reads the payload that layout describes span by span into strip, which
// holds one span of the given shape, handing each to sink in payload
// order: ok, or body_error where a seek or a read fails (the file ends
// early). It trusts layout: the caller has probed the stream.
float_map_status read_float_map_spans(std::FILE* stream,
                                      const float_map_layout& layout,
                                      float* strip, const strip_shape& shape,
                                      const float_map_sink& sink);

// The whole payload into pixels (layout.count floats).
float_map_status read_float_map(std::FILE* stream,
                                const float_map_layout& layout, float* pixels);

#endif  // FLOATMAP_FLOAT_MAP_STREAM_H
