function post_install (desc)
  % Puts each help file beside its extension. pkg installs the .mex files
  % into an architecture folder and the .m files elsewhere; the extension
  % is found either way, but Octave reads a MEX file's help only from the
  % .m file of the same name in the same folder, so without the move
  % "help rastsave" finds no text. The folder is found by listing, not by
  % a wildcard, so that a prefix holding [ or * does no harm.
  for name = {'rastsave', 'rastload'}
    mex_file = [name{1} '.mex'];
    found = {};
    entries = readdir (desc.archprefix);
    for i = 1:numel (entries)
      folder = fullfile (desc.archprefix, entries{i});
      if (~any (strcmp (entries{i}, {'.', '..'})) ...
          && exist (fullfile (folder, mex_file), 'file'))
        found{end + 1} = folder;
      end
    end
    if (numel (found) ~= 1)
      error ('floatmap: %s was not installed', mex_file);
    end
    help_file = [name{1} '.m'];
    % rename, unlike movefile, takes its paths literally.
    [status, message] = rename (fullfile (desc.dir, help_file), fullfile (found{1}, help_file));
    if (status ~= 0)
      error ('floatmap: moving %s: %s', help_file, message);
    end
  end
end
