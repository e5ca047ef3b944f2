// Pixel order conversion against memcpy of the same output bytes, single
// thread. Every iteration times a memcpy and then the conversion, side by
// side, so the reported vs_memcpy ratio is immune to the machine's drift.
//
// The routes/ rows set the route this processor takes (on x86, SSE2)
// beside the portable route that other processors take, built into this
// program too: each iteration times memcpy and both routes, in alternating
// order, on a host-style planar array and a working buffer from
// allocate_pixels. Each of 3 rounds of 7 keeps its fastest run; the
// median over the rounds is reported.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "floatmap.h"
#include "pixel_buffer.h"

// The portable route: pixel_order.cpp compiled once more with
// FLOATMAP_PORTABLE and these names.
template <typename T>
void portable_interleave_plane_span(float*, const T*, std::size_t, std::size_t,
                                    const pixel_span&);
void portable_deinterleave_pixel_span(float*, const float*, std::size_t,
                                      std::size_t, const pixel_span&);
template <typename T>
void portable_interleave_planes(float* d, const T* s, std::size_t h,
                                std::size_t w) {
  portable_interleave_plane_span(d, s, h, w, pixel_span{0, h, 0, w});
}
void portable_deinterleave_pixels(float* d, const float* s, std::size_t h,
                                  std::size_t w) {
  portable_deinterleave_pixel_span(d, s, h, w, pixel_span{0, h, 0, w});
}

namespace {

using clock_type = std::chrono::steady_clock;

const std::pair<std::size_t, std::size_t> sizes[] = {
    {1080, 1920}, {3000, 4000}, {4096, 4096}, {4097, 4095},
    {8192, 8192}, {1, 1 << 22}, {1 << 22, 1}};

template <typename T>
std::vector<T> filled(std::size_t n) {
  std::vector<T> v(n);
  for (std::size_t i = 0; i < n; ++i) v[i] = static_cast<T>(i % 1009) * 0.5f;
  return v;
}

double seconds_of(clock_type::time_point a, clock_type::time_point b) {
  return std::chrono::duration<double>(b - a).count();
}

// Runs convert(dst, src) each iteration, preceded by a timed memcpy of the
// same output bytes into the same destination.
template <typename Source, typename Convert>
void measure(benchmark::State& state, Convert convert) {
  const std::size_t h = state.range(0), w = state.range(1), n = h * w * 3;
  const std::vector<Source> src = filled<Source>(n);
  const std::vector<float> copy_src = filled<float>(n);
  std::vector<float> dst(n);
  double copy_time = 0;
  double convert_time = 0;
  for (auto _ : state) {
    const auto t0 = clock_type::now();
    std::memcpy(dst.data(), copy_src.data(), n * sizeof(float));
    benchmark::ClobberMemory();
    const auto t1 = clock_type::now();
    convert(dst.data(), src.data(), h, w);
    benchmark::ClobberMemory();
    const auto t2 = clock_type::now();
    copy_time += seconds_of(t0, t1);
    convert_time += seconds_of(t1, t2);
    state.SetIterationTime(seconds_of(t1, t2));
  }
  state.counters["vs_memcpy"] = convert_time / copy_time;
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * n * 4));
}

void interleave_single(benchmark::State& state) {
  measure<float>(state, [](float* d, const float* s, std::size_t h,
                           std::size_t w) { interleave_planes(d, s, h, w); });
}

void interleave_double(benchmark::State& state) {
  measure<double>(state, [](float* d, const double* s, std::size_t h,
                            std::size_t w) { interleave_planes(d, s, h, w); });
}

void deinterleave(benchmark::State& state) {
  measure<float>(state, [](float* d, const float* s, std::size_t h,
                           std::size_t w) { deinterleave_pixels(d, s, h, w); });
}

struct pixel_block {
  explicit pixel_block(std::size_t n)
      : p(allocate_pixels(n, general_allocator)) {}
  ~pixel_block() { release_pixels(p, general_allocator); }
  float* p;
};

