#!/bin/sh
# Runs build at the Octave prompt in a clean copy of the sources, then
# makes a round trip with the extensions it built.
set -eu
octave=${1:-octave-cli}
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/src/toolbox"
cp "$root/build.m" "$work/src/"
cp -r "$root/floatmap" "$root/host" "$root/save" "$root/load" "$work/src/"
cp "$root/toolbox/rastsave.m" "$root/toolbox/rastload.m" "$work/src/toolbox/"
cd "$work/src/toolbox"
"$octave" --norc --no-history --no-window-system --eval "
  addpath ('$work/src');
  build;
  assert (strcmp (pwd (), '$work/src/toolbox'), 'build left the folder');
  addpath ('$work/src/toolbox');
  assert (strcmp (which ('rastload'), '$work/src/toolbox/rastload.mex'));
  img = rand (6, 5, 3) * 10;
  rastsave (img, '$work/b.pfm');
  assert (isequal (rastload ('$work/b.pfm'), single (img)));
  build clean;
  assert (! exist ('$work/src/toolbox/rastsave.mex', 'file'));
  disp ('build_check: ok');
"
