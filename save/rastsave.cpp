// rastsave(image, path): stores an H x W x 3 numeric image as a float-map
// file. W is the product of all dimensions after the first, divided by 3.
#include <cstdint>

#include "floatmap.h"
#include "mex_entry.h"
#include "pixel_buffer.h"

namespace {

// This entry's name, before each error's mnemonic, and its messages.
constexpr char entry[] = "rastsave";
namespace message = entry_messages;

// The image as the strip writer reads it: its real data, and for a
// sparse one its row indices and column starts. Taken from the host
// before the file is opened, so that no host call runs while it is.
struct image_data {
  const void* data;
  const mwIndex* row;
  const mwIndex* col_start;
  std::size_t height;
  std::size_t width;
};

// Lays out a span of a dense image whose samples are of type T.
template <typename T>
const float* dense_span(const void* context, float* strip,
                        const pixel_span& span) {
  const auto* image = static_cast<const image_data*>(context);
  interleave_plane_span(strip, static_cast<const T*>(image->data),
                        image->height, image->width, span);
  return strip;
}

// The same for a sparse image whose stored values are of type T.
template <typename T>
const float* sparse_span(const void* context, float* strip,
                         const pixel_span& span) {
  const auto* image = static_cast<const image_data*>(context);
  interleave_sparse_span(strip, static_cast<const T*>(image->data), image->row,
                         image->col_start, image->width, span);
  return strip;
}

using span_source = const float* (*)(const void*, float*, const pixel_span&);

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

// The source for samples of type T: as they are, or, where the host keeps
// a complex array's parts interleaved (MX_HAS_INTERLEAVED_COMPLEX), as
// the real parts of complex pairs. In the separate complex API the real
// data is a block of its own.
template <typename T>
span_source dense(bool interleaved_complex) {
  return interleaved_complex ? dense_span<complex_sample<T>> : dense_span<T>;
}
template <typename T>
span_source sparse(bool interleaved_complex) {
  return interleaved_complex ? sparse_span<complex_sample<T>> : sparse_span<T>;
}

// The strip source for the image's class, or null for a class it cannot
// convert. Sparse arrays are double, logical, or (from MATLAB R2025a)
// single.
span_source source_for(const mxArray* image) {
  const mxClassID id = mxGetClassID(image);
  const bool pairs = complex_pairs && mxIsComplex(image);
  if (mxIsSparse(image)) {
    switch (id) {
      case mxDOUBLE_CLASS: return sparse<double>(pairs);
      case mxSINGLE_CLASS: return sparse<float>(pairs);
      case mxLOGICAL_CLASS: return sparse_span<mxLogical>;
      default: return nullptr;
    }
  }
  switch (id) {
    case mxSINGLE_CLASS: return dense<float>(pairs);
    case mxDOUBLE_CLASS: return dense<double>(pairs);
    case mxINT8_CLASS: return dense<std::int8_t>(pairs);
    case mxUINT8_CLASS: return dense<std::uint8_t>(pairs);
    case mxINT16_CLASS: return dense<std::int16_t>(pairs);
    case mxUINT16_CLASS: return dense<std::uint16_t>(pairs);
    case mxINT32_CLASS: return dense<std::int32_t>(pairs);
    case mxUINT32_CLASS: return dense<std::uint32_t>(pairs);
    case mxINT64_CLASS: return dense<std::int64_t>(pairs);
    case mxUINT64_CLASS: return dense<std::uint64_t>(pairs);
    case mxLOGICAL_CLASS: return dense_span<mxLogical>;
    default: return nullptr;
  }
}

#if MX_HAS_INTERLEAVED_COMPLEX && !defined(HAVE_OCTAVE)
// The typed accessor of each class, real or complex, as MathWorks asks
// for this API, where mxGetPr ends the call on a complex array and
// mxGetData is not recommended. Each gives null for an empty array. Null
// for a class source_for refuses.
template <typename Real, typename Pairs>
const void* either(bool pairs, Real* (*real)(const mxArray*),
                   Pairs* (*complex)(const mxArray*), const mxArray* image) {
  return pairs ? static_cast<const void*>(complex(image))
               : static_cast<const void*>(real(image));
}
const void* samples_of(const mxArray* image) {
  const bool p = mxIsComplex(image);
  switch (mxGetClassID(image)) {
    case mxDOUBLE_CLASS:
      return either(p, mxGetDoubles, mxGetComplexDoubles, image);
    case mxSINGLE_CLASS:
      return either(p, mxGetSingles, mxGetComplexSingles, image);
    case mxINT8_CLASS: return either(p, mxGetInt8s, mxGetComplexInt8s, image);
    case mxUINT8_CLASS:
      return either(p, mxGetUint8s, mxGetComplexUint8s, image);
    case mxINT16_CLASS:
      return either(p, mxGetInt16s, mxGetComplexInt16s, image);
    case mxUINT16_CLASS:
      return either(p, mxGetUint16s, mxGetComplexUint16s, image);
    case mxINT32_CLASS:
      return either(p, mxGetInt32s, mxGetComplexInt32s, image);
    case mxUINT32_CLASS:
      return either(p, mxGetUint32s, mxGetComplexUint32s, image);
    case mxINT64_CLASS:
      return either(p, mxGetInt64s, mxGetComplexInt64s, image);
    case mxUINT64_CLASS:
      return either(p, mxGetUint64s, mxGetComplexUint64s, image);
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

// Writes the image a strip at a time. The strip buffer is taken before
// the file is opened, and no host call runs while the file is open.
// Everything it acquires is released before it returns, so the caller
// may report at once.
const entry_message* save_image(const mxArray* image, span_source source,
                                const char* path, std::size_t height,
                                std::size_t width) {
  std::size_t count = 0;
  if (!float_map_sample_count(height, width, &count)) {
    return &message::out_of_memory;
  }
  const float_map_strips shape = float_map_strip_shape(height, width);
  float* strip = allocate_pixels(float_map_strip_floats(shape), host_pixels);
  if (strip == nullptr) return &message::out_of_memory;
  const bool is_sparse = mxIsSparse(image);
  const image_data data{samples_of(image), is_sparse ? mxGetIr(image) : nullptr,
                        is_sparse ? mxGetJc(image) : nullptr, height, width};
  const bool written = write_float_map_spans(
      path, height, width, float_map_source{source, &data}, strip, shape);
  release_pixels(strip, host_pixels);
  return written ? nullptr : &message::write_file;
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
  if (!mxIsNumeric(image) && !mxIsLogical(image)) {
    report(entry, message::invalid_inputs);
  }

  const std::size_t height = mxGetM(image);
  const std::size_t width = mxGetN(image) / 3;
  // The header carries both numbers as 32-bit decimals.
  if (height > float_map_max_dimension || width > float_map_max_dimension) {
    report(entry, message::invalid_inputs);
  }

  const span_source source = source_for(image);
  if (source == nullptr) report(entry, message::invalid_inputs);

  // The path's copy (from a string, after its conversion) comes last of
  // the checks, since it holds host memory from then on.
  char* path = fetch_path(prhs[1]);
  if (path == nullptr) report(entry, message::invalid_inputs);
  const entry_message* error = save_image(image, source, path, height, width);
  if (error != nullptr) report(entry, *error);
  mxFree(path);
}
