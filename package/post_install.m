function post_install (desc)
  % Puts each help file beside its extension. Octave reads a MEX file's
  % help from the .m file of the same name in the same folder, but pkg
  % installs the two into different folders; and a help-only .m file in a
  % folder of its own would be run as an empty script instead of the
  % extension.
  for name = {"rastsave", "rastload"}
    built = glob (fullfile (desc.archprefix, "*", [name{1} ".mex"]));
    if (numel (built) != 1)
      error ("floatmap: %s.mex was not installed", name{1});
    end
    help_file = fullfile (desc.dir, [name{1} ".m"]);
    movefile (help_file, fileparts (built{1}));
  end
end
