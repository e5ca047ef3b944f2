// The 4 x 4 pixel blocks of the conversion (pixel_order.cpp), behind one
// interface with one kernel set a file: SSE2 on x86-64, NEON on ARM64,
// plain C++ elsewhere or where FLOATMAP_PORTABLE asks (simd_route.h
// chooses, once, here). Included by pixel_order.cpp alone; the tests run
// on the native route and, built again, on the portable one.
//
// The 4 x 4 block functions, one per direction and route:
// - interleave_block writes pixels (i .. i + 3, j .. j + 3) as four
//   interleaved runs of twelve floats, out_stride floats apart, from
//   planar samples: in points at sample (i, j) of plane 0, columns col
//   floats apart, planes plane floats apart.
// - deinterleave_block is its reverse: from four runs, in_stride apart,
//   into planar samples at out.
// The four runs are a 4 x 12 matrix whose column 3 * j + k is the planar
// vector of rows i .. i + 3 in column j of plane k. So four such vectors
// in that order, transposed as a 4 x 4 block, are the next four floats of
// each run: on SSE2 three transposes move a whole block, with no shuffle
// for the three-way interleave (24 shuffles, where transposing each plane
// and then interleaving took 60). Sample c of a run comes from plane
// c % 3 of column c / 3.
// With stream set, interleave_block writes its runs with non-temporal
// stores, which need out and out_stride to keep every run on a 16-byte
// boundary.
//
// Each kernel file defines, in namespace pixel_blocks:
//   template <bool stream = false>
//   void interleave_block(float* out, std::size_t out_stride,
//                         const float* in, std::size_t col,
//                         std::size_t plane);
//   void deinterleave_block(const float* in, std::size_t in_stride,
//                           float* out, std::size_t col, std::size_t plane);
// and FLOATMAP_ROUTE_STREAMS, 1 where it has non-temporal stores for
// route_stream_run and route_end_streams, else 0.
#ifndef FLOATMAP_PIXEL_BLOCKS_H
#define FLOATMAP_PIXEL_BLOCKS_H

#include <cfloat>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "simd_route.h"

namespace pixel_blocks {

// Copies one sample as a float. A round trip must give back every bit,
// and through an x87 register (32-bit x86 without SSE) a signalling NaN
// would come out quieted, so there a float is copied as its bits. Where
// floats are evaluated in their own registers (SSE, NEON) a plain copy is
// exact too, and compilers keep it in vector registers.
template <typename T>
inline void copy_sample(float* out, const T* in) {
  *out = static_cast<float>(*in);
}
#if defined(FLT_EVAL_METHOD) && FLT_EVAL_METHOD == 0
inline void copy_sample(float* out, const float* in) { *out = *in; }
#else
inline void copy_sample(float* out, const float* in) {
  std::memcpy(out, in, sizeof *out);
}
#endif

}  // namespace pixel_blocks

#if defined(FLOATMAP_SSE2)
#include "pixel_blocks_sse2.h"
#elif defined(FLOATMAP_NEON)
#include "pixel_blocks_neon.h"
#else
#include "pixel_blocks_portable.h"
#endif

namespace pixel_blocks {

// n floats from in to out around the caches, and the fence that orders
// those stores before whatever follows the conversion. FLOATMAP_NO_STREAMS
// turns them off, so that the benchmarks can hold the portable route,
// which cannot express them, to the native route's own work; there, and
// on routes without them, every store goes through the caches.
#if FLOATMAP_ROUTE_STREAMS && !defined(FLOATMAP_NO_STREAMS)
constexpr bool can_stream = true;
inline void stream_run(float* out, const float* in, std::size_t n) {
  route_stream_run(out, in, n);
}
inline void end_streams() { route_end_streams(); }
#else
constexpr bool can_stream = false;
inline void stream_run(float* out, const float* in, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) copy_sample(out + i, in + i);
}
inline void end_streams() {}
#endif

// What a prefetch asks for: lines to read into L2, to read into L1, or
// to write.
enum class prefetch_hint { read, read_near, write };

// A hint to fetch one cache line; the address is only formed, never
// dereferenced. GCC and Clang have a builtin on every route; MSVC's x64
// has SSE's; elsewhere it is no hint at all.
inline void prefetch_line(const char* line, prefetch_hint kind) {
#if defined(__GNUC__)
  if (kind == prefetch_hint::read) {
    __builtin_prefetch(line, 0, 2);
  } else if (kind == prefetch_hint::read_near) {
    __builtin_prefetch(line, 0, 3);
  } else {
    __builtin_prefetch(line, 1, 2);
  }
#elif defined(FLOATMAP_SSE2)
  _mm_prefetch(line,
               kind == prefetch_hint::read_near ? _MM_HINT_T0 : _MM_HINT_T1);
#else
  static_cast<void>(line);
  static_cast<void>(kind);
#endif
}

}  // namespace pixel_blocks

#endif  // FLOATMAP_PIXEL_BLOCKS_H
