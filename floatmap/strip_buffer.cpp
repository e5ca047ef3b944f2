// The strip buffer of one call, carved from a block of the caller's
// allocator.
//
// Where the floats sit within their page matters to the write: the kernel
// copies a large write markedly slower (about 1.5x) when the source
// address lags its file offset by a little, modulo the page size, which a
// page-aligned buffer behind a header of at most 35 bytes would. So the
// floats start at least buffer_lead bytes into the block, a little ahead
// of their file offset instead, and on a cache line boundary: a strip's
// rows then fill whole lines where their length allows, which the
// conversion's streaming stores need to write a line in one piece
// (measured up to 15 % faster to convert into than 16 bytes off).
//
// The block's own address is kept in the lead, just before the floats, so
// that the release can hand the allocator back exactly what it gave.
#include "strip_buffer.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

// Longer than the longest header, "PF\n2147483647\n2147483647\n-1.000000\n",
// a multiple of every alignment the floats need, and room for the block's
// address.
constexpr std::size_t buffer_lead = 64;
static_assert(buffer_lead >= sizeof(void*), "the lead holds the block address");
constexpr std::size_t line_bytes = 64;

void* general_allocate(std::size_t bytes) { return std::malloc(bytes); }
void general_release(void* block) { std::free(block); }

}  // namespace

const strip_allocator general_allocator{general_allocate, general_release};

float* allocate_strip(std::size_t count, const strip_allocator& from) {
  const std::size_t lead = buffer_lead + line_bytes - 1;
  if (count > (SIZE_MAX - lead) / sizeof(float)) return nullptr;
  // A count of 0 still gets a block, so an empty buffer is present.
  auto* block =
      static_cast<unsigned char*>(from.allocate(lead + count * sizeof(float)));
  if (block == nullptr) return nullptr;
  const std::uintptr_t first =
      reinterpret_cast<std::uintptr_t>(block) + buffer_lead;
  unsigned char* pixels =
      block + buffer_lead + (line_bytes - first % line_bytes) % line_bytes;
  std::memcpy(pixels - sizeof block, &block, sizeof block);
  return reinterpret_cast<float*>(pixels);
}

void release_strip(float* pixels, const strip_allocator& from) {
  if (pixels == nullptr) return;
  void* block = nullptr;
  std::memcpy(&block, reinterpret_cast<unsigned char*>(pixels) - sizeof block,
              sizeof block);
  from.release(block);
}
