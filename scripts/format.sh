#!/bin/sh
# make format: clang-format (.clang-format) over the product's and the
# tests' C++ sources. With --check, changes nothing and fails if any file
# is not as clang-format would leave it.
set -u
case "${1:-}" in
  "" | --check) ;;
  *) echo "usage: format.sh [--check]" >&2; exit 2 ;;
esac
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
files=$(ls floatmap/*.h floatmap/*.cpp host/*.h save/*.cpp load/*.cpp \
           tests/unit/*.h tests/unit/*.cpp tests/host/*.h tests/host/*.cpp \
           tests/suites/*.cpp tests/build/*.cpp bench/*.cpp fuzz/*.cpp)
if [ "${1:-}" = "--check" ]; then
  if clang-format --dry-run -Werror $files; then
    echo "every source is formatted"
  else
    echo "run make format"; exit 1
  fi
else
  clang-format -i $files
fi
