#!/bin/sh
# The unit tests depend on no earlier run and on no other run at once:
# two runs side by side, then (as root) one as another user, after root's
# runs, must all pass and leave nothing new in the temporary folder.
# Usage: isolation_check.sh UNIT_TEST_BINARY
set -u
bin=$1
tmp=${TMPDIR:-/tmp}
before=$(ls -A "$tmp" | sort)
logs=$(mktemp -d)
failed=0

"$bin" --gtest_brief=1 > "$logs/a" 2>&1 &
first=$!
"$bin" --gtest_brief=1 > "$logs/b" 2>&1 &
second=$!
wait "$first" || { echo "first of two side-by-side runs failed:"; tail -30 "$logs/a"; failed=1; }
wait "$second" || { echo "second of two side-by-side runs failed:"; tail -30 "$logs/b"; failed=1; }
[ "$failed" -eq 0 ] && echo "two runs side by side: both passed"

if [ "$(id -u)" -eq 0 ] && command -v setpriv >/dev/null 2>&1; then
  # A copy the other user can reach, wherever the build tree is.
  cp "$bin" "$logs/unit_tests"
  chmod 755 "$logs" "$logs/unit_tests"
  if setpriv --reuid=65534 --regid=65534 --clear-groups \
       "$logs/unit_tests" --gtest_brief=1 > "$logs/c" 2>&1; then
    echo "a run as uid 65534 after root's runs: passed"
  else
    echo "a run as uid 65534 after root's runs failed:"; tail -30 "$logs/c"; failed=1
  fi
else
  echo "skipped the run as another user: it needs root and setpriv"
fi
rm -rf "$logs"

# Every line of the listing before is a whole-line pattern to drop.
new=$(ls -A "$tmp" | grep -vxF -e "$before" || true)
if [ -n "$new" ]; then
  echo "left in $tmp:"; printf '  %s\n' $new; failed=1
else
  echo "nothing new in $tmp"
fi
exit "$failed"
