function cleanup_scratch ()
  folder = getappdata (0, "floatmap_scratch");
  if (! isempty (folder) && exist (folder, "dir"))
    confirm_recursive_rmdir (false, "local");
    rmdir (folder, "s");
  end
end
