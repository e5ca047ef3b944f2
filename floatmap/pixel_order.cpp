// Conversion between the host's planar order and the payload's
// interleaved order.
//
// Plane k of the host array is an H x W column-major matrix; the payload
// holds the three planes as rows of RGB triples. Converting is therefore a
// transpose of each plane merged with a three-way interleave. A plain loop
// walks one side with a stride of H or 3 * W elements, and when those are
// powers of two every access lands in the same cache sets.
//
// The image is moved in tiles of 128 rows x 64 columns, column strips
// outermost: each tile reads runs down 192 planar columns and writes runs
// along 128 interleaved rows, all of which stay in the L2 cache while the
// tile is done. Within a tile, 4 x 4 pixel blocks are transposed and
// interleaved whole: 48 samples read as 12 runs of four, written as 4
// runs of twelve (or the reverse), so each cache line is used in full
// while it is held.
// The ragged edges take a sample-at-a-time loop (the *_edge functions)
// with the same results, on every route.
//
// Three routes do the blocks (simd_route.h chooses):
// - on x86-64, SSE2 registers (for float and double samples);
// - on ARM64, NEON registers, the same blocks with vld3q/vst3q doing the
//   three-way split and merge;
// - everywhere else, and for integer classes, plain C++ over fixed-size
//   arrays, which compilers turn into vector code of their own.
//   FLOATMAP_PORTABLE selects this route on x86 and ARM64 too, so that it
//   can be measured and tested there.
// Power-of-two sizes are still the slow case: their strides crowd a
// tile's lines into few cache sets.
#include "pixel_order.h"

#include <cfloat>
#include <cstring>

#include "simd_route.h"

#if defined(FLOATMAP_SSE2)
#include <emmintrin.h>
#elif defined(FLOATMAP_NEON)
#include <arm_neon.h>
#endif

namespace {

// Measured best for both routes among 16 to 128 on each side: 128 x 64
// took 20 to 40 % less time than 32 x 32 at 1080p to 4096 x 4096.
constexpr std::size_t tile_rows = 128;
constexpr std::size_t tile_cols = 64;

struct geometry {
  std::size_t height;
  std::size_t width;
  std::size_t plane;  // height * width
};

// Calls tile(r, c, nr, nc) over the image, column strips outermost.
template <typename Tile>
void for_each_tile(const geometry& g, Tile&& tile) {
  for (std::size_t c = 0; c < g.width; c += tile_cols) {
    const std::size_t nc = g.width - c < tile_cols ? g.width - c : tile_cols;
    for (std::size_t r = 0; r < g.height; r += tile_rows) {
      tile(r, c, g.height - r < tile_rows ? g.height - r : tile_rows, nc);
    }
  }
}

// Stores one sample as a float. A round trip must give back every bit,
// and through an x87 register (32-bit x86 without SSE) a signalling NaN
// would come out quieted, so there a float is copied as its bits. Where
// floats are evaluated in their own registers (SSE, NEON), a plain copy
// is exact too, and it lets the compiler load straight into vector
// registers: the portable blocks take 5 to 15 % less time than through
// memcpy, which GCC routes through integer registers.
template <typename T>
inline void put(float* out, const T* in) {
  *out = static_cast<float>(*in);
}
#if defined(FLT_EVAL_METHOD) && FLT_EVAL_METHOD == 0
inline void put(float* out, const float* in) { *out = *in; }
#else
inline void put(float* out, const float* in) {
  std::memcpy(out, in, sizeof *out);
}
#endif

template <typename T>
void interleave_edge(float* interleaved, const T* planar, const geometry& g,
                     std::size_t r0, std::size_t c0, std::size_t nr,
                     std::size_t nc) {
  for (std::size_t r = r0; r < r0 + nr; ++r) {
    float* out = interleaved + (r * g.width + c0) * 3;
    for (std::size_t c = c0; c < c0 + nc; ++c) {
      const T* in = planar + c * g.height + r;
      put(out++, in);
      put(out++, in + g.plane);
      put(out++, in + 2 * g.plane);
    }
  }
}

void deinterleave_edge(float* planar, const float* interleaved,
                       const geometry& g, std::size_t r0, std::size_t c0,
                       std::size_t nr, std::size_t nc) {
  for (std::size_t r = r0; r < r0 + nr; ++r) {
    const float* in = interleaved + (r * g.width + c0) * 3;
    for (std::size_t c = c0; c < c0 + nc; ++c) {
      float* out = planar + c * g.height + r;
      put(out, in++);
      put(out + g.plane, in++);
      put(out + 2 * g.plane, in++);
    }
  }
}

// A single row or column: both orders walk the pixels in the same
// sequence, so this is a plain three-way merge.
template <typename T>
void interleave_strip(float* interleaved, const T* planar, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    put(interleaved + 3 * i, planar + i);
    put(interleaved + 3 * i + 1, planar + n + i);
    put(interleaved + 3 * i + 2, planar + 2 * n + i);
  }
}