// Times memcpy, the native route and the portable route side by side.
// Interleaving writes the working buffer from a planar array of Source;
// deinterleaving writes a planar array from the working buffer.
template <typename Source, bool to_planar, typename Native, typename Portable>
void compare_routes(benchmark::State& state, Native native, Portable portable) {
  const std::size_t h = state.range(0), w = state.range(1), n = h * w * 3;
  const std::vector<Source> planar_src = filled<Source>(n);
  std::vector<float> planar_dst(n);
  pixel_block buffer(n);
  for (std::size_t i = 0; i < n; ++i)
    buffer.p[i] = static_cast<float>(i % 1013);
  // memcpy between two plain arrays, as in the rows above.
  const std::vector<float> copy_src = filled<float>(n);
  std::vector<float> copy_dst(n);
  // Per round, the fastest of its runs; over the rounds, the median.
  constexpr int rounds = 3;
  constexpr int runs = 7;
  double best[rounds][3];  // memcpy, native, portable
  for (auto& round : best) round[0] = round[1] = round[2] = 1e30;
  int iteration = 0;
  for (auto _ : state) {
    auto timed = [&](auto&& f) {
      const auto t0 = clock_type::now();
      f();
      benchmark::ClobberMemory();
      return seconds_of(t0, clock_type::now());
    };
    auto run = [&](auto route) {
      if constexpr (to_planar) {
        return timed([&] { route(planar_dst.data(), buffer.p, h, w); });
      } else {
        return timed([&] { route(buffer.p, planar_src.data(), h, w); });
      }
    };
    double* round = best[iteration / runs];
    const double copy = timed([&] {
      std::memcpy(copy_dst.data(), copy_src.data(), n * sizeof(float));
    });
    double t_native, t_portable;
    if (iteration % 2 == 0) {
      t_native = run(native);
      t_portable = run(portable);
    } else {
      t_portable = run(portable);
      t_native = run(native);
    }
    ++iteration;
    round[0] = std::min(round[0], copy);
    round[1] = std::min(round[1], t_native);
    round[2] = std::min(round[2], t_portable);
    state.SetIterationTime(t_native);
  }
  auto median = [&](int method) {
    double v[rounds];
    for (int r = 0; r < rounds; ++r) v[r] = best[r][method];
    std::sort(v, v + rounds);
    return v[rounds / 2];
  };
  const double m_copy = median(0), m_native = median(1), m_port = median(2);
  state.counters["memcpy_ms"] = m_copy * 1e3;
  state.counters["native_ms"] = m_native * 1e3;
  state.counters["portable_ms"] = m_port * 1e3;
  state.counters["port/native"] = m_port / m_native;
  state.counters["native/port"] = m_native / m_port;
  state.counters["native/memcpy"] = m_native / m_copy;
  state.counters["port/memcpy"] = m_port / m_copy;
}

template <typename Source>
using route_fn = void (*)(float*, const Source*, std::size_t, std::size_t);

void routes_single(benchmark::State& state) {
  compare_routes<float, false>(state, route_fn<float>{interleave_planes},
                               route_fn<float>{portable_interleave_planes});
}

void routes_double(benchmark::State& state) {
  compare_routes<double, false>(state, route_fn<double>{interleave_planes},
                                route_fn<double>{portable_interleave_planes});
}

void routes_deinterleave(benchmark::State& state) {
  compare_routes<float, true>(state, route_fn<float>{deinterleave_pixels},
                              route_fn<float>{portable_deinterleave_pixels});
}

using routine_fn = void (*)(benchmark::State&);

// One row: name/HxW, timed by hand, in ms.
benchmark::internal::Benchmark* add_row(const char* name, routine_fn routine,
                                        std::size_t h, std::size_t w) {
  const std::string label =
      std::string(name) + "/" + std::to_string(h) + "x" + std::to_string(w);
  return benchmark::RegisterBenchmark(label.c_str(), routine)
      ->Args({static_cast<int64_t>(h), static_cast<int64_t>(w)})
      ->UseManualTime()
      ->Unit(benchmark::kMillisecond);
}

void register_all() {
  const std::pair<std::size_t, std::size_t> route_sizes[] = {
      {4096, 4096}, {4097, 4095}, {3000, 4000}, {1080, 1920}};
  const std::pair<const char*, routine_fn> compared[] = {
      {"routes/interleave_planes/single", routes_single},
      {"routes/interleave_planes/double", routes_double},
      {"routes/deinterleave_pixels", routes_deinterleave}};
  for (auto [name, routine] : compared) {
    for (auto [h, w] : route_sizes)
      add_row(name, routine, h, w)->Iterations(21);  // 3 rounds of 7
  }
  const std::pair<const char*, routine_fn> routines[] = {
      {"interleave_planes/single", interleave_single},
      {"interleave_planes/double", interleave_double},
      {"deinterleave_pixels", deinterleave}};
  for (auto [name, routine] : routines) {
    for (auto [h, w] : sizes) add_row(name, routine, h, w)->MinTime(0.5);
  }
}

}  // namespace

int main(int argc, char** argv) {
  register_all();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
