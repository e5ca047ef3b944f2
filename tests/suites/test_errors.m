function test_errors()
  % Every failure that the real host can be made to take, with its message
  % and identifier as the caller sees them.
  img = rand(4, 4, 3, 'single');
  good = scratch_file('good.pfm');
  rastsave(img, good);

  % Saving.
  expect_error(@() rastsave(), 'rastsave:notEnoughInputs');
  expect_error(@() rastsave(img), 'rastsave:notEnoughInputs');
  expect_error(@() rastsave('a.pfm'), 'rastsave:notEnoughInputs');
  expect_error(@() rastsave(img, 5), 'rastsave:invalidInputs');
  expect_error(@() rastsave(img, {good}), 'rastsave:invalidInputs');
  missing_dir = scratch_file('no_such_dir/x.pfm');
  expect_error(@() rastsave(img, missing_dir), 'rastsave:writeFile');
  assert(~exist(fileparts(missing_dir), 'dir'));
  % The other ways a write fails (a full disk, a folder as the path) are
  % the core's, tested in its unit tests.

  % Loading.
  expect_error(@() rastload(), 'rastload:notEnoughInputs');
  expect_error(@() rastload(3), 'rastload:invalidInputs');
  expect_error(@() rastload({good}), 'rastload:invalidInputs');
  expect_error(@() rastload(scratch_file('missing.pfm')), ...
                'rastload:fileOpen');
  % Only a regular file is read (the core's unit tests refuse folders,
  % devices and FIFOs): a FIFO with a writer keeps every byte, and a pipe
  % on standard input is refused.
  if ispc()
    skip_part('FIFOs and pipes', 'Windows has no mkfifo and no /dev/stdin');
  else
    fifos_and_pipes(good);
  end

  % A path of more than one row would be read column by column, so that
  % ['ab'; 'cd'] named "acbd": refused in both, before anything is opened.
  folder = fileparts(good);
  before = numel(dir(folder));
  two_rows = [folder '/ab'; folder '/cd'];
  expect_error(@() rastsave(img, two_rows), 'rastsave:invalidInputs');
  expect_error(@() rastload(two_rows), 'rastload:invalidInputs');
  pages = reshape([folder '/qr' folder '/st'], 1, numel(folder) + 3, 2);
  expect_error(@() rastsave(img, pages), 'rastsave:invalidInputs');
  expect_error(@() rastload(pages), 'rastload:invalidInputs');
  % An array of no characters, '' or 0 x N, is the empty path, which
  % names no file: no file is made, and none opened.
  for empty = {'', char(zeros(0, 5))}
    expect_error(@() rastsave(img, empty{1}), 'rastsave:writeFile');
    expect_error(@() rastload(empty{1}), 'rastload:fileOpen');
  end
  assert(numel(dir(folder)) == before, 'a file was made');
  grey = scratch_file('grey.pfm');
  bytes = read_bytes(good);
  write_bytes(grey, [uint8(sprintf('Pf\n4\n4\n-1.000000\n')), bytes(19:end)]);
  expect_error(@() rastload(grey), 'rastload:headRead');
  cut = scratch_file('cut.pfm');
  write_bytes(cut, bytes(1:end-1));
  expect_error(@() rastload(cut), 'rastload:bodyRead');

  % More outputs than a function returns: refused before anything is
  % opened, with an identifier of its own.
  unwritten = scratch_file('unwritten.pfm');
  try
    y = rastsave(img, unwritten);
    error('an output of rastsave was accepted');
  catch err
    assert_same(err.identifier, 'rastsave:tooManyOutputs', 'identifier');
    assert_same(err.message, message_of('rastsave:tooManyOutputs'), 'message');
  end
  assert(~exist(unwritten, 'file'));
  try
    [a, b] = rastload(good);
    error('two outputs of rastload were accepted');
  catch err
    assert_same(err.identifier, 'rastload:tooManyOutputs', 'identifier');
    assert_same(err.message, message_of('rastload:tooManyOutputs'), 'message');
  end
  % With no output asked for, the image still goes to ans.
  rastload(good);
  assert(isequal(ans, img));

  % The error is catchable by identifier, as scripts do.
  try
    rastload(scratch_file('missing.pfm'));
    error('no error raised');
  catch err
    assert_same(err.identifier, 'rastload:fileOpen', 'identifier');
  end
end

function fifos_and_pipes(good)
  % A FIFO with a writer keeps every byte for whoever reads it next.
  fifo = scratch_file('pipe.pfm');
  assert(system(sprintf('mkfifo ''%s''', fifo)) == 0, 'mkfifo failed');
  system(sprintf('cat ''%s'' > ''%s'' &', good, fifo));
  expect_error(@() rastload(fifo), 'rastload:fileOpen');
  fid = fopen(fifo, 'r');
  assert_same(fread(fid, Inf, 'uint8=>uint8')', read_bytes(good), 'what the FIFO held');
  fclose(fid);
  % A pipe on standard input, as in cat file | octave-cli ...
  if ~in_octave()
    skip_part('a pipe on standard input', ...
              'Octave only: it starts a second octave-cli');
    return;
  end
  piped = sprintf(['cat ''%s'' | ''%s'' --norc --no-history --no-window-system ' ...
                   '--path ''%s'' --eval "try, rastload (''/dev/stdin''); ' ...
                   'catch err, disp (err.identifier); end"'], ...
                  good, fullfile(matlabroot(), 'bin', 'octave-cli'), ...
                  fileparts(which('rastload')));
  [status, out] = system(piped);
  assert(status == 0, '%s', out);
  assert_same(strtrim(out), 'rastload:fileOpen', 'the piped load');
end
