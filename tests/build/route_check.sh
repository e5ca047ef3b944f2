#!/bin/sh
# Preprocesses floatmap/simd_route.h with the predefined macros of each
# compiler and target a user builds with, none of the host's own, and
# checks which conversion route it selects.
# Usage: route_check.sh CXX
set -u
cxx=${1:-c++}
root=$(cd "$(dirname "$0")/../.." && pwd)
failed=0
check() {
  expect=$1
  shift
  macros=$("$cxx" -E -dM -undef "$@" "$root/floatmap/simd_route.h")
  got=portable
  printf '%s\n' "$macros" | grep -q '^#define FLOATMAP_SSE2 ' && got=sse2
  printf '%s\n' "$macros" | grep -q '^#define FLOATMAP_NEON ' && got=neon
  if [ "$got" = "$expect" ]; then
    echo "ok: $* -> $got"
  else
    echo "FAILED: $* -> $got, expected $expect"
    failed=1
  fi
}
check sse2 -D__x86_64__ -D__SSE2__                         # GCC, Clang on x86-64
check sse2 -D_MSC_VER=1938 -D_WIN32 -D_WIN64 -D_M_X64=100 -D_M_AMD64=100   # MSVC x64
check portable -D_MSC_VER=1938 -D_WIN32 -D_M_IX86=600      # MSVC 32-bit x86
check neon -D_MSC_VER=1938 -D_WIN32 -D_WIN64 -D_M_ARM64=1  # MSVC ARM64
check neon -D__aarch64__ -D__ARM_NEON              # Clang, GCC on ARM64
check portable -D__aarch64__                               # ARM64 without NEON
check portable -D__arm__ -D__ARM_NEON                      # 32-bit ARM
check portable -D__aarch64__ -D__ARM_NEON -DFLOATMAP_PORTABLE  # forced portable
check portable -D__i386__                                  # g++ -m32 without SSE2
check portable -D__x86_64__ -D__SSE2__ -DFLOATMAP_PORTABLE   # forced portable
check portable -D_M_X64=100 -DFLOATMAP_PORTABLE
exit $failed
