#!/bin/sh
# The Linux extensions load on every system that MATLAB's oldest supported
# release runs on: RHEL 8 and its rebuilds (glibc 2.28) are the oldest.
# Reads `objdump -T` of each file given and fails on any symbol version
# newer than GLIBC_2.28, or any C++ runtime version above the base ones
# (GLIBCXX_3.4, CXXABI_1.3), which every libstdc++ since GCC 3.4 has.
# With --probe COMPILER first shows that it can fail: a shared object that
# calls stat, built here, must be flagged where this glibc versions stat
# anew (2.33 and later; elsewhere that part is skipped, saying so).
# Usage: symbol_floor_check.sh [--probe COMPILER] FILE...
set -eu
glibc_floor=2.28
command -v objdump >/dev/null 2>&1 || { echo "FAILED: objdump is missing (binutils)"; exit 1; }

# Prints each symbol version of a file that is above the floor.
too_new() {
  objdump -T "$1" | grep -oE '\((GLIBC|GLIBCXX|CXXABI)_[0-9.]+\)' | tr -d '()' | sort -u |
  while read -r tag; do
    case "$tag" in
      GLIBCXX_3.4|CXXABI_1.3) ;;
      GLIBCXX_*|CXXABI_*) echo "$tag" ;;
      GLIBC_*)
        v=${tag#GLIBC_}
        top=$(printf '%s\n%s\n' "$v" "$glibc_floor" | sort -V | tail -n 1)
        [ "$top" = "$glibc_floor" ] || echo "$tag" ;;
    esac
  done
}

if [ "${1:-}" = "--probe" ]; then
  compiler=$2; shift 2
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  printf '%s\n' '#include <sys/stat.h>' \
    'int kind_of(const char* p) { struct stat s; return stat(p, &s) == 0 ? (int)s.st_mode : -1; }' \
    > "$work/probe.cpp"
  "$compiler" -shared -fPIC -O2 -o "$work/probe.so" "$work/probe.cpp"
  if objdump -T "$work/probe.so" | grep -q 'GLIBC_2\.33.*stat'; then
    if [ -z "$(too_new "$work/probe.so")" ]; then
      echo "FAILED: a probe that needs stat at GLIBC_2.33 passed"; exit 1
    fi
    echo "ok: the check flags a probe that calls stat (GLIBC_2.33)"
  else
    echo "skipped part: this glibc links stat below 2.33, so the probe needs nothing new"
  fi
fi

[ "$#" -gt 0 ] || { echo "FAILED: no files to check"; exit 1; }
failed=0
for file in "$@"; do
  newer=$(too_new "$file")
  if [ -n "$newer" ]; then
    echo "FAILED: $file needs" $newer
    objdump -T "$file" | grep -E "$(echo $newer | tr ' ' '|')" | sed 's/^/    /'
    failed=1
  else
    echo "ok: $file needs nothing above GLIBC_$glibc_floor, GLIBCXX_3.4, CXXABI_1.3"
  fi
done
exit "$failed"
