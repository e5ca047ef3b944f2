#!/bin/sh
# A checkout under a folder whose name has a space, as "C:\Users\Ann Lee"
# or "~/My Drive" are: make builds there, and the extensions it builds
# round-trip an image. (build at the prompt is tried in such a folder by
# tests/suites/build_check.sh.)
set -eu
octave=${1:-octave-cli}
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
copy="$work/my projects/floatmap"
mkdir -p "$copy"
tar -C "$root" --exclude='./build*' --exclude=./.git --exclude='./toolbox/*.mex' \
    -cf - . | tar -C "$copy" -xf -
cd "$copy"
make CMAKE_FLAGS=-DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON > "$work/make.log" 2>&1 ||
  { tail -40 "$work/make.log"; exit 1; }
"$octave" --norc --no-history --no-window-system --eval "
  addpath (fullfile (pwd (), 'toolbox'));
  assert (strcmp (which ('rastload'), fullfile (pwd (), 'toolbox', 'rastload.mex')));
  img = rand (6, 5, 3, 'single');
  rastsave (img, fullfile (pwd (), 'round trip.pfm'));
  assert (isequal (rastload (fullfile (pwd (), 'round trip.pfm')), img));
  disp ('space_path_check: ok');
"
