function test_demo ()
  % make demo's script, run in a scratch folder: it checks its own round
  % trip, and leaves the file and a preview picture of the right size.
  here = fileparts (mfilename ("fullpath"));
  demo_script = fullfile (here, "..", "..", "examples", "floatmap_demo.m");
  folder = fileparts (scratch_file ("demo_marker"));
  back_to = pwd ();
  cd (folder);
  unwind_protect
    output = evalc ("source (demo_script)");
  unwind_protect_cleanup
    cd (back_to);
  end_unwind_protect
  assert (! isempty (strfind (output, "values match")));
  assert (! isempty (strfind (output, "header line 4: -1.000000")));
  assert (! isempty (strfind (output, "Tone-mapped preview: ")));
  assert (size (imread (fullfile (folder, "demo.png"))), [270 480 3]);
  assert (size (rastload (fullfile (folder, "demo.pfm"))), [270 480 3]);
  disp ("test_demo: ok");
end