// The reverse: a three-way split.
void deinterleave_strip(float* planar, const float* interleaved,
                        std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    put(planar + i, interleaved + 3 * i);
    put(planar + n + i, interleaved + 3 * i + 1);
    put(planar + 2 * n + i, interleaved + 3 * i + 2);
  }
}

// Twelve samples (four pixels) of four consecutive rows, gathered from the
// planes and written as four interleaved runs: in points at sample (r, c)
// of plane 0, out at pixel (r, c) of the interleaved rows, out_stride
// floats apart. Fixed sizes throughout, so that compilers vectorise it.
template <typename T>
inline void interleave_block4_portable(float* out, std::size_t out_stride,
                                       const T* in, const geometry& g) {
  float block[4][12];
  for (std::size_t k = 0; k < 3; ++k) {
    for (std::size_t j = 0; j < 4; ++j) {
      const T* column = in + k * g.plane + j * g.height;
      for (std::size_t i = 0; i < 4; ++i) put(&block[i][3 * j + k], column + i);
    }
  }
  for (std::size_t i = 0; i < 4; ++i) {
    for (std::size_t x = 0; x < 12; ++x)
      put(out + i * out_stride + x, &block[i][x]);
  }
}

#ifndef FLOATMAP_VECTOR
// Where a vector route deinterleaves, it does this instead.
inline void deinterleave_block4_portable(float* out, const float* in,
                                         std::size_t in_stride,
                                         const geometry& g) {
  float block[3][4][4];  // plane, column, row
  for (std::size_t i = 0; i < 4; ++i) {
    for (std::size_t j = 0; j < 4; ++j) {
      for (std::size_t k = 0; k < 3; ++k)
        put(&block[k][j][i], in + i * in_stride + 3 * j + k);
    }
  }
  for (std::size_t k = 0; k < 3; ++k) {
    for (std::size_t j = 0; j < 4; ++j) {
      for (std::size_t i = 0; i < 4; ++i)
        put(out + k * g.plane + j * g.height + i, &block[k][j][i]);
    }
  }
}
#endif

// Splits the tile (r, c, nr, nc) into 4 x 4 blocks, column groups
// outermost, for block(row, column), and hands its ragged last columns
// and rows to edge(r, c, nr, nc).
template <typename Block, typename Edge>
void split_tile(std::size_t r, std::size_t c, std::size_t nr, std::size_t nc,
                Block&& block, Edge&& edge) {
  const std::size_t nr4 = nr & ~std::size_t{3};
  const std::size_t nc4 = nc & ~std::size_t{3};
  for (std::size_t j = 0; j < nc4; j += 4) {
    for (std::size_t i = 0; i < nr4; i += 4) block(r + i, c + j);
  }
  if (nc4 < nc) edge(r, c + nc4, nr, nc - nc4);
  if (nr4 < nr) edge(r + nr4, c, nr - nr4, nc4);
}

#ifdef FLOATMAP_SSE2

// Four consecutive samples as floats.
inline __m128 load4(const float* p) { return _mm_loadu_ps(p); }
inline __m128 load4(const double* p) {
  // cvtpd2ps rounds to nearest, as the C++ conversion does.
  return _mm_movelh_ps(_mm_cvtpd_ps(_mm_loadu_pd(p)),
                       _mm_cvtpd_ps(_mm_loadu_pd(p + 2)));
}

// Columns c .. c + 3 of rows r .. r + 3 of one plane, as four row vectors.
template <typename T>
inline void load_rows(const T* plane, std::size_t height, __m128 row[4]) {
  row[0] = load4(plane);
  row[1] = load4(plane + height);
  row[2] = load4(plane + 2 * height);
  row[3] = load4(plane + 3 * height);
  _MM_TRANSPOSE4_PS(row[0], row[1], row[2], row[3]);
}

