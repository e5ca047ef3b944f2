// Conversion between the host's planar order and the payload's
// interleaved order.
//
// A plain loop walks one side with a stride of H or 3 * W elements; when
// those strides are powers of two every access lands in the same cache
// sets. The image is therefore moved in tiles of tile_rows x tile_cols
// pixels through a small staging block that stays in L1: one side of each
// tile is read or written as whole contiguous runs, the other side as
// whole cache lines of each column, so every line of both blocks is
// touched once. 16 columns make a staged row 192 bytes, three full lines.
#include <cstring>

#include "floatmap.h"

namespace {

constexpr std::size_t tile_rows = 16;
constexpr std::size_t tile_cols = 16;
constexpr std::size_t tile_width = tile_cols * 3;  // floats in a staged row

struct geometry {
  std::size_t height;
  std::size_t width;
  std::size_t plane;  // height * width
};

// One tile of rows r0 .. r0 + nr and columns c0 .. c0 + nc. Full tiles
// call it with constant sizes so the inner loops unroll.
template <typename T>
inline void interleave_tile(float* interleaved, const T* planar,
                            const geometry& g, std::size_t r0, std::size_t c0,
                            std::size_t nr, std::size_t nc) {
  float stage[tile_rows * tile_width];
  for (std::size_t c = 0; c < nc; ++c) {
    for (std::size_t k = 0; k < 3; ++k) {
      const T* in = planar + k * g.plane + (c0 + c) * g.height + r0;
      for (std::size_t r = 0; r < nr; ++r) {
        stage[r * tile_width + c * 3 + k] = static_cast<float>(in[r]);
      }
    }
  }
  for (std::size_t r = 0; r < nr; ++r) {
    std::memcpy(interleaved + ((r0 + r) * g.width + c0) * 3,
                stage + r * tile_width, nc * 3 * sizeof(float));
  }
}

inline void deinterleave_tile(float* planar, const float* interleaved,
                              const geometry& g, std::size_t r0,
                              std::size_t c0, std::size_t nr,
                              std::size_t nc) {
  float stage[tile_rows * tile_width];
  for (std::size_t r = 0; r < nr; ++r) {
    std::memcpy(stage + r * tile_width,
                interleaved + ((r0 + r) * g.width + c0) * 3,
                nc * 3 * sizeof(float));
  }
  for (std::size_t c = 0; c < nc; ++c) {
    for (std::size_t k = 0; k < 3; ++k) {
      float* out = planar + k * g.plane + (c0 + c) * g.height + r0;
      for (std::size_t r = 0; r < nr; ++r) {
        out[r] = stage[r * tile_width + c * 3 + k];
      }
    }
  }
}

// A single row or column: both orders walk the pixels in the same
// sequence, so this is a plain three-way merge.
template <typename T>
void interleave_strip(float* interleaved, const T* planar, std::size_t n) {
  const T* p0 = planar;
  const T* p1 = planar + n;
  const T* p2 = planar + 2 * n;
  for (std::size_t i = 0; i < n; ++i) {
    interleaved[3 * i] = static_cast<float>(p0[i]);
    interleaved[3 * i + 1] = static_cast<float>(p1[i]);
    interleaved[3 * i + 2] = static_cast<float>(p2[i]);
  }
}

template <typename T>
void interleave(float* interleaved, const T* planar, std::size_t height,
                std::size_t width) {
  if (height == 0 || width == 0) return;
  if (height == 1 || width == 1) {
    interleave_strip(interleaved, planar, height * width);
    return;
  }
  const geometry g{height, width, height * width};
  for (std::size_t c0 = 0; c0 < width; c0 += tile_cols) {
    const std::size_t nc = width - c0 < tile_cols ? width - c0 : tile_cols;
    for (std::size_t r0 = 0; r0 < height; r0 += tile_rows) {
      const std::size_t nr = height - r0 < tile_rows ? height - r0 : tile_rows;
      if (nr == tile_rows && nc == tile_cols) {
        interleave_tile(interleaved, planar, g, r0, c0, tile_rows, tile_cols);
      } else {
        interleave_tile(interleaved, planar, g, r0, c0, nr, nc);
      }
    }
  }
}

}  // namespace

void deinterleave_pixels(float* planar, const float* interleaved,
                         std::size_t height, std::size_t width) {
  if (height == 0 || width == 0) return;
  if (height == 1 || width == 1) {
    const std::size_t n = height * width;
    for (std::size_t i = 0; i < n; ++i) {
      planar[i] = interleaved[3 * i];
      planar[n + i] = interleaved[3 * i + 1];
      planar[2 * n + i] = interleaved[3 * i + 2];
    }
    return;
  }
  const geometry g{height, width, height * width};
  for (std::size_t c0 = 0; c0 < width; c0 += tile_cols) {
    const std::size_t nc = width - c0 < tile_cols ? width - c0 : tile_cols;
    for (std::size_t r0 = 0; r0 < height; r0 += tile_rows) {
      const std::size_t nr = height - r0 < tile_rows ? height - r0 : tile_rows;
      if (nr == tile_rows && nc == tile_cols) {
        deinterleave_tile(planar, interleaved, g, r0, c0, tile_rows,
                          tile_cols);
      } else {
        deinterleave_tile(planar, interleaved, g, r0, c0, nr, nc);
      }
    }
  }
}

#define FLOATMAP_INTERLEAVE(T)                                          \
  void interleave_planes(float* interleaved, const T* planar,           \
                         std::size_t height, std::size_t width) {       \
    interleave(interleaved, planar, height, width);                     \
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
