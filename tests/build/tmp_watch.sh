#!/bin/sh
# The run's private temporary folder, which every test gets as TMPDIR:
# "start" makes it afresh before the first test, "check" after the last
# fails if anything was left in it, then removes it. Files that other
# programs write to the system's temporary folder never count.
# Usage: tmp_watch.sh start|check FOLDER
set -eu
folder=$2
case "$1" in
  start)
    rm -rf "$folder"
    mkdir "$folder"
    # Readable by all, writable by this user only: the run as another
    # user gets a subfolder of its own.
    chmod 755 "$folder"
    ;;
  check)
    left=$(ls -A "$folder" 2>/dev/null || true)
    rm -rf "$folder"
    if [ -n "$left" ]; then
      echo "the tests left these in their temporary folder $folder:" >&2
      printf '  %s\n' $left >&2
      exit 1
    fi
    echo "nothing left in $folder"
    ;;
esac
