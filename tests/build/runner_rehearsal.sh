#!/bin/sh
# Every host suite, run the way a GitHub runner runs them: all in one
# host session (run_suites), as a user who is not root, in an empty HOME,
# with CI=true and LANG=C, from a copy of the tree, with OpenCV and numpy
# hidden (modules of those names on PYTHONPATH that fail to import). It
# passes only when every suite is ok, or skipped with its reason. Exits
# 77 (skipped), saying why, where the run as another user cannot be made.
# Usage: runner_rehearsal.sh OCTAVE_CLI
set -u
octave=$1
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/rehearsal.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir "$work/src" "$work/home" "$work/tmp" "$work/hidden"
# The tree as a checkout has it, with the extensions this build made.
(cd "$root" && tar cf - --exclude=./.git --exclude=./build --exclude='./build-*' --exclude=./fuzz/findings .) |
  (cd "$work/src" && tar xf -)
for module in cv2 numpy; do
  echo "raise ImportError('No module named $module (hidden, as on a runner)')" \
    > "$work/hidden/$module.py"
done

as_user=
if [ "$(id -u)" -eq 0 ]; then
  if ! command -v setpriv >/dev/null 2>&1; then
    echo "skipped: as root, the run as another user needs setpriv (util-linux); install it to include this test"; exit 77
  fi
  chmod 755 "$work"
  chown -R 65534:65534 "$work/src" "$work/home" "$work/tmp"
  as_user="setpriv --reuid=65534 --regid=65534 --clear-groups"
  if ! $as_user test -x "$work/src"; then
    echo "skipped: uid 65534 cannot reach $work: a folder above it is closed to" \
         "other users; set TMPDIR to a folder that others may enter (mode 0755)"
    exit 77
  fi
fi
suites=$(ls "$root/tests/suites" | grep -c '^test_.*\.m$')
log=$work/log
# shellcheck disable=SC2086
timeout -k 10 1200 $as_user env -i PATH="$PATH" HOME="$work/home" TMPDIR="$work/tmp" \
  CI=true LANG=C PYTHONPATH="$work/hidden" \
  "$octave" --norc --no-history --no-window-system --path "$work/src/toolbox" \
  --eval "cd('$work/src/tests/suites'); run_suites" > "$log" 2>&1
status=$?
# Each suite ends in one line: ok, skipped with a reason, or FAILED.
ok=$(grep -cE '^test_[a-z_]+: ok \(' "$log")
skipped=$(grep -cE '^test_[a-z_]+: skipped: .+' "$log")
if [ "$status" -ne 0 ] || [ $((ok + skipped)) -ne "$suites" ]; then
  echo "FAILED: as a runner would run them (exit $status, $ok ok and $skipped skipped" \
       "of $suites suites):"
  cat "$log"; exit 1
fi
# Indented, so that make test's list of its own skips does not take these
# for the rehearsal's.
grep -E '^test_[a-z_]+: skipped: ' "$log" | sed 's/^/  as a runner, /'
echo "runner rehearsal: $ok suites ok, $skipped skipped with their reasons, of $suites"
