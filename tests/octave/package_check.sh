#!/bin/sh
# Builds the Octave package, installs it into a temporary prefix, loads it
# and makes a round trip with what pkg built.
set -eu
octave=${1:-octave-cli}
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
tarball=$(sh "$root/scripts/make-package.sh" "$work")
cd "$work"
"$octave" --norc --no-history --no-window-system --eval "
  prefix = fullfile ('$work', 'pkg');
  pkg ('prefix', prefix, prefix);
  pkg ('local_list', fullfile ('$work', 'octave_packages'));
  pkg ('install', '$tarball');
  pkg ('load', 'floatmap');
  where = which ('rastsave');
  assert (strncmp (where, prefix, numel (prefix)), 'rastsave from %s', where);
  assert (strcmp (where(end-3:end), '.mex'), 'rastsave is %s', where);
  assert (! isempty (strfind (help ('rastload'), 'rastload:headRead')));
  img = rand (5, 7, 3, 'single') * 1e4;
  rastsave (img, fullfile ('$work', 'pkg_roundtrip.pfm'));
  assert (isequal (rastload (fullfile ('$work', 'pkg_roundtrip.pfm')), img));
  pkg ('unload', 'floatmap');
  pkg ('uninstall', 'floatmap');
  disp ('package_check: ok');
"
