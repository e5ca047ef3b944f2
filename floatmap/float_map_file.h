// Float-map files: three-channel images of 32-bit float samples, laid
// out as float_map_format.h describes.
//
// This is the file level, which the entry points call: the save and the
// load of a whole file. The caller describes its memory (and, to save,
// its samples); the core takes its strip buffer from the caller's
// allocator, opens the file only once every allocation is made, converts
// a strip at a time, and gives everything back before it returns a
// status. Nothing here knows about the host: the entry points own
// messages and host arrays. The stream level beneath, which the tests
// call as well, is float_map_stream.h.
#ifndef FLOATMAP_FLOAT_MAP_FILE_H
#define FLOATMAP_FLOAT_MAP_FILE_H

#include <cstddef>
#include <cstdint>

#include "float_map_format.h"
#include "float_map_status.h"
#include "sample_types.h"
#include "strip_buffer.h"

// The host's samples, as the save reads them. data holds a planar
// height x width x 3 image (pixel_order.h gives the orders) of type
// type, or where complex_pairs, real and imaginary pairs of it, of which
// the real parts are stored. A sparse image (row not null) is in
// compressed columns: values in data, row[e] the row of entry e,
// col_start[j] .. col_start[j + 1] - 1 the entries of column j (3 x width
// columns), each an integer of index_bytes bytes (4 or 8), signed where
// index_signed. The indices are read by copy, so any host index type of
// those sizes serves. Sparse arrays are float64, float32 or logical.
enum class float_map_sample {
#define FLOATMAP_SAMPLE_NAME(name, type, host_class, host_stem) name,
  FLOATMAP_NUMERIC_SAMPLES(FLOATMAP_SAMPLE_NAME)
#undef FLOATMAP_SAMPLE_NAME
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

// What a call takes from its caller. strips is the allocator of the
// strip buffer, which the core takes and gives back itself: the host's,
// whose blocks the host reclaims if it ends the call. A load also asks
// image for a new planar array of height x width x 3 floats; it returns
// false when it has no array, and an empty one may have no data (null),
// as MATLAB gives it. After an attempt that fails, drop_image gives that
// array back; on ok the caller keeps it. A save leaves image and
// drop_image null. A whole load whose file, opened again to be read,
// holds the same payload in other dimensions (a writer that traded width
// and height) reads it into the same array, and once the file is closed
// asks reshape_image (where not null) to give that array those
// dimensions, true when it did. Each allocation is made with no file
// open, since a host may end the call inside any of them. While a call waits
// for a lock another call holds on the file, it runs pause (when not null)
// between its tries, with no file open: there the host handles an
// interrupt (Ctrl-C), which may end the call inside pause.
struct float_map_memory {
  strip_allocator strips;
  bool (*image)(void* context, std::size_t height, std::size_t width,
                float** data);
  void (*drop_image)(void* context);
  bool (*reshape_image)(void* context, std::size_t height, std::size_t width);
  void (*pause)(void* context);
  void* context;
};

// Saves a height x width x 3 image to the file at path (a zero-terminated
// byte string, UTF-8 on Windows), creating or emptying it: checks the
// dimensions and the samples, takes the strip buffer, opens the file,
// writes the header and the payload a strip at a time, converted from
// samples, closes the file and gives the strip back. ok only when every
// byte reached the file. A write cut short (a full disk) leaves the
// partial file in place. A regular file is locked exclusively while it is
// written; one that a load keeps locked through the save's wait is left
// untouched (write_error). FIFOs and devices are written with no lock.
float_map_status save_float_map_file(const char* path, std::size_t height,
                                     std::size_t width,
                                     const float_map_samples& samples,
                                     const float_map_memory& memory);

// A load's attempts before a file that keeps changing is refused.
constexpr int float_map_load_attempts = 32;

// Loads the file at path into a new image: probes it (open, check the
// header and the size, close), takes the strip buffer and the image,
// reads one whole version of the payload into the image a strip at a time
// (open, check again, read, close), and gives the strip back. It starts
// again while the file turns out changed, up to float_map_load_attempts
// times; a file that never holds still is refused as head_error, since
// what kept changing is, first of all, what its header describes.
float_map_status load_float_map_file(const char* path,
                                     const float_map_memory& memory);

// Reads the region that request names into a new image of its size, as
// load_float_map_file reads a whole one, with the same attempts, locks
// and statuses, reading only the bytes of the region: its rows, or of
// each row the columns it needs. A region that does not lie in the image
// is bad_region before any of the payload is read or any memory taken.
// image receives the layout of the file's image wherever its header was
// found (ok and bad_region among them), for a message that names its size.
float_map_status read_float_map_region(const char* path,
                                       const float_map_region_request& request,
                                       const float_map_memory& memory,
                                       float_map_layout* image);

// What a file's header says, and what the file holds.
struct float_map_file_info {
  float_map_layout layout;  // the header's image and payload offset
  std::uint64_t file_size;  // in bytes
  std::int64_t modified_s;  // the modification time, s since 1970 UTC
  bool complete;  // the file holds the whole payload: a load would succeed
};

// Reads one version of the header window and the file's length, under
// the load's shared lock and its wait, and nothing more: ok with info,
// open_error and head_error as a load gives them, or published for a
// file in the published PFM layout. A header that ends where the file
// ends (a save cut short, or an empty image) is ok, not complete. Only
// memory's pause and context are used.
float_map_status info_float_map_file(const char* path,
                                     const float_map_memory& memory,
                                     float_map_file_info* info);

#endif  // FLOATMAP_FLOAT_MAP_FILE_H
