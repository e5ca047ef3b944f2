#!/bin/sh
# Writes floatmap-<version>.tar.gz, in Octave's package layout, into the
# folder given (default: the project root). The version comes from
# package/DESCRIPTION. Every file is named; a missing one stops the script.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
out=$(cd "${1:-$root}" && pwd)
version=$(sed -n 's/^Version: *//p' "$root/package/DESCRIPTION")
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
top="$stage/floatmap"
mkdir -p "$top/src/floatmap" "$top/src/host" "$top/src/save" "$top/src/load" \
         "$top/inst/resources"
for f in DESCRIPTION INDEX NEWS post_install.m; do
  cp "$root/package/$f" "$top/"
done
# Octave's packages carry their licence as COPYING.
cp "$root/LICENSE" "$top/COPYING"
cp "$root/package/Makefile.src" "$top/src/Makefile"
# The product's sources, whole folders, so that no list here can fall
# behind the build's.
for d in floatmap host save load; do
  cp "$root/$d"/* "$top/src/$d/"
done
cp "$root/toolbox/rastsave.m" "$root/toolbox/rastload.m" "$root/toolbox/Contents.m" \
   "$root/toolbox/floatmap.m" "$root/examples/floatmap_preview.m" \
   "$top/inst/"
# The code suggestions, in the resources folder and, for releases before
# it, beside the functions.
cp "$root/toolbox/resources/functionSignatures.json" "$top/inst/resources/"
cp "$root/toolbox/resources/functionSignatures.json" "$top/inst/"
tar czf "$out/floatmap-$version.tar.gz" -C "$stage" floatmap
echo "$out/floatmap-$version.tar.gz"
