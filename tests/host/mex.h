// Test-only stand-in for the extension host: just the types and calls the
// two entry points use, so their failure paths can be driven from unit
// tests. Sizes and indices are size_t and logicals are bool, as in a
// 64-bit MATLAB build.
#ifndef TESTS_HOST_MEX_H
#define TESTS_HOST_MEX_H

#include <cstddef>

typedef std::size_t mwSize;
typedef std::size_t mwIndex;
typedef bool mxLogical;

struct mxArray;

typedef enum {
  mxUNKNOWN_CLASS,
  mxCELL_CLASS,
  mxSTRUCT_CLASS,
  mxLOGICAL_CLASS,
  mxCHAR_CLASS,
  mxVOID_CLASS,
  mxDOUBLE_CLASS,
  mxSINGLE_CLASS,
  mxINT8_CLASS,
  mxUINT8_CLASS,
  mxINT16_CLASS,
  mxUINT16_CLASS,
  mxINT32_CLASS,
  mxUINT32_CLASS,
  mxINT64_CLASS,
  mxUINT64_CLASS,
  mxFUNCTION_CLASS
} mxClassID;

typedef enum { mxREAL, mxCOMPLEX } mxComplexity;

bool mxIsChar(const mxArray* array);
bool mxIsNumeric(const mxArray* array);
bool mxIsLogical(const mxArray* array);
bool mxIsSparse(const mxArray* array);
std::size_t mxGetM(const mxArray* array);
std::size_t mxGetN(const mxArray* array);
mxClassID mxGetClassID(const mxArray* array);
void* mxGetData(const mxArray* array);
double* mxGetPr(const mxArray* array);
mwIndex* mxGetIr(const mxArray* array);
mwIndex* mxGetJc(const mxArray* array);
void* mxMalloc(std::size_t bytes);
void mxFree(void* block);
int mxGetString(const mxArray* array, char* buffer, mwSize size);
mxArray* mxCreateUninitNumericArray(mwSize ndim, const mwSize* dims,
                                    mxClassID class_id, mxComplexity flag);
void mexErrMsgIdAndTxt(const char* id, const char* format, ...);

#endif  // TESTS_HOST_MEX_H
