#!/bin/sh
# Tests must leave the temporary folder as they found it. Run with "start"
# before the tests and "check" after them; check fails on any entry that
# appeared in between and is still there.
# Usage: tmp_watch.sh start|check STATE_FILE
set -eu
tmp=${TMPDIR:-/tmp}
state=$2
case "$1" in
  start) ls -A "$tmp" | sort > "$state" ;;
  check)
    new=$(ls -A "$tmp" | sort | comm -13 "$state" -)
    if [ -n "$new" ]; then
      echo "the tests left these in $tmp:" >&2
      printf '  %s\n' $new >&2
      exit 1
    fi
    echo "nothing new in $tmp"
    ;;
esac
