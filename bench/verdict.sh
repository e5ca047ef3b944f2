#!/bin/sh
# make bench's closing lines from FILE, whose lines the benchmarks
# appended: "verdict<TAB>kind<TAB>goal" (kind: promise, a promise the
# README makes; aim, the project's own; or before, against an earlier
# commit's extensions; a line of two fields is an aim). The aims and the
# comparisons with before, when any were measured, come first, one line
# each; the last line is the verdict on the promises: all hold; or those missed
# only within the run-to-run noise, which a run on an idle machine
# settles; or those missed beyond it, which on an idle machine are a
# fault worth reporting. With STRICT=1 a promise missed beyond the noise
# makes it exit 1; otherwise 0, so that make bench is never a test.
# Usage: verdict.sh FILE
set -u
file=$1
# kind, verdict and name of each goal, tab-separated.
goals=$(awk -F '\t' 'NF == 3 { print $2 "\t" $1 "\t" $3 } NF == 2 { print "aim\t" $1 "\t" $2 }' "$file")
names() {  # the names of the goals of kind $1 with verdict $2, joined
  printf '%s\n' "$goals" | awk -F '\t' -v k="$1" -v v="$2" \
    '$1 == k && $2 == v { printf "%s%s", (n++ ? "; " : ""), $3 }'
}
count() { printf '%s\n' "$goals" | awk -F '\t' -v k="$1" -v v="$2" '$1 == k && (v == "" || $2 == v)' | wc -l; }
for kind in aim before; do
  measured=$(count $kind "")
  [ "$measured" -gt 0 ] || continue
  case $kind in
    aim) line="aims (BENCH_AIMS=1): $(count $kind met) of $measured met" ;;
    before) line="against BENCH_BEFORE: $(count $kind met) of $measured no slower" ;;
  esac
  [ "$(count $kind noise)" -gt 0 ] && line="$line; within the noise: $(names $kind noise)"
  [ "$(count $kind MISSED)" -gt 0 ] && line="$line; missed: $(names $kind MISSED)"
  echo "$line"
done
promises=$(count promise "")
missed=$(count promise MISSED)
noise=$(count promise noise)
if [ "$promises" -eq 0 ]; then
  echo "make bench: no promise was measured"; exit 1
elif [ "$missed" -gt 0 ]; then
  echo "make bench: MISSED beyond the noise: $(names promise MISSED) (on an idle machine, a fault worth reporting)"
  [ "${STRICT:-0}" = 1 ] && exit 1
elif [ "$noise" -gt 0 ]; then
  echo "make bench: missed within the noise: $(names promise noise); run again on an idle machine"
else
  echo "make bench: every promise of the README holds ($promises of $promises)"
fi
exit 0
