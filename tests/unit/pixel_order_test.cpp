// Pixel order conversion against the defining index formulas.
#include "pixel_order.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <type_traits>
#include <vector>

namespace {

// The conversion written straight from the two index formulas.
template <typename T>
std::vector<float> reference_interleave(const std::vector<T>& planar,
                                        std::size_t h, std::size_t w) {
  std::vector<float> out(h * w * 3);
  for (std::size_t c = 0; c < w; ++c)
    for (std::size_t r = 0; r < h; ++r)
      for (std::size_t k = 0; k < 3; ++k)
        if constexpr (std::is_same<T, float>::value) {
          // Bits, not values: an x87 load would quiet a signalling NaN.
          std::memcpy(&out[(r * w + c) * 3 + k], &planar[r + h * c + h * w * k],
                      4);
        } else {
          out[(r * w + c) * 3 + k] =
              static_cast<float>(planar[r + h * c + h * w * k]);
        }
  return out;
}

std::vector<float> random_floats(std::size_t n, unsigned seed) {
  std::mt19937 gen(seed);
  std::vector<float> v(n);
  for (float& x : v) {
    const std::uint32_t bits = gen();
    std::memcpy(&x, &bits, sizeof x);  // any bit pattern, NaNs included
  }
  return v;
}

bool same_bits(const std::vector<float>& a, const std::vector<float>& b) {
  return a.size() == b.size() &&
         std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
}

TEST(PixelOrder, IndexExampleTwoByThree) {
  std::vector<float> planar(18);
  for (std::size_t i = 0; i < 18; ++i) planar[i] = static_cast<float>(i);
  std::vector<float> interleaved(18, -1);
  interleave_planes(interleaved.data(), planar.data(), 2, 3);
  EXPECT_EQ(interleaved[16], 11.0f);  // (r 1, c 2, k 1)
  std::vector<float> back(18, -1);
  deinterleave_pixels(back.data(), interleaved.data(), 2, 3);
  EXPECT_EQ(back[11], 11.0f);
  EXPECT_EQ(back, planar);
}

TEST(PixelOrder, SinglePixelIsItsThreePlanesInOrder) {
  const float planar[3] = {7, 8, 9};
  float interleaved[3] = {0, 0, 0};
  interleave_planes(interleaved, planar, 1, 1);
  EXPECT_EQ(interleaved[0], 7);
  EXPECT_EQ(interleaved[1], 8);
  EXPECT_EQ(interleaved[2], 9);
}

TEST(PixelOrder, EmptyImageTouchesNeitherBlock) {
  float planar[3] = {1, 2, 3};
  float interleaved[3] = {4, 5, 6};
  for (auto hw : {std::pair<std::size_t, std::size_t>{0, 5}, {5, 0}, {0, 0}}) {
    interleave_planes(interleaved, planar, hw.first, hw.second);
    deinterleave_pixels(planar, interleaved, hw.first, hw.second);
    const double dplanar[3] = {1, 2, 3};
    interleave_planes(interleaved, dplanar, hw.first, hw.second);
  }
  EXPECT_EQ(planar[0], 1);
  EXPECT_EQ(planar[2], 3);
  EXPECT_EQ(interleaved[0], 4);
  EXPECT_EQ(interleaved[2], 6);
}

// Odd, power-of-two, tile-edge and strip shapes, square and not.
const std::pair<std::size_t, std::size_t> shapes[] = {
    {1, 1},     {2, 3},     {3, 2},     {1, 37},   {37, 1},
    {15, 17},   {16, 16},   {17, 15},   {32, 64},  {64, 32},
    {33, 65},   {256, 256}, {255, 257}, {129, 65}, {127, 63},
    {131, 130}, {1, 1024},  {1024, 1},  {100, 3},  {3, 100}};

// Interleaves planar as a whole image, checks it against the reference
// and the way back bit for bit, and returns the interleaved image.
std::vector<float> expect_whole_round_trip(const std::vector<float>& planar,
                                           std::size_t h, std::size_t w) {
  std::vector<float> interleaved(h * w * 3);
  interleave_planes(interleaved.data(), planar.data(), h, w);
  EXPECT_TRUE(same_bits(interleaved, reference_interleave(planar, h, w)))
      << h << " x " << w;
  std::vector<float> back(h * w * 3);
  deinterleave_pixels(back.data(), interleaved.data(), h, w);
  EXPECT_TRUE(same_bits(back, planar)) << h << " x " << w;
  return interleaved;
}

TEST(PixelOrder, SingleMatchesReferenceAndRoundTripsBitForBit) {
  unsigned seed = 1;
  for (auto [h, w] : shapes) {
    expect_whole_round_trip(random_floats(h * w * 3, seed++), h, w);
  }
}

// Images of more than 16 MiB are written around the caches: the
// interleaved strip straight from the blocks where its rows start on
// 16-byte boundaries (a width divisible by 4) and through a staging
// buffer where they do not; the planar image a run at a time, at any
// alignment of the runs (an odd height), for a whole image and for spans
// of rows as a load converts them.
TEST(PixelOrder, LargeImagesConvertTheSameBits) {
  const std::pair<std::size_t, std::size_t> large[] = {{1025, 1400},
                                                       {1183, 1191}};
  unsigned seed = 100;
  for (auto [h, w] : large) {
    ASSERT_GT(h * w * 3 * sizeof(float), std::size_t{16} << 20);
    const std::vector<float> planar = random_floats(h * w * 3, seed++);
    const std::vector<float> interleaved =
        expect_whole_round_trip(planar, h, w);
    std::vector<float> by_spans(h * w * 3);
    for (std::size_t r = 0; r < h; r += 64) {
      const pixel_span span{r, std::min<std::size_t>(64, h - r), 0, w};
      deinterleave_span(by_spans.data(), &interleaved[r * w * 3], h, w, span);
    }
    EXPECT_TRUE(same_bits(by_spans, planar)) << h << " x " << w << " by spans";
  }
}

// Any span of an image, ragged and partial rows included, is the span's
// rectangle of the whole conversion, and writes back only its own samples;
// so are spans taller than a block of tiles that start below the first
// row, as a narrow image's strips do.
TEST(PixelOrder, SpansAreRectanglesOfTheWholeConversion) {
  const std::size_t h = 611, w = 70;
  const std::vector<float> planar = random_floats(h * w * 3, 11);
  const std::vector<float> whole = reference_interleave(planar, h, w);
  const pixel_span spans[] = {{0, h, 0, w},   {0, 64, 0, w}, {64, 67, 0, w},
                              {5, 1, 0, w},   {7, 1, 3, 40}, {610, 1, 69, 1},
                              {3, 70, 9, 33}, {0, 1, 0, 1},  {320, 291, 0, w},
                              {64, 512, 0, w}};
  for (const pixel_span& s : spans) {
    std::vector<float> strip(s.rows * s.columns * 3);
    interleave_span(strip.data(), planar.data(), h, w, s);
    std::vector<float> expected;
    for (std::size_t r = s.row; r < s.row + s.rows; ++r)
      expected.insert(expected.end(), &whole[(r * w + s.column) * 3],
                      &whole[(r * w + s.column + s.columns) * 3]);
    EXPECT_TRUE(same_bits(strip, expected))
        << s.row << "+" << s.rows << ", " << s.column << "+" << s.columns;
    std::vector<float> back(h * w * 3, -1.0f);
    deinterleave_span(back.data(), strip.data(), h, w, s);
    for (std::size_t k = 0; k < 3; ++k)
      for (std::size_t c = 0; c < w; ++c)
        for (std::size_t r = 0; r < h; ++r) {
          const std::size_t i = r + h * c + h * w * k;
          const bool inside = r >= s.row && r < s.row + s.rows &&
                              c >= s.column && c < s.column + s.columns;
          if (inside ? std::memcmp(&back[i], &planar[i], 4) != 0
                     : back[i] != -1.0f) {
            ADD_FAILURE() << "sample " << i << " of span " << s.row << "+"
                          << s.rows << ", " << s.column << "+" << s.columns;
            return;
          }
        }
  }
}

TEST(PixelOrder, DoubleRoundsToNearestSingle) {
  std::mt19937_64 gen(7);
  std::uniform_real_distribution<double> dist(-1e6, 1e6);
  for (auto [h, w] : shapes) {
    std::vector<double> planar(h * w * 3);
    for (double& x : planar) x = dist(gen);
    planar[0] = 0.1;
    if (planar.size() > 2) {
      planar[1] = 1e300;
      planar[2] = -1e-300;
    }
    std::vector<float> interleaved(h * w * 3);
    interleave_planes(interleaved.data(), planar.data(), h, w);
    EXPECT_TRUE(same_bits(interleaved, reference_interleave(planar, h, w)))
        << h << " x " << w;
  }
  const double samples[3] = {0.1, 1e300, -1e300};
  float out[3];
  interleave_planes(out, samples, 1, 1);
  EXPECT_EQ(out[0], 0.1f);
  EXPECT_EQ(out[1], std::numeric_limits<float>::infinity());
  EXPECT_EQ(out[2], -std::numeric_limits<float>::infinity());
}

template <typename T>
void check_integer_class() {
  const std::size_t h = 19, w = 21;
  std::vector<T> planar(h * w * 3);
  std::mt19937_64 gen(3);
  for (T& x : planar) x = static_cast<T>(gen());
  planar[0] = std::numeric_limits<T>::max();
  planar[1] = std::numeric_limits<T>::min();
  std::vector<float> interleaved(h * w * 3);
  interleave_planes(interleaved.data(), planar.data(), h, w);
  EXPECT_TRUE(same_bits(interleaved, reference_interleave(planar, h, w)));
}

TEST(PixelOrder, IntegerClassesConvertByValue) {
  check_integer_class<std::int8_t>();
  check_integer_class<std::uint8_t>();
  check_integer_class<std::int16_t>();
  check_integer_class<std::uint16_t>();
  check_integer_class<std::int32_t>();
  check_integer_class<std::uint32_t>();
  check_integer_class<std::int64_t>();
  check_integer_class<std::uint64_t>();
}

TEST(PixelOrder, SparseColumnsFillLikeTheFullMatrix) {
  // A 3 x 7 matrix: width 2, the seventh column dropped.
  const std::size_t h = 3, w = 2;
  std::vector<double> full(h * 7, 0.0);
  full[0 + h * 0] = 1.5;
  full[2 + h * 1] = -2;
  full[1 + h * 4] = 9;
  full[2 + h * 5] = 4;
  full[0 + h * 6] = 99;  // beyond the three planes
  std::vector<double> values;
  std::vector<long long> rows;
  std::vector<long long> starts{0};
  for (std::size_t j = 0; j < 7; ++j) {
    for (std::size_t r = 0; r < h; ++r) {
      if (full[r + h * j] != 0) {
        values.push_back(full[r + h * j]);
        rows.push_back(static_cast<long long>(r));
      }
    }
    starts.push_back(static_cast<long long>(values.size()));
  }
  std::vector<float> out(h * w * 3, -7.0f);
  interleave_sparse_span(out.data(), values.data(), rows.data(), starts.data(),
                         w, pixel_span{0, h, 0, w});
  full.resize(h * w * 3);
  EXPECT_EQ(out, reference_interleave(full, h, w));
}

}  // namespace
