// What the entries that read a file share: the report for each status
// of a read, and the new single array a load or a region read fills.
// Included by rastload, rastread and rastinfo.
#ifndef HOST_READER_H
#define HOST_READER_H

#include <cstddef>

#include "float_map_status.h"
#include "messages.h"
#include "new_image.h"

// The report for each status of a load, a region read or an info, or
// null for ok. Each entry gets only its own statuses from the core; a
// save's, which no read gives, read as a header fault.
inline const entry_message* read_report_of(float_map_status status) {
  namespace message = entry_messages;
  switch (status) {
    case float_map_status::ok: return nullptr;
    case float_map_status::open_error: return &message::file_open;
    case float_map_status::body_error: return &message::body_read;
    case float_map_status::no_memory: return &message::out_of_memory;
    case float_map_status::no_image: return &message::output_alloc;
    case float_map_status::bad_region: return &message::bad_region;
    case float_map_status::published: return &message::published_pfm;
    case float_map_status::head_error:
    case float_map_status::too_large:
    case float_map_status::bad_samples:
    case float_map_status::write_error:
    case float_map_status::short_write: return &message::head_read;
  }
  return &message::head_read;  // not reached: every status is a case
}

// The read's memory for its new array (float_map_memory's image and
// drop_image, with context the mxArray* slot): the host may end the call
// inside it, and the core asks for it with no file open. An empty array
// has no data block in MATLAB (null), and needs none.
inline bool new_host_image(void* context, std::size_t height, std::size_t width,
                           float** data) {
  mxArray* array = new_single_image(height, width);
  *static_cast<mxArray**>(context) = array;
  if (array == nullptr) return false;
#if MX_HAS_INTERLEAVED_COMPLEX && !defined(HAVE_OCTAVE)
  *data = mxGetSingles(array);  // the typed accessor, as this API asks
#else
  *data = static_cast<float*>(mxGetData(array));
#endif
  return true;
}
// The load's reshape_image: the same data in other dimensions of the
// same count. mxSetDimensions moves no data; but Octave makes a copy of
// its own array (one from zeros, new_image.h) to change it, and then
// copies it again on return, so there a large image is reshaped by
// builtin('reshape', ...), whose array shares the data and is returned
// as it is. The host may end the call inside either; no file is open.
inline bool reshape_host_image(void* context, std::size_t height,
                               std::size_t width) {
  mxArray** slot = static_cast<mxArray**>(context);
  if (*slot == nullptr) return false;
#if FLOATMAP_OUTPUT_FROM_ZEROS
  if (height * width * 3 >= zeros_least_floats) {
    mxArray* in[5] = {mxCreateString("reshape"), *slot,
                      mxCreateDoubleScalar(static_cast<double>(height)),
                      mxCreateDoubleScalar(static_cast<double>(width)),
                      mxCreateDoubleScalar(3)};
    mxArray* out[1] = {nullptr};
    mxArray* failed = mexCallMATLABWithTrap(1, out, 5, in, "builtin");
    for (mxArray* a : {in[0], in[2], in[3], in[4]}) mxDestroyArray(a);
    if (failed != nullptr || out[0] == nullptr) {
      if (failed != nullptr) mxDestroyArray(failed);
      return false;
    }
    mxDestroyArray(*slot);
    *slot = out[0];
    return true;
  }
#endif
  mwSize dims[3] = {static_cast<mwSize>(height), static_cast<mwSize>(width), 3};
  return mxSetDimensions(*slot, dims, 3) == 0;
}
inline void drop_host_image(void* context) {
  auto* array = static_cast<mxArray**>(context);
  if (*array != nullptr) {
    mxDestroyArray(*array);
    *array = nullptr;
  }
}

#endif  // HOST_READER_H
