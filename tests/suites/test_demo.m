function test_demo()
  % make demo's script, run in a scratch folder: it checks its own round
  % trip, and leaves the file and a preview picture of the right size.
  here = fileparts(mfilename('fullpath'));
  addpath(fullfile(here, '..', '..', 'examples'));
  folder = fileparts(scratch_file('demo_marker'));
  back_to = pwd();
  cd(folder);
  try
    output = evalc('floatmap_demo');
  catch err
    cd(back_to);
    rethrow(err);
  end
  cd(back_to);
  for piece = {'values match', 'header line 4: -1.000000', 'Tone-mapped preview: '}
    assert(~isempty(strfind(output, piece{1})), 'the demo did not print ''%s''', piece{1});
  end
  assert(isequal(size(imread(fullfile(folder, 'demo.png'))), [270 480 3]), 'demo.png');
  assert(isequal(size(rastload(fullfile(folder, 'demo.pfm'))), [270 480 3]), 'demo.pfm');
end
