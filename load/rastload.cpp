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

const entry_error* read_error(float_map_read result) {
  return result == float_map_read::head_error ? &head_error : &body_error;
}

// Reads the file and builds the output array. The host may end the call
// inside any of its allocations, so none runs while a file is open: the
// header is probed and the file closed, then the working buffer and the
// array are taken from the host, then the file is opened again and its
// payload read. Everything of ours is released before this returns, so
// the caller may report at once.
const entry_error* load_image(const char* path, mxArray** output) {
  float_map_layout layout{};
  std::FILE* file = std::fopen(path, "rb");
  if (file == nullptr) return &open_error;
  float_map_read result = probe_float_map(file, &layout);
  std::fclose(file);
  if (result != float_map_read::ok) return read_error(result);

  float* buffer = allocate_pixels(layout.count, host_pixels);
  if (buffer == nullptr) return &out_of_memory;
  mwSize dims[3] = {static_cast<mwSize>(layout.height),
                    static_cast<mwSize>(layout.width), 3};
  // Every element is written below, so the host need not zero-fill.
  mxArray* array = mxCreateUninitNumericArray(3, dims, mxSINGLE_CLASS, mxREAL);
  if (array == nullptr) {
    release_pixels(buffer, host_pixels);
    return &no_array;
  }

  const entry_error* error = nullptr;
  file = std::fopen(path, "rb");
  if (file == nullptr) {
    error = &open_error;  // gone since it was probed
  } else {
    result = read_float_map(file, layout, buffer);
    std::fclose(file);
    if (result != float_map_read::ok) error = read_error(result);
  }
  if (error == nullptr) {
    deinterleave_pixels(static_cast<float*>(mxGetData(array)), buffer,
                        layout.height, layout.width);
  }
  release_pixels(buffer, host_pixels);
  if (error != nullptr) {
    mxDestroyArray(array);
    return error;
  }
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
