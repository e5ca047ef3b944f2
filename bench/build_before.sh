#!/bin/sh
# Builds the two extensions as they were at commit $2 (the last release
# before the strip buffer) into $1 as rastsave_before.mex and
# rastload_before.mex, so that make bench can time small images against
# them side by side. Needs this checkout's git history; without it, says
# so and builds nothing.
set -eu
out=$1
commit=$2
cd "$(dirname "$0")/.."
if ! git cat-file -e "$commit^{commit}" 2>/dev/null; then
  echo "build_before.sh: commit $commit not in this checkout; small images are not compared"
  exit 0
fi
src=$out/before-src
rm -rf "$src"
mkdir -p "$src"
git archive "$commit" floatmap host save load | tar -x -C "$src"
for entry in save load; do
  (cd "$src" && mkoctfile --mex -O3 -std=c++11 -Ifloatmap -Ihost \
     -o "../rast${entry}_before.mex" "$entry/rast$entry.cpp" floatmap/*.cpp)
done
rm -rf "$src"
