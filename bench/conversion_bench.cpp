// Pixel order conversion against memcpy of the same output bytes, single
// thread. Each conversion benchmark is paired with a memcpy one of the
// same size; compare_conversion.py (or the eye) reads the ratio.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "floatmap.h"

namespace {

const std::pair<std::size_t, std::size_t> sizes[] = {
    {1080, 1920}, {3000, 4000}, {4096, 4096}, {4097, 4095},
    {8192, 8192}, {1, 1 << 22},  {1 << 22, 1}};

template <typename T>
std::vector<T> planar_block(std::size_t n) {
  std::vector<T> v(n);
  for (std::size_t i = 0; i < n; ++i) v[i] = static_cast<T>(i % 1009) * 0.5f;
  return v;
}

void set_counters(benchmark::State& state, std::size_t bytes) {
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}

void memcpy_floats(benchmark::State& state) {
  const std::size_t n = state.range(0) * state.range(1) * 3;
  std::vector<float> src = planar_block<float>(n);
  std::vector<float> dst(n);
  for (auto _ : state) {
    std::memcpy(dst.data(), src.data(), n * sizeof(float));
    benchmark::DoNotOptimize(dst.data());
    benchmark::ClobberMemory();
  }
  set_counters(state, n * sizeof(float));
}

template <typename T>
void interleave(benchmark::State& state) {
  const std::size_t h = state.range(0), w = state.range(1), n = h * w * 3;
  std::vector<T> src = planar_block<T>(n);
  std::vector<float> dst(n);
  for (auto _ : state) {
    interleave_planes(dst.data(), src.data(), h, w);
    benchmark::DoNotOptimize(dst.data());
    benchmark::ClobberMemory();
  }
  set_counters(state, n * sizeof(float));
}

void deinterleave(benchmark::State& state) {
  const std::size_t h = state.range(0), w = state.range(1), n = h * w * 3;
  std::vector<float> src = planar_block<float>(n);
  std::vector<float> dst(n);
  for (auto _ : state) {
    deinterleave_pixels(dst.data(), src.data(), h, w);
    benchmark::DoNotOptimize(dst.data());
    benchmark::ClobberMemory();
  }
  set_counters(state, n * sizeof(float));
}

void register_all() {
  for (auto [h, w] : sizes) {
    const std::string shape = std::to_string(h) + "x" + std::to_string(w);
    const std::vector<int64_t> args{static_cast<int64_t>(h),
                                    static_cast<int64_t>(w)};
    benchmark::RegisterBenchmark(("memcpy/" + shape).c_str(), memcpy_floats)
        ->Args(args);
    benchmark::RegisterBenchmark(("interleave_single/" + shape).c_str(),
                                 interleave<float>)
        ->Args(args);
    benchmark::RegisterBenchmark(("interleave_double/" + shape).c_str(),
                                 interleave<double>)
        ->Args(args);
    benchmark::RegisterBenchmark(("deinterleave/" + shape).c_str(),
                                 deinterleave)
        ->Args(args);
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
