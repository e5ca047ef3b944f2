// The stream level of the float-map routines, beneath the file level
// (float_map_file.h): the moving of the bytes that float_map_format.h
// lays out. The header's write and its window's read, the probe of what a
// file holds, and the payload's write and read a span at a time, each on
// a stream the caller has opened (system_file.h).
#ifndef FLOATMAP_FLOAT_MAP_STREAM_H
#define FLOATMAP_FLOAT_MAP_STREAM_H

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "float_map_format.h"
#include "float_map_status.h"
// The conversions between the host's planar order and the payload's
// order; their spans are the units the payload moves in.
#include "pixel_order.h"

// Where a writer takes each span's pixels from: pixels_of converts them
// into strip, in payload order, and returns strip, or returns where they
// lie in payload order already.
struct float_map_source {
  const float* (*pixels_of)(const void* context, float* strip,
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

// Reads the header window of stream from its start into window
// (float_map_scan_window bytes) and returns the bytes read; the stream
// position afterwards is unspecified.
std::size_t read_header_window(std::FILE* stream, char* window);

// Seeks stream to its start, reads the header window and returns the byte
// offset of the first payload byte (always > 0), storing the first number
// in width and the second in height, as find_float_map_header finds them;
// 0 when the header is not valid.
std::size_t scan_float_map_header(std::FILE* stream, std::size_t* width,
                                  std::size_t* height);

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

// Reads the region of the payload that layout describes span by span
// into strip, which holds one span of the given shape, handing each to
// sink in payload order, its span counted from the region's corner: ok,
// or body_error where a seek or a read fails (the file ends early). Only
// the region's bytes are read: its rows, or of each row the columns it
// needs. It trusts layout: the caller has probed the stream.
float_map_status read_float_map_spans(std::FILE* stream,
                                      const float_map_layout& layout,
                                      const pixel_span& region, float* strip,
                                      const strip_shape& shape,
                                      const float_map_sink& sink);

// The whole image as a region.
inline pixel_span whole_image(const float_map_layout& layout) {
  return pixel_span{0, layout.height, 0, layout.width};
}

// The whole payload into pixels (layout.count floats).
float_map_status read_float_map(std::FILE* stream,
                                const float_map_layout& layout, float* pixels);

#endif  // FLOATMAP_FLOAT_MAP_STREAM_H
