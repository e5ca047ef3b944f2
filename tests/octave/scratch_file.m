function path = scratch_file (name)
  % A path in a per-process scratch folder that is removed at exit.
  persistent folder;
  if (isempty (folder))
    folder = tempname ();
    mkdir (folder);
    setappdata (0, "floatmap_scratch", folder);
    atexit ("cleanup_scratch", true);
  end
  path = fullfile (folder, name);
end
