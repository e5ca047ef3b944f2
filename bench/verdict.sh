#!/bin/sh
# make bench's closing line: how many of the goals in FILE (lines of
# "verdict<TAB>goal" that the benchmarks appended) were met, and what to
# make of the rest. With STRICT=1 it exits 1 on a goal missed beyond the
# run-to-run noise; otherwise 0, so that make bench is never a test.
# Usage: verdict.sh FILE
set -u
file=$1
total=$(wc -l < "$file")
met=$(grep -c '^met	' "$file")
noise=$(grep -c '^noise	' "$file")
missed=$(grep -c '^MISSED	' "$file")
line="make bench: $met of $total goals met"
[ "$noise" -gt 0 ] && line="$line, $noise within noise (run again on an idle machine)"
[ "$missed" -gt 0 ] && line="$line, $missed MISSED beyond the noise"
echo "$line"
if [ "$missed" -gt 0 ]; then
  grep '^MISSED	' "$file" | sed 's/^MISSED	/  missed: /'
  [ "${STRICT:-0}" = 1 ] && exit 1
fi
exit 0
