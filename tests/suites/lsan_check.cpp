// lsan_check(): runs LeakSanitizer's check now, while the extensions under
// test are still loaded and their frames can be named; Octave unloads
// them before the check at exit. Test-only, built with the sanitizers.
#include <sanitizer/lsan_interface.h>

#include "mex.h"

void mexFunction(int, mxArray* plhs[], int, const mxArray*[]) {
  plhs[0] = mxCreateDoubleScalar(__lsan_do_recoverable_leak_check());
}
