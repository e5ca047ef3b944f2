#!/bin/sh
# Runs CTest in BUILD_DIR with JOBS jobs and prints one line per test
# (its result, its time and its name), then CTest's summary. A failed
# test's output follows its line in full. VERBOSE=1 prints CTest's own
# output instead. Exits with CTest's status.
# Usage: ctest_brief.sh BUILD_DIR JOBS
set -u
dir=$1
jobs=$2
cd "$dir" || exit 1
if [ "${VERBOSE:-0}" = 1 ]; then
  exec ctest --output-on-failure -j "$jobs"
fi
status_file=ctest_brief.status
trap 'rm -f "$status_file"' EXIT
{ ctest --output-on-failure -j "$jobs"; echo $? > "$status_file"; } 2>&1 |
  awk '
    /^ +Start +[0-9]+: / { next }
    match($0, /^ *[0-9]+\/[0-9]+ Test +#[0-9]+: /) {
      rest = substr($0, RLENGTH + 1)
      # The name runs to the dot leader; a parameterised GoogleTest
      # name carries a comment with spaces of its own.
      if (match(rest, / \.+ */)) {
        name = substr(rest, 1, RSTART - 1)
        result = substr(rest, RSTART + RLENGTH)
      } else {
        name = rest; sub(/ .*/, "", name)
        result = substr(rest, length(name) + 1); sub(/^ +/, "", result)
      }
      sub(/ +# GetParam\(\) = .*/, "", name)
      sub(/^\*+/, "", result)
      seconds = ""
      if (match(result, / +[0-9.]+ sec$/)) {
        seconds = substr(result, RSTART, RLENGTH)
        result = substr(result, 1, RSTART - 1)
        sub(/ sec$/, "", seconds); sub(/^ +/, "", seconds)
      }
      printf "%-10s %7s s  %s\n", result, seconds, name
      fflush()
      next
    }
    { print; fflush() }'
exit "$(cat "$status_file")"
