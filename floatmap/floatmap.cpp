// Float-map header writing and scanning, and the payload read.
//
// 64-bit file offsets on 32-bit POSIX systems too (see file_path.cpp).
#ifndef _FILE_OFFSET_BITS
#define _FILE_OFFSET_BITS 64
#endif

#include "floatmap.h"

#include <cstring>

#include "file_path.h"

// libstdc++ has std::thread only where it has a thread library (not in
// MinGW-w64 built for win32 threads before GCC 13), libc++ unless built
// without; elsewhere every C++11 library has it. FLOATMAP_ONE_THREAD builds
// without it anywhere, so that the tests can run that build too.
#if ((defined(__GLIBCXX__) && !defined(_GLIBCXX_HAS_GTHREADS)) || \
     defined(_LIBCPP_HAS_NO_THREADS)) &&                          \
    !defined(FLOATMAP_ONE_THREAD)
#define FLOATMAP_ONE_THREAD 1
#endif
#if !defined(FLOATMAP_ONE_THREAD)
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>
#endif

#if defined(__BYTE_ORDER__) && defined(__ORDER_LITTLE_ENDIAN__)
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__,
              "the payload is read and written in host order, which must "
              "be little-endian");
#endif

bool float_map_sample_count(std::size_t height, std::size_t width,
                            std::size_t* count) {
  const std::size_t max = SIZE_MAX / (3 * sizeof(float));
  if (width != 0 && height > max / width) return false;
  *count = height * width * 3;
  return true;
}

namespace {

// The most floats handed to one fwrite or fread: 1 GiB. Some C runtimes
// (Windows' msvcrt among them) pass a block's byte count on to the system
// as a 32-bit number, so one call of 4 GiB or more would come up short.
constexpr std::size_t io_chunk = std::size_t{1} << 28;

bool write_floats(const float* pixels, std::size_t count, std::FILE* file) {
  while (count > 0) {
    const std::size_t n = count < io_chunk ? count : io_chunk;
    if (std::fwrite(pixels, sizeof(float), n, file) != n) return false;
    pixels += n;
    count -= n;
  }
  return true;
}

bool read_floats(float* pixels, std::size_t count, std::FILE* file) {
  while (count > 0) {
    const std::size_t n = count < io_chunk ? count : io_chunk;
    if (std::fread(pixels, sizeof(float), n, file) != n) return false;
    pixels += n;
    count -= n;
  }
  return true;
}

}  // namespace

float_map_strips float_map_strip_shape(std::size_t height, std::size_t width) {
  if (height == 0 || width == 0) return float_map_strips{0, 0};
  const std::size_t pixels = float_map_span_bytes / (3 * sizeof(float));
  if (width > pixels) return float_map_strips{1, pixels};
  // Whole tiles of the conversion where a span holds them.
  std::size_t rows = pixels / width;
  if (rows >= pixel_tile_rows) rows -= rows % pixel_tile_rows;
  return float_map_strips{rows < height ? rows : height, width};
}

namespace {

// The spans of the shape over the image, in payload order: how many, and
// the one at an index. No spans for an empty image or an empty shape.
struct span_grid {
  std::size_t height, width;
  float_map_strips shape;
  std::size_t across;  // spans per band of rows

  span_grid(std::size_t h, std::size_t w, const float_map_strips& s)
      : height(h),
        width(w),
        shape(s),
        across(s.columns == 0 ? 0 : (w + s.columns - 1) / s.columns) {}

  // Whether the spans cover the image: an empty shape covers only an
  // empty image.
  bool covers() const {
    return height == 0 || width == 0 || (shape.rows != 0 && across != 0);
  }
  std::size_t count() const {
    if (height == 0 || width == 0 || !covers()) return 0;
    return (height + shape.rows - 1) / shape.rows * across;
  }
  pixel_span at(std::size_t index) const {
    const std::size_t r = index / across * shape.rows;
    const std::size_t c = index % across * shape.columns;
    return pixel_span{r, height - r < shape.rows ? height - r : shape.rows, c,
                      width - c < shape.columns ? width - c : shape.columns};
  }
  // The floats of one span of the shape.
  std::size_t span_floats() const { return shape.rows * shape.columns * 3; }
};

// Runs one job at a time on a second thread beside the caller: the file's
// side of a span while the caller converts the next. A job is
// run(context), returning whether it succeeded. Where no thread can be
// started (no thread library, or the system refuses one), each job runs
// at once on the caller's thread instead: the same work in the same
// order. No host is ever called from the second thread.
class io_relay {
 public:
  using job = bool (*)(void* context);

