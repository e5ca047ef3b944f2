#!/bin/sh
# The version and its date stand once, in package/DESCRIPTION; every other
# place that names them must agree: Contents.m, NEWS, the README's
# tarball name, and what make package writes.
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
version=$(sed -n 's/^Version: *//p' "$root/package/DESCRIPTION")
date=$(sed -n 's/^Date: *//p' "$root/package/DESCRIPTION")
contents_date=$(LC_ALL=C date -u -d "$date" +%d-%b-%Y)
failed=0
expect() {  # what, file, fixed text that must be in it
  if grep -qF -- "$3" "$2"; then
    echo "ok: $1"
  else
    echo "FAILED: $1: '$3' not in $2"; failed=1
  fi
}
expect "Contents.m version line" "$root/toolbox/Contents.m" "% Version $version $contents_date"
expect "help floatmap version line" "$root/toolbox/floatmap.m" "%   Version $version $contents_date"
expect "NEWS entry" "$root/package/NEWS" "floatmap $version"
expect "README tarball" "$root/README.md" "floatmap-$version.tar.gz"
# No other version may be named anywhere in those places.
others=$(grep -ohE 'floatmap-[0-9]+\.[0-9]+\.[0-9]+|% Version [0-9.]+' \
           "$root/README.md" "$root/toolbox/Contents.m" "$root/toolbox/floatmap.m" |
           grep -vF "$version" || true)
if [ -n "$others" ]; then echo "FAILED: other versions named: $others"; failed=1; fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
tarball=$(sh "$root/scripts/make-package.sh" "$work")
expect "tarball name" /dev/stdin "floatmap-$version.tar.gz" <<EOT
$tarball
EOT
exit $failed
