function path = scratch_file (name)
  % A path in a per-process scratch folder that is removed at exit.
  persistent folder;
  if (isempty (folder))
    folder = tempname ();
    mkdir (folder);
    atexit_folder = folder;
    atexit ("cleanup_scratch", true);
    setappdata (0, "floatmap_scratch", atexit_folder);
  end
  path = fullfile (folder, name);
end