  io_relay(job run, void* context) : run_(run), context_(context) {
#if !defined(FLOATMAP_ONE_THREAD)
    try {
      worker_ = std::thread(&io_relay::serve, this);
    } catch (const std::system_error&) {
      // On the caller's thread, then.
    }
#endif
  }
  io_relay(const io_relay&) = delete;
  io_relay& operator=(const io_relay&) = delete;

  // Waits for the job in hand, then ends the thread.
  ~io_relay() {
#if !defined(FLOATMAP_ONE_THREAD)
    if (worker_.joinable()) {
      {
        std::lock_guard<std::mutex> hold(lock_);
        stopping_ = true;
      }
      changed_.notify_all();
      worker_.join();
    }
#endif
  }

  // Hands the job over; the one before must have been waited for. What
  // the caller wrote before this call is seen by the job.
  void start() {
#if !defined(FLOATMAP_ONE_THREAD)
    if (worker_.joinable()) {
      {
        std::lock_guard<std::mutex> hold(lock_);
        pending_ = true;
      }
      changed_.notify_all();
      return;
    }
#endif
    result_ = run_(context_);
  }

  // Whether the job handed over last succeeded (true when there was
  // none), once it has ended; what it wrote is then seen by the caller.
  bool wait() {
#if !defined(FLOATMAP_ONE_THREAD)
    if (worker_.joinable()) {
      std::unique_lock<std::mutex> hold(lock_);
      changed_.wait(hold, [this] { return !pending_; });
    }
#endif
    const bool result = result_;
    result_ = true;
    return result;
  }

 private:
#if !defined(FLOATMAP_ONE_THREAD)
  void serve() {
    std::unique_lock<std::mutex> hold(lock_);
    for (;;) {
      changed_.wait(hold, [this] { return pending_ || stopping_; });
      if (!pending_) return;
      hold.unlock();
      const bool result = run_(context_);
      hold.lock();
      result_ = result;
      pending_ = false;
      changed_.notify_all();
    }
  }

  std::thread worker_;
  std::mutex lock_;
  std::condition_variable changed_;
  bool pending_ = false;
  bool stopping_ = false;
#endif
  job run_;
  void* context_;
  bool result_ = true;
};

// One block of floats to or from a stream: the relay's job.
struct block_io {
  std::FILE* file;
  float* pixels;
  std::size_t count;
};
bool write_block(void* context) {
  const auto* io = static_cast<const block_io*>(context);
  return write_floats(io->pixels, io->count, io->file);
}
bool read_block(void* context) {
  const auto* io = static_cast<const block_io*>(context);
  return read_floats(io->pixels, io->count, io->file);
}

// Whether spans take turns in two halves of the strip, each moved to or
// from the file on the relay while the other is converted: where there is
// a strip and more than one span.
bool takes_turns(const float* strip, const span_grid& grid) {
  return strip != nullptr && grid.count() > 1;
}

// The payload after the header: the source lays each span out, and the
// relay writes it while the source lays out the next.
bool write_payload(std::FILE* file, const span_grid& grid,
                   const float_map_source& source, float* strip) {
  if (!grid.covers()) return false;
  const std::size_t spans = grid.count();
  if (!takes_turns(strip, grid)) {
    for (std::size_t i = 0; i < spans; ++i) {
      const pixel_span span = grid.at(i);
      const float* pixels = source.pixels(source.context, strip, span);
      if (!write_floats(pixels, span.rows * span.columns * 3, file)) {
        return false;
      }
    }
    return true;
  }
  block_io io{file, nullptr, 0};
  io_relay relay(write_block, &io);
  for (std::size_t i = 0; i < spans; ++i) {
    const pixel_span span = grid.at(i);
    float* half = strip + i % 2 * grid.span_floats();
    const float* pixels = source.pixels(source.context, half, span);
    if (!relay.wait()) return false;
    // The writer only reads the block, whichever memory it lies in.
    io.pixels = const_cast<float*>(pixels);
    io.count = span.rows * span.columns * 3;
    relay.start();
  }
  return relay.wait();
}

// The payload after the header: the relay reads each span into the strip
// while the sink takes the one before.
bool read_payload(std::FILE* stream, const span_grid& grid, float* strip,
                  const float_map_sink& sink) {
  if (!grid.covers()) return false;
  const std::size_t spans = grid.count();
  auto hand_over = [&](float* pixels, const pixel_span& span) {
    if (sink.pixels != nullptr) sink.pixels(sink.context, pixels, span);
  };
  if (!takes_turns(strip, grid)) {
    for (std::size_t i = 0; i < spans; ++i) {
      const pixel_span span = grid.at(i);
      if (!read_floats(strip, span.rows * span.columns * 3, stream)) {
        return false;
      }
      hand_over(strip, span);
    }
    return true;
  }
  const pixel_span first = grid.at(0);
  block_io io{stream, strip, first.rows * first.columns * 3};
  io_relay relay(read_block, &io);
  relay.start();
  for (std::size_t i = 0; i < spans; ++i) {
    if (!relay.wait()) return false;
    float* half = io.pixels;
    if (i + 1 < spans) {
      const pixel_span next = grid.at(i + 1);
      io.pixels = strip + (i + 1) % 2 * grid.span_floats();
      io.count = next.rows * next.columns * 3;
      relay.start();
    }
    hand_over(half, grid.at(i));
  }
  return true;
}

}  // namespace

