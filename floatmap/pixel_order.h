// Pixel order conversion between the host's planar order and the
// payload's interleaved order.
#ifndef FLOATMAP_PIXEL_ORDER_H
#define FLOATMAP_PIXEL_ORDER_H

#include <cstddef>
#include <cstdint>

// Pixel order conversion. The host's planar order keeps sample (r, c, k)
// at index r + H * c + H * W * k; the payload's interleaved order keeps it
// at (r * W + c) * 3 + k. Both blocks hold H * W * 3 elements and belong
// to the caller. Nothing is written when H or W is 0.
//
// interleave_planes converts each sample to float as a C++ conversion
// does: doubles round to nearest (beyond the float range to infinity),
// integers to the nearest float, logicals to 0 or 1.
void interleave_planes(float* interleaved, const float* planar,
                       std::size_t height, std::size_t width);
void interleave_planes(float* interleaved, const double* planar,
                       std::size_t height, std::size_t width);
void interleave_planes(float* interleaved, const std::int8_t* planar,
                       std::size_t height, std::size_t width);
void interleave_planes(float* interleaved, const std::uint8_t* planar,
                       std::size_t height, std::size_t width);
void interleave_planes(float* interleaved, const std::int16_t* planar,
                       std::size_t height, std::size_t width);
void interleave_planes(float* interleaved, const std::uint16_t* planar,
                       std::size_t height, std::size_t width);
void interleave_planes(float* interleaved, const std::int32_t* planar,
                       std::size_t height, std::size_t width);
void interleave_planes(float* interleaved, const std::uint32_t* planar,
                       std::size_t height, std::size_t width);
void interleave_planes(float* interleaved, const std::int64_t* planar,
                       std::size_t height, std::size_t width);
void interleave_planes(float* interleaved, const std::uint64_t* planar,
                       std::size_t height, std::size_t width);
void interleave_planes(float* interleaved, const bool* planar,
                       std::size_t height, std::size_t width);

void deinterleave_pixels(float* planar, const float* interleaved,
                         std::size_t height, std::size_t width);

// Interleaves a compressed-column sparse matrix of height rows as if it
// were full: its first 3 * width columns are the three planes. values and
// row hold the stored entries, col_start[j] .. col_start[j + 1] those of
// column j. Unstored samples become 0. Index is the host's index type.
template <typename Value, typename Index>
void interleave_sparse_planes(float* interleaved, const Value* values,
                              const Index* row, const Index* col_start,
                              std::size_t height, std::size_t width) {
  const std::size_t count = height * width * 3;
  for (std::size_t i = 0; i < count; ++i) interleaved[i] = 0.0f;
  for (std::size_t j = 0; j < 3 * width; ++j) {
    const std::size_t k = j / width;
    const std::size_t c = j % width;
    const auto end = static_cast<std::size_t>(col_start[j + 1]);
    for (auto e = static_cast<std::size_t>(col_start[j]); e < end; ++e) {
      const auto r = static_cast<std::size_t>(row[e]);
      interleaved[(r * width + c) * 3 + k] = static_cast<float>(values[e]);
    }
  }
}

#endif  // FLOATMAP_PIXEL_ORDER_H
