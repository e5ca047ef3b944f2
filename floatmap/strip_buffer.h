// The strip buffer of one call: the payload's floats, in a block from an
// allocator the caller chooses.
#ifndef FLOATMAP_STRIP_BUFFER_H
#define FLOATMAP_STRIP_BUFFER_H

#include <cstddef>

// Where a working buffer's memory comes from: a block of at least the
// bytes asked for, or null, and its release. An entry point hands in the
// host's allocator, whose blocks the host reclaims if it ends a call.
struct strip_allocator {
  void* (*allocate)(std::size_t bytes);
  void (*release)(void* block);
};

// std::malloc and std::free.
extern const strip_allocator general_allocator;

// The working buffer: count floats from the given allocator, starting on
// a 64-byte boundary, or null when the block's size does not fit size_t
// or the allocator gives none. A count of 0 gives a valid, present
// buffer. Release it with the same allocator.
float* allocate_strip(std::size_t count, const strip_allocator& from);
void release_strip(float* pixels, const strip_allocator& from);

#endif  // FLOATMAP_STRIP_BUFFER_H