std::size_t float_map_strip_floats(std::size_t height, std::size_t width,
                                   const float_map_strips& shape) {
  const span_grid grid(height, width, shape);
  return grid.span_floats() * (grid.count() > 1 ? 2 : 1);
}

bool write_float_map_spans(const char* path, std::size_t height,
                           std::size_t width, const float_map_source& source,
                           float* strip, const float_map_strips& shape) {
  std::size_t count = 0;
  if (height > float_map_max_dimension || width > float_map_max_dimension ||
      !float_map_sample_count(height, width, &count)) {
    return false;
  }
  std::FILE* file = open_for_writing(path);
  if (file == nullptr) return false;
  // Unbuffered, each span goes to the system in one write, straight
  // from the strip buffer, instead of in pieces through the stream's
  // buffer.
  std::setvbuf(file, nullptr, _IONBF, 0);
  const bool header_ok =
      std::fprintf(file, "PF\n%d\n%d\n-1.000000\n", static_cast<int>(width),
                   static_cast<int>(height)) > 0;
  const bool payload_ok =
      header_ok &&
      write_payload(file, span_grid(height, width, shape), source, strip);
  // Buffered bytes reach the file only at the close, so its result counts.
  const bool close_ok = std::fclose(file) == 0;
  return header_ok && payload_ok && close_ok;
}

namespace {

// A whole payload in memory, and where a span of it lies.
struct whole_payload {
  const float* pixels;
  std::size_t width;
};
const float* payload_span(const void* context, float* /*strip*/,
                          const pixel_span& span) {
  const auto* payload = static_cast<const whole_payload*>(context);
  return payload->pixels + (span.row * payload->width + span.column) * 3;
}

}  // namespace

bool write_float_map(const char* path, const float* pixels, std::size_t height,
                     std::size_t width) {
  if (pixels == nullptr) return false;
  // The whole payload is one span, which lies in pixels already.
  const whole_payload payload{pixels, width};
  return write_float_map_spans(path, height, width,
                               float_map_source{payload_span, &payload},
                               nullptr, float_map_strips{height, width});
}

