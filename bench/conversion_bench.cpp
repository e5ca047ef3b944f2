// Pixel order conversion against memcpy, single thread. Each iteration
// times, side by side and in a rotating order, memcpy of the bytes the
// conversion reads, the native route, the native route without its
// streaming stores (unstreamed) and the portable route, which processors
// without SSE2 or NEON take. Each of rounds rounds keeps its fastest run
// of each; every ratio is then the median over the rounds, with their
// spread (the lowest and highest round). The goals:
// - single images, both directions, within 2 x memcpy of what they read;
// - double images within 2 x memcpy of what they read (twice the bytes);
// - the portable route within 1.25 x the unstreamed native route, the
//   same work with the same stores, and within 2 x the native route.
// A goal whose median misses but whose spread reaches it is within noise.
// Prints one line per goal, and with --verbose a row per routine and
// size; --goals=FILE appends each goal's verdict to FILE for make bench's
// closing count.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "float_map_stream.h"
#include "strip_buffer.h"

// pixel_order.cpp compiled twice more, with FLOATMAP_PORTABLE and with
// FLOATMAP_NO_STREAMS, under these names.
template <typename T>
void portable_interleave_plane_span(float*, const T*, std::size_t, std::size_t,
                                    const pixel_span&);
void portable_deinterleave_pixel_span(float*, const float*, std::size_t,
                                      std::size_t, const pixel_span&);
template <typename T>
void unstreamed_interleave_plane_span(float*, const T*, std::size_t,
                                      std::size_t, const pixel_span&);
void unstreamed_deinterleave_pixel_span(float*, const float*, std::size_t,
                                        std::size_t, const pixel_span&);

namespace {

using clock_type = std::chrono::steady_clock;
constexpr int rounds = 5;
constexpr int runs_per_round = 2;

enum method { copy, native, unstreamed, portable, methods };

template <typename T>
std::vector<T> filled(std::size_t n) {
  std::vector<T> v(n);
  for (std::size_t i = 0; i < n; ++i) v[i] = static_cast<T>(i % 1009) * 0.5f;
  return v;
}

struct pixel_block {
  explicit pixel_block(std::size_t n)
      : p(allocate_strip(n, general_allocator)) {}
  ~pixel_block() { release_strip(p, general_allocator); }
  float* p;
};

// A ratio over the rounds: median, lowest, highest.
struct spread {
  double median, low, high;
};

spread ratio_of(const double (&best)[rounds][methods], method top,
                method bottom) {
  double v[rounds];
  for (int r = 0; r < rounds; ++r) v[r] = best[r][top] / best[r][bottom];
  std::sort(v, v + rounds);
  return spread{v[rounds / 2], v[0], v[rounds - 1]};
}

// What the goals need of each routine and size.
struct row {
  std::string routine, size;
  bool doubles;
  double copy_ms, native_ms;
  spread native_vs_copy, portable_vs_unstreamed, portable_vs_native;
};
std::vector<row> rows;
bool verbose = false;

template <typename Source, bool to_planar>
void compare_routes(benchmark::State& state, const std::string& routine) {
  const std::size_t h = state.range(0), w = state.range(1), n = h * w * 3;
  const pixel_span whole{0, h, 0, w};
  const std::vector<Source> planar_src = filled<Source>(n);
  std::vector<float> planar_dst(n);
  pixel_block buffer(n);
  for (std::size_t i = 0; i < n; ++i) {
    buffer.p[i] = static_cast<float>(i % 1013);
  }
  // memcpy of the bytes the conversion reads.
  const std::size_t read_bytes =
      n * (to_planar ? sizeof(float) : sizeof(Source));
  const std::vector<char> copy_src(read_bytes, 1);
  std::vector<char> copy_dst(read_bytes);
  double best[rounds][methods];
  for (auto& round : best) std::fill(round, round + methods, 1e30);
  // Each route's two directions, by method (copy has none).
  using interleave_fn = void (*)(float*, const Source*, std::size_t,
                                 std::size_t, const pixel_span&);
  using deinterleave_fn = void (*)(float*, const float*, std::size_t,
                                   std::size_t, const pixel_span&);
  const interleave_fn interleave[methods] = {
      nullptr, interleave_span<Source>,
      unstreamed_interleave_plane_span<Source>,
      portable_interleave_plane_span<Source>};
  const deinterleave_fn deinterleave[methods] = {
      nullptr, deinterleave_span, unstreamed_deinterleave_pixel_span,
      portable_deinterleave_pixel_span};
  auto run = [&](int m) {
    if (m == copy) {
      std::memcpy(copy_dst.data(), copy_src.data(), read_bytes);
    } else if (to_planar) {
      deinterleave[m](planar_dst.data(), buffer.p, h, w, whole);
    } else {
      interleave[m](buffer.p, planar_src.data(), h, w, whole);
    }
    benchmark::ClobberMemory();
  };
  int iteration = 0;
  for (auto _ : state) {
    double(&round)[methods] = best[iteration / runs_per_round];
    for (int k = 0; k < methods; ++k) {
      const int m = (k + iteration) % methods;  // each goes first in turn
      const auto t0 = clock_type::now();
      run(m);
      const double t =
          std::chrono::duration<double>(clock_type::now() - t0).count();
      round[m] = std::min(round[m], t);
      if (m == native) state.SetIterationTime(t);
    }
    ++iteration;
  }
  double copy_ms[rounds], native_ms[rounds];
  for (int r = 0; r < rounds; ++r) {
    copy_ms[r] = best[r][copy] * 1e3;
    native_ms[r] = best[r][native] * 1e3;
  }
  std::sort(copy_ms, copy_ms + rounds);
  std::sort(native_ms, native_ms + rounds);
  rows.push_back(row{routine, std::to_string(h) + " x " + std::to_string(w),
                     sizeof(Source) == sizeof(double), copy_ms[rounds / 2],
                     native_ms[rounds / 2], ratio_of(best, native, copy),
                     ratio_of(best, portable, unstreamed),
                     ratio_of(best, portable, native)});
  if (verbose) {
    const row& r = rows.back();
    std::printf(
        "  %-13s %-15s %8.2f %9.2f %5.2f (%.2f-%.2f) %5.2f (%.2f-%.2f) "
        "%5.2f (%.2f-%.2f)\n",
        r.routine.c_str(), r.size.c_str(), r.copy_ms, r.native_ms,
        r.native_vs_copy.median, r.native_vs_copy.low, r.native_vs_copy.high,
        r.portable_vs_unstreamed.median, r.portable_vs_unstreamed.low,
        r.portable_vs_unstreamed.high, r.portable_vs_native.median,
        r.portable_vs_native.low, r.portable_vs_native.high);
  }
}

using routine_fn = void (*)(benchmark::State&, const std::string&);

void register_all() {
  const std::pair<std::size_t, std::size_t> sizes[] = {
      {1080, 1920}, {3000, 4000}, {4096, 4096}, {4097, 4095},
      {8192, 8192}, {1, 1 << 22}, {1 << 22, 1}};
  const std::pair<const char*, routine_fn> routines[] = {
      {"interleave", compare_routes<float, false>},
      {"interleave f64", compare_routes<double, false>},
      {"deinterleave", compare_routes<float, true>}};
  for (const auto& routine : routines) {
    for (const auto& size : sizes) {
      const std::string name = std::string(routine.first) + "/" +
                               std::to_string(size.first) + "x" +
                               std::to_string(size.second);
      benchmark::RegisterBenchmark(name.c_str(), routine.second,
                                   std::string(routine.first))
          ->Args({static_cast<int64_t>(size.first),
                  static_cast<int64_t>(size.second)})
          ->Iterations(rounds * runs_per_round)
          ->UseManualTime()
          ->Unit(benchmark::kMillisecond);
    }
  }
}

// Prints nothing: the rows and goals are this program's own.
class quiet_reporter : public benchmark::BenchmarkReporter {
 public:
  bool ReportContext(const Context&) override { return true; }
  void ReportRuns(const std::vector<Run>&) override {}
};

// One line per goal: its verdict and its worst row, which it also
// appends to goals_file for the closing count.
void judge(std::FILE* goals_file, const char* goal, double limit,
           bool (*counts)(const row&), spread row::*field) {
  const row* worst = nullptr;
  for (const row& r : rows) {
    if (counts(r) &&
        (worst == nullptr || (r.*field).median > ((*worst).*field).median)) {
      worst = &r;
    }
  }
  if (worst == nullptr) return;
  const spread s = (*worst).*field;
  // Any row beyond the goal even at its best is a miss; otherwise a row
  // whose median misses is within noise.
  bool missed = false, noisy = false;
  for (const row& r : rows) {
    if (!counts(r)) continue;
    if ((r.*field).low > limit) missed = true;
    if ((r.*field).median > limit) noisy = true;
  }
  const char* verdict = missed ? "MISSED" : noisy ? "noise" : "met";
  std::printf("  %-6s %-46s worst %.2f (%.2f-%.2f), %s %s\n", verdict, goal,
              s.median, s.low, s.high, worst->routine.c_str(),
              worst->size.c_str());
  if (goals_file != nullptr)
    std::fprintf(goals_file, "%s\t%s\n", verdict, goal);
}

}  // namespace

