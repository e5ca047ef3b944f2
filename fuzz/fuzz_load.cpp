// libFuzzer harness: the whole load path over an in-memory file. Header
// scan, size checks, payload read and the conversion into planar order.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "floatmap.h"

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

  float_map_payload payload{};
  if (read_float_map(f, &payload) == float_map_read::ok) {
    if (payload.width != width || payload.height != height ||
        payload.width * payload.height * 3 * sizeof(float) > size - offset) {
      std::abort();  // a payload larger than the file was accepted
    }
    const std::size_t count = payload.width * payload.height * 3;
    auto* planar = static_cast<float*>(std::malloc(count * sizeof(float) + 1));
    deinterleave_pixels(planar, payload.pixels, payload.height, payload.width);
    std::free(planar);
    release_pixels(payload.pixels);
  }
  std::fclose(f);
  return 0;
}
