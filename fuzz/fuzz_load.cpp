// libFuzzer harness: the format on bytes, as a load, an info and a
// region read take a file of these bytes: the header scan of its window
// and the text parse, the size checks, a region's spans and runs, and the
// payload's conversion into planar order and back. The file level around
// them (opens, locks, stamps, attempts) is the unit tests'.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "float_map_format.h"
#include "pixel_order.h"

namespace {

void check(bool holds) {
  if (!holds) std::abort();
}

// A region inside the image, chosen by two bytes past the payload's
// offset, whose runs must lie inside the payload and fill its strip.
void check_region(const float_map_layout& layout, const std::uint8_t* data,
                  std::size_t size) {
  if (layout.width == 0 || layout.height == 0 || size < 2) return;
  const std::size_t a = data[size - 1] % layout.height;
  const std::size_t b = data[size - 2] % layout.width;
  const float_map_region_request request{
      static_cast<std::int64_t>(a) + 1,
      static_cast<std::int64_t>(layout.height),
      static_cast<std::int64_t>(b) + 1, static_cast<std::int64_t>(layout.width),
      false};
  pixel_span region{};
  check(float_map_region_of(layout, request, &region));
  const strip_shape shape =
      strip_shape_for(region.rows, region.columns, strip_use::load);
  const std::uint64_t end = layout.offset + float_map_payload_bytes(layout);
  for_each_span(region, shape, [&](const pixel_span& span) {
    std::size_t floats = 0;
    for (std::size_t i = 0; i < float_map_runs_of(layout, span); ++i) {
      const float_map_run run = float_map_run_of(layout, span, i);
      check(run.offset >= layout.offset &&
            run.offset + run.count * sizeof(float) <= end);
      check(run.first == floats);
      floats += run.count;
    }
    check(floats == span.rows * span.columns * 3);
    check(floats <= strip_floats(shape));
    return true;
  });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  const char* bytes = reinterpret_cast<const char*>(data);
  const std::size_t n =
      size < float_map_scan_window ? size : float_map_scan_window;
  std::size_t width = 0;
  std::size_t height = 0;
  const std::size_t offset = find_float_map_header(bytes, n, &width, &height);
  // The payload must start inside the window, before its last byte.
  check(offset == 0 || offset < n);

  // A header the scan finds, the text parse finds the same; a published
  // PFM's magic line is never one of ours with two numbers on line 2.
  float_map_layout layout{};
  const std::size_t text = n < float_map_scan_window ? n : n - 1;
  const bool parsed =
      parse_float_map_text(bytes, text, &layout) == float_map_status::ok;
  if (offset != 0) {
    check(parsed && layout.offset == offset && layout.width == width &&
          layout.height == height);
  }
  if (!parsed || !float_map_payload_whole(layout, size)) return 0;
  check(layout.count * sizeof(float) <= size - layout.offset);
  check_region(layout, data, size);

  // The planar image of the payload gives it back, bit for bit.
  const std::size_t payload = layout.count * sizeof(float);
  auto* pixels = static_cast<float*>(std::malloc(payload + 1));
  auto* planar = static_cast<float*>(std::malloc(payload + 1));
  auto* again = static_cast<float*>(std::malloc(payload + 1));
  if (pixels != nullptr && planar != nullptr && again != nullptr) {
    std::memcpy(pixels, data + layout.offset, payload);
    deinterleave_pixels(planar, pixels, layout.height, layout.width);
    interleave_planes(again, planar, layout.height, layout.width);
    check(std::memcmp(again, pixels, payload) == 0);
  }
  std::free(pixels);
  std::free(planar);
  std::free(again);
  return 0;
}
