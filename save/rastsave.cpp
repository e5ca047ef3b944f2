// rastsave(image, path): stores an H x W x 3 numeric image as a float-map
// file. W is the product of all dimensions after the first, divided by 3.
#include <cstdint>

#include "floatmap.h"
#include "mex_entry.h"
#include "pixel_buffer.h"

namespace {

constexpr entry_error not_enough_inputs{"rastsave:notEnoughInputs",
                                        "Not enough inputs."};
constexpr entry_error invalid_inputs{"rastsave:invalidInputs",
                                     "Invalid inputs."};
constexpr entry_error too_many_outputs{"rastsave:tooManyOutputs",
                                       "Too many output arguments."};
constexpr entry_error write_error{"rastsave:writeFile", "Write File Error\n"};
constexpr entry_error out_of_memory{"rastsave:outOfMemory", "Out of memory."};

// Interleaves a dense image whose samples are of type T.
template <typename T>
void fill_from(float* buffer, const void* data, std::size_t height,
               std::size_t width) {
  interleave_planes(buffer, static_cast<const T*>(data), height, width);
}

// Fills the working buffer out (h rows, w columns) from the image's real
// data, converting each sample to float. Returns false for a class it
// cannot convert.
bool fill_buffer(float* out, const mxArray* image, std::size_t h,
                 std::size_t w) {
  if (mxIsSparse(image)) {
    // Only double and logical arrays can be sparse.
    const mwIndex* row = mxGetIr(image);
    const mwIndex* col_start = mxGetJc(image);
    if (mxIsLogical(image)) {
      interleave_sparse_planes(out,
                               static_cast<const mxLogical*>(mxGetData(image)),
                               row, col_start, h, w);
    } else {
      interleave_sparse_planes(out, mxGetPr(image), row, col_start, h, w);
    }
    return true;
  }
  const void* data = mxGetData(image);
  switch (mxGetClassID(image)) {
    case mxSINGLE_CLASS: fill_from<float>(out, data, h, w); break;
    case mxDOUBLE_CLASS: interleave_planes(out, mxGetPr(image), h, w); break;
    case mxINT8_CLASS: fill_from<std::int8_t>(out, data, h, w); break;
    case mxUINT8_CLASS: fill_from<std::uint8_t>(out, data, h, w); break;
    case mxINT16_CLASS: fill_from<std::int16_t>(out, data, h, w); break;
    case mxUINT16_CLASS: fill_from<std::uint16_t>(out, data, h, w); break;
    case mxINT32_CLASS: fill_from<std::int32_t>(out, data, h, w); break;
    case mxUINT32_CLASS: fill_from<std::uint32_t>(out, data, h, w); break;
    case mxINT64_CLASS: fill_from<std::int64_t>(out, data, h, w); break;
    case mxUINT64_CLASS: fill_from<std::uint64_t>(out, data, h, w); break;
    case mxLOGICAL_CLASS: fill_from<mxLogical>(out, data, h, w); break;
    default: return false;
  }
  return true;
}

// Lays the image out in file order and writes it. The working buffer is
// taken before the file is opened, and no host call runs while the file
// is open. Everything it acquires is released before it returns, so the
// caller may report at once.
const entry_error* save_image(const mxArray* image, const char* path,
                              std::size_t height, std::size_t width) {
  std::size_t count = 0;
  if (!float_map_sample_count(height, width, &count)) return &out_of_memory;
  float* buffer = allocate_pixels(count, host_pixels);
  if (buffer == nullptr) return &out_of_memory;
  const entry_error* error = nullptr;
  if (!fill_buffer(buffer, image, height, width)) {
    error = &invalid_inputs;
  } else if (!write_float_map(path, buffer, height, width)) {
    error = &write_error;
  }
  release_pixels(buffer, host_pixels);
  return error;
}

}  // namespace

void mexFunction(int nlhs, mxArray* /*plhs*/[], int nrhs,
                 const mxArray* prhs[]) {
  if (nrhs < 2) report(not_enough_inputs);
  // It returns nothing: y = rastsave(...) is refused before any work.
  if (nlhs > 0) report(too_many_outputs);
  const mxArray* image = prhs[0];
  if (!mxIsChar(prhs[1])) report(invalid_inputs);
  if (!mxIsNumeric(image) && !mxIsLogical(image)) report(invalid_inputs);

  const std::size_t height = mxGetM(image);
  const std::size_t width = mxGetN(image) / 3;
  // The header carries both numbers as 32-bit decimals.
  if (height > float_map_max_dimension || width > float_map_max_dimension) {
    report(invalid_inputs);
  }

  char* path = fetch_path(prhs[1]);
  if (path == nullptr) report(invalid_inputs);
  const entry_error* error = save_image(image, path, height, width);
  if (error != nullptr) report(*error);
  mxFree(path);
}
