// image = rastload(path): reads a float-map file into a new H x W x 3
// single array.
#include <new>

#include "floatmap.h"
#include "mex_entry.h"
#include "pixel_buffer.h"

namespace {

// This entry's name, before each error's mnemonic, and its messages.
constexpr char entry[] = "rastload";
namespace message = entry_messages;

// The report for each result but ok.
const entry_message* read_error(float_map_read result) {
  switch (result) {
    case float_map_read::open_error: return &message::file_open;
    case float_map_read::body_error: return &message::body_read;
    case float_map_read::no_strip: return &message::out_of_memory;
    case float_map_read::no_image: return &message::output_alloc;
    default: return &message::head_read;
  }
}

// The load's memory, all from the host: the strip buffer from mxMalloc,
// the image as a new single array, which the host may end the call
// inside of; the core asks for both with no file open.
float* host_strip(void* /*context*/, std::size_t floats) {
  return allocate_pixels(floats, host_pixels);
}

// Octave built without std::pmr copies every array an extension makes
// when the call returns it, which doubles a load's memory and time; an
// array that Octave's own zeros made is returned as it is. So there, for
// images large enough that the copy costs more than calling zeros, the
// output comes from zeros. Everywhere else (MATLAB, Octave with std::pmr)
// the extension's own array is returned without a copy.
#if defined(HAVE_OCTAVE) && !defined(OCTAVE_HAVE_STD_PMR_POLYMORPHIC_ALLOCATOR)
#define FLOATMAP_OUTPUT_FROM_ZEROS 1
#else
#define FLOATMAP_OUTPUT_FROM_ZEROS 0
#endif

#if FLOATMAP_OUTPUT_FROM_ZEROS
// The smallest image, in floats, whose output comes from zeros: 1 MiB.
constexpr std::size_t zeros_least_floats = std::size_t{1} << 18;

// builtin('zeros', height, width, 3, 'single'), so that a user's own
// zeros cannot answer, through the call that traps errors. Octave's
// failed allocation is no error the trap catches: it comes back through
// this call as std::bad_alloc, which is caught here too. Null when it
// failed, or gave anything but that array.
mxArray* zeros_array(std::size_t height, std::size_t width) {
  mxArray* in[5] = {mxCreateString("zeros"),
                    mxCreateDoubleScalar(static_cast<double>(height)),
                    mxCreateDoubleScalar(static_cast<double>(width)),
                    mxCreateDoubleScalar(3), mxCreateString("single")};
  mxArray* out[1] = {nullptr};
  mxArray* failed = nullptr;
  bool allocated = true;
  try {
    failed = mexCallMATLABWithTrap(1, out, 5, in, "builtin");
  } catch (const std::bad_alloc&) {
    allocated = false;
  }
  for (mxArray* a : in) mxDestroyArray(a);
  if (!allocated) return nullptr;
  if (failed != nullptr) {
    mxDestroyArray(failed);
    return nullptr;
  }
  mxArray* array = out[0];
  if (array == nullptr) return nullptr;
  const mwSize* dims = mxGetDimensions(array);
  auto is = [](mwSize dim, std::size_t n) {
    return static_cast<std::size_t>(dim) == n;
  };
  if (mxGetClassID(array) != mxSINGLE_CLASS || mxIsComplex(array) ||
      mxIsSparse(array) || mxGetNumberOfDimensions(array) != 3 ||
      !is(dims[0], height) || !is(dims[1], width) || !is(dims[2], 3)) {
    mxDestroyArray(array);
    return nullptr;
  }
  return array;
}
#endif

// A new H x W x 3 single array, or null.
mxArray* new_image(std::size_t height, std::size_t width) {
#if FLOATMAP_OUTPUT_FROM_ZEROS
  if (height * width * 3 >= zeros_least_floats) {
    return zeros_array(height, width);
  }
#endif
  mwSize dims[3] = {static_cast<mwSize>(height), static_cast<mwSize>(width), 3};
  // Every element is written before the load succeeds, so the host need
  // not zero-fill.
  return mxCreateUninitNumericArray(3, dims, mxSINGLE_CLASS, mxREAL);
}

// An empty array has no data block in MATLAB (null), and needs none.
bool host_image(void* context, std::size_t height, std::size_t width,
                float** data) {
  mxArray* array = new_image(height, width);
  *static_cast<mxArray**>(context) = array;
  if (array == nullptr) return false;
#if MX_HAS_INTERLEAVED_COMPLEX && !defined(HAVE_OCTAVE)
  *data = mxGetSingles(array);  // the typed accessor, as this API asks
#else
  *data = static_cast<float*>(mxGetData(array));
#endif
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
const entry_message* load_image(const char* path, mxArray** output) {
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
  if (nrhs < 1) report(entry, message::not_enough_inputs);
  // One output, which slot 0 (ans) takes even when none is asked for.
  if (nlhs > 1) report(entry, message::too_many_outputs);
  char* path = fetch_path(prhs[0]);
  if (path == nullptr) report(entry, message::invalid_inputs);
  const entry_message* error = load_image(path, &plhs[0]);
  if (error != nullptr) report(entry, *error);
  mxFree(path);
}
