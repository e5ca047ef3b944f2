function test_classes()
  % Image classes beyond single and double, sparse and complex images,
  % and dimensions the header cannot carry.
  path = scratch_file('classes.pfm');
  ref = scratch_file('classes_ref.pfm');

  % Integers and logicals are stored by value, as single() converts them.
  classes = {'int8', 'uint8', 'int16', 'uint16', 'int32', 'uint32', ...
             'int64', 'uint64'};
  for i = 1:numel(classes)
    c = classes{i};
    img = cast(floor(rand(3, 4, 3) * 200) - 100, c);
    img(1) = intmax(c);
    img(2) = intmin(c);
    rastsave(img, path);
    assert(isequal(rastload(path), single(img)), 'class %s', c);
  end
  big = int64([9007199254740993, -9223372036854775807, 16777217]);
  big = reshape([big, big, big], 1, 3, 3);
  rastsave(big, path);
  assert_same(rastload(path), single(big), 'int64 beyond 2^24');
  mask = rand(5, 2, 3) > 0.5;
  rastsave(mask, path);
  assert_same(rastload(path), single(mask), 'logical');

  % Non-numeric classes are refused, and nothing is written.
  delete_if_there(path);
  bad = {'abc', {1, 2, 3}, struct('a', {1, 2, 3}), @sin, repmat('x', 2, 6)};
  for i = 1:numel(bad)
    expect_error(@() rastsave(bad{i}, path), 'rastsave:invalidInputs');
  end
  assert(~exist(path, 'file'));

  % A sparse image is stored as its full values.
  s = sprand(6, 9, 0.3);
  s(end, end) = 7;
  rastsave(s, path);
  rastsave(full(s), ref);
  assert_same(read_bytes(path), read_bytes(ref), 'file');
  s = sprand(4, 7, 0.4) * 1e300;  % seventh column dropped
  rastsave(s, path);
  rastsave(full(s), ref);
  assert_same(read_bytes(path), read_bytes(ref), 'file');
  sl = sprand(5, 6, 0.5) > 0;
  rastsave(sl, path);
  rastsave(full(sl), ref);
  assert_same(read_bytes(path), read_bytes(ref), 'file');
  rastsave(sparse(3, 0), path);
  assert_same(read_bytes(path), pfm_header(0, 3), 'file');
  % MATLAB has sparse single from R2025a on; Octave has none.
  if in_octave() || exist('isMATLABReleaseOlderThan') == 0 || isMATLABReleaseOlderThan('R2025a')
    skip_part('sparse single', 'MATLAB R2025a and later only');
  else
    ss = sparse(single(full(sprand(5, 6, 0.5))));
    rastsave(ss, path);
    rastsave(full(ss), ref);
    assert_same(read_bytes(path), read_bytes(ref), 'sparse single file');
  end

  % Only the real part of a complex image is stored.
  z = complex(rand(2, 3, 3, 'single'), rand(2, 3, 3, 'single'));
  rastsave(z, path);
  assert_same(rastload(path), real(z), 'complex');

  % The widest image the header's %d can carry (the core's unit tests
  % refuse one column more).
  rastsave(zeros(0, 3 * (2^31 - 1), 'single'), path);
  assert_same(read_bytes(path), pfm_header(2147483647, 0), 'file');
end

function delete_if_there(path)
  if (exist(path, 'file'))
    delete(path);
  end
end
