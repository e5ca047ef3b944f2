// rawwrite(image, path): the floor for rastsave. Writes the array's data
// block with one fwrite, in storage order, with no header and no
// reordering.
#include <cstdio>

#include "mex.h"

void mexFunction(int, mxArray*[], int nrhs, const mxArray* prhs[]) {
  if (nrhs < 2 || !mxIsChar(prhs[1])) mexErrMsgTxt("rawwrite(image, path)");
  char path[4096];
  mxGetString(prhs[1], path, sizeof path);
  const std::size_t n = mxGetNumberOfElements(prhs[0]);
  const std::size_t size = mxGetElementSize(prhs[0]);
  std::FILE* f = std::fopen(path, "wb");
  if (f == nullptr) mexErrMsgTxt("rawwrite: open failed");
  const bool ok = std::fwrite(mxGetData(prhs[0]), size, n, f) == n;
  if (std::fclose(f) != 0 || !ok) mexErrMsgTxt("rawwrite: write failed");
}
