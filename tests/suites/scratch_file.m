function path = scratch_file(name)
  % A path in a per-process scratch folder, made on first use. With no
  % name, removes the folder and all in it, and the next call makes a new
  % one. Octave removes it at exit too; run_suites, after each suite.
  persistent folder;
  if nargin == 0
    if ~isempty(folder) && exist(folder, 'dir') == 7
      if in_octave()
        confirm_recursive_rmdir(false, 'local');  % Octave only
      end
      rmdir(folder, 's');
    end
    folder = [];
    path = '';
    return;
  end
  if isempty(folder)
    folder = tempname();
    mkdir(folder);
    if in_octave()
      atexit('cleanup_scratch', true);  % Octave only
    end
  end
  path = fullfile(folder, name);
end
