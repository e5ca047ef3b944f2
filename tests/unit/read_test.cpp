// The payload read over whole files: size checks come before any buffer.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "float_map_stream.h"
#include "path_level.h"
#include "stable_read.h"
#include "system_file.h"
#include "test_support.h"

namespace {

struct read_case {
  const char* name;
  std::string bytes;
  float_map_status result;
};

std::string pixels(std::size_t floats) {
  std::string s;
  for (std::size_t i = 0; i < floats; ++i) s += float_bytes(i + 0.25f);
  return s;
}

// What a claim of more than 4 GiB gets: on a 64-bit host the file is
// too short for it; on a 32-bit host the header is refused outright.
const float_map_status beyond_32_bits = sizeof(std::size_t) < 8
                                            ? float_map_status::head_error
                                            : float_map_status::body_error;

TEST(ReadFloatMap, ResultsForWholeFiles) {
  const read_case cases[] = {
      {"exact", "PF\n3\n2\n-1\n" + pixels(18), float_map_status::ok},
      {"extra bytes after payload", "PF\n3\n2\n-1\n" + pixels(19) + "tail",
       float_map_status::ok},
      {"one byte short", ("PF\n3\n2\n-1\n" + pixels(18)).substr(0, 10 + 71),
       float_map_status::body_error},
      {"empty with one more byte", "PF\n0\n4\n-1\nx", float_map_status::ok},
      {"bad magic", "Pf\n3\n2\n-1\n" + pixels(18),
       float_map_status::head_error},
      // 4.8 GB and 19.2 GB: refused by the size check, or by the header
      // where a 32-bit size_t cannot count their bytes.
      {"huge claim in a tiny file", "PF\n20000\n20000\n-1.000000\n\x01\x02",
       beyond_32_bits},
      {"larger claim", "PF\n40000\n40000\n-1\n" + pixels(3), beyond_32_bits},
  };
  for (const read_case& c : cases) {
    std::FILE* f = stream_of(c.bytes);
    float_map_layout layout{};
    const float_map_status result = probe_float_map(f, &layout);
    EXPECT_EQ(result, c.result) << c.name;
    if (result == float_map_status::ok) {
      std::vector<float> buffer(layout.count + 1, -1.0f);
      EXPECT_EQ(read_float_map(f, layout, buffer.data()), float_map_status::ok)
          << c.name;
      for (std::size_t i = 0; i < layout.count; ++i) {
        EXPECT_EQ(buffer[i], i + 0.25f) << c.name;
      }
      EXPECT_EQ(buffer[layout.count], -1.0f)
          << c.name << ": wrote past the payload";
    }
    std::fclose(f);
  }
}

TEST(ReadFloatMap, ProbeGivesDimensionsOffsetAndCount) {
  std::FILE* f = stream_of("pf\r\n3\r\n2\r\nanything\r\n" + pixels(18));
  float_map_layout layout{};
  ASSERT_EQ(probe_float_map(f, &layout), float_map_status::ok);
  std::fclose(f);
  EXPECT_EQ(layout.width, 3u);
  EXPECT_EQ(layout.height, 2u);
  EXPECT_EQ(layout.offset, 20u);
  EXPECT_EQ(layout.count, 18u);
}

// The read probes the file again: one that changed after it was probed
// is reported as changed, so that the load can start again, rather than
// read by a stale layout.
TEST(StableRead, FileChangedSinceProbeIsReportedAsChanged) {
  std::FILE* probed = stream_of("PF\n3\n2\n-1\n" + pixels(18));
  float_map_layout layout{};
  ASSERT_EQ(probe_float_map(probed, &layout), float_map_status::ok);
  std::fclose(probed);
  const struct {
    const char* name;
    std::string bytes;
    attempt outcome;
  } cases[] = {
      {"other dimensions", "PF\n2\n3\n-1\n" + pixels(18), attempt::changed},
      {"longer scale line", "PF\n3\n2\n-1.0\n" + pixels(18), attempt::changed},
      {"no longer a header", "not a float map at all", attempt::changed},
      {"cut short", "PF\n3\n2\n-1\n" + pixels(17), attempt::changed},
      {"the same layout, other samples", "PF\n3\n2\n-1\n" + pixels(18),
       attempt::done},
  };
  for (const auto& c : cases) {
    std::FILE* f = stream_of(c.bytes);
    std::vector<float> buffer(layout.count, -1.0f);
    float_map_status result = float_map_status::head_error;
    EXPECT_EQ(read_one_version(f, layout, whole_image(layout), buffer.data(),
                               strip_shape{layout.height, layout.width},
                               float_map_sink{nullptr, nullptr}, &result),
              c.outcome)
        << c.name;
    if (c.outcome == attempt::done) {
      EXPECT_EQ(result, float_map_status::ok) << c.name;
    } else {
      EXPECT_EQ(buffer[0], -1.0f) << c.name << ": read by a stale layout";
    }
    std::fclose(f);
  }
}

// The strip shape: whole rows of about float_map_strip_bytes, in whole
// tiles of 64 rows; no fewer rows than a tile while they fit in the most
// bytes of a strip (a load's 8 MiB, a save's float_map_strip_most_bytes);
// part of one row where a row is longer.
TEST(StripShape, RowsByBytesInWholeTiles) {
  const std::size_t save_most = float_map_strip_most_bytes / 12;
  const std::size_t load_most = (std::size_t{8} << 20) / 12;
  const strip_use save = strip_use::save, load = strip_use::load;
  struct shape_case {
    strip_use use;
    std::size_t height, width, rows, columns;
  } cases[] = {
      {save, 0, 5, 0, 0},
      {load, 5, 0, 0, 0},
      {save, 3, 2, 3, 2},
      // Tall and narrow: many rows, in whole tiles.
      {save, 50000000, 1, 262144, 1},
      {load, 1000000, 16, 16384, 16},
      {save, 100000, 100, 2560, 100},
      {load, 100000, 4096, 64, 4096},
      // Wide: a tile's rows beyond the budget, up to the most bytes, then
      // a multiple of 16, then fewer.
      {save, 100000, 8192, 64, 8192},
      {load, 100000, 8192, 64, 8192},
      {save, 100000, 16384, 64, 16384},
      {load, 100000, 16384, 32, 16384},
      {save, 100000, 20000, 48, 20000},
      {load, 100000, 65536, 10, 65536},
      {save, 100000, 300000, 3, 300000},
      {save, 2, save_most, 1, save_most},
      {save, 2, save_most + 1, 1, save_most},
      {load, 2, load_most + 1, 1, load_most},
  };
  for (const shape_case& c : cases) {
    const strip_shape shape = strip_shape_for(c.height, c.width, c.use);
    EXPECT_EQ(shape.rows, c.rows) << c.height << " x " << c.width;
    EXPECT_EQ(shape.columns, c.columns) << c.height << " x " << c.width;
    EXPECT_LE(strip_floats(shape) * 4, float_map_strip_most_bytes);
  }
}

// Spans of any shape, ragged last ones included, move the same payload:
// the writer puts the same bytes in the file as one whole write, and the
// reader hands every float to its sink once, in its place.
TEST(Spans, AnyShapeWritesAndReadsThePayloadInOrder) {
  scratch_folder scratch;
  const std::size_t h = 5, w = 7;
  std::vector<float> payload(h * w * 3);
  for (std::size_t i = 0; i < payload.size(); ++i) payload[i] = i + 0.5f;
  const std::string whole = scratch.file("whole.pfm");
  ASSERT_TRUE(write_float_map_at(whole.c_str(), payload.data(), h, w));

  struct copy_out {
    const std::vector<float>* from;
    std::vector<float>* to;
    std::size_t width;
  };
  const strip_shape shapes[] = {{1, 1}, {1, 3}, {2, 7}, {3, 7}, {5, 7}};
  for (const strip_shape& shape : shapes) {
    std::vector<float> strip(strip_floats(shape));
    // The source copies each span out of payload into the strip.
    const copy_out from{&payload, nullptr, w};
    const float_map_source source{
        [](const void* context, float* into, const pixel_span& span) {
          const auto* c = static_cast<const copy_out*>(context);
          for (std::size_t r = 0; r < span.rows; ++r)
            for (std::size_t x = 0; x < span.columns * 3; ++x)
              into[r * span.columns * 3 + x] =
                  (*c->from)[((span.row + r) * c->width + span.column) * 3 + x];
          return static_cast<const float*>(into);
        },
        &from};
    const std::string path = scratch.file("spans.pfm");
    ASSERT_EQ(write_spans_at(path.c_str(), h, w, source, strip.data(), shape),
              float_map_status::ok);
    EXPECT_EQ(file_bytes(path), file_bytes(whole))
        << shape.rows << " x " << shape.columns;

    // The sink copies each span back into place.
    std::vector<float> back(payload.size(), -1.0f);
    copy_out to{nullptr, &back, w};
    const float_map_sink sink{
        [](void* context, const float* from_strip, const pixel_span& span) {
          auto* c = static_cast<copy_out*>(context);
          for (std::size_t r = 0; r < span.rows; ++r)
            for (std::size_t x = 0; x < span.columns * 3; ++x)
              (*c->to)[((span.row + r) * c->width + span.column) * 3 + x] =
                  from_strip[r * span.columns * 3 + x];
        },
        &to};
    float_map_layout layout{};
    ASSERT_EQ(probe_at(path, &layout), float_map_status::ok);
    float_map_status result = float_map_status::head_error;
    EXPECT_EQ(read_version_at(path.c_str(), layout, strip.data(), shape, sink,
                              &result),
              attempt::done);
    EXPECT_EQ(result, float_map_status::ok);
    EXPECT_EQ(back, payload) << shape.rows << " x " << shape.columns;
  }
}

// A file written in place while it is read (here from the sink, between
// two strips) is reported as changed, whatever the new bytes, so that the
// caller never keeps a mix of two versions.
TEST(Spans, FileWrittenDuringTheReadIsChanged) {
  scratch_folder scratch;
  const std::string path = scratch.file("rewritten.pfm");
  const std::string file = "PF\n3\n4\n-1\n" + pixels(36);
  struct rewrite {
    std::string path, bytes;
    bool times_set_back;
    int strips;
  };
  // Written in place from the sink of the first strip, with the same
  // bytes, so that only the stamp tells; then, as a writer that hides
  // its writes would, with the modification time set back, which moves
  // the status-change time.
  for (const bool times_set_back : {false, true}) {
#if defined(_WIN32)
    if (times_set_back) {
      std::printf(
          "skipped: times set back, on Windows: its stamp has no "
          "status-change time, and a load's lock keeps such a "
          "writer out\n");
      continue;
    }
#endif
    rewrite state{path, file, times_set_back, 0};
    const float_map_sink sink{
        [](void* context, const float*, const pixel_span&) {
          auto* s = static_cast<rewrite*>(context);
          if (s->strips++ != 0) return;
          const auto kept =
              std::filesystem::last_write_time(native_path(s->path));
          put_file(s->path, s->bytes);
          if (s->times_set_back) {
            std::filesystem::last_write_time(native_path(s->path), kept);
          }
        },
        &state};
    put_file(path, file);
    float_map_layout layout{};
    ASSERT_EQ(probe_at(path, &layout), float_map_status::ok);
    std::vector<float> strip(9);
    float_map_status result = float_map_status::head_error;
    EXPECT_EQ(read_version_at(path.c_str(), layout, strip.data(),
                              strip_shape{1, 3}, sink, &result),
              attempt::changed)
        << (times_set_back ? "times set back" : "written");
    EXPECT_EQ(state.strips, 4) << "every strip was still read";
    EXPECT_EQ(read_version_at(path.c_str(), layout, strip.data(),
                              strip_shape{1, 3}, sink, &result),
              attempt::done)
        << "left alone, the same file reads whole";
    EXPECT_EQ(result, float_map_status::ok);
  }
}

// A read that fails after the payload has begun is reported: here the
// file is cut short to two spans from the sink of the first, so that the
// third read ends early. The sink sees no span past the last one read
// whole.
TEST(Spans, ReadFailingMidPayloadIsABodyError) {
  scratch_folder scratch;
  const std::string path = scratch.file("cut.pfm");
  // Spans of 12 KiB, longer than a stream's buffer, so each is read from
  // the file itself.
  const std::size_t w = 1024, h = 8;
  const std::string header = float_map_header(w, h);
  put_file(path, header + pixels(h * w * 3));
  struct cutter {
    std::string path, keep;
    int spans;
  } state{path, header + pixels(2 * w * 3), 0};
  const float_map_sink sink{[](void* context, const float*, const pixel_span&) {
                              auto* s = static_cast<cutter*>(context);
                              if (s->spans++ == 0) put_file(s->path, s->keep);
                            },
                            &state};
  std::FILE* f = open_regular_for_reading(path.c_str());
  ASSERT_NE(f, nullptr);
  float_map_layout layout{};
  ASSERT_EQ(probe_float_map(f, &layout), float_map_status::ok);
  const strip_shape shape{1, w};
  std::vector<float> strip(strip_floats(shape));
  EXPECT_EQ(read_float_map_spans(f, layout, whole_image(layout), strip.data(),
                                 shape, sink),
            float_map_status::body_error);
  EXPECT_EQ(state.spans, 2) << "the spans before the cut, and no other";
  std::fclose(f);
}

// A file whose modification time lies ahead of the clock (copied from a
// machine whose clock runs ahead, or set by touch) loads, and so does one
// in the past: only a time in the clock's current tick is waited for,
// and a file in the future is never found settled by such a wait.
TEST(Spans, FileStampedInTheFutureOrPastLoads) {
  scratch_folder scratch;
  const std::string path = scratch.file("skewed.pfm");
  put_file(path, float_map_header(1, 1) + pixels(3));
  const auto now = std::filesystem::file_time_type::clock::now();
  for (auto when : {now + std::chrono::hours(1), now - std::chrono::hours(1)}) {
    std::filesystem::last_write_time(native_path(path), when);
    float_map_layout layout{};
    ASSERT_EQ(probe_at(path, &layout), float_map_status::ok);
    std::vector<float> strip(3);
    float_map_status result = float_map_status::head_error;
    EXPECT_EQ(
        read_version_at(path.c_str(), layout, strip.data(), strip_shape{1, 1},
                        float_map_sink{nullptr, nullptr}, &result),
        attempt::done);
    EXPECT_EQ(result, float_map_status::ok);
  }
}

}  // namespace
