#!/bin/sh
# Writes floatmap-<version>.tar.gz, in Octave's package layout, into the
# folder given (default: the project root). The version comes from
# package/DESCRIPTION.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
out=$(cd "${1:-$root}" && pwd)
version=$(sed -n 's/^Version: *//p' "$root/package/DESCRIPTION")
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
top="$stage/floatmap"
mkdir -p "$top/src" "$top/inst"
cp "$root/package/DESCRIPTION" "$root/package/COPYING" "$root/package/INDEX" \
   "$root/package/post_install.m" "$top/"
cp "$root/package/Makefile.src" "$top/src/Makefile"
for dir in floatmap host save load; do
  mkdir -p "$top/src/$dir"
  cp "$root/$dir"/*.h "$root/$dir"/*.cpp "$root/$dir"/*.map "$top/src/$dir/" 2>/dev/null || true
done
cp "$root/toolbox/rastsave.m" "$root/toolbox/rastload.m" "$top/inst/"
tar czf "$out/floatmap-$version.tar.gz" -C "$stage" floatmap
echo "$out/floatmap-$version.tar.gz"
