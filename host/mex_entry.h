// What both entry points share: the path fetch and the error report.
// Included only by the entry files; the float-map core never sees the host.
#ifndef HOST_MEX_ENTRY_H
#define HOST_MEX_ENTRY_H

#include <cstddef>
#include <cstdint>

#include "mex.h"

// An error the entry reports: a MATLAB-style identifier and the fixed text.
struct entry_error {
  const char* id;
  const char* text;
};

// Copies the path out of a character array into a block from mxMalloc,
// or returns null when it cannot be copied whole. The host may convert
// each character into up to four bytes of a multibyte encoding, so the
// block allows that; a path cut short would name another file.
inline char* fetch_path(const mxArray* array) {
  const std::size_t rows = mxGetM(array);
  const std::size_t cols = mxGetN(array);
  const std::size_t max_chars = (SIZE_MAX - 1) / 4;
  if (cols != 0 && rows > max_chars / cols) return nullptr;
  const std::size_t capacity = rows * cols * 4 + 1;
  char* path = static_cast<char*>(mxMalloc(capacity));
  if (mxGetString(array, path, static_cast<mwSize>(capacity)) != 0) {
    mxFree(path);
    return nullptr;
  }
  return path;
}

// Raises the error in the calling code; control does not come back.
inline void report(const entry_error& error) {
  mexErrMsgIdAndTxt(error.id, "%s", error.text);
}

#endif  // HOST_MEX_ENTRY_H
