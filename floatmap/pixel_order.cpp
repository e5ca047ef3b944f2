// Conversion between the host's planar order and the payload's
// interleaved order.
//
// Plane k of the host array is an H x W column-major matrix; the payload
// holds the three planes as rows of RGB triples. Converting is therefore a
// transpose of each plane merged with a three-way interleave.
//
// Power-of-two sizes, as in equirectangular HDR images, are the hard case.
// A tile that reads short runs down many planar columns H floats apart,
// and writes short runs along many interleaved rows 3 * W floats apart,
// puts every run into the same few cache sets when H or W is a power of
// two. Lines are then evicted before they are used up, and partly written
// lines are fetched again.
//
// So the image is moved in tiles of tile_rows x tile_cols pixels, each
// line of it touched once, whole:
// - interleaving, a tile's planar samples are first copied into a small
//   contiguous buffer (local, 3 * 64 * 32 floats, 24 KiB, which stays in
//   L1) as 3 * tile_cols runs of tile_rows samples (256 bytes of floats,
//   four whole cache lines), converted to float on the way; the
//   transpose then runs within local, whose fixed strides never crowd a
//   set, and writes tile_rows runs of tile_cols pixels (384 bytes, six
//   whole lines) along the interleaved rows;
// - deinterleaving a large image, the reverse: the tile is laid out in
//   local from whole runs of the strip, and each planar run then written
//   whole; a small one is written in place, 4 x 4 blocks down each group
//   of four columns, so the four blocks that complete a planar line
//   follow one another while it is held.
// Power-of-two sizes thus take no longer per pixel than others. Tiles go
// down bands of a few columns, in blocks of block_rows rows, whose few
// hundred pages stay in the TLB while the block is done, and the runs of
// the tile after next are prefetched. Large destinations are written
// around the caches (stream_bytes).
//
// The 4 x 4 pixel blocks are transposed and interleaved whole, by one
// block function per direction from the route's kernel file
// (pixel_blocks.h); this driver is the same on every route. Ragged tile
// edges take a sample-at-a-time loop.
#include "pixel_order.h"

#include <cstdint>

#include "pixel_blocks.h"
#include "sample_types.h"

