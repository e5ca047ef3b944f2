// The new H x W x 3 single array a load fills, made the way the host
// returns without a copy. Included by the load entry and by the raw read
// floor of the benchmarks, so that both take their array alike.
#ifndef HOST_NEW_IMAGE_H
#define HOST_NEW_IMAGE_H

#include <cstddef>
#include <new>

#include "mex.h"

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
inline mxArray* zeros_array(std::size_t height, std::size_t width) {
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
inline mxArray* new_single_image(std::size_t height, std::size_t width) {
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

#endif  // HOST_NEW_IMAGE_H
