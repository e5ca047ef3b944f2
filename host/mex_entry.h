// What both entry points share: the path fetch and the error report.
// Included only by the entry files; the float-map core never sees the host.
#ifndef HOST_MEX_ENTRY_H
#define HOST_MEX_ENTRY_H

#include <cstddef>
#include <cstdint>

#include "floatmap.h"
#include "mex.h"

// An error the entry reports: a MATLAB-style identifier and the fixed text.
struct entry_error {
  const char* id;
  const char* text;
};

// True when the character array holds a NUL character. The copied text
// would end there, and the file opened would not be the one named.
inline bool holds_nul(const mxArray* array) {
  const std::size_t n = mxGetM(array) * mxGetN(array);
  const mxChar* chars = n == 0 ? nullptr : mxGetChars(array);
  for (std::size_t i = 0; i < n; ++i) {
    if (chars[i] == 0) return true;
  }
  return false;
}

// Copies the path out of a character array into a block from mxMalloc,
// or returns null when it holds a NUL or cannot be copied whole. The host
// may convert each character into up to four bytes of a multibyte
// encoding, so the block allows that; a path cut short would name another
// file.
inline char* fetch_path(const mxArray* array) {
  const std::size_t rows = mxGetM(array);
  const std::size_t cols = mxGetN(array);
  const std::size_t max_chars = (SIZE_MAX - 1) / 4;
  if (cols != 0 && rows > max_chars / cols) return nullptr;
  if (holds_nul(array)) return nullptr;
  const std::size_t capacity = rows * cols * 4 + 1;
  char* path = static_cast<char*>(mxMalloc(capacity));
  if (mxGetString(array, path, static_cast<mwSize>(capacity)) != 0) {
    mxFree(path);
    return nullptr;
  }
  return path;
}

// The working buffer comes from the host's allocator. A host that cannot
// allocate ends the call inside mxMalloc or mxCreate*, and then reclaims
// every block the call took from it; memory from any other allocator
// would be lost for the rest of the session.
inline void* host_allocate(std::size_t bytes) {
  return mxMalloc(static_cast<mwSize>(bytes));
}
inline void host_release(void* block) { mxFree(block); }
constexpr pixel_allocator host_pixels{host_allocate, host_release};

// Raises the error in the calling code; control does not come back.
inline void report(const entry_error& error) {
  mexErrMsgIdAndTxt(error.id, "%s", error.text);
}

#endif  // HOST_MEX_ENTRY_H
