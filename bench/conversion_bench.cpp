// Pixel order conversion against memcpy of the same bytes, single thread,
// one row per routine and size as it finishes, then a summary that marks
// each goal met or missed:
// - the route this processor takes (native) within 2 x memcpy;
// - the portable route, which processors without SSE2 or NEON take,
//   within 1.5 x the native one.
// Every iteration times memcpy, the native route and the portable route
// side by side, in alternating order, on a host-style planar array and a
// working buffer from allocate_pixels, so the ratios are immune to the
// machine's drift. Each of 3 rounds keeps its fastest run; the median
// over the rounds is reported.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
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

namespace {

using clock_type = std::chrono::steady_clock;
constexpr int rounds = 3;

double seconds_of(clock_type::time_point a, clock_type::time_point b) {
  return std::chrono::duration<double>(b - a).count();
}

template <typename T>
std::vector<T> filled(std::size_t n) {
  std::vector<T> v(n);
  for (std::size_t i = 0; i < n; ++i) v[i] = static_cast<T>(i % 1009) * 0.5f;
  return v;
}

struct pixel_block {
  explicit pixel_block(std::size_t n)
      : p(allocate_pixels(n, general_allocator)) {}
  ~pixel_block() { release_pixels(p, general_allocator); }
  float* p;
};

// What the summary needs of each row.
struct result {
  std::string name;
  double native_vs_memcpy;
  double portable_vs_native;
};
std::vector<result> results;

// Times memcpy, the native route and the portable route side by side.
// Interleaving writes the working buffer from a planar array of Source;
// deinterleaving writes a planar array from the working buffer.
template <typename Source, bool to_planar>
void compare_routes(benchmark::State& state, const std::string& name) {
  const std::size_t h = state.range(0), w = state.range(1), n = h * w * 3;
  const pixel_span whole{0, h, 0, w};
  const std::vector<Source> planar_src = filled<Source>(n);
  std::vector<float> planar_dst(n);
  pixel_block buffer(n);
  for (std::size_t i = 0; i < n; ++i)
    buffer.p[i] = static_cast<float>(i % 1013);
  const std::vector<float> copy_src = filled<float>(n);
  std::vector<float> copy_dst(n);
  double best[rounds][3];  // memcpy, native, portable
  for (auto& round : best) round[0] = round[1] = round[2] = 1e30;
  const int runs = static_cast<int>(state.max_iterations) / rounds;
  auto timed = [](auto&& f) {
    const auto t0 = clock_type::now();
    f();
    benchmark::ClobberMemory();
    return seconds_of(t0, clock_type::now());
  };
  auto native = [&] {
    if (to_planar) {
      deinterleave_pixel_span(planar_dst.data(), buffer.p, h, w, whole);
    } else {
      interleave_plane_span(buffer.p, planar_src.data(), h, w, whole);
    }
  };
  auto portable = [&] {
    if (to_planar) {
      portable_deinterleave_pixel_span(planar_dst.data(), buffer.p, h, w,
                                       whole);
    } else {
      portable_interleave_plane_span(buffer.p, planar_src.data(), h, w, whole);
    }
  };
  int iteration = 0;
  for (auto _ : state) {
    double* round = best[std::min(iteration / runs, rounds - 1)];
    const double copy = timed([&] {
      std::memcpy(copy_dst.data(), copy_src.data(), n * sizeof(float));
    });
    double t_native, t_portable;
    if (iteration % 2 == 0) {
      t_native = timed(native);
      t_portable = timed(portable);
    } else {
      t_portable = timed(portable);
      t_native = timed(native);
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
  state.counters["native/memcpy"] = m_native / m_copy;
  state.counters["portable/native"] = m_port / m_native;
  results.push_back({name, m_native / m_copy, m_port / m_native});
}

using routine_fn = void (*)(benchmark::State&, const std::string&);

void register_all() {
  const std::pair<std::size_t, std::size_t> sizes[] = {
      {1080, 1920}, {3000, 4000}, {4096, 4096}, {4097, 4095},
      {8192, 8192}, {1, 1 << 22}, {1 << 22, 1}};
  const std::pair<const char*, routine_fn> routines[] = {
      {"interleave_planes/single", compare_routes<float, false>},
      {"interleave_planes/double", compare_routes<double, false>},
      {"deinterleave_pixels", compare_routes<float, true>}};
  for (auto [routine_name, routine] : routines) {
    for (auto [h, w] : sizes) {
      const std::string name = std::string(routine_name) + "/" +
                               std::to_string(h) + "x" + std::to_string(w);
      // 3 rounds of 3 runs each.
      const int runs = 3;
      benchmark::RegisterBenchmark(name.c_str(), routine, name)
          ->Args({static_cast<int64_t>(h), static_cast<int64_t>(w)})
          ->Iterations(rounds * runs)
          ->UseManualTime()
          ->Unit(benchmark::kMillisecond);
    }
  }
}

// One line per goal: met or missed, and the worst row.
void summarise() {
  auto worst = [](double result::*field) {
    return *std::max_element(
        results.begin(), results.end(),
        [&](const result& a, const result& b) { return a.*field < b.*field; });
  };
  const result& slowest = worst(&result::native_vs_memcpy);
  const result& portable = worst(&result::portable_vs_native);
  std::printf("\ngoals (worst row):\n");
  std::printf("  native route <= 2 x memcpy: %s (%.2f, %s)\n",
              slowest.native_vs_memcpy <= 2.0 ? "met" : "MISSED",
              slowest.native_vs_memcpy, slowest.name.c_str());
  std::printf("  portable route <= 1.5 x native: %s (%.2f, %s)\n",
              portable.portable_vs_native <= 1.5 ? "met" : "MISSED",
              portable.portable_vs_native, portable.name.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  register_all();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (!results.empty()) summarise();
  return 0;
}
