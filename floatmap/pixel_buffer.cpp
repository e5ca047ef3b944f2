// The working buffer of one call, from the general allocator.
#include <cstdlib>

#include "floatmap.h"

float* allocate_pixels(std::size_t count) {
  if (count > SIZE_MAX / sizeof(float)) return nullptr;
  // malloc(0) may return null; one byte keeps an empty buffer present.
  const std::size_t bytes = count == 0 ? 1 : count * sizeof(float);
  return static_cast<float*>(std::malloc(bytes));
}

void release_pixels(float* pixels) { std::free(pixels); }