// Four pixels given as channel vectors, stored as twelve interleaved floats.
inline void store_pixels(float* out, __m128 r, __m128 g, __m128 b) {
  const __m128 rg_lo = _mm_unpacklo_ps(r, g);  // r0 g0 r1 g1
  const __m128 rg_hi = _mm_unpackhi_ps(r, g);  // r2 g2 r3 g3
  const __m128 b0r1 =
      _mm_shuffle_ps(b, r, _MM_SHUFFLE(1, 1, 0, 0));  // b0 b0 r1 r1
  const __m128 g1b1 =
      _mm_shuffle_ps(g, b, _MM_SHUFFLE(1, 1, 1, 1));  // g1 g1 b1 b1
  const __m128 b2r3 =
      _mm_shuffle_ps(b, r, _MM_SHUFFLE(3, 3, 2, 2));  // b2 b2 r3 r3
  const __m128 g3b3 =
      _mm_shuffle_ps(g, b, _MM_SHUFFLE(3, 3, 3, 3));  // g3 g3 b3 b3
  _mm_storeu_ps(out, _mm_shuffle_ps(rg_lo, b0r1, _MM_SHUFFLE(2, 0, 1, 0)));
  _mm_storeu_ps(out + 4, _mm_shuffle_ps(g1b1, rg_hi, _MM_SHUFFLE(1, 0, 2, 0)));
  _mm_storeu_ps(out + 8, _mm_shuffle_ps(b2r3, g3b3, _MM_SHUFFLE(2, 0, 2, 0)));
}

// Twelve interleaved floats split into the channel vectors of four pixels.
inline void load_pixels(const float* in, __m128* r, __m128* g, __m128* b) {
  const __m128 a = _mm_loadu_ps(in);      // r0 g0 b0 r1
  const __m128 m = _mm_loadu_ps(in + 4);  // g1 b1 r2 g2
  const __m128 z = _mm_loadu_ps(in + 8);  // b2 r3 g3 b3
  const __m128 r2r3 = _mm_shuffle_ps(m, z, _MM_SHUFFLE(1, 1, 2, 2));
  *r = _mm_shuffle_ps(a, r2r3, _MM_SHUFFLE(2, 0, 3, 0));
  const __m128 g0g1 = _mm_shuffle_ps(a, m, _MM_SHUFFLE(0, 0, 1, 1));
  const __m128 g2g3 = _mm_shuffle_ps(m, z, _MM_SHUFFLE(2, 2, 3, 3));
  *g = _mm_shuffle_ps(g0g1, g2g3, _MM_SHUFFLE(2, 0, 2, 0));
  const __m128 b0b1 = _mm_shuffle_ps(a, m, _MM_SHUFFLE(1, 1, 2, 2));
  const __m128 b2b3 = _mm_shuffle_ps(z, z, _MM_SHUFFLE(3, 3, 0, 0));
  *b = _mm_shuffle_ps(b0b1, b2b3, _MM_SHUFFLE(2, 0, 2, 0));
}

// Pixels (r .. r + 3, c .. c + 3): in points at sample (r, c) of plane 0,
// out at the first of the block's interleaved rows, out_stride floats apart.
template <typename T>
inline void interleave_block4(float* out, std::size_t out_stride, const T* in,
                              const geometry& g) {
  __m128 red[4], green[4], blue[4];
  load_rows(in, g.height, red);
  load_rows(in + g.plane, g.height, green);
  load_rows(in + 2 * g.plane, g.height, blue);
  for (int i = 0; i < 4; ++i) {
    store_pixels(out + i * out_stride, red[i], green[i], blue[i]);
  }
}

inline void deinterleave_block4(float* out, const float* in,
                                std::size_t in_stride, const geometry& g) {
  __m128 red[4], green[4], blue[4];
  for (int i = 0; i < 4; ++i) {
    load_pixels(in + i * in_stride, &red[i], &green[i], &blue[i]);
  }
  __m128* planes[3] = {red, green, blue};
  for (int k = 0; k < 3; ++k) {
    __m128* v = planes[k];
    _MM_TRANSPOSE4_PS(v[0], v[1], v[2], v[3]);
    float* column = out + k * g.plane;
    for (int j = 0; j < 4; ++j) _mm_storeu_ps(column + j * g.height, v[j]);
  }
}

#endif  // FLOATMAP_SSE2

#ifdef FLOATMAP_NEON

// Four consecutive samples as floats.
inline float32x4_t load4(const float* p) { return vld1q_f32(p); }
inline float32x4_t load4(const double* p) {
  // fcvtn rounds to nearest, as the C++ conversion does.
  return vcombine_f32(vcvt_f32_f64(vld1q_f64(p)),
                      vcvt_f32_f64(vld1q_f64(p + 2)));
}

// Transposes the 4 x 4 block held as four vectors.
inline void transpose4(float32x4_t v[4]) {
  const float32x4x2_t a = vtrnq_f32(v[0], v[1]);
  const float32x4x2_t b = vtrnq_f32(v[2], v[3]);
  v[0] = vcombine_f32(vget_low_f32(a.val[0]), vget_low_f32(b.val[0]));
  v[1] = vcombine_f32(vget_low_f32(a.val[1]), vget_low_f32(b.val[1]));
  v[2] = vcombine_f32(vget_high_f32(a.val[0]), vget_high_f32(b.val[0]));
  v[3] = vcombine_f32(vget_high_f32(a.val[1]), vget_high_f32(b.val[1]));
}

