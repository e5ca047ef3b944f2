#!/bin/sh
# Runs one step of a make target with its output in a log file, and says
# in one line that it passed; a step that fails prints the last 60 lines
# of its log. VERBOSE=1 prints everything as it comes instead.
# Usage: step.sh NAME LOG COMMAND ARGS...
set -u
if [ "$#" -lt 3 ]; then
  echo "usage: step.sh NAME LOG COMMAND ARGS..." >&2; exit 2
fi
name=$1
log=$2
shift 2
if [ "${VERBOSE:-0}" = 1 ]; then
  exec "$@"
fi
mkdir -p "$(dirname "$log")"
start=$(date +%s)
if "$@" > "$log" 2>&1; then
  echo "$name: ok ($(($(date +%s) - start)) s)"
else
  status=$?
  echo "$name: FAILED (exit $status); the end of $log:"
  tail -n 60 "$log"
  exit "$status"
fi
