// Float-map files: three-channel images of 32-bit float samples.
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
// This header is the format: the header writer and scanner and the
// payload read. Nothing here knows about the host: the entry points own
// messages and host arrays; these routines report only through their
// results.
#ifndef FLOATMAP_FLOATMAP_H
#define FLOATMAP_FLOATMAP_H

#include <cstddef>
#include <cstdint>
#include <cstdio>

// The conversions between the host's planar order and the payload's
// order, in their own header, complete this one as the core's chief
// header; its spans are the units the payload moves in.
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

// The payload moves between memory and the file a strip at a time: spans
// of whole rows (pixel_order.h), or where one row is longer than a strip,
// spans of part of one row. A strip of at most float_map_strip_bytes
// stays in the processor's caches between its conversion and its I/O,
// and is all the memory a call needs beside the image itself. Strips of
// at most 64 rows and 8 MiB, in rows of a multiple of 16, were measured
// fastest side by side in one process: a save took 1.00 to 1.11 x the raw
// write, against 1.03 to 1.19 for at most 48 rows and 4 MiB (32 rows of
// 8192 pixels), 1.03 to 1.18 for 96 rows and 8 MiB, and 1.02 to 1.17 for
// 32 rows; a load 1.00 to 1.05 x the raw read, against 1.02 to 1.06.
constexpr std::size_t float_map_strip_bytes = std::size_t{8} << 20;

// The span shape for an image of height x width: rows x columns, where
// columns is the width unless one row exceeds a strip, and then rows is 1;
// at most 64 rows, a multiple of 16 where a strip holds 16 rows.
// Both are 0 for an empty image.
struct float_map_strips {
  std::size_t rows;
  std::size_t columns;
};
float_map_strips float_map_strip_shape(std::size_t height, std::size_t width);

// Floats in one strip of that shape (at most float_map_strip_bytes / 4).
inline std::size_t float_map_strip_floats(const float_map_strips& shape) {
  return shape.rows * shape.columns * 3;
}

// Where a writer takes each span's pixels from: source lays them out in
// strip, in payload order, and returns strip, or returns where they lie
// in payload order already.
struct float_map_source {
  const float* (*pixels)(const void* context, float* strip,
                         const pixel_span& span);
  const void* context;
};

// Writes the header, then the payload span by span, to path (see
// file_path.h), creating or truncating the file. strip holds one span of
// the given shape. Returns true only when every byte reached the file:
// header, payload, the final flush and the close. A failure leaves the
// partial file in place. Dimensions above float_map_max_dimension are
// refused before the file is opened. The file is locked exclusively
// while it is written, and a file that a load keeps locked through the
// wait is refused untouched (file_path.h). The source is called while the file
// is open, in payload order.
bool write_float_map_spans(const char* path, std::size_t height,
                           std::size_t width, const float_map_source& source,
                           float* strip, const float_map_strips& shape);

// The same for a whole payload already in memory: pixels holds height *
// width * 3 floats in payload order; it may be null only to be refused.
bool write_float_map(const char* path, const float* pixels, std::size_t height,
                     std::size_t width);

// Seeks stream to its start, reads the header window and returns the byte
// offset of the first payload byte (always > 0), storing the first number
// in width and the second in height. Returns 0 when the header is not
// valid: short file, wrong magic, a missing line feed, a missing or
// negative number, a number outside the 32-bit range, or dimensions whose
// byte count does not fit size_t. The stream position afterwards is
// unspecified.
std::size_t scan_float_map_header(std::FILE* stream, std::size_t* width,
                                  std::size_t* height);

enum class float_map_read {
  ok,
  open_error,  // not a regular file, or it cannot be opened for reading
  head_error,  // header not valid (scan returned 0)
  body_error,  // file ends before the payload does, or the read failed
  changed,     // no longer the file probed, changed mid-read, or locked
  no_strip,    // the caller gave no strip buffer
  no_image,    // the caller gave no array for the image
};

// Where a payload lies in its file, as the header describes it.
struct float_map_layout {
  std::size_t width;
  std::size_t height;
  std::size_t offset;  // of the first payload byte
  std::size_t count;   // width * height * 3 floats
};

// Scans the header of an open, seekable stream and checks that the file
// holds the whole announced payload, so that nothing is ever sized from a
// claim the file cannot back. On ok, layout describes the payload.
float_map_read probe_float_map(std::FILE* stream, float_map_layout* layout);

// Where a reader puts each span once its floats are in the strip, in
// payload order; null pixels leaves them there.
struct float_map_sink {
  void (*pixels)(void* context, const float* strip, const pixel_span& span);
  void* context;
};

// Reads the payload that layout describes span by span into strip, which
// holds one span of the given shape, handing each to sink in payload
// order. The file is probed again first; where it no longer gives the
// same layout, or no longer holds the whole payload, the result is
// changed and nothing is read.
float_map_read read_float_map_spans(std::FILE* stream,
                                    const float_map_layout& layout,
                                    float* strip, const float_map_strips& shape,
                                    const float_map_sink& sink);

// The whole payload into pixels (layout.count floats).
float_map_read read_float_map(std::FILE* stream, const float_map_layout& layout,
                              float* pixels);

// The same two steps on the file that path names (see file_path.h), each
// opening and closing it, so that a caller can allocate between them with
// no file open. Anything but a regular file is an open_error. The read
// also compares the file's identity and change stamp before and after:
// a file written or replaced while it was read is changed, so that a
// loaded image is always one whole version of the file. Each holds the
// file's shared lock while it reads (file_path.h); a file that a save
// keeps locked through the wait is changed too.
float_map_read probe_float_map_file(const char* path, float_map_layout* layout);
float_map_read read_float_map_file(const char* path,
                                   const float_map_layout& layout, float* strip,
                                   const float_map_strips& shape,
                                   const float_map_sink& sink);

// The memory a load takes from its caller, who owns it: the strip buffer,
// and a new planar array of height x width x 3 floats for the image, each
// asked for with no file open, since a host may end the call inside any
// of its allocations. image returns false when it has no array; an empty
// one may have no data (null), as MATLAB gives it. After every attempt,
// release gives the strip back, and the image too unless keep_image (the
// load succeeded).
struct float_map_load_memory {
  float* (*strip)(void* context, std::size_t floats);
  bool (*image)(void* context, std::size_t height, std::size_t width,
                float** data);
  void (*release)(void* context, float* strip, bool keep_image);
  void* context;
};

// A load's attempts before a file that keeps changing is refused.
constexpr int float_map_load_attempts = 32;

// Loads the file at path into a new image: probes it (open, check,
// close), takes the strip buffer and the image, reads the payload into
// the image a strip at a time (open, check, read, close), and starts
// again while the file turns out changed, up to float_map_load_attempts
// times; a file that never holds still is refused as head_error, since
// what kept changing is, first of all, what its header describes. Never
// returns changed. On ok, the caller keeps the image it gave.
float_map_read load_float_map_file(const char* path,
                                   const float_map_load_memory& memory);

#endif  // FLOATMAP_FLOATMAP_H
