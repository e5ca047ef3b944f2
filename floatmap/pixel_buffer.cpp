// The working buffer of one call, from the general allocator.
//
// Two things make a large buffer slow that have nothing to do with the
// conversion:
// - Page faults. The buffer is first touched by the conversion or the
//   payload read, and with 4 KiB pages those faults cost about as much as
//   the conversion. Where the system offers transparent huge pages, large
//   buffers are aligned to 2 MiB and marked for them before first touch.
// - Where the floats sit within their page. Saving writes the payload
//   right after a header of at most 35 bytes, and the kernel copies a
//   large write markedly slower (about 1.5x) when the source address lags
//   its file offset by a little, modulo the page size, which a page-aligned
//   buffer behind the header would. So the floats start buffer_lead bytes
//   into the block, a little ahead of their file offset instead.
#include <cstdlib>

#include "floatmap.h"

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace {

// Longer than the longest header, "PF\n2147483647\n2147483647\n-1.000000\n",
// and a multiple of every alignment the floats need.
constexpr std::size_t buffer_lead = 64;

#if defined(__linux__) && defined(MADV_HUGEPAGE)
constexpr std::size_t huge_page = std::size_t{2} << 20;
// Below this the faults are cheap and rounding up to 2 MiB would waste.
constexpr std::size_t huge_page_threshold = std::size_t{8} << 20;
#endif

unsigned char* allocate_block(std::size_t bytes) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
  if (bytes >= huge_page_threshold && bytes <= SIZE_MAX - huge_page) {
    const std::size_t rounded = (bytes + huge_page - 1) & ~(huge_page - 1);
    void* block = std::aligned_alloc(huge_page, rounded);
    if (block != nullptr) madvise(block, rounded, MADV_HUGEPAGE);  // a hint
    return static_cast<unsigned char*>(block);
  }
#endif
  return static_cast<unsigned char*>(std::malloc(bytes));
}

}  // namespace

float* allocate_pixels(std::size_t count) {
  if (count > (SIZE_MAX - buffer_lead) / sizeof(float)) return nullptr;
  // A count of 0 still gets a block, so an empty buffer is present.
  unsigned char* block = allocate_block(buffer_lead + count * sizeof(float));
  if (block == nullptr) return nullptr;
  return reinterpret_cast<float*>(block + buffer_lead);
}

void release_pixels(float* pixels) {
  if (pixels == nullptr) return;
  std::free(reinterpret_cast<unsigned char*>(pixels) - buffer_lead);
}