namespace {

using namespace pixel_blocks;

// local's shape: plane k, column j, row i at k * tile_plane + j * tile_rows
// + i. Measured best of 8 to 256 on each side at 1080p to 8192 x 8192,
// whole images and strips.
constexpr std::size_t tile_rows = 64;
constexpr std::size_t tile_cols = 32;
constexpr std::size_t tile_plane = tile_rows * tile_cols;

// n samples from in to out, as floats; n is tile_rows for a whole tile,
// which lets the compiler unroll and vectorise the copy.
template <typename T>
inline void copy_run(float* out, const T* in, std::size_t n) {
  if (n == tile_rows) {
    for (std::size_t i = 0; i < tile_rows; ++i) copy_sample(out + i, in + i);
  } else {
    for (std::size_t i = 0; i < n; ++i) copy_sample(out + i, in + i);
  }
}

// Destinations larger than this are written around the caches (on
// x86-64, with non-temporal stores): the strip of an interleave, the
// image of a deinterleave. They leave the caches before anything reads
// them again, and a store through the caches first reads each line it
// fills from memory (docs/performance.md has the measurements). Smaller
// ones, such as the span a save writes and then hands to the file at
// once, stay in the caches.
constexpr std::size_t stream_bytes = std::size_t{16} << 20;

// Where a tile lies: in the image (planar side) and in the strip.
struct tile_place {
  std::size_t height, plane;  // the image's: H and H * W
  std::size_t row, column;    // the tile's first pixel, in the image
  std::size_t rows, columns;  // at most tile_rows x tile_cols
  std::size_t stride;         // floats from one strip row to the next
  std::size_t ahead;          // samples from a run to the one to prefetch
  std::size_t strip_ahead;    // floats from a strip row to the one to
                              // prefetch, or 0 for none
};

// Planar samples as a tile sees them: sample (i, j) of plane k of the
// tile at at[k * plane + j * column + i]. Either local, or the image.
struct planar_view {
  float* at;
  std::size_t column, plane;
};

// Moves a tile between planar samples and the strip: blocks of 4 x 4,
// then the ragged last columns and rows pixel by pixel. to_strip says
// which way. rows_first takes the blocks along each four strip rows in
// turn, which reads or writes the strip in whole runs; else down each four
// columns, which completes each planar line while it is held (for the
// image written in place). streaming (to the strip only) writes the
// blocks with non-temporal stores: straight into the strip where its runs
// start on 16-byte boundaries, else staged four rows at a time in a small
// buffer and streamed from there.
template <bool to_strip, bool rows_first, bool streaming>
void move_tile(const planar_view& v, float* strip, const tile_place& t) {
  static_assert(to_strip || !streaming, "only the strip is streamed here");
  static_assert(rows_first || !streaming, "streaming goes row by row");
  const std::size_t rows4 = t.rows & ~std::size_t{3};
  const std::size_t cols4 = t.columns & ~std::size_t{3};
  const bool aligned =
      ((reinterpret_cast<std::uintptr_t>(strip) | t.stride * sizeof(float)) &
       15) == 0;
  alignas(16) float staged[4 * 3 * tile_cols];  // four rows of the tile
  for (std::size_t a = 0; a < (rows_first ? rows4 : cols4); a += 4) {
    for (std::size_t b = 0; b < (rows_first ? cols4 : rows4); b += 4) {
      const std::size_t i = rows_first ? a : b, j = rows_first ? b : a;
      float* s = strip + i * t.stride + 3 * j;
      float* l = v.at + j * v.column + i;
      if (streaming && aligned) {
        interleave_block<true>(s, t.stride, l, v.column, v.plane);
      } else if (streaming) {
        interleave_block(staged + 3 * j, 3 * tile_cols, l, v.column, v.plane);
      } else if (to_strip) {
        interleave_block(s, t.stride, l, v.column, v.plane);
      } else {
        deinterleave_block(s, t.stride, l, v.column, v.plane);
      }
    }
    for (std::size_t q = 0; streaming && !aligned && q < 4; ++q) {
      stream_run(strip + (a + q) * t.stride, staged + q * 3 * tile_cols,
                 3 * cols4);
    }
  }
  for (std::size_t i = 0; i < t.rows; ++i) {
    for (std::size_t j = i < rows4 ? cols4 : 0; j < t.columns; ++j) {
      for (std::size_t k = 0; k < 3; ++k) {
        float* s = strip + i * t.stride + 3 * j + k;
        float* l = v.at + k * v.plane + j * v.column + i;
        if (to_strip) {
          copy_sample(s, l);
        } else {
          copy_sample(l, s);
        }
      }
    }
  }
}

// A hint to fetch the lines that hold bytes bytes from address on into
// the caches: every line the range touches, so the one that holds its
// end too where it starts mid-line (strip rows of an odd width, planar
// runs of an odd height). The addresses are only formed, never
// dereferenced, so lines past the image are harmless.
inline void prefetch_bytes(std::uintptr_t address, std::size_t bytes,
                           prefetch_hint kind) {
  const std::uintptr_t first = address & ~std::uintptr_t{63};
  for (std::uintptr_t at = first; at < address + bytes; at += 64) {
    prefetch_line(reinterpret_cast<const char*>(at), kind);
  }
}

// Asks for the planar run of a tile still to come (t.ahead samples on)
// before this one is copied. The runs of a tile lie H floats apart, a
// pattern the hardware prefetchers do not follow across so many columns.
// Runs of floats go into L2, beside the tile being moved in L1; runs of
// wider samples, twice the lines, into L1 (docs/performance.md has the
// measurements).
template <typename T>
inline void prefetch_ahead(const T* run, std::size_t samples,
                           bool for_writing) {
  prefetch_bytes(reinterpret_cast<std::uintptr_t>(run) + samples * sizeof(T),
                 tile_rows * sizeof(T),
                 for_writing                 ? prefetch_hint::write
                 : sizeof(T) > sizeof(float) ? prefetch_hint::read_near
                                             : prefetch_hint::read);
}

// Samples of any type go through local, converted to float as they are
// copied in; the blocks then transpose within it, a row of blocks at a
// time.
template <bool streaming, typename T>
void interleave_tile(float* strip, const T* planar, const tile_place& t) {
  alignas(16) float local[3 * tile_plane];
  for (std::size_t k = 0; k < 3; ++k) {
    for (std::size_t j = 0; j < t.columns; ++j) {
      const T* run = planar + k * t.plane + (t.column + j) * t.height + t.row;
      prefetch_ahead(run, t.ahead, false);
      copy_run(local + k * tile_plane + j * tile_rows, run, t.rows);
    }
  }
  move_tile<true, true, streaming>(planar_view{local, tile_rows, tile_plane},
                                   strip, t);
}

// Through the caches, the image is written in place, blocks down each
// group of four columns: the four blocks that fill a planar cache line
// follow one another, so each line is completed while it is held (faster
// than through local, docs/performance.md). Streaming, the tile is
// laid out in local a row of blocks at a time, so that each strip line is
// used up at once, and each planar run then streamed to its place whole:
// stored straight from the blocks, the twelve runs of four columns would
// each hold a line open in the write-combining buffers, more than there
// are (three times slower, docs/performance.md).
template <bool streaming>
void deinterleave_tile(float* strip, float* planar, const tile_place& t) {
  float* at = planar + t.column * t.height + t.row;
  if (!streaming) {
    for (std::size_t k = 0; k < 3; ++k) {
      for (std::size_t j = 0; j < t.columns; ++j) {
        prefetch_ahead(at + k * t.plane + j * t.height, t.ahead, true);
      }
    }
    move_tile<false, false, false>(planar_view{at, t.height, t.plane}, strip,
                                   t);
    return;
  }
  for (std::size_t i = 0; t.strip_ahead != 0 && i < t.rows; ++i) {
    prefetch_bytes(reinterpret_cast<std::uintptr_t>(strip + i * t.stride) +
                       t.strip_ahead * sizeof(float),
                   3 * t.columns * sizeof(float), prefetch_hint::read);
  }
  alignas(16) float local[3 * tile_plane];
  move_tile<false, true, false>(planar_view{local, tile_rows, tile_plane},
                                strip, t);
  for (std::size_t k = 0; k < 3; ++k) {
    for (std::size_t j = 0; j < t.columns; ++j) {
      stream_run(at + k * t.plane + j * t.height,
                 local + k * tile_plane + j * tile_rows, t.rows);
    }
  }
}

// The tiles of a band of columns are taken in blocks of this many rows;
// a span taller than one is a whole image, or the strip of a narrow one.
constexpr std::size_t block_rows = 256;

// Columns in a band: two tiles' columns, each tile column of a block
// down in turn; but a streamed deinterleave goes straight down one tile's
// columns, so that each planar run streams on from where the last one
// ended. Measured at 1080p to 8192 x 8192, whole images: a streamed
// deinterleave took 1.6 to 1.9 x memcpy straight down, against 1.8 to 2.0
// in bands of two tiles; an interleave, streamed or not, and a
// deinterleave through the caches were up to 10 % slower straight down.
constexpr std::size_t band_columns = 2 * tile_cols;
constexpr std::size_t streamed_deinterleave_band = tile_cols;

// Calls tile(strip position, place) over the span, in bands of band
// columns left to right; down each band in blocks of block_rows rows, and
// within a block, down each tile column in turn.
template <typename Tile>
void for_each_tile(std::size_t height, std::size_t width,
                   const pixel_span& span, std::size_t band, Tile&& tile) {
  tile_place t{};
  t.height = height;
  t.plane = height * width;
  t.stride = span.columns * 3;
  // What comes two tiles on: down the same columns where the span is
  // taller than a block (a whole image, or a narrow image's strip), else,
  // in a strip of a few rows, the same rows of the next columns, faster
  // there than prefetching down (docs/performance.md).
  t.ahead = span.rows > block_rows ? 2 * tile_rows : tile_cols * height;
  // The strip rows two tiles down, where the span is taller than a block:
  // a whole image comes from memory. A load's strip has just been read
  // and is in the caches, where a narrow image's tall one finds them.
  t.strip_ahead = span.rows > block_rows ? 2 * tile_rows * t.stride : 0;
  for (std::size_t bc = 0; bc < span.columns; bc += band) {
    const std::size_t bc_end =
        span.columns - bc < band ? span.columns : bc + band;
    for (std::size_t br = 0; br < span.rows; br += block_rows) {
      const std::size_t br_end =
          span.rows - br < block_rows ? span.rows : br + block_rows;
      for (std::size_t c = bc; c < bc_end; c += tile_cols) {
        t.column = span.column + c;
        t.columns = bc_end - c < tile_cols ? bc_end - c : tile_cols;
        for (std::size_t r = br; r < br_end; r += tile_rows) {
          t.row = span.row + r;
          t.rows = br_end - r < tile_rows ? br_end - r : tile_rows;
          tile(3 * (r * span.columns + c), t);
        }
      }
    }
  }
}

// Where the image is a single row or column, its pixels run in the same
// sequence in both orders: a span is a plain three-way merge (or split)
// of its pixels.
bool is_line(std::size_t height, std::size_t width) {
  return height == 1 || width == 1;
}

}  // namespace

