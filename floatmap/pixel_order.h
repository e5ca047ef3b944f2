// Pixel order conversion between the host's planar order and the
// payload's interleaved order.
#ifndef FLOATMAP_PIXEL_ORDER_H
#define FLOATMAP_PIXEL_ORDER_H

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

// The host's planar order keeps sample (r, c, k) of an H x W image at
// index r + H * c + H * W * k; the payload's interleaved order keeps it at
// (r * W + c) * 3 + k. Both blocks belong to the caller.
//
// A span is a rectangle of the image: rows row .. row + rows - 1 and
// columns column .. column + columns - 1. Its strip holds those pixels in
// payload order, rows * columns * 3 floats, a row of the span after
// another. Where the span covers whole rows, the strip is a run of the
// payload itself.
struct pixel_span {
  std::size_t row;
  std::size_t rows;
  std::size_t column;
  std::size_t columns;
};

// A sample of a complex array whose real and imaginary parts lie side by
// side, as the hosts' interleaved complex API keeps them: it converts as
// its real part.
template <typename T>
struct complex_sample {
  T real;
  T imag;
  explicit operator float() const { return static_cast<float>(real); }
};

// Writes the span's strip from the whole planar image of height rows and
// width columns, converting each sample to float as a C++ conversion
// does: doubles round to nearest (beyond the float range to infinity),
// integers to the nearest float (logicals, bytes of 0 or 1, to 0 or 1).
// T is a type of sample_types.h's list, or a complex_sample of one.
template <typename T>
void interleave_span(float* strip, const T* planar, std::size_t height,
                     std::size_t width, const pixel_span& span);

// Writes the span's samples into the whole planar image from its strip.
void deinterleave_span(float* planar, const float* strip, std::size_t height,
                       std::size_t width, const pixel_span& span);

// The whole image as one span: interleaved and planar blocks of
// height * width * 3 elements. Nothing is written when either is 0.
template <typename T>
void interleave_planes(float* interleaved, const T* planar, std::size_t height,
                       std::size_t width) {
  interleave_span(interleaved, planar, height, width,
                  pixel_span{0, height, 0, width});
}
inline void deinterleave_pixels(float* planar, const float* interleaved,
                                std::size_t height, std::size_t width) {
  deinterleave_span(planar, interleaved, height, width,
                    pixel_span{0, height, 0, width});
}

// An entry of a host's index array, read by copy: the host's own index
// type may be another type of the same size than Index.
template <typename Index>
std::size_t index_at(const Index* base, std::size_t i) {
  Index value;
  std::memcpy(&value, base + i, sizeof value);
  return static_cast<std::size_t>(value);
}

// The span's strip of a compressed-column sparse matrix, as if it were
// full: its first 3 * width columns are the three planes.
// values and row hold the stored entries, col_start[j] .. col_start[j + 1]
// those of column j, rows ascending within a column. Unstored samples
// become 0. Index is an integer type of the host's index size. Each
// column is entered by a binary search for the span's first row, so that
// a strip costs its own entries and a search per column, and needs no
// memory of its own.
template <typename Value, typename Index>
void interleave_sparse_span(float* strip, const Value* values, const Index* row,
                            const Index* col_start, std::size_t width,
                            const pixel_span& span) {
  std::fill(strip, strip + span.rows * span.columns * 3, 0.0f);
  const std::size_t end_row = span.row + span.rows;
  for (std::size_t k = 0; k < 3; ++k) {
    for (std::size_t c = span.column; c < span.column + span.columns; ++c) {
      const std::size_t j = k * width + c;
      const std::size_t last = index_at(col_start, j + 1);
      // The first entry of the column at or below the span's first row.
      std::size_t e = index_at(col_start, j);
      for (std::size_t end = last; e < end;) {
        const std::size_t middle = e + (end - e) / 2;
        if (index_at(row, middle) < span.row) {
          e = middle + 1;
        } else {
          end = middle;
        }
      }
      for (; e < last; ++e) {
        const std::size_t r = index_at(row, e);
        if (r >= end_row) break;
        // Never outside the strip, even for rows out of order.
        if (r < span.row) continue;
        strip[((r - span.row) * span.columns + (c - span.column)) * 3 + k] =
            static_cast<float>(values[e]);
      }
    }
  }
}

#endif  // FLOATMAP_PIXEL_ORDER_H
