// The pixel blocks on NEON (pixel_blocks.h gives the interface): vld3q
// and vst3q do the three-way split and merge around a 4 x 4 transpose.
#ifndef FLOATMAP_PIXEL_BLOCKS_NEON_H
#define FLOATMAP_PIXEL_BLOCKS_NEON_H

#include <arm_neon.h>

#include <cstddef>

#define FLOATMAP_ROUTE_STREAMS 0

namespace pixel_blocks {

// Transposes the 4 x 4 block held as four vectors.
inline void transpose4(float32x4_t v[4]) {
  const float32x4x2_t a = vtrnq_f32(v[0], v[1]);
  const float32x4x2_t b = vtrnq_f32(v[2], v[3]);
  v[0] = vcombine_f32(vget_low_f32(a.val[0]), vget_low_f32(b.val[0]));
  v[1] = vcombine_f32(vget_low_f32(a.val[1]), vget_low_f32(b.val[1]));
  v[2] = vcombine_f32(vget_high_f32(a.val[0]), vget_high_f32(b.val[0]));
  v[3] = vcombine_f32(vget_high_f32(a.val[1]), vget_high_f32(b.val[1]));
}

// vst3q writes each row's four pixels interleaved.
template <bool stream = false>
inline void interleave_block(float* out, std::size_t out_stride,
                             const float* in, std::size_t col,
                             std::size_t plane) {
  float32x4_t planes[3][4];
  for (std::size_t k = 0; k < 3; ++k) {
    for (std::size_t j = 0; j < 4; ++j)
      planes[k][j] = vld1q_f32(in + k * plane + j * col);
    transpose4(planes[k]);
  }
  for (std::size_t i = 0; i < 4; ++i) {
    float32x4x3_t pixels;
    pixels.val[0] = planes[0][i];
    pixels.val[1] = planes[1][i];
    pixels.val[2] = planes[2][i];
    vst3q_f32(out + i * out_stride, pixels);
  }
}

// vld3q splits each row's four pixels into their channels.
inline void deinterleave_block(const float* in, std::size_t in_stride,
                               float* out, std::size_t col, std::size_t plane) {
  float32x4_t planes[3][4];
  for (std::size_t i = 0; i < 4; ++i) {
    const float32x4x3_t pixels = vld3q_f32(in + i * in_stride);
    for (std::size_t k = 0; k < 3; ++k) planes[k][i] = pixels.val[k];
  }
  for (std::size_t k = 0; k < 3; ++k) {
    transpose4(planes[k]);
    for (std::size_t j = 0; j < 4; ++j)
      vst1q_f32(out + k * plane + j * col, planes[k][j]);
  }
}

}  // namespace pixel_blocks

#endif  // FLOATMAP_PIXEL_BLOCKS_NEON_H
