#!/bin/sh
# make cross: builds the core, both entry points against the test host and
# the whole GoogleTest suite for the platforms MATLAB users run, and runs
# them under emulation: Windows x64 (MinGW-w64, under Wine), Linux ARM64
# (clang, static, under qemu) and Linux 32-bit x86 (g++ -m32, natively).
# GoogleTest is built for each from the sources Debian ships. Prints each
# target's summary; fails if any target fails.
#   CROSS_TARGETS="windows-x64 linux-arm64 linux-x86" (the default)
set -u
root=$(cd "$(dirname "$0")/.." && pwd)
out=${CROSS_DIR:-$root/build-cross}
targets=${CROSS_TARGETS:-"windows-x64 linux-arm64 linux-x86"}
gtest=/usr/src/googletest/googletest
warnings="-Wall -Wextra -Werror"

# Sets cxx, link and run for a target.
configure() {
  case "$1" in
    windows-x64)
      cxx="x86_64-w64-mingw32-g++-posix"
      link="-static"
      run=run_wine ;;
    linux-arm64)
      cxx="clang++ --target=aarch64-linux-gnu"
      link="-static -fuse-ld=lld -pthread"
      run=qemu-aarch64 ;;
    linux-x86)
      cxx="g++ -m32"
      link="-pthread"
      run= ;;
    *) echo "cross: unknown target $1" >&2; return 1 ;;
  esac
}

# Wine stores a Windows file name on the Linux side in the charset of the
# locale it runs in, and under the C locale it has none for anything
# outside ASCII, so it runs in C.UTF-8 whatever the caller's locale. Its
# ANSI code page stays 1252, in which a UTF-8 path handed to the narrow
# fopen would name another file.
# Each run gets a prefix and a TMPDIR of its own, where wineserver keeps
# its socket folder; both go once the server has been ended.
run_wine() {
  scratch=$(mktemp -d)
  mkdir "$scratch/prefix"
  TMPDIR=$scratch LC_ALL=C.UTF-8 WINEPREFIX=$scratch/prefix WINEDEBUG=-all \
    /usr/lib/wine/wine64 "$@"
  status=$?
  TMPDIR=$scratch WINEPREFIX=$scratch/prefix /usr/lib/wine/wineserver -k 2>/dev/null
  TMPDIR=$scratch WINEPREFIX=$scratch/prefix /usr/lib/wine/wineserver -w 2>/dev/null
  rm -rf "$scratch"
  return $status
}

# compile OUTPUT SOURCE FLAGS...: compiles when the output is missing or
# older than the source or any header it may include.
compile() {
  object=$1 source=$2
  shift 2
  if [ -f "$object" ] && [ -z "$(find "$source" "$root/floatmap" "$root/host" \
       "$root/tests/host" "$root/tests/unit" -newer "$object" -name '*.[ch]*' | head -1)" ]; then
    return 0
  fi
  $cxx -O2 "$@" -c "$source" -o "$object"
}

