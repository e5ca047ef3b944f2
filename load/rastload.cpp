// image = rastload(path): reads a float-map file into a new H x W x 3
// single array.
#include "floatmap.h"
#include "mex_entry.h"

namespace {

constexpr entry_error not_enough_inputs{"rastload:notEnoughInputs",
                                        "Not enough inputs."};
constexpr entry_error invalid_inputs{"rastload:invalidInputs",
                                     "Invalid inputs."};
constexpr entry_error open_error{"rastload:fileOpen", "File Open Error"};
constexpr entry_error head_error{"rastload:headRead", "File Head Read Error"};
constexpr entry_error body_error{"rastload:bodyRead", "File Body Read Error"};
constexpr entry_error no_array{"rastload:outputAlloc",
                               "Unable to allocate output array."};
constexpr entry_error out_of_memory{"rastload:outOfMemory", "Out of memory."};

// Reads the file and builds the output array. The file is closed before
// the array is requested, and the working buffer is released before this
// returns, so the caller may report at once.
const entry_error* load_image(const char* path, mxArray** output) {
  std::FILE* file = std::fopen(path, "rb");
  if (file == nullptr) return &open_error;
  float_map_payload payload{};
  const float_map_read result = read_float_map(file, &payload);
  std::fclose(file);
  switch (result) {
    case float_map_read::ok:
      break;
    case float_map_read::head_error:
      return &head_error;
    case float_map_read::body_error:
      return &body_error;
    case float_map_read::no_memory:
      return &out_of_memory;
  }

  const mwSize dims[3] = {static_cast<mwSize>(payload.height),
                          static_cast<mwSize>(payload.width), 3};
  // Every element is written below, so the host need not zero-fill.
  mxArray* array = mxCreateUninitNumericArray(3, dims, mxSINGLE_CLASS, mxREAL);
  if (array == nullptr) {
    release_pixels(payload.pixels);
    return &no_array;
  }
  deinterleave_pixels(static_cast<float*>(mxGetData(array)), payload.pixels,
                      payload.height, payload.width);
  release_pixels(payload.pixels);
  *output = array;
  return nullptr;
}

}  // namespace

void mexFunction(int /*nlhs*/, mxArray* plhs[], int nrhs,
                 const mxArray* prhs[]) {
  if (nrhs < 1) report(not_enough_inputs);
  if (!mxIsChar(prhs[0])) report(invalid_inputs);
  char* path = fetch_path(prhs[0]);
  if (path == nullptr) report(invalid_inputs);
  const entry_error* error = load_image(path, &plhs[0]);
  if (error != nullptr) report(*error);
  mxFree(path);
}
