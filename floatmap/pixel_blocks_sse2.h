// The pixel blocks on SSE2 (pixel_blocks.h gives the interface): three
// 4 x 4 transposes move a whole block, and large destinations are
// written with non-temporal stores.
#ifndef FLOATMAP_PIXEL_BLOCKS_SSE2_H
#define FLOATMAP_PIXEL_BLOCKS_SSE2_H

#include <emmintrin.h>

#include <cstddef>
#include <cstdint>

#define FLOATMAP_ROUTE_STREAMS 1

namespace pixel_blocks {

template <bool stream = false>
inline void interleave_block(float* out, std::size_t out_stride,
                             const float* in, std::size_t col,
                             std::size_t plane) {
  for (std::size_t g = 0; g < 3; ++g) {
    __m128 v[4];
    for (std::size_t m = 0; m < 4; ++m) {
      const std::size_t c = 4 * g + m;
      v[m] = _mm_loadu_ps(in + c % 3 * plane + c / 3 * col);
    }
    _MM_TRANSPOSE4_PS(v[0], v[1], v[2], v[3]);
    for (std::size_t q = 0; q < 4; ++q) {
      if (stream) {
        _mm_stream_ps(out + q * out_stride + 4 * g, v[q]);
      } else {
        _mm_storeu_ps(out + q * out_stride + 4 * g, v[q]);
      }
    }
  }
}

inline void deinterleave_block(const float* in, std::size_t in_stride,
                               float* out, std::size_t col, std::size_t plane) {
  for (std::size_t g = 0; g < 3; ++g) {
    __m128 v[4];
    for (std::size_t q = 0; q < 4; ++q) {
      v[q] = _mm_loadu_ps(in + q * in_stride + 4 * g);
    }
    _MM_TRANSPOSE4_PS(v[0], v[1], v[2], v[3]);
    for (std::size_t m = 0; m < 4; ++m) {
      const std::size_t c = 4 * g + m;
      _mm_storeu_ps(out + c % 3 * plane + c / 3 * col, v[m]);
    }
  }
}

// n floats from in to out with non-temporal stores: single floats up to
// out's first 16-byte boundary and after its last, four at a time
// between, so every line is filled whole in the write-combining buffers.
inline void route_stream_run(float* out, const float* in, std::size_t n) {
  auto one = [](float* to, const float* from) {
    _mm_stream_si32(reinterpret_cast<int*>(to),
                    _mm_cvtsi128_si32(_mm_castps_si128(_mm_load_ss(from))));
  };
  std::size_t i = 0;
  for (; i < n && (reinterpret_cast<std::uintptr_t>(out + i) & 15) != 0; ++i) {
    one(out + i, in + i);
  }
  for (; i + 4 <= n; i += 4) _mm_stream_ps(out + i, _mm_loadu_ps(in + i));
  for (; i < n; ++i) one(out + i, in + i);
}

inline void route_end_streams() { _mm_sfence(); }

}  // namespace pixel_blocks

#endif  // FLOATMAP_PIXEL_BLOCKS_SSE2_H
