// The pixel blocks in plain C++ over fixed-size arrays (pixel_blocks.h
// gives the interface), which compilers turn into vector code of their
// own: for every processor without SSE2 or NEON, and wherever
// FLOATMAP_PORTABLE asks for it.
#ifndef FLOATMAP_PIXEL_BLOCKS_PORTABLE_H
#define FLOATMAP_PIXEL_BLOCKS_PORTABLE_H

#include <cstddef>

#define FLOATMAP_ROUTE_STREAMS 0

namespace pixel_blocks {

template <bool stream = false>
inline void interleave_block(float* out, std::size_t out_stride,
                             const float* in, std::size_t col,
                             std::size_t plane) {
  float block[4][12];
  for (std::size_t k = 0; k < 3; ++k) {
    for (std::size_t j = 0; j < 4; ++j) {
      const float* column = in + k * plane + j * col;
      for (std::size_t i = 0; i < 4; ++i)
        copy_sample(&block[i][3 * j + k], column + i);
    }
  }
  for (std::size_t i = 0; i < 4; ++i) {
    for (std::size_t x = 0; x < 12; ++x)
      copy_sample(out + i * out_stride + x, &block[i][x]);
  }
}

inline void deinterleave_block(const float* in, std::size_t in_stride,
                               float* out, std::size_t col, std::size_t plane) {
  float block[3][4][4];  // plane, column, row
  for (std::size_t i = 0; i < 4; ++i) {
    for (std::size_t j = 0; j < 4; ++j) {
      for (std::size_t k = 0; k < 3; ++k)
        copy_sample(&block[k][j][i], in + i * in_stride + 3 * j + k);
    }
  }
  for (std::size_t k = 0; k < 3; ++k) {
    for (std::size_t j = 0; j < 4; ++j) {
      for (std::size_t i = 0; i < 4; ++i)
        copy_sample(out + k * plane + j * col + i, &block[k][j][i]);
    }
  }
}

}  // namespace pixel_blocks

#endif  // FLOATMAP_PIXEL_BLOCKS_PORTABLE_H
