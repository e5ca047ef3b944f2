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
// This header is what the entry points use: a save and a load of a whole
// file, each run the same way. The caller describes its memory (and, to
// save, its samples); the core takes the strip buffer, opens the file
// only once every allocation is made, converts a strip at a time, and
// gives everything back before it returns a status. Nothing here knows
// about the host: the entry points own messages and host arrays. The
// stream-level routines beneath, which the tests and the fuzzer call as
// well, are in float_map_io.h.
#ifndef FLOATMAP_FLOATMAP_H
#define FLOATMAP_FLOATMAP_H

#include <cstddef>
#include <cstdint>

// Width and height are written with "%d", so neither may exceed this.
constexpr std::size_t float_map_max_dimension = INT32_MAX;

// What a save, a load or a routine beneath them comes to.
enum class float_map_status {
  ok,
  too_large,    // save: a dimension above float_map_max_dimension
  no_memory,    // no strip buffer, or a size that does not fit size_t
  no_image,     // load: the caller gave no array for the image
  open_error,   // load: not a regular file, or it cannot be opened
  head_error,   // load: header not valid, a file that never held still,
                // or one a save kept locked past the load's wait
  body_error,   // load: the file ends before the payload, or a read failed
  write_error,  // save: the file could not be opened, locked or closed
  short_write,  // save: the header or payload reached the file short
  bad_samples   // save: samples of no kind the core converts (below)
};

// The host's samples, as the save reads them. data holds a planar
// height x width x 3 image (float_map_io.h gives the orders) of type
// type, or where complex_pairs, real and imaginary pairs of it, of which
// the real parts are stored. A sparse image (row not null) is in
// compressed columns: values in data, row[e] the row of entry e,
// col_start[j] .. col_start[j + 1] - 1 the entries of column j (3 x width
// columns), each an integer of index_bytes bytes (4 or 8), signed where
// index_signed. The indices are read by copy, so any host index type of
// those sizes serves. Sparse arrays are float64, float32 or logical.
enum class float_map_sample {
  float32,
  float64,
  int8,
  uint8,
  int16,
  uint16,
  int32,
  uint32,
  int64,
  uint64,
  logical  // one byte of 0 or 1 (bool in MATLAB, unsigned char in Octave)
};
struct float_map_samples {
  const void* data;
  float_map_sample type;
  bool complex_pairs;
  const void* row;  // null for a full image
  const void* col_start;
  std::size_t index_bytes;
  bool index_signed;
};

// The memory a call takes from its caller, who owns it: the strip buffer,
// and for a load a new planar array of height x width x 3 floats for the
// image, each asked for with no file open, since a host may end the call
// inside any of its allocations. image returns false when it has no
// array; an empty one may have no data (null), as MATLAB gives it. After
// every attempt, release gives the strip back, and a load's image too
// unless keep_image (the load succeeded). A save leaves image null. While
// a call waits for a lock another call holds on the file, it runs pause
// (when not null) between its tries, with no file open: there the host
// handles an interrupt (Ctrl-C), which may end the call inside pause.
struct float_map_memory {
  float* (*strip)(void* context, std::size_t floats);
  bool (*image)(void* context, std::size_t height, std::size_t width,
                float** data);
  void (*release)(void* context, float* strip, bool keep_image);
  void (*pause)(void* context);
  void* context;
};

// Saves a height x width x 3 image to the file at path (a zero-terminated
// byte string, UTF-8 on Windows), creating or emptying it: checks the
// dimensions, takes the strip buffer, then opens the file, writes the
// header and the payload a strip at a time, converted from samples, and
// closes it; the strip goes back last. ok only when every byte reached
// the file. A write cut short (a full disk) leaves the partial file in
// place. A regular file is locked exclusively while it is written; one
// that a load keeps locked through the save's wait is left untouched
// (write_error). FIFOs and devices are written with no lock.
float_map_status save_float_map_file(const char* path, std::size_t height,
                                     std::size_t width,
                                     const float_map_samples& samples,
                                     const float_map_memory& memory);

// A load's attempts before a file that keeps changing is refused.
constexpr int float_map_load_attempts = 32;

// Loads the file at path into a new image: probes it (open, check,
// close), takes the strip buffer and the image, reads the payload into
// the image a strip at a time (open, check, read, close), and starts
// again while the file turns out changed, up to float_map_load_attempts
// times; a file that never holds still is refused as head_error, since
// what kept changing is, first of all, what its header describes. On ok,
// the caller keeps the image it gave.
float_map_status load_float_map_file(const char* path,
                                     const float_map_memory& memory);

#endif  // FLOATMAP_FLOATMAP_H
