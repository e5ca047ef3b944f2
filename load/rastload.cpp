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

// The report for each result but ok.
const entry_error* read_error(float_map_read result) {
  switch (result) {
    case float_map_read::open_error: return &open_error;
    case float_map_read::body_error: return &body_error;
    case float_map_read::no_strip: return &out_of_memory;
    case float_map_read::no_image: return &no_array;
    default: return &head_error;
  }
}

// The load's memory, all from the host: the strip buffer from mxMalloc,
// the image as a new single array, which the host may end the call
// inside of; the core asks for both with no file open.
float* host_strip(void* /*context*/, std::size_t floats) {
  return allocate_pixels(floats, host_pixels);
}
// An empty array has no data block in MATLAB (null), and needs none.
bool host_image(void* context, std::size_t height, std::size_t width,
                float** data) {
  mwSize dims[3] = {static_cast<mwSize>(height), static_cast<mwSize>(width), 3};
  // Every element is written before the load succeeds, so the host need
  // not zero-fill.
  mxArray* array = mxCreateUninitNumericArray(3, dims, mxSINGLE_CLASS, mxREAL);
  *static_cast<mxArray**>(context) = array;
  if (array == nullptr) return false;
  *data = static_cast<float*>(mxGetData(array));
  return true;
}
void release_memory(void* context, float* strip, bool keep_image) {
  release_pixels(strip, host_pixels);
  auto* array = static_cast<mxArray**>(context);
  if (!keep_image && *array != nullptr) {
    mxDestroyArray(*array);
    *array = nullptr;
  }
}

// Loads one whole version of the file into output, or returns the error.
// Everything of ours is released before it returns.
const entry_error* load_image(const char* path, mxArray** output) {
  mxArray* array = nullptr;
  const float_map_read result = load_float_map_file(
      path,
      float_map_load_memory{host_strip, host_image, release_memory, &array});
  if (result != float_map_read::ok) return read_error(result);
  *output = array;
  return nullptr;
}

}  // namespace

void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  if (nrhs < 1) report(not_enough_inputs);
  // One output, which slot 0 (ans) takes even when none is asked for.
  if (nlhs > 1) report(too_many_outputs);
  char* path = fetch_path(prhs[0]);
  if (path == nullptr) report(invalid_inputs);
  const entry_error* error = load_image(path, &plhs[0]);
  if (error != nullptr) report(*error);
  mxFree(path);
}
