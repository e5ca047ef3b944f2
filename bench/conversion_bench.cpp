// Pixel order conversion against memcpy of the same output bytes, single
// thread. Every iteration times a memcpy and then the conversion, side by
// side, so the reported vs_memcpy ratio is immune to the machine's drift.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "floatmap.h"

namespace {

using clock_type = std::chrono::steady_clock;

const std::pair<std::size_t, std::size_t> sizes[] = {
    {1080, 1920}, {3000, 4000}, {4096, 4096}, {4097, 4095},
    {8192, 8192}, {1, 1 << 22},  {1 << 22, 1}};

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

void register_all() {
  const std::pair<const char*, void (*)(benchmark::State&)> routines[] = {
      {"interleave_planes/single", interleave_single},
      {"interleave_planes/double", interleave_double},
      {"deinterleave_pixels", deinterleave}};
  for (auto [name, routine] : routines) {
    for (auto [h, w] : sizes) {
      const std::string label = std::string(name) + "/" + std::to_string(h) +
                                "x" + std::to_string(w);
      benchmark::RegisterBenchmark(label.c_str(), routine)
          ->Args({static_cast<int64_t>(h), static_cast<int64_t>(w)})
          ->UseManualTime()
          ->Unit(benchmark::kMillisecond)
          ->MinTime(0.5);
    }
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
