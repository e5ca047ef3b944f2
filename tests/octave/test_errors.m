function test_errors ()
  % Every failure that the real host can be made to take, with its message
  % and identifier as the caller sees them.
  img = rand (4, 4, 3, "single");
  good = scratch_file ("good.pfm");
  rastsave (img, good);

  % Saving.
  expect_error (@() rastsave (), "rastsave:notEnoughInputs");
  expect_error (@() rastsave (img), "rastsave:notEnoughInputs");
  expect_error (@() rastsave ("a.pfm"), "rastsave:notEnoughInputs");
  expect_error (@() rastsave (img, 5), "rastsave:invalidInputs");
  expect_error (@() rastsave (img, {good}), "rastsave:invalidInputs");
  % A NUL would end the path early, so the file opened would be another
  % than the one named: refused before anything is opened.
  cut_at_nul = scratch_file ("nul.pfm");
  expect_error (@() rastsave (img, [cut_at_nul char(0) ".txt"]), ...
                "rastsave:invalidInputs");
  assert (! exist (cut_at_nul, "file"));
  % Octave drops the trailing line feed of "Write File Error\n" from the
  % message it keeps (message_of gives it so).
  missing_dir = scratch_file ("no_such_dir/x.pfm");
  expect_error (@() rastsave (img, missing_dir), "rastsave:writeFile");
  assert (! exist (fileparts (missing_dir), "dir"));
  % The other ways a write fails (a full disk, a folder as the path) are
  % the core's, tested in its unit tests.

  % Loading.
  expect_error (@() rastload (), "rastload:notEnoughInputs");
  expect_error (@() rastload (3), "rastload:invalidInputs");
  expect_error (@() rastload ({good}), "rastload:invalidInputs");
  expect_error (@() rastload (scratch_file ("missing.pfm")), ...
                "rastload:fileOpen");
  % Only a regular file is read: a folder, a device or a FIFO is refused
  % before a byte is read.
  not_files = {fileparts(good), "/dev/null", "/dev/zero"};
  for i = 1:numel (not_files)
    expect_error (@() rastload (not_files{i}), "rastload:fileOpen");
  end
  % A FIFO with no writer would block the open; one with a writer keeps
  % every byte for whoever reads it next.
  fifo = scratch_file ("pipe.pfm");
  assert (system (sprintf ("mkfifo '%s'", fifo)), 0);
  expect_error (@() rastload (fifo), "rastload:fileOpen");
  system (sprintf ("cat '%s' > '%s' &", good, fifo));
  expect_error (@() rastload (fifo), "rastload:fileOpen");
  fid = fopen (fifo, "r");
  assert (fread (fid, Inf, "uint8=>uint8")', read_bytes (good));
  fclose (fid);
  % A pipe on standard input, as in cat file | octave ...
  piped = sprintf (["cat '%s' | '%s' --norc --no-history --no-window-system " ...
                    "--path '%s' --eval \"try, rastload ('/dev/stdin'); " ...
                    "catch err, disp (err.identifier); end\""], ...
                   good, fullfile (OCTAVE_HOME (), "bin", "octave-cli"), ...
                   fileparts (which ("rastload")));
  [status, out] = system (piped);
  assert (status, 0);
  assert (strtrim (out), "rastload:fileOpen");

  % A path of more than one row would be read column by column, so that
  % ['ab'; 'cd'] named "acbd": refused in both, before anything is opened.
  folder = fileparts (good);
  before = numel (dir (folder));
  two_rows = [folder "/ab"; folder "/cd"];
  expect_error (@() rastsave (img, two_rows), "rastsave:invalidInputs");
  expect_error (@() rastload (two_rows), "rastload:invalidInputs");
  pages = reshape ([folder "/qr" folder "/st"], 1, numel (folder) + 3, 2);
  expect_error (@() rastsave (img, pages), "rastsave:invalidInputs");
  expect_error (@() rastload (pages), "rastload:invalidInputs");
  assert (numel (dir (folder)), before);
  expect_error (@() rastload ([good char(0) "whatever"]), ...
                "rastload:invalidInputs");
  grey = scratch_file ("grey.pfm");
  write_bytes (grey, ["Pf\n4\n4\n-1.000000\n", char(read_bytes (good)(19:end))]);
  expect_error (@() rastload (grey), "rastload:headRead");
  cut = scratch_file ("cut.pfm");
  bytes = read_bytes (good);
  write_bytes (cut, bytes(1:end-1));
  expect_error (@() rastload (cut), "rastload:bodyRead");

  % More outputs than a function returns: refused before anything is
  % opened, with an identifier of its own.
  unwritten = scratch_file ("unwritten.pfm");
  try
    y = rastsave (img, unwritten);
    error ("an output of rastsave was accepted");
  catch err
    assert (err.identifier, "rastsave:tooManyOutputs");
    assert (err.message, "rastsave: Too many output arguments.");
  end
  assert (! exist (unwritten, "file"));
  try
    [a, b] = rastload (good);
    error ("two outputs of rastload were accepted");
  catch err
    assert (err.identifier, "rastload:tooManyOutputs");
    assert (err.message, "rastload: Too many output arguments.");
  end
  % With no output asked for, the image still goes to ans.
  rastload (good);
  assert (isequal (ans, img));

  % The error is catchable by identifier, as scripts do.
  try
    rastload (scratch_file ("missing.pfm"));
    error ("no error raised");
  catch err
    assert (err.identifier, "rastload:fileOpen");
  end
  disp ("test_errors: ok");
end
