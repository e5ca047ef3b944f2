// Test-only stand-in for the extension host's header: the types and calls
// the entry points use, declared as MathWorks' C Matrix API reference
// pages print them: for the separate-complex, large-array-dims mode
// (mex -R2017b), or with MX_HAS_INTERLEAVED_COMPLEX 1 for the interleaved
// complex mode (mex -R2018a), which adds the typed data accessors. Where
// Octave declares a call more leniently (a const dimension list, say),
// this header keeps MATLAB's form, so an entry that compiles here
// compiles against both hosts. FAKE_HOST_COMPAT_32 gives -compatibleArrayDims'
// 32-bit mwSize and mwIndex, which the entries must refuse to build with.
//
// With FAKE_HOST_OCTAVE_CHARS defined, characters are Octave's: mxChar is
// char, and a character array holds the text's UTF-8 bytes. MATLAB's
// mxChar is a 16-bit UTF-16 code unit.
#ifndef TESTS_HOST_MEX_H
#define TESTS_HOST_MEX_H

#include <stddef.h>

#if !defined(MX_HAS_INTERLEAVED_COMPLEX)
#define MX_HAS_INTERLEAVED_COMPLEX 0
#endif

#if defined(FAKE_HOST_COMPAT_32)
typedef int mwSize;
typedef int mwIndex;
#else
typedef size_t mwSize;
typedef size_t mwIndex;
#endif
typedef bool mxLogical;
#if defined(FAKE_HOST_OCTAVE_CHARS)
typedef char mxChar;
#else
typedef char16_t mxChar;
#endif
typedef double mxDouble;
typedef float mxSingle;
typedef struct {
  mxDouble real, imag;
} mxComplexDouble;
typedef struct {
  mxSingle real, imag;
} mxComplexSingle;
#if MX_HAS_INTERLEAVED_COMPLEX
typedef signed char mxInt8;
typedef unsigned char mxUint8;
typedef short mxInt16;
typedef unsigned short mxUint16;
typedef int mxInt32;
typedef unsigned int mxUint32;
typedef long long mxInt64;
typedef unsigned long long mxUint64;
#define FAKE_HOST_COMPLEX(type) \
  typedef struct {              \
    mx##type real, imag;        \
  } mxComplex##type
FAKE_HOST_COMPLEX(Int8);
FAKE_HOST_COMPLEX(Uint8);
FAKE_HOST_COMPLEX(Int16);
FAKE_HOST_COMPLEX(Uint16);
FAKE_HOST_COMPLEX(Int32);
FAKE_HOST_COMPLEX(Uint32);
FAKE_HOST_COMPLEX(Int64);
FAKE_HOST_COMPLEX(Uint64);
#undef FAKE_HOST_COMPLEX
#endif

typedef struct mxArray_tag mxArray;

typedef enum {
  mxUNKNOWN_CLASS = 0,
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
  mxFUNCTION_CLASS,
  mxOPAQUE_CLASS,
  mxOBJECT_CLASS
} mxClassID;

typedef enum { mxREAL, mxCOMPLEX } mxComplexity;

void mexFunction(int nlhs, mxArray *plhs[], int nrhs, const mxArray *prhs[]);

bool mxIsChar(const mxArray *pm);
bool mxIsNumeric(const mxArray *pm);
bool mxIsLogical(const mxArray *pm);
bool mxIsSparse(const mxArray *pm);
bool mxIsComplex(const mxArray *pm);
bool mxIsClass(const mxArray *pm, const char *classname);
bool mxIsLogicalScalarTrue(const mxArray *array_ptr);
size_t mxGetM(const mxArray *pm);
size_t mxGetN(const mxArray *pm);
mwSize mxGetNumberOfDimensions(const mxArray *pm);
const mwSize *mxGetDimensions(const mxArray *pm);
int mxSetDimensions(mxArray *pm, const mwSize *dims, mwSize ndim);
mxClassID mxGetClassID(const mxArray *pm);
void *mxGetData(const mxArray *pm);
mxDouble *mxGetPr(const mxArray *pm);
mxLogical *mxGetLogicals(const mxArray *array_ptr);
#if MX_HAS_INTERLEAVED_COMPLEX
mxDouble *mxGetDoubles(const mxArray *pa);
mxSingle *mxGetSingles(const mxArray *pa);
mxInt8 *mxGetInt8s(const mxArray *pa);
mxUint8 *mxGetUint8s(const mxArray *pa);
mxInt16 *mxGetInt16s(const mxArray *pa);
mxUint16 *mxGetUint16s(const mxArray *pa);
mxInt32 *mxGetInt32s(const mxArray *pa);
mxUint32 *mxGetUint32s(const mxArray *pa);
mxInt64 *mxGetInt64s(const mxArray *pa);
mxUint64 *mxGetUint64s(const mxArray *pa);
mxComplexDouble *mxGetComplexDoubles(const mxArray *pa);
mxComplexSingle *mxGetComplexSingles(const mxArray *pa);
mxComplexInt8 *mxGetComplexInt8s(const mxArray *pa);
mxComplexUint8 *mxGetComplexUint8s(const mxArray *pa);
mxComplexInt16 *mxGetComplexInt16s(const mxArray *pa);
mxComplexUint16 *mxGetComplexUint16s(const mxArray *pa);
mxComplexInt32 *mxGetComplexInt32s(const mxArray *pa);
mxComplexUint32 *mxGetComplexUint32s(const mxArray *pa);
mxComplexInt64 *mxGetComplexInt64s(const mxArray *pa);
mxComplexUint64 *mxGetComplexUint64s(const mxArray *pa);
#endif
mwIndex *mxGetIr(const mxArray *pm);
mwIndex *mxGetJc(const mxArray *pm);
mxChar *mxGetChars(const mxArray *array_ptr);
void *mxMalloc(mwSize n);
void mxFree(void *ptr);
mxArray *mxCreateUninitNumericArray(size_t ndim, size_t *dims,
                                    mxClassID classid,
                                    mxComplexity ComplexFlag);
void mxDestroyArray(mxArray *pm);
size_t mxGetNumberOfElements(const mxArray *pm);
mxArray *mxCreateDoubleScalar(double value);
mxArray *mxCreateLogicalScalar(mxLogical value);
mxArray *mxCreateString(const char *str);
mxArray *mxDuplicateArray(const mxArray *in);
mxArray *mxCreateStructMatrix(mwSize m, mwSize n, int nfields,
                              const char **fieldnames);
void mxSetField(mxArray *pm, mwIndex index, const char *fieldname,
                mxArray *pvalue);
mxArray *mxGetField(const mxArray *pm, mwIndex index, const char *fieldname);
void mexErrMsgIdAndTxt(const char *errorid, const char *errormsg, ...);
void mexWarnMsgIdAndTxt(const char *warningid, const char *warningmsg, ...);
mxArray *mexCallMATLABWithTrap(int nlhs, mxArray *plhs[], int nrhs,
                               mxArray *prhs[], const char *functionName);
int mexEvalString(const char *command);

#endif  // TESTS_HOST_MEX_H
