function post_install (desc)
  % Puts each help file, and the code-suggestion signatures, beside the
  % extensions. pkg installs the .mex files into an architecture folder
  % and the .m files elsewhere; the extension is found either way, but
  % Octave reads a MEX file's help only from the .m file of the same name
  % in the same folder, so without the move "help rastsave" finds no
  % text. The folder is found by listing, not by a wildcard, so that a
  % prefix holding [ or * does no harm.
  for name = {'rastsave', 'rastload'}
    mex_file = [name{1} '.mex'];
    found = {};
    entries = readdir (desc.archprefix);
    for i = 1:numel (entries)
      candidate = fullfile (desc.archprefix, entries{i});
      if (~any (strcmp (entries{i}, {'.', '..'})) ...
          && exist (fullfile (candidate, mex_file), 'file'))
        found{end + 1} = candidate;
      end
    end
    if (numel (found) ~= 1)
      error ('floatmap: %s was not installed', mex_file);
    end
    move (desc.dir, found{1}, [name{1} '.m']);
  end
  move (desc.dir, found{1}, 'resources');
end

% rename, unlike movefile, takes its paths literally.
function move (from, to, name)
  [status, message] = rename (fullfile (from, name), fullfile (to, name));
  if (status ~= 0)
    error ('floatmap: moving %s: %s', name, message);
  end
end
