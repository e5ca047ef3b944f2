// What both entry points share: the path fetch, the host allocator and
// the error report.
// Included only by the entry files; the float-map core never sees the host.
#ifndef HOST_MEX_ENTRY_H
#define HOST_MEX_ENTRY_H

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "messages.h"
#include "mex.h"
#include "path_text.h"
#include "strip_buffer.h"

// 1 where the host keeps complex parts interleaved (mex -R2018a; Octave's
// -DMX_HAS_INTERLEAVED_COMPLEX=1), else 0.
#ifndef MX_HAS_INTERLEAVED_COMPLEX
#define MX_HAS_INTERLEAVED_COMPLEX 0
#endif

// MATLAB's -compatibleArrayDims makes mwSize and mwIndex 32-bit ints,
// which cannot hold the dimensions or indices of the images these
// functions take (2^31 elements and more), nor a sparse image's indices
// as the host keeps them.
static_assert(sizeof(mwSize) == sizeof(std::size_t) &&
                  sizeof(mwIndex) == sizeof(std::size_t),
              "built with mex -compatibleArrayDims (32-bit mwSize): build "
              "with -largeArrayDims (the default), -R2017b or -R2018a");

// The path's characters as bytes. Octave's characters are bytes already
// (UTF-8), and pass unchanged. MATLAB's are UTF-16 code units, encoded
// here as UTF-8 instead of through the user's locale, which has no place
// for most characters and puts a substitute where one is missing. Stores
// the byte count, and writes the bytes to out unless it is null; false
// for text with no UTF-8 form.
inline bool path_bytes(const char* chars, std::size_t n, char* out,
                       std::size_t* length) {
  if (out != nullptr && n != 0) std::memcpy(out, chars, n);
  *length = n;
  return true;
}
template <typename Unit>
bool path_bytes(const Unit* units, std::size_t n, char* out,
                std::size_t* length) {
  static_assert(sizeof(Unit) == 2, "host characters are bytes or UTF-16");
  return utf16_to_utf8(units, n, out, length);
}

// True when the character array holds a NUL character. The copied text
// would end there, and the file opened would not be the one named.
inline bool holds_nul(const mxChar* chars, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    if (chars[i] == 0) return true;
  }
  return false;
}

// Whether MATLAB's function name, called on the array, returns a logical
// true. An error or any other result counts as false.
inline bool host_says(const char* name, const mxArray* array) {
  mxArray* in[1] = {const_cast<mxArray*>(array)};
  mxArray* out[1] = {nullptr};
  mxArray* failed = mexCallMATLABWithTrap(1, out, 1, in, name);
  const bool yes =
      failed == nullptr && out[0] != nullptr && mxIsLogicalScalarTrue(out[0]);
  if (failed != nullptr) mxDestroyArray(failed);
  if (out[0] != nullptr) mxDestroyArray(out[0]);
  return yes;
}

// A string object's characters. MATLAB's "double-quoted" text, and what
// fullfile returns when any input is one, is a string object: a 1 x 1
// string is converted by MATLAB's own char into a new character array,
// which the caller destroys (the host reclaims it if the call ends
// first). Any other string array (empty, 2 x 1) gives null. So does
// <missing>, which isStringScalar accepts and which names no file: it is
// refused by ismissing, whatever char would make of it (a user's class,
// or Octave, without ismissing goes on to char). An object of a user's
// own class named string whose char gives anything but a character
// array gives null too.
inline mxArray* string_to_chars(const mxArray* path) {
  if (!host_says("isStringScalar", path) || host_says("ismissing", path)) {
    return nullptr;
  }
  mxArray* in[1] = {const_cast<mxArray*>(path)};
  mxArray* out[1] = {nullptr};
  mxArray* failed = mexCallMATLABWithTrap(1, out, 1, in, "char");
  if (failed != nullptr) {
    mxDestroyArray(failed);
    return nullptr;
  }
  if (out[0] != nullptr && !mxIsChar(out[0])) {
    mxDestroyArray(out[0]);
    return nullptr;
  }
  return out[0];
}

// Copies the characters of a character row vector into a zero-terminated
// block from mxMalloc, or returns null for a path that would name another
// file than the one given: an array of more than one row (its characters
// would be read column by column), a NUL, or text with no UTF-8 form. An
// array of no characters (0 x N as well as '') is the empty path, which
// names no file. On Windows the bytes must also be UTF-8, which the open
// converts to UTF-16.
inline char* copy_path_chars(const mxArray* array) {
  if (mxGetNumberOfDimensions(array) > 2 || mxGetM(array) > 1) return nullptr;
  const std::size_t n = mxGetM(array) * mxGetN(array);
  const mxChar* chars = n == 0 ? nullptr : mxGetChars(array);
  if (holds_nul(chars, n)) return nullptr;
  std::size_t length = 0;
  if (!path_bytes(chars, n, nullptr, &length)) return nullptr;
  char* path = static_cast<char*>(mxMalloc(length + 1));
  path_bytes(chars, n, path, &length);
  path[length] = '\0';
  if (!float_map_path_is_valid(path)) {
    mxFree(path);
    return nullptr;
  }
  return path;
}

// The path of a call as a zero-terminated block from mxMalloc: from a
// character row vector, or (MATLAB) a 1 x 1 string, converted first and
// its conversion destroyed once copied. Null for anything else, and for
// a path copy_path_chars refuses. Octave has no string class, so there
// only character arrays pass.
inline char* fetch_path(const mxArray* array) {
  if (mxIsChar(array)) return copy_path_chars(array);
  if (!mxIsClass(array, "string")) return nullptr;
  mxArray* chars = string_to_chars(array);
  if (chars == nullptr) return nullptr;
  char* path = copy_path_chars(chars);
  mxDestroyArray(chars);
  return path;
}

// The strip buffer comes from the host's allocator (float_map_memory's
// strips). A host that cannot allocate ends the call inside mxMalloc or
// mxCreate*, and then reclaims every block the call took from it; memory
// from any other allocator would be lost for the rest of the session.
inline void* host_allocate(std::size_t bytes) {
  return mxMalloc(static_cast<mwSize>(bytes));
}
inline void host_release(void* block) { mxFree(block); }
constexpr strip_allocator host_strips{host_allocate, host_release};

// Between the tries of a wait for a lock (float_map_memory's pause), with
// no file open: lets the host handle Ctrl-C. Neither host has a published
// call for it; drawnow is where MATLAB looks at its event queue ("Interrupt
// Callback Execution": callbacks interrupt at drawnow, figure, getframe,
// waitfor or pause), and where Octave handles a pending interrupt. An
// interrupt ends the call inside mexEvalString, and the host reclaims the
// memory the call took from it.
inline void host_pause(void* /*context*/) { mexEvalString("drawnow;"); }

// Raises the error in the calling code with the identifier
// entry:mnemonic (entry is rastsave or rastload); control does not come
// back, and the host reclaims every block the call still holds from
// mxMalloc, such as the path's copy.
inline void report(const char* entry, const entry_message& message) {
  char id[64];
  std::snprintf(id, sizeof id, "%s:%s", entry, message.mnemonic);
  mexErrMsgIdAndTxt(id, "%s", message.text);
}

#endif  // HOST_MEX_ENTRY_H
