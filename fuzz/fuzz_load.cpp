// libFuzzer harness: the whole load path over an in-memory file. Header
// scan, size checks, payload read and the conversion into planar order.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "floatmap.h"
#include "pixel_buffer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  if (size == 0) return 0;  // fmemopen refuses an empty buffer
  std::FILE* f = fmemopen(const_cast<std::uint8_t*>(data), size, "rb");
  if (f == nullptr) return 0;

  std::size_t width = 0;
  std::size_t height = 0;
  const std::size_t offset = scan_float_map_header(f, &width, &height);
  if (offset > float_map_scan_window - 1 || (offset != 0 && offset > size)) {
    std::abort();  // the payload must start inside the header window
  }

  float_map_layout layout{};
  if (probe_float_map(f, &layout) == float_map_read::ok) {
    if (layout.width != width || layout.height != height ||
        layout.offset != offset ||
        layout.count * sizeof(float) > size - layout.offset) {
      std::abort();  // a payload larger than the file was accepted
    }
    float* pixels = allocate_pixels(layout.count, general_allocator);
    if (pixels != nullptr &&
        read_float_map(f, layout, pixels) == float_map_read::ok) {
      auto* planar =
          static_cast<float*>(std::malloc(layout.count * sizeof(float) + 1));
      deinterleave_pixels(planar, pixels, layout.height, layout.width);
      std::free(planar);
    }
    release_pixels(pixels, general_allocator);
  }
  std::fclose(f);
  return 0;
}