build() {
  dir=$out/$1
  mkdir -p "$dir"
  # Programs are linked afresh each time, so a failed build never leaves
  # an earlier run's programs to be tested as if they were this one's.
  rm -f "$dir"/*.exe
  i="-I$root/floatmap -I$root/host -I$root/tests/host -I$root/tests/unit -I$gtest/include"
  compile "$dir/gtest-all.o" "$gtest/src/gtest-all.cc" -std=c++17 -I"$gtest" -I"$gtest/include" &&
  compile "$dir/gtest_main.o" "$gtest/src/gtest_main.cc" -std=c++17 -I"$gtest/include" || return 1
  objects=""
  # The product in C++11, as the oldest supported MATLAB's compilers take it.
  for f in floatmap/floatmap floatmap/file_path floatmap/pixel_order floatmap/pixel_buffer; do
    o=$dir/$(basename "$f").o
    compile "$o" "$root/$f.cpp" -std=c++11 -pedantic-errors $warnings $i || return 1
    objects="$objects $o"
  done
  core=$objects
  for f in tests/host/fake_host tests/unit/header_test tests/unit/write_test \
           tests/unit/pixel_order_test tests/unit/read_test tests/unit/path_test \
           tests/unit/entry_test; do
    o=$dir/$(basename "$f").o
    compile "$o" "$root/$f.cpp" -std=c++17 $warnings $i || return 1
    objects="$objects $o"
  done
  for entry in save load; do
    o=$dir/rast$entry.o
    compile "$o" "$root/$entry/rast$entry.cpp" -std=c++11 -pedantic-errors $warnings $i \
      -DmexFunction=rast${entry}_entry || return 1
    objects="$objects $o"
  done
  # The entries and the test host once more with Octave's characters.
  octave=$core
  d=-DFAKE_HOST_OCTAVE_CHARS
  compile "$dir/fake_host_octave.o" "$root/tests/host/fake_host.cpp" -std=c++17 $d $warnings $i &&
  compile "$dir/entry_test_octave.o" "$root/tests/unit/entry_test.cpp" -std=c++17 $d $warnings $i ||
    return 1
  octave="$octave $dir/fake_host_octave.o $dir/entry_test_octave.o"
  for entry in save load; do
    o=$dir/rast${entry}_octave.o
    compile "$o" "$root/$entry/rast$entry.cpp" -std=c++11 -pedantic-errors $d $warnings $i \
      -DmexFunction=rast${entry}_entry || return 1
    octave="$octave $o"
  done
  compile "$dir/pixel_order_scalar.o" "$root/floatmap/pixel_order.cpp" -std=c++11 \
    -pedantic-errors $warnings $i -DFLOATMAP_SCALAR &&
  compile "$dir/large_file_test.o" "$root/tests/unit/large_file_test.cpp" -std=c++17 \
    $warnings $i || return 1
  gt="$dir/gtest_main.o $dir/gtest-all.o"
  $cxx $objects $gt $link -o "$dir/unit_tests.exe" &&
  $cxx $octave $gt $link -o "$dir/entry_tests_octave_chars.exe" &&
  $cxx "$dir/pixel_order_test.o" "$dir/pixel_order_scalar.o" $gt $link \
    -o "$dir/pixel_order_scalar_tests.exe" &&
  $cxx "$dir/large_file_test.o" $core $gt $link \
    -o "$dir/large_file_tests.exe"
}

# Runs one test program of a target; keeps its output, prints its summary.
run_tests() {
  target=$1 program=$2
  shift 2
  log=$out/$target/$program.log
  (cd "$out/$target" && $run "./$program.exe" --gtest_brief=1 "$@") > "$log.raw" 2>&1
  status=$?
  tr -d '\r' < "$log.raw" > "$log" && rm -f "$log.raw"
  summary=$(grep -E '^\[  (PASSED|FAILED|SKIPPED) ' "$log" | tr '\n' ' ')
  grep -A1 ': Skipped$' "$log" | grep -v -e ': Skipped$' -e '^--$' | sed 's/^/    skipped: /'
  if [ "$status" -eq 0 ]; then
    echo "  $program: ${summary:-no summary}"
  else
    echo "  $program: FAILED (exit $status) $summary"
    tail -40 "$log" | sed 's/^/    /'
  fi
  return $status
}

start=$(date +%s)
failed=""
# Build every target at once; the builds are independent.
for t in $targets; do
  mkdir -p "$out/$t"
  (configure "$t" && build "$t" > "$out/$t/build.log" 2>&1) &
done
wait
for t in $targets; do
  echo "== $t"
  configure "$t" || { failed="$failed $t"; continue; }
  if [ ! -f "$out/$t/large_file_tests.exe" ]; then
    echo "  build FAILED:"; tail -30 "$out/$t/build.log" | sed 's/^/    /'
    failed="$failed $t"
    continue
  fi
  ok=1
  run_tests "$t" unit_tests || ok=0
  run_tests "$t" entry_tests_octave_chars || ok=0
  run_tests "$t" pixel_order_scalar_tests || ok=0
  # One at a time, after the rest: about 9 GB of memory and 4.3 GB of
  # disk. About 20 s natively, 30 s under Wine or qemu.
  run_tests "$t" large_file_tests || ok=0
  [ "$ok" -eq 1 ] || failed="$failed $t"
done
echo "make cross: $(( $(date +%s) - start )) s"
if [ -n "$failed" ]; then
  echo "make cross: FAILED:$failed"
  exit 1
fi
echo "make cross: every target passed"
