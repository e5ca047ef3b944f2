#!/bin/sh
# build.m and the package's Makefile must stand alone, so each keeps its
# own list of the core's sources: both must name exactly the sources
# that CMake builds, given as arguments.
# Usage: source_lists_check.sh SOURCE...
set -u
root=$(cd "$(dirname "$0")/../.." && pwd)
expected=$(printf '%s\n' "$@" | sort)
# fullfile('floatmap', 'name.cpp') in build.m.
build_m=$(sed -n "s/.*fullfile('floatmap', '\([^']*\.cpp\)').*/floatmap\/\1/p" \
          "$root/build.m" | sort)
# CORE = ... in the package's Makefile, continuation lines included.
makefile=$(awk '/^CORE =/ { on = 1; sub(/^CORE =/, "") }
                on { line = $0; more = sub(/\\$/, "", line); print line; if (!more) on = 0 }' \
           "$root/package/Makefile.src" | tr ' ' '\n' | grep . | sort)
failed=0
for name in build.m package/Makefile.src; do
  case "$name" in
    build.m) got=$build_m ;;
    *) got=$makefile ;;
  esac
  if [ "$got" = "$expected" ]; then
    echo "ok: $name lists the core's sources"
  else
    echo "FAILED: $name lists"; printf '  %s\n' $got
    echo "but CMake builds"; printf '  %s\n' $expected
    failed=1
  fi
done
exit $failed
