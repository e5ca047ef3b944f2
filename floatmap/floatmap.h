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
// Nothing here knows about the host: the entry points own messages and
// host arrays; these routines report only through their results.
#ifndef FLOATMAP_FLOATMAP_H
#define FLOATMAP_FLOATMAP_H

#include <cstddef>
#include <cstdint>
#include <cstdio>

// Width and height are written with "%d", so neither may exceed this.
constexpr std::size_t float_map_max_dimension = INT32_MAX;

// The header scan reads at most this many bytes; the header must end,
// fourth line feed included, within the first float_map_scan_window - 1.
constexpr std::size_t float_map_scan_window = 512;

// Element count height * width * 3 of an image, or false when it or its
// byte count (4 bytes a sample) does not fit size_t.
bool float_map_sample_count(std::size_t height, std::size_t width,
                            std::size_t* count);

// Writes header and payload to path (see file_path.h), creating or
// truncating the file.
// pixels holds height * width * 3 floats in payload order; it may be null
// only to be refused. Returns true only when every byte reached the file:
// header, payload, the final flush and the close. A failure leaves the
// partial file in place. Dimensions above float_map_max_dimension are
// refused before the file is opened.
bool write_float_map(const char* path, const float* pixels,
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

enum class float_map_read {
  ok,
  open_error,  // not a regular file, or it cannot be opened for reading
  head_error,  // header not valid (scan returned 0)
  body_error,  // file ends before the payload does, or the read failed
  changed,     // the header no longer gives the layout that was probed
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

// Reads the payload that layout describes into pixels (layout.count
// floats), in blocks of at most 1 GiB. The file is probed again first;
// where it no longer gives the same layout, or no longer holds the whole
// payload, the result is changed and nothing is read.
float_map_read read_float_map(std::FILE* stream,
                              const float_map_layout& layout, float* pixels);

// The same two steps on the file that path names (see file_path.h), each
// opening and closing it, so that a caller can allocate between them with
// no file open. Anything but a regular file is an open_error.
float_map_read probe_float_map_file(const char* path,
                                    float_map_layout* layout);
float_map_read read_float_map_file(const char* path,
                                   const float_map_layout& layout,
                                   float* pixels);

// Where a working buffer's memory comes from: a block of at least the
// bytes asked for, or null, and its release. An entry point hands in the
// host's allocator, whose blocks the host reclaims if it ends a call.
struct pixel_allocator {
  void* (*allocate)(std::size_t bytes);
  void (*release)(void* block);
};

// std::malloc and std::free.
extern const pixel_allocator general_allocator;

// The working buffer: count floats from the given allocator, or null when
// the block's size does not fit size_t or the allocator gives none. A
// count of 0 gives a valid, present buffer. Release it with the same
// allocator.
float* allocate_pixels(std::size_t count, const pixel_allocator& from);
void release_pixels(float* pixels, const pixel_allocator& from);

// Pixel order conversion. The host's planar order keeps sample (r, c, k)
// at index r + H * c + H * W * k; the payload's interleaved order keeps it
// at (r * W + c) * 3 + k. Both blocks hold H * W * 3 elements and belong
// to the caller. Nothing is written when H or W is 0.
//
// interleave_planes converts each sample to float as a C++ conversion
// does: doubles round to nearest (beyond the float range to infinity),
// integers to the nearest float, logicals to 0 or 1.
void interleave_planes(float* interleaved, const float* planar,
                       std::size_t height, std::size_t width);
void interleave_planes(float* interleaved, const double* planar,
                       std::size_t height, std::size_t width);
void interleave_planes(float* interleaved, const std::int8_t* planar,
                       std::size_t height, std::size_t width);
void interleave_planes(float* interleaved, const std::uint8_t* planar,
                       std::size_t height, std::size_t width);
void interleave_planes(float* interleaved, const std::int16_t* planar,
                       std::size_t height, std::size_t width);
void interleave_planes(float* interleaved, const std::uint16_t* planar,
                       std::size_t height, std::size_t width);
void interleave_planes(float* interleaved, const std::int32_t* planar,
                       std::size_t height, std::size_t width);
void interleave_planes(float* interleaved, const std::uint32_t* planar,
                       std::size_t height, std::size_t width);
void interleave_planes(float* interleaved, const std::int64_t* planar,
                       std::size_t height, std::size_t width);
void interleave_planes(float* interleaved, const std::uint64_t* planar,
                       std::size_t height, std::size_t width);
void interleave_planes(float* interleaved, const bool* planar,
                       std::size_t height, std::size_t width);

void deinterleave_pixels(float* planar, const float* interleaved,
                         std::size_t height, std::size_t width);

// Interleaves a compressed-column sparse matrix of height rows as if it
// were full: its first 3 * width columns are the three planes. values and
// row hold the stored entries, col_start[j] .. col_start[j + 1] those of
// column j. Unstored samples become 0. Index is the host's index type.
template <typename Value, typename Index>
void interleave_sparse_planes(float* interleaved, const Value* values,
                              const Index* row, const Index* col_start,
                              std::size_t height, std::size_t width) {
  const std::size_t count = height * width * 3;
  for (std::size_t i = 0; i < count; ++i) interleaved[i] = 0.0f;
  for (std::size_t j = 0; j < 3 * width; ++j) {
    const std::size_t k = j / width;
    const std::size_t c = j % width;
    const auto end = static_cast<std::size_t>(col_start[j + 1]);
    for (auto e = static_cast<std::size_t>(col_start[j]); e < end; ++e) {
      const auto r = static_cast<std::size_t>(row[e]);
      interleaved[(r * width + c) * 3 + k] = static_cast<float>(values[e]);
    }
  }
}

#endif  // FLOATMAP_FLOATMAP_H
