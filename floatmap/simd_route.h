// Which route the pixel order conversion takes, from the compiler's
// predefined macros alone, so the choice can be checked by preprocessing
// this file with any compiler's macro set.
//
// SSE2 is part of every x86-64 processor. GCC and Clang announce it with
// __SSE2__; MSVC never defines that macro, but defines _M_X64 (and
// _M_AMD64) for every x64 build. NEON (Advanced SIMD) is part of every
// ARM64 processor: GCC and Clang define __ARM_NEON there, MSVC _M_ARM64.
// FLOATMAP_PORTABLE forces the portable route, so that it can be measured
// and tested on x86 and ARM64 too.
#ifndef FLOATMAP_SIMD_ROUTE_H
#define FLOATMAP_SIMD_ROUTE_H

#if !defined(FLOATMAP_PORTABLE) && \
    (defined(__SSE2__) || defined(_M_X64) || defined(_M_AMD64))
#define FLOATMAP_SSE2 1
#elif !defined(FLOATMAP_PORTABLE) &&               \
    (defined(__aarch64__) || defined(_M_ARM64)) && \
    (defined(__ARM_NEON) || defined(_MSC_VER))
#define FLOATMAP_NEON 1
#endif

#endif  // FLOATMAP_SIMD_ROUTE_H
