// image = rawread(path, h, w): the floor for rastload. Takes a new h x w
// x 3 single array as rastload does (in Octave without std::pmr from its
// zeros, which it then returns without a copy; elsewhere uninitialised)
// and fills it with one fread from the start of the file.
#include <cstdio>

#include "mex.h"

namespace {

mxArray* new_array(const mwSize dims[3]) {
#if defined(HAVE_OCTAVE) && !defined(OCTAVE_HAVE_STD_PMR_POLYMORPHIC_ALLOCATOR)
  mxArray* in[5] = {mxCreateString("zeros"),
                    mxCreateDoubleScalar(static_cast<double>(dims[0])),
                    mxCreateDoubleScalar(static_cast<double>(dims[1])),
                    mxCreateDoubleScalar(3), mxCreateString("single")};
  mxArray* out[1] = {nullptr};
  mexCallMATLAB(1, out, 5, in, "builtin");
  for (mxArray* a : in) mxDestroyArray(a);
  return out[0];
#else
  return mxCreateUninitNumericArray(3, dims, mxSINGLE_CLASS, mxREAL);
#endif
}

}  // namespace

void mexFunction(int, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  if (nrhs < 3 || !mxIsChar(prhs[0])) mexErrMsgTxt("rawread(path, h, w)");
  char path[4096];
  mxGetString(prhs[0], path, sizeof path);
  const mwSize dims[3] = {static_cast<mwSize>(mxGetScalar(prhs[1])),
                          static_cast<mwSize>(mxGetScalar(prhs[2])), 3};
  std::FILE* f = std::fopen(path, "rb");
  if (f == nullptr) mexErrMsgTxt("rawread: open failed");
  mxArray* a = new_array(dims);
  const std::size_t n = mxGetNumberOfElements(a);
  const bool ok = std::fread(mxGetData(a), sizeof(float), n, f) == n;
  std::fclose(f);
  if (!ok) mexErrMsgTxt("rawread: short file");
  plhs[0] = a;
}
