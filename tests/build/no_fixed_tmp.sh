#!/bin/sh
# No test, benchmark or build script names a fixed path under /tmp: each
# writes into the temporary folder it is given (TMPDIR), so that runs of
# other users and other programs' files never meet it. A line that names
# TMPDIR too is its fallback where TMPDIR is unset, and counts as none.
set -u
root=$(cd "$(dirname "$0")/../.." && pwd)
self=tests/build/no_fixed_tmp.sh
cd "$root"
hits=$(grep -rnE "(^|[^A-Za-z0-9_\${:-])/tmp(/|\b)" tests bench fuzz scripts .ci \
         CMakeLists.txt Makefile build.m examples package 2>/dev/null |
       grep -v "^$self:" | grep -v 'TMPDIR' || true)
if [ -n "$hits" ]; then
  echo "fixed paths under /tmp:"
  printf '%s\n' "$hits"
  exit 1
fi
echo "no fixed path under /tmp"