namespace {

bool is_scan_space(char ch) {
  return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\v' || ch == '\f' ||
         ch == '\r';
}

// Reads one decimal integer the way "%d" would (leading white space, an
// optional sign, at least one digit), but refuses negative values and any
// value beyond INT32_MAX instead of leaving them undefined. On success
// stores the value and moves text past the digits.
bool scan_dimension(const char** text, std::size_t* value) {
  const char* p = *text;
  while (is_scan_space(*p)) ++p;
  bool negative = false;
  if (*p == '+' || *p == '-') negative = *p++ == '-';
  if (*p < '0' || *p > '9') return false;
  std::size_t v = 0;
  for (; *p >= '0' && *p <= '9'; ++p) {
    const auto digit = static_cast<std::size_t>(*p - '0');
    // Checked before the step, so that it cannot wrap a 32-bit size_t.
    if (v > (float_map_max_dimension - digit) / 10) return false;
    v = v * 10 + digit;
  }
  if (negative && v != 0) return false;
  *value = v;
  *text = p;
  return true;
}

// File length from the current end, or false for a stream that cannot
// tell (not seekable).
bool stream_length(std::FILE* stream, std::size_t* length) {
#if defined(_WIN32)
  if (_fseeki64(stream, 0, SEEK_END) != 0) return false;
  const long long end = _ftelli64(stream);
#else
  if (fseeko(stream, 0, SEEK_END) != 0) return false;
  const off_t end = ftello(stream);
#endif
  if (end < 0) return false;
  *length = static_cast<std::size_t>(end);
  return true;
}

bool seek_to(std::FILE* stream, std::size_t offset) {
#if defined(_WIN32)
  return _fseeki64(stream, static_cast<long long>(offset), SEEK_SET) == 0;
#else
  return fseeko(stream, static_cast<off_t>(offset), SEEK_SET) == 0;
#endif
}

}  // namespace

std::size_t scan_float_map_header(std::FILE* stream, std::size_t* width,
                                  std::size_t* height) {
  char window[float_map_scan_window + 1];
  std::rewind(stream);
  const std::size_t n = std::fread(window, 1, float_map_scan_window, stream);
  window[n] = '\0';
  if (n <= 3) return 0;
  // The last byte read is never part of the header text.
  window[n - 1] = '\0';

  const bool magic = (window[0] == 'P' && window[1] == 'F') ||
                     (window[0] == 'p' && window[1] == 'f');
  if (!magic) return 0;

  // Each search stops at the first zero byte, so a NUL anywhere before
  // the fourth line feed fails the header.
  char* first = std::strchr(window, '\n');
  if (first == nullptr) return 0;
  char* second = std::strchr(first + 1, '\n');
  if (second == nullptr) return 0;
  char* third = std::strchr(second + 1, '\n');
  if (third == nullptr) return 0;
  *third = '\0';  // the numbers come from lines 2 and 3 only

  const char* text = first + 1;
  std::size_t w = 0;
  std::size_t h = 0;
  std::size_t count = 0;
  if (!scan_dimension(&text, &w) || !scan_dimension(&text, &h) ||
      !float_map_sample_count(h, w, &count)) {
    return 0;
  }

  const char* fourth = std::strchr(third + 1, '\n');
  if (fourth == nullptr) return 0;
  *width = w;
  *height = h;
  return static_cast<std::size_t>(fourth - window) + 1;
}

float_map_read probe_float_map(std::FILE* stream, float_map_layout* layout) {
  std::size_t width = 0;
  std::size_t height = 0;
  const std::size_t offset = scan_float_map_header(stream, &width, &height);
  if (offset == 0) return float_map_read::head_error;

  std::size_t count = 0;
  float_map_sample_count(height, width, &count);  // checked by the scan
  std::size_t length = 0;
  if (!stream_length(stream, &length) || length < offset ||
      (length - offset) / sizeof(float) < count) {
    return float_map_read::body_error;
  }
  *layout = float_map_layout{width, height, offset, count};
  return float_map_read::ok;
}

float_map_read read_float_map_spans(std::FILE* stream,
                                    const float_map_layout& layout,
                                    float* strip, const float_map_strips& shape,
                                    const float_map_sink& sink) {
  float_map_layout now{};
  // It was whole when probed, so a header or a size that fails now is a
  // change too; a new probe tells what the file has become.
  if (probe_float_map(stream, &now) != float_map_read::ok ||
      now.width != layout.width || now.height != layout.height ||
      now.offset != layout.offset) {
    return float_map_read::changed;
  }
  if (!seek_to(stream, layout.offset)) return float_map_read::body_error;
  const bool whole = read_payload(
      stream, span_grid(layout.height, layout.width, shape), strip, sink);
  return whole ? float_map_read::ok : float_map_read::body_error;
}