int main(int argc, char** argv) {
  std::FILE* goals_file = nullptr;
  std::vector<char*> args;
  for (int i = 0; i < argc; ++i) {
    if (std::strcmp(argv[i], "--verbose") == 0) {
      verbose = true;
    } else if (std::strncmp(argv[i], "--goals=", 8) == 0) {
      goals_file = std::fopen(argv[i] + 8, "a");
    } else {
      args.push_back(argv[i]);
    }
  }
  int count = static_cast<int>(args.size());
  register_all();
  benchmark::Initialize(&count, args.data());
  std::printf(
      "conversion against memcpy of the bytes it reads: medians of %d "
      "rounds (their spread), each the best of %d runs\n",
      rounds, runs_per_round);
  if (verbose) {
    std::printf("  %-13s %-15s %8s %9s %-17s %-17s %-17s\n", "routine", "H x W",
                "memcpy ms", "native ms", "native/memcpy",
                "portable/unstreamed", "portable/native");
  }
  quiet_reporter quiet;
  benchmark::RunSpecifiedBenchmarks(&quiet);
  benchmark::Shutdown();
  judge(
      goals_file, "single <= 2 x memcpy, both ways, every size", 2.0,
      [](const row& r) { return !r.doubles; }, &row::native_vs_copy);
  judge(
      goals_file, "doubles <= 2 x memcpy of the bytes they read", 2.0,
      [](const row& r) { return r.doubles; }, &row::native_vs_copy);
  judge(
      goals_file, "portable <= 1.25 x native without streams", 1.25,
      [](const row&) { return true; }, &row::portable_vs_unstreamed);
  judge(
      goals_file, "portable <= 2 x native", 2.0,
      [](const row&) { return true; }, &row::portable_vs_native);
  if (goals_file != nullptr) std::fclose(goals_file);
  return 0;
}
