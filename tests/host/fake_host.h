// Control side of the test host: build arguments, call an entry point as
// MATLAB would, inject failures and count what each call left behind.
//
// Like MATLAB, the stand-in
// - ends a call with an error by unwinding it like an exception, so the
//   entry's destructors run but none of its code after the report;
// - ends the call when an allocation fails (unless told to return null, as
//   a lenient host might), instead of returning null, and returns null
//   for mxMalloc(0), which MATLAB may;
// - on an error, reclaims the arrays in the output slots too: a failed
//   call returns nothing;
// - frees, when a call ends by return or by error, every mxMalloc block
//   the call did not free and every array it made and did not return;
// - fills memory that it does not promise to initialise with all-ones bits;
// - refuses (aborts the test) an mxFree of a pointer it never handed out
//   and an error identifier not of the form component:mnemonic.
#ifndef TESTS_HOST_FAKE_HOST_H
#define TESTS_HOST_FAKE_HOST_H

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "mex.h"

namespace fake_host {

using entry_point = void (*)(int, mxArray*[], int, const mxArray*[]);

// Arrays owned by the test; the caller destroys them with destroy().
// A dense numeric or logical array, zero-filled as mxCreateNumericArray's.
mxArray* numeric(mxClassID class_id, std::vector<std::size_t> dims);
// A complex one: real part as numeric(), imaginary part all ones, laid
// out as the header's API mode keeps it (pairs where
// MX_HAS_INTERLEAVED_COMPLEX is 1, two blocks otherwise).
mxArray* complex(mxClassID class_id, std::vector<std::size_t> dims);
// Sets the real part of element i (double, single or int16 arrays), in
// either layout.
void set_real(mxArray* array, std::size_t i, double value);
// A string array, MATLAB's "double-quoted" text: its texts in
// column-major order, and which are <missing> (none when empty).
mxArray* string_array(std::vector<std::string> texts,
                      std::vector<std::size_t> dims,
                      std::vector<bool> missing = {});
// An object of a user's own class named string, which MATLAB's and
// Octave's calls take for a string scalar (its isStringScalar says so),
// but whose char method gives something other than characters.
enum class user_char { number, cell, itself };
mxArray* user_string(user_char gives);
// A rows x cols sparse double, single or logical matrix holding the given
// entries in compressed-column form: entry e is row[e] of the column whose
// range col_start[j] .. col_start[j + 1] contains e.
mxArray* sparse(mxClassID class_id, std::size_t rows, std::size_t cols,
                std::vector<double> values, std::vector<mwIndex> row,
                std::vector<mwIndex> col_start);
// An array of that shape whose data the test never reads: no memory is
// set aside for it, so it can claim sizes no machine holds.
mxArray* unbacked(mxClassID class_id, std::vector<std::size_t> dims);
// An object of a user class: neither numeric nor character.
mxArray* object();
// A character row vector of the valid UTF-8 text given, held as the host
// holds it: UTF-16 code units in MATLAB's form, the bytes themselves in
// Octave's (FAKE_HOST_OCTAVE_CHARS).
mxArray* text(const std::string& utf8);
// A character array of these dimensions holding exactly these characters,
// in column-major order: for text no valid UTF-8 gives, and for shapes.
mxArray* characters(std::vector<mxChar> chars, std::vector<std::size_t> dims);
void destroy(mxArray* array);
std::vector<std::size_t> dims(const mxArray* array);

struct outcome {
  bool raised = false;      // the call ended in an error
  bool host_ended = false;  // ... raised by the host itself, not the entry
  std::string id;
  std::string message;
  std::vector<std::string> warnings;  // "id: text" of each warning
  long blocks_left = 0;  // mxMalloc blocks the call left to the host
  long arrays_left = 0;  // arrays it made, did not return, left to the host
  long allocations = 0;  // host allocations: mxMalloc and mxCreate*
  // The most host memory (mxMalloc blocks and the data of arrays made)
  // the call held at once, in bytes.
  std::size_t peak_bytes = 0;
};

// Calls the entry point as the host would, then reclaims what the call
// left behind and says how much that was.
outcome call(entry_point entry, int nlhs, mxArray* plhs[], int nrhs,
             const mxArray* prhs[]);

// Makes the next mxCreateUninitNumericArray return null, as a host that
// does not end the call might.
void fail_next_array();
// Makes the host end the next call inside its host allocation number n
// (0 is the first mxMalloc or mxCreate* of the call), as MATLAB does when
// memory is short.
void end_call_at_allocation(long n);
// Runs hook inside host allocation number n of each call (every
// allocation when n is negative), before the allocation is made: a test
// can change the file system between the steps of a call.
void at_allocation(long n, std::function<void()> hook);
// Runs hook inside each mexEvalString of a call (the only command taken
// is "drawnow;"), and counts them in evaluations(). interrupt_at_eval
// makes the host end the call inside its next one, as Ctrl-C does there.
void at_eval(std::function<void()> hook);
void interrupt_at_eval();
long evaluations();
// Makes every warning of the next calls end the call, as MATLAB does
// for one that warning('error', id) made an error.
void warnings_as_errors();
// mxMalloc blocks alive outside any call: always 0 once calls reclaim.
void reset();

}  // namespace fake_host

// Open descriptors of this process (/proc/self/fd on Linux, the C
// runtime's on Windows), or -1 where the platform cannot tell.
int open_descriptor_count();

#endif  // TESTS_HOST_FAKE_HOST_H
