// Control side of the test host: build arguments, call an entry point,
// inject failures and count what the call left behind.
#ifndef TESTS_HOST_FAKE_HOST_H
#define TESTS_HOST_FAKE_HOST_H

#include <cstddef>
#include <string>
#include <vector>

#include "mex.h"

namespace fake_host {

using entry_point = void (*)(int, mxArray*[], int, const mxArray*[]);

// A dense numeric array with zeroed data, or a character array.
mxArray* numeric(mxClassID class_id, std::vector<std::size_t> dims);
mxArray* text(const std::string& value);
void destroy(mxArray* array);
std::vector<std::size_t> dims(const mxArray* array);

struct outcome {
  bool raised = false;  // the entry reported an error
  std::string id;
  std::string message;
};

// Calls the entry point as the host would. A report unwinds by longjmp,
// as a real host's does, so nothing in the entry's frames gets to run
// after it.
outcome call(entry_point entry, int nlhs, mxArray* plhs[], int nrhs,
             const mxArray* prhs[]);

// Makes the next mxCreateUninitNumericArray return null.
void fail_next_array();
// Makes the next mxGetString report that the text did not fit, as a host
// converting to a multibyte encoding may.
void fail_next_string();
// mxMalloc blocks not yet given back with mxFree.
long live_host_blocks();
void reset();

}  // namespace fake_host

// Stand-in for the working-buffer allocator, linked instead of the real
// one so tests can count buffers and refuse them.
namespace pixel_counter {
extern long live;                    // buffers not yet released
extern long allocations;             // buffers handed out
extern std::size_t largest_request;  // in floats
extern bool refuse;                  // make every request fail
void reset();
}  // namespace pixel_counter

// Open descriptors of this process, from /proc/self/fd.
int open_descriptor_count();

#endif  // TESTS_HOST_FAKE_HOST_H