// As interleave_block4 of the SSE2 route: vst3q writes each row's four
// pixels interleaved.
template <typename T>
inline void interleave_block4(float* out, std::size_t out_stride, const T* in,
                              const geometry& g) {
  float32x4_t planes[3][4];
  for (std::size_t k = 0; k < 3; ++k) {
    for (std::size_t j = 0; j < 4; ++j)
      planes[k][j] = load4(in + k * g.plane + j * g.height);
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
inline void deinterleave_block4(float* out, const float* in,
                                std::size_t in_stride, const geometry& g) {
  float32x4_t planes[3][4];
  for (std::size_t i = 0; i < 4; ++i) {
    const float32x4x3_t pixels = vld3q_f32(in + i * in_stride);
    for (std::size_t k = 0; k < 3; ++k) planes[k][i] = pixels.val[k];
  }
  for (std::size_t k = 0; k < 3; ++k) {
    transpose4(planes[k]);
    for (std::size_t j = 0; j < 4; ++j)
      vst1q_f32(out + k * g.plane + j * g.height, planes[k][j]);
  }
}

#endif  // FLOATMAP_NEON

// One 4 x 4 block: in vector registers for the sample types a vector
// route loads directly (float, double), through the portable block for
// the rest. Overload resolution picks the non-template forms.
template <typename T>
inline void interleave_block(float* out, std::size_t out_stride, const T* in,
                             const geometry& g) {
  interleave_block4_portable(out, out_stride, in, g);
}
#ifdef FLOATMAP_VECTOR
inline void interleave_block(float* out, std::size_t out_stride,
                             const float* in, const geometry& g) {
  interleave_block4(out, out_stride, in, g);
}
inline void interleave_block(float* out, std::size_t out_stride,
                             const double* in, const geometry& g) {
  interleave_block4(out, out_stride, in, g);
}
#endif

template <typename T>
void interleave(float* interleaved, const T* planar, std::size_t height,
                std::size_t width) {
  if (height == 0 || width == 0) return;
  if (height == 1 || width == 1) {
    interleave_strip(interleaved, planar, height * width);
    return;
  }
  const geometry g{height, width, height * width};
  for_each_tile(g, [&](std::size_t r, std::size_t c, std::size_t nr,
                       std::size_t nc) {
    split_tile(
        r, c, nr, nc,
        [&](std::size_t br, std::size_t bc) {
          float* out = interleaved + (br * g.width + bc) * 3;
          const T* in = planar + bc * g.height + br;
          interleave_block(out, g.width * 3, in, g);
        },
        [&](std::size_t er, std::size_t ec, std::size_t enr, std::size_t enc) {
          interleave_edge(interleaved, planar, g, er, ec, enr, enc);
        });
  });
}

}  // namespace

void deinterleave_pixels(float* planar, const float* interleaved,
                         std::size_t height, std::size_t width) {
  if (height == 0 || width == 0) return;
  if (height == 1 || width == 1) {
    deinterleave_strip(planar, interleaved, height * width);
    return;
  }
  const geometry g{height, width, height * width};
  for_each_tile(g, [&](std::size_t r, std::size_t c, std::size_t nr,
                       std::size_t nc) {
    split_tile(
        r, c, nr, nc,
        [&](std::size_t br, std::size_t bc) {
          float* out = planar + bc * g.height + br;
          const float* in = interleaved + (br * g.width + bc) * 3;
#ifdef FLOATMAP_VECTOR
          deinterleave_block4(out, in, g.width * 3, g);
#else
          deinterleave_block4_portable(out, in, g.width * 3, g);
#endif
        },
        [&](std::size_t er, std::size_t ec, std::size_t enr, std::size_t enc) {
          deinterleave_edge(planar, interleaved, g, er, ec, enr, enc);
        });
  });
}

#define FLOATMAP_INTERLEAVE(T)                                    \
  void interleave_planes(float* interleaved, const T* planar,     \
                         std::size_t height, std::size_t width) { \
    interleave(interleaved, planar, height, width);               \
  }

FLOATMAP_INTERLEAVE(float)
FLOATMAP_INTERLEAVE(double)
FLOATMAP_INTERLEAVE(std::int8_t)
FLOATMAP_INTERLEAVE(std::uint8_t)
FLOATMAP_INTERLEAVE(std::int16_t)
FLOATMAP_INTERLEAVE(std::uint16_t)
FLOATMAP_INTERLEAVE(std::int32_t)
FLOATMAP_INTERLEAVE(std::uint32_t)
FLOATMAP_INTERLEAVE(std::int64_t)
FLOATMAP_INTERLEAVE(std::uint64_t)
FLOATMAP_INTERLEAVE(bool)

#undef FLOATMAP_INTERLEAVE
