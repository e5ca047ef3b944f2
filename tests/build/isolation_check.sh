#!/bin/sh
# The unit tests depend on no earlier run and on no other run at once:
# two runs side by side, then (as root) one as another user, after root's
# runs, must all pass. What they leave behind is checked by the run's
# temporary-folder fixture. Exits 77 (skipped) when the run as another
# user cannot be made, with the reason.
# Usage: isolation_check.sh UNIT_TEST_BINARY
set -u
bin=$1
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT
failed=0

"$bin" --gtest_brief=1 > "$logs/a" 2>&1 &
first=$!
"$bin" --gtest_brief=1 > "$logs/b" 2>&1 &
second=$!
wait "$first" || { echo "first of two side-by-side runs failed:"; tail -30 "$logs/a"; failed=1; }
wait "$second" || { echo "second of two side-by-side runs failed:"; tail -30 "$logs/b"; failed=1; }
[ "$failed" -eq 0 ] || exit 1
echo "two runs side by side: both passed"

if [ "$(id -u)" -ne 0 ] || ! command -v setpriv >/dev/null 2>&1; then
  echo "skipped: the run as another user needs root and setpriv (util-linux); run make test as root to include it"
  exit 77
fi
# A folder of that user's own, holding a copy of the program, as its
# temporary folder: the build tree and this user's folders may be closed
# to it.
other=$logs/uid65534
mkdir "$other"
cp "$bin" "$other/unit_tests"
chmod 755 "$logs" "$other/unit_tests"
chown 65534:65534 "$other"
if ! setpriv --reuid=65534 --regid=65534 --clear-groups test -x "$other/unit_tests"; then
  echo "skipped: uid 65534 cannot reach $logs (a folder above it is closed to other users); set TMPDIR to a folder that others may enter (mode 0755) to include it"
  exit 77
fi
if TMPDIR=$other setpriv --reuid=65534 --regid=65534 --clear-groups \
     "$other/unit_tests" --gtest_brief=1 > "$logs/c" 2>&1; then
  echo "a run as uid 65534 after root's runs: passed"
else
  echo "a run as uid 65534 after root's runs failed:"; tail -30 "$logs/c"; exit 1
fi
left=$(ls -A "$other" | grep -vx unit_tests || true)
if [ -n "$left" ]; then
  echo "the run as uid 65534 left:"; printf '  %s\n' $left; exit 1
fi
