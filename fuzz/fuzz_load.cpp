// libFuzzer harness: the whole load path over an in-memory file. Header
// scan, size checks, payload read and the conversion into planar order.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "float_map_stream.h"
#include "strip_buffer.h"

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
  if (probe_float_map(f, &layout) == float_map_status::ok) {
    if (layout.count * sizeof(float) > size - layout.offset) {
      std::abort();  // a payload larger than the file was accepted
    }
    float* pixels = allocate_strip(layout.count, general_allocator);
    if (pixels != nullptr &&
        read_float_map(f, layout, pixels) == float_map_status::ok) {
      // The payload read is the file's bytes from the offset on ...
      if (std::memcmp(pixels, data + layout.offset,
                      layout.count * sizeof(float)) != 0) {
        std::abort();
      }
      // ... and its planar image gives it back, bit for bit.
      const std::size_t bytes = layout.count * sizeof(float) + 1;
      auto* planar = static_cast<float*>(std::malloc(bytes));
      auto* again = static_cast<float*>(std::malloc(bytes));
      if (planar != nullptr && again != nullptr) {
        deinterleave_pixels(planar, pixels, layout.height, layout.width);
        interleave_planes(again, planar, layout.height, layout.width);
        if (std::memcmp(again, pixels, layout.count * sizeof(float)) != 0) {
          std::abort();
        }
      }
      std::free(planar);
      std::free(again);
    }
    release_strip(pixels, general_allocator);
  }
  std::fclose(f);
  return 0;
}
