#!/bin/sh
# Prints what the last CTest run in BUILD_DIR skipped, and why: a test
# that skips says so in a line "skipped: REASON", or in GoogleTest's
# "...: Skipped" line followed by the reason; a test that passed but
# skipped a part of itself, in a line "skipped part: PART: REASON".
# Usage: skip_summary.sh BUILD_DIR
log=$1/Testing/Temporary/LastTest.log
[ -f "$log" ] || exit 0
# Wine's output ends its lines in carriage returns.
tr -d '\r' < "$log" | awk '
  /^[0-9]+\/[0-9]+ Testing: / { name = $3; next }
  /^skipped part: / { sub(/^skipped part: /, ""); print "  " name ", the part " $0; next }
  /^(test_[a-z_]+: )?skipped: / { sub(/^(test_[a-z_]+: )?skipped: /, ""); print "  " name ": " $0; next }
  gtest_reason { print "  " name ": " $0; gtest_reason = 0; next }
  /: Skipped$/ { gtest_reason = 1 }
' | sort -u > "$1/skipped.txt"
if [ -s "$1/skipped.txt" ]; then
  echo "Skipped in $1, and why:"
  cat "$1/skipped.txt"
fi
rm -f "$1/skipped.txt"
