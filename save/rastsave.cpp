// rastsave(image, path): stores an H x W x 3 numeric image as a float-map
// file. W is the product of all dimensions after the first, divided by 3.
#include <cstdio>
#include <type_traits>

#include "float_map_file.h"
#include "mex_entry.h"

namespace {

// This entry's name, before each error's mnemonic, and its messages.
constexpr char entry[] = "rastsave";
namespace message = entry_messages;

// MATLAB's mxLogical is bool, Octave's unsigned char: either is one byte
// of 0 or 1, which the core reads as such.
static_assert(sizeof(mxLogical) == 1, "logical samples are single bytes");

// The core's sample type for each class the file can take, or false.
bool sample_type_of(mxClassID id, float_map_sample* type) {
  switch (id) {
#define SAMPLE_TYPE_CASE(name, type_, host_class, host_stem) \
  case mx##host_class##_CLASS: *type = float_map_sample::name; return true;
    FLOATMAP_NUMERIC_SAMPLES(SAMPLE_TYPE_CASE)
#undef SAMPLE_TYPE_CASE
    case mxLOGICAL_CLASS: *type = float_map_sample::logical; return true;
    default: return false;
  }
}

// Whether a complex image's data comes as real and imaginary pairs: in
// MATLAB's interleaved complex API (mex -R2018a) only. Octave 7.3 built
// with -DMX_HAS_INTERLEAVED_COMPLEX=1 still hands an extension a complex
// input's real parts as a block of their own (mxGetData and mxGetDoubles
// give them), and its mxGetComplexDoubles aborts the process on such an
// input ("impossible state reached in mex.cc"), so there the separate
// layout holds in both modes. The Octave suites run against both builds
// and show which layout a host gives.
#if MX_HAS_INTERLEAVED_COMPLEX && !defined(HAVE_OCTAVE)
constexpr bool complex_pairs = true;
#else
constexpr bool complex_pairs = false;
#endif

#if MX_HAS_INTERLEAVED_COMPLEX && !defined(HAVE_OCTAVE)
// The typed accessor of each class, real or complex, as MathWorks asks
// for this API, where mxGetPr ends the call on a complex array and
// mxGetData is not recommended. Each gives null for an empty array. Null
// for a class sample_type_of refuses.
template <typename Real, typename Pairs>
const void* typed_data(bool pairs, Real* (*real)(const mxArray*),
                       Pairs* (*complex)(const mxArray*),
                       const mxArray* image) {
  return pairs ? static_cast<const void*>(complex(image))
               : static_cast<const void*>(real(image));
}
const void* samples_of(const mxArray* image) {
  const bool p = mxIsComplex(image);
  switch (mxGetClassID(image)) {
#define TYPED_DATA_CASE(name, type, host_class, host_stem) \
  case mx##host_class##_CLASS:                             \
    return typed_data(p, mxGet##host_stem, mxGetComplex##host_stem, image);
    FLOATMAP_NUMERIC_SAMPLES(TYPED_DATA_CASE)
#undef TYPED_DATA_CASE
    case mxLOGICAL_CLASS: return mxGetLogicals(image);
    default: return nullptr;
  }
}
#elif MX_HAS_INTERLEAVED_COMPLEX
// Octave in the interleaved API: the real part's own block, which
// mxGetData gives for every class there.
const void* samples_of(const mxArray* image) { return mxGetData(image); }
#else
// The real part's own block: mxGetPr for doubles, mxGetData for the rest.
const void* samples_of(const mxArray* image) {
  return mxGetClassID(image) == mxDOUBLE_CLASS
             ? static_cast<const void*>(mxGetPr(image))
             : mxGetData(image);
}
#endif

// The report for each status of a save, or null for ok. Every file fault
// of a save is a write error.
const entry_message* report_of(float_map_status status) {
  switch (status) {
    case float_map_status::ok: return nullptr;
    case float_map_status::too_large:  // the header's numbers are 32-bit
    case float_map_status::bad_samples: return &message::invalid_inputs;
    case float_map_status::no_memory:
    case float_map_status::no_image: return &message::out_of_memory;
    case float_map_status::open_error:
    case float_map_status::head_error:
    case float_map_status::body_error:
    case float_map_status::bad_region:  // a read's, never a save's
    case float_map_status::published:   // an info's, never a save's
    case float_map_status::write_error:
    case float_map_status::short_write: return &message::write_file;
  }
  return &message::write_file;  // not reached: every status is a case
}

// Describes the image to the core and saves it. Everything the core
// acquires is released before it returns, so the caller may report at
// once; the file is opened only once the strip is taken, and no host
// call runs while it is open.
const entry_message* save_image(const mxArray* image, float_map_sample type,
                                const char* path) {
  const bool sparse = mxIsSparse(image);
  const float_map_samples samples{samples_of(image),
                                  type,
                                  complex_pairs && mxIsComplex(image),
                                  sparse ? mxGetIr(image) : nullptr,
                                  sparse ? mxGetJc(image) : nullptr,
                                  sizeof(mwIndex),
                                  std::is_signed<mwIndex>::value};
  const float_map_memory memory{host_strips, nullptr,    nullptr,
                                nullptr,     host_pause, nullptr};
  return report_of(save_float_map_file(path, mxGetM(image), mxGetN(image) / 3,
                                       samples, memory));
}

// Warns where the image is not H x W x 3: it is stored by the rule for
// every shape (H rows, W the remaining dimensions' product over 3), which
// takes its values in column order as three planes and drops those past
// H x W x 3, so a greyscale or RGBA image comes back scrambled. The file
// is written as ever; warning('off', 'rastsave:notRgbImage') silences
// this. A warning the user made an error ends the call inside this host
// call, so it runs while the call holds nothing.
void warn_of_shape(const mxArray* image) {
  const std::size_t dimensions = mxGetNumberOfDimensions(image);
  const mwSize* size = mxGetDimensions(image);
  if (dimensions == 3 && size[2] == 3) return;
  // Sizes as doubles, exact below 2^53: %zu is not in every C runtime a
  // Windows build may use.
  char shape[128] = "";
  for (std::size_t i = 0, used = 0; i < dimensions && used < sizeof shape;
       ++i) {
    const int n =
        std::snprintf(shape + used, sizeof shape - used, "%s%.0f",
                      i == 0 ? "" : " x ", static_cast<double>(size[i]));
    if (n < 0) break;
    used += static_cast<std::size_t>(n);
  }
  const double height = static_cast<double>(mxGetM(image));
  const double width = static_cast<double>(mxGetN(image) / 3);
  const double stored = height * width * 3;
  const double values = static_cast<double>(mxGetNumberOfElements(image));
  char dropped[96] = "";
  if (values > stored) {
    std::snprintf(dropped, sizeof dropped, "; %.0f of its %.0f values are not",
                  values - stored, values);
  }
  mexWarnMsgIdAndTxt(
      "rastsave:notRgbImage",
      "The image is %s, not H x W x 3: it is stored as %.0f x %.0f x 3, its "
      "values taken in column order as three planes%s%s.",
      shape, height, width, dropped, values > stored ? " stored" : "");
}

}  // namespace

void mexFunction(int nlhs, mxArray* /*plhs*/[], int nrhs,
                 const mxArray* prhs[]) {
  if (nrhs < 2) report(entry, message::not_enough_inputs);
  // It returns nothing: y = rastsave(...) is refused before any work.
  if (nlhs > 0) report(entry, message::too_many_outputs);
  const mxArray* image = prhs[0];
  if (!mxIsChar(prhs[1]) && !mxIsClass(prhs[1], "string")) {
    report(entry, message::invalid_inputs);
  }
  float_map_sample type{};
  if ((!mxIsNumeric(image) && !mxIsLogical(image)) ||
      !sample_type_of(mxGetClassID(image), &type)) {
    report(entry, message::invalid_inputs);
  }
  warn_of_shape(image);
  // The path's copy (from a string, after its conversion) comes last of
  // the checks, since it holds host memory from then on.
  char* path = fetch_path(prhs[1]);
  if (path == nullptr) report(entry, message::invalid_inputs);
  const entry_message* error = save_image(image, type, path);
  // A report ends the call, and the host frees the path's copy then.
  if (error != nullptr) report(entry, *error);
  mxFree(path);
}
