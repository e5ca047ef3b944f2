// image = rawread(path, h, w): the floor for rastload. Takes a new h x w
// x 3 single array as rastload does (new_image.h) and fills it with one
// fread from the start of the file.
#include <cstdio>

#include "mex.h"
#include "new_image.h"

void mexFunction(int, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  if (nrhs < 3 || !mxIsChar(prhs[0])) mexErrMsgTxt("rawread(path, h, w)");
  char path[4096];
  mxGetString(prhs[0], path, sizeof path);
  const mwSize dims[3] = {static_cast<mwSize>(mxGetScalar(prhs[1])),
                          static_cast<mwSize>(mxGetScalar(prhs[2])), 3};
  std::FILE* f = std::fopen(path, "rb");
  if (f == nullptr) mexErrMsgTxt("rawread: open failed");
  mxArray* a = new_single_image(dims[0], dims[1]);
  if (a == nullptr) {
    std::fclose(f);
    mexErrMsgTxt("rawread: no array");
  }
  const std::size_t n = mxGetNumberOfElements(a);
  const bool ok = std::fread(mxGetData(a), sizeof(float), n, f) == n;
  std::fclose(f);
  if (!ok) mexErrMsgTxt("rawread: short file");
  plhs[0] = a;
}