template <typename T>
void interleave_span(float* strip, const T* planar, std::size_t height,
                     std::size_t width, const pixel_span& span) {
  if (span.rows == 0 || span.columns == 0) return;
  if (is_line(height, width)) {
    const std::size_t plane = height * width;
    const T* in = planar + span.row + span.column * height;
    for (std::size_t i = 0; i < span.rows * span.columns; ++i) {
      copy_sample(strip + 3 * i, in + i);
      copy_sample(strip + 3 * i + 1, in + plane + i);
      copy_sample(strip + 3 * i + 2, in + 2 * plane + i);
    }
    return;
  }
  // Streamed where the strip is large: a whole image rather than the
  // strip of a save.
  if (can_stream &&
      span.rows * span.columns * 3 * sizeof(float) > stream_bytes) {
    for_each_tile(height, width, span, band_columns,
                  [&](std::size_t at, const tile_place& t) {
                    interleave_tile<true>(strip + at, planar, t);
                  });
    end_streams();
  } else {
    for_each_tile(height, width, span, band_columns,
                  [&](std::size_t at, const tile_place& t) {
                    interleave_tile<false>(strip + at, planar, t);
                  });
  }
}

void deinterleave_span(float* planar, const float* strip, std::size_t height,
                       std::size_t width, const pixel_span& span) {
  if (span.rows == 0 || span.columns == 0) return;
  if (is_line(height, width)) {
    const std::size_t plane = height * width;
    float* out = planar + span.row + span.column * height;
    for (std::size_t i = 0; i < span.rows * span.columns; ++i) {
      copy_sample(out + i, strip + 3 * i);
      copy_sample(out + plane + i, strip + 3 * i + 1);
      copy_sample(out + 2 * plane + i, strip + 3 * i + 2);
    }
    return;
  }
  // The tile functions take the strip writable for both directions; this
  // one only reads it.
  float* source = const_cast<float*>(strip);
  // Streamed where the image is large, even when the span is one strip of
  // it: a load's later strips push the earlier ones out anyway.
  if (can_stream && height * width * 3 * sizeof(float) > stream_bytes) {
    for_each_tile(height, width, span, streamed_deinterleave_band,
                  [&](std::size_t at, const tile_place& t) {
                    deinterleave_tile<true>(source + at, planar, t);
                  });
    end_streams();
  } else {
    for_each_tile(height, width, span, band_columns,
                  [&](std::size_t at, const tile_place& t) {
                    deinterleave_tile<false>(source + at, planar, t);
                  });
  }
}

// Every numeric sample type, real and complex; logical samples are
// uint8_t.
#define FLOATMAP_INSTANTIATE(name, type, host_class, host_stem)                \
  template void interleave_span(float*, const type*, std::size_t, std::size_t, \
                                const pixel_span&);                            \
  template void interleave_span(float*, const complex_sample<type>*,           \
                                std::size_t, std::size_t, const pixel_span&);
FLOATMAP_NUMERIC_SAMPLES(FLOATMAP_INSTANTIATE)
#undef FLOATMAP_INSTANTIATE
