// The working buffer of one call, carved from a block of the caller's
// allocator.
//
// Two things make a large buffer slow that have nothing to do with the
// conversion:
// - Page faults. The buffer is first touched by the conversion or the
//   payload read, and with 4 KiB pages those faults cost about as much as
//   the conversion. Where the system offers transparent huge pages, a
//   large buffer starts on a 2 MiB boundary inside its block and is marked
//   for them before first touch.
// - Where the floats sit within their page. Saving writes the payload
//   right after a header of at most 35 bytes, and the kernel copies a
//   large write markedly slower (about 1.5x) when the source address lags
//   its file offset by a little, modulo the page size, which a page-aligned
//   buffer behind the header would. So the floats start buffer_lead bytes
//   past that boundary, a little ahead of their file offset instead.
//
// The block's own address is kept in the lead, just before the floats, so
// that the release can hand the allocator back exactly what it gave.
#include "pixel_buffer.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace {

// Longer than the longest header, "PF\n2147483647\n2147483647\n-1.000000\n",
// a multiple of every alignment the floats need, and room for the block's
// address.
constexpr std::size_t buffer_lead = 64;
static_assert(buffer_lead >= sizeof(void*), "the lead holds the block address");

#if defined(__linux__) && defined(MADV_HUGEPAGE)
constexpr std::size_t huge_page = std::size_t{2} << 20;
// Below this the faults are cheap and the alignment slack would waste.
constexpr std::size_t huge_page_threshold = std::size_t{8} << 20;
// Slack for a 2 MiB-aligned start and a hinted range rounded up to whole
// huge pages, both inside the block.
constexpr std::size_t huge_slack = 2 * huge_page;
#endif

void* general_allocate(std::size_t bytes) { return std::malloc(bytes); }
void general_release(void* block) { std::free(block); }

}  // namespace

const pixel_allocator general_allocator{general_allocate, general_release};

float* allocate_pixels(std::size_t count, const pixel_allocator& from) {
  std::size_t slack = 0;
  if (count > (SIZE_MAX - buffer_lead) / sizeof(float)) return nullptr;
  const std::size_t used = buffer_lead + count * sizeof(float);
#if defined(__linux__) && defined(MADV_HUGEPAGE)
  const bool huge =
      used >= huge_page_threshold && used <= SIZE_MAX - huge_slack;
  if (huge) slack = huge_slack;
#endif
  // A count of 0 still gets a block, so an empty buffer is present.
  auto* block = static_cast<unsigned char*>(from.allocate(used + slack));
  if (block == nullptr) return nullptr;
  unsigned char* start = block;
#if defined(__linux__) && defined(MADV_HUGEPAGE)
  if (huge) {
    const auto address = reinterpret_cast<std::uintptr_t>(block);
    start += (huge_page - address % huge_page) % huge_page;
    const std::size_t hinted = (used + huge_page - 1) & ~(huge_page - 1);
    madvise(start, hinted, MADV_HUGEPAGE);  // a hint; failure is harmless
  }
#endif
  unsigned char* pixels = start + buffer_lead;
  std::memcpy(pixels - sizeof block, &block, sizeof block);
  return reinterpret_cast<float*>(pixels);
}

void release_pixels(float* pixels, const pixel_allocator& from) {
  if (pixels == nullptr) return;
  void* block = nullptr;
  std::memcpy(&block, reinterpret_cast<unsigned char*>(pixels) - sizeof block,
              sizeof block);
  from.release(block);
}

void advise_fresh_block(void* block, std::size_t bytes) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
  if (bytes < huge_page_threshold) return;
  const auto start = reinterpret_cast<std::uintptr_t>(block);
  const std::uintptr_t first = (start + huge_page - 1) & ~(huge_page - 1);
  const std::uintptr_t end = (start + bytes) & ~(huge_page - 1);
  // Whole huge pages inside the block only: nothing outside it changes.
  if (end > first) {
    madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
  }
#else
  (void)block;
  (void)bytes;
#endif
}
