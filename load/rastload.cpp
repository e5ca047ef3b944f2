// image = rastload(path): reads a float-map file into a new H x W x 3
// single array.
#include "floatmap.h"
#include "mex_entry.h"
#include "pixel_buffer.h"

namespace {

constexpr entry_error not_enough_inputs{"rastload:notEnoughInputs",
                                        "Not enough inputs."};
constexpr entry_error invalid_inputs{"rastload:invalidInputs",
                                     "Invalid inputs."};
constexpr entry_error too_many_outputs{"rastload:tooManyOutputs",
                                       "Too many output arguments."};
constexpr entry_error open_error{"rastload:fileOpen", "File Open Error"};
constexpr entry_error head_error{"rastload:headRead", "File Head Read Error"};
constexpr entry_error body_error{"rastload:bodyRead", "File Body Read Error"};
constexpr entry_error no_array{"rastload:outputAlloc",
                               "Unable to allocate output array."};
constexpr entry_error out_of_memory{"rastload:outOfMemory", "Out of memory."};

// A load that finds the file changed between its probe and its read, or
// during the read, starts again, this many times in all before the file
// is refused. Measured in Octave against a switcher hard-linking two
// files of other sizes over the path 78,000 times a second, 5 s each:
// 8 attempts refused 438 of 15,756 loads, 16 refused 17 of 15,340, 32
// none of 11,802 (64: none of 15,383). Pausing between attempts (100 us,
// doubling) only cut the loads per second by three quarters. An attempt
// that fails at the second probe costs two opens and the allocations; one
// that fails after its read, a whole read.
constexpr int load_attempts = 32;

// The report for each result but ok. A file that never held still is
// refused by its header, the part that kept changing.
const entry_error* read_error(float_map_read result) {
  switch (result) {
    case float_map_read::open_error: return &open_error;
    case float_map_read::body_error: return &body_error;
    default: return &head_error;
  }
}

// Where the strips of the payload go: the new array's planes.
struct planes {
  float* data;
  std::size_t height;
  std::size_t width;
};
void to_planes(void* context, const float* strip, const pixel_span& span) {
  const auto* image = static_cast<const planes*>(context);
  deinterleave_pixel_span(image->data, strip, image->height, image->width,
                          span);
}

// One attempt. The file is probed (opened and closed), then the strip
// buffer and the array are taken from the host with no file open, since
// the host may end the call inside any of its allocations, then the
// payload is read a strip at a time into the array (opened and closed
// again). Returns the error to report, or null with the array in output,
// or null with output untouched and changed set. Everything of ours is
// released before it returns.
const entry_error* load_once(const char* path, mxArray** output,
                             bool* changed) {
  float_map_layout layout{};
  float_map_read result = probe_float_map_file(path, &layout);
  if (result != float_map_read::ok) return read_error(result);

  const float_map_strips shape =
      float_map_strip_shape(layout.height, layout.width);
  float* strip = allocate_pixels(float_map_strip_floats(shape), host_pixels);
  if (strip == nullptr) return &out_of_memory;
  mwSize dims[3] = {static_cast<mwSize>(layout.height),
                    static_cast<mwSize>(layout.width), 3};
  // Every element is written below, so the host need not zero-fill.
  mxArray* array = mxCreateUninitNumericArray(3, dims, mxSINGLE_CLASS, mxREAL);
  if (array == nullptr) {
    release_pixels(strip, host_pixels);
    return &no_array;
  }
  planes image{static_cast<float*>(mxGetData(array)), layout.height,
               layout.width};
  result = read_float_map_file(path, layout, strip, shape,
                               float_map_sink{to_planes, &image});
  if (result == float_map_read::ok) {
    *output = array;
  } else {
    mxDestroyArray(array);
  }
  release_pixels(strip, host_pixels);
  *changed = result == float_map_read::changed;
  return result == float_map_read::ok || *changed ? nullptr
                                                  : read_error(result);
}

// Loads one whole version of the file into output, or returns the error.
const entry_error* load_image(const char* path, mxArray** output) {
  for (int attempt = 0; attempt < load_attempts; ++attempt) {
    bool changed = false;
    const entry_error* error = load_once(path, output, &changed);
    if (!changed) return error;
  }
  return &head_error;
}

}  // namespace

void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  if (nrhs < 1) report(not_enough_inputs);
  // One output, which slot 0 (ans) takes even when none is asked for.
  if (nlhs > 1) report(too_many_outputs);
  mxArray* converted = mxIsChar(prhs[0]) ? nullptr : string_to_chars(prhs[0]);
  if (!mxIsChar(prhs[0]) && converted == nullptr) report(invalid_inputs);
  char* path = fetch_path(converted != nullptr ? converted : prhs[0]);
  if (converted != nullptr) mxDestroyArray(converted);
  if (path == nullptr) report(invalid_inputs);
  const entry_error* error = load_image(path, &plhs[0]);
  if (error != nullptr) report(*error);
  mxFree(path);
}