float_map_read read_float_map(std::FILE* stream, const float_map_layout& layout,
                              float* pixels) {
  // The whole payload as one span, read straight into pixels.
  return read_float_map_spans(stream, layout, pixels,
                              float_map_strips{layout.height, layout.width},
                              float_map_sink{nullptr, nullptr});
}

namespace {

// The buffer a read stream uses, the caller's own: without one, stdio
// asks the system for the file's block size before the first read, one
// more call on every open of a load.
constexpr std::size_t stream_buffer_bytes = 4096;

}  // namespace

float_map_read probe_float_map_file(const char* path,
                                    float_map_layout* layout) {
  std::FILE* file = open_regular_for_reading(path);
  if (file == nullptr) return float_map_read::open_error;
  char buffer[stream_buffer_bytes];
  std::setvbuf(file, buffer, _IOFBF, sizeof buffer);
  const float_map_read result = probe_float_map(file, layout);
  std::fclose(file);
  return result;
}

float_map_read read_float_map_file(const char* path,
                                   const float_map_layout& layout, float* strip,
                                   const float_map_strips& shape,
                                   const float_map_sink& sink) {
  std::FILE* file = open_regular_for_reading(path);
  // Gone, or no longer a regular file, since it was probed.
  if (file == nullptr) return float_map_read::changed;
  char buffer[stream_buffer_bytes];
  std::setvbuf(file, buffer, _IOFBF, sizeof buffer);
  file_stamp before{};
  file_stamp after{};
  float_map_read result =
      settled_stamp_of(file, &before)
          ? read_float_map_spans(file, layout, strip, shape, sink)
          : float_map_read::changed;
  // Written, truncated or replaced during the read: what was read may mix
  // two versions, or end early where it was cut short.
  if ((result == float_map_read::ok || result == float_map_read::body_error) &&
      (!stamp_of(file, &after) || !same_stamp(before, after))) {
    result = float_map_read::changed;
  }
  std::fclose(file);
  return result;
}

namespace {

// The image's planes, where each strip of the payload goes.
struct planes {
  float* data;
  std::size_t height;
  std::size_t width;
};
void to_planes(void* context, const float* strip, const pixel_span& span) {
  const auto* image = static_cast<const planes*>(context);
  deinterleave_pixel_span(image->data, strip, image->height, image->width,
                          span);
}

// One attempt; its memory is released before it returns, the image kept
// only on ok.
float_map_read load_once(const char* path,
                         const float_map_load_memory& memory) {
  float_map_layout layout{};
  float_map_read result = probe_float_map_file(path, &layout);
  if (result != float_map_read::ok) return result;
  const float_map_strips shape =
      float_map_strip_shape(layout.height, layout.width);
  float* strip =
      memory.strip(memory.context,
                   float_map_strip_floats(layout.height, layout.width, shape));
  if (strip == nullptr) return float_map_read::no_strip;
  planes image{memory.image(memory.context, layout.height, layout.width),
               layout.height, layout.width};
  if (image.data == nullptr) {
    result = float_map_read::no_image;
  } else {
    result = read_float_map_file(path, layout, strip, shape,
                                 float_map_sink{to_planes, &image});
  }
  memory.release(memory.context, strip, result == float_map_read::ok);
  return result;
}

}  // namespace

// Measured in Octave against a switcher hard-linking two files of other
// sizes over the path 78,000 times a second, 5 s each: 8 attempts refused
// 438 of 15,756 loads, 16 refused 17 of 15,340, 32 none of 11,802 (64:
// none of 15,383). Pausing between attempts (100 us, doubling) only cut
// the loads per second by three quarters. An attempt that fails at the
// second probe costs two opens and the allocations; one that fails after
// its read, a whole read.
float_map_read load_float_map_file(const char* path,
                                   const float_map_load_memory& memory) {
  for (int attempt = 0; attempt < float_map_load_attempts; ++attempt) {
    const float_map_read result = load_once(path, memory);
    if (result != float_map_read::changed) return result;
  }
  return float_map_read::head_error;
}
