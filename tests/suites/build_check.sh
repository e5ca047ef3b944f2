#!/bin/sh
# Runs build at the Octave prompt in a clean copy of the sources, in a
# folder whose name has a space, then makes a round trip with the
# extensions it built.
set -eu
octave=${1:-octave-cli}
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
src="$work/my projects/src"
mkdir -p "$src/toolbox"
cp "$root/build.m" "$src/"
cp -r "$root/floatmap" "$root/host" "$root/toolbox/resources" "$src/"
mv "$src/resources" "$src/toolbox/"
entries=$(sh "$root/scripts/entries.sh")
for e in $entries; do
  cp -r "$root/$e" "$src/"
  cp "$root/toolbox/rast$e.m" "$src/toolbox/"
done
cd "$src/toolbox"
"$octave" --norc --no-history --no-window-system --eval "
  addpath ('$src');
  addpath ('$src/toolbox');
  % Before the build, the help files say what to do.
  try
    rastsave (ones (2, 2, 3), '$work/x.pfm');
    error ('rastsave ran before it was built');
  catch err
    assert (err.identifier, 'rastsave:notBuilt');
    % Octave's advice: build at its prompt, or make, which builds its .mex.
    assert (! isempty (strfind (err.message, 'build at the Octave prompt')), err.message);
    assert (! isempty (strfind (err.message, 'make in a shell')), err.message);
  end
  try
    img = rastload ('$work/x.pfm');
    error ('rastload ran before it was built');
  catch err
    assert (err.identifier, 'rastload:notBuilt');
  end
  % A word build does not take (a typo) is refused, and builds nothing.
  try
    build clen;
    error ('build took clen');
  catch err
    assert (err.identifier, 'build:unknownOption');
    assert (! isempty (strfind (err.message, 'clean and verbose')), err.message);
  end
  assert (! exist ('$src/toolbox/rastsave.mex', 'file'), 'build clen built');
  % The same session calls what was built, with no clear or rehash.
  build;
  assert (strcmp (pwd (), '$src/toolbox'), 'build left the folder');
  assert (! exist ('$src/build-mex', 'dir'), 'build left its objects');
  assert (exist ('$src/toolbox/functionSignatures.json', 'file') == 2, ...
          'build put no code suggestions beside the functions');
  assert (strcmp (which ('rastload'), '$src/toolbox/rastload.mex'));
  img = rand (6, 5, 3) * 10;
  rastsave (img, '$work/b.pfm');
  assert (isequal (rastload ('$work/b.pfm'), single (img)));
  build clean;
  assert (! exist ('$src/toolbox/rastsave.mex', 'file'));
  assert (! exist ('$src/toolbox/functionSignatures.json', 'file'), ...
          'build clean left the code suggestions it copied');
  % With nothing built, it says so.
  said = evalc ('build clean');
  assert (! isempty (strfind (said, 'nothing to remove')), said);
  % A file that cannot be removed is reported, not announced as removed.
  mkdir ('$src/toolbox/rastsave.mex');
  fclose (fopen ('$src/toolbox/rastsave.mex/in-use', 'w'));
  try
    build clean;
    error ('build clean did not report the file it could not remove');
  catch err
    assert (err.identifier, 'build:removeFailed');
    assert (! isempty (strfind (err.message, 'rastsave.mex')), err.message);
  end
  confirm_recursive_rmdir (false);
  rmdir ('$src/toolbox/rastsave.mex', 's');
  assert (exist ('$src/toolbox/resources/functionSignatures.json', 'file') == 2);
  disp ('build_check: ok');
"
