function test_layout()
  % The bytes on disk, checked against the layout computed here from the
  % host's own arrays. The header rules are the core's, tested in its unit
  % tests; here only what the host's shapes make of them.
  path = scratch_file('layout.pfm');

  % A 4 x 5 x 3 image: header lines PF, 5, 4, -1.000000, then 240 bytes.
  img = single(reshape(1:60, 4, 5, 3)) / 8;
  rastsave(img, path);
  expected = [pfm_header(5, 4), le_floats(file_order(img))];
  bytes = read_bytes(path);
  assert_same(bytes, expected, 'file');
  assert_same(bytes(18:21), le_floats(img(1, 1, 1)), 'first sample');

  % Other shapes are stored by the same rule, with a warning that names
  % what is stored (printed here as a user sees it); an H x W x 3 image
  % gets none, and warning('off', id) silences it.
  id = 'rastsave:notRgbImage';
  shapes = {rand(4, 5), 'stored as 4 x 1 x 3'
            rand(2, 2, 4), 'stored as 2 x 2 x 3'
            rand(2, 1, 3, 2), 'stored as 2 x 2 x 3'
            rand(2, 2, 3), ''};
  for i = 1:size(shapes, 1)
    lastwarn('', '');
    rastsave(shapes{i, 1}, path);
    [said, said_id] = lastwarn();
    what = mat2str(size(shapes{i, 1}));
    if isempty(shapes{i, 2})
      assert(isempty(said_id), 'a %s image gave the warning %s', what, said_id);
    else
      assert(strcmp(said_id, id) && ~isempty(strfind(said, shapes{i, 2})), ...
             'a %s image gave the warning %s: %s', what, said_id, said);
    end
  end
  state = warning('off', id);
  restore = onCleanup(@() warning(state));
  lastwarn('', '');
  rastsave(rand(4, 5), path);
  [said, said_id] = lastwarn();
  assert(isempty(said_id), 'warning off did not silence %s', said_id);

  % W is the product of the trailing dimensions divided by 3.
  m = rand(3, 7, 'single');
  rastsave(m, path);
  assert_same(read_bytes(path), [pfm_header(2, 3), ...
                                 le_floats(file_order(reshape(m(:, 1:6), 3, 2, 3)))], ...
              '3 x 7 file');
  six = rand(3, 6, 'single');
  rastsave(six, path);
  flat = read_bytes(path);
  rastsave(reshape(six, 3, 2, 3), path);
  assert_same(read_bytes(path), flat, '3 x 2 x 3 file');
  rastsave(reshape(six, 3, 1, 2, 3), path);
  assert_same(read_bytes(path), flat, '3 x 1 x 2 x 3 file');

  % Empty images save as a header alone, which the load refuses; one more
  % byte makes it an empty H x W x 3 single array.
  cases = {
    single(5), 0, 1
    rand(4, 2), 0, 4
    zeros(4, 0, 3, 'single'), 0, 4
    zeros(0, 15, 'single'), 5, 0
    zeros(0, 0, 3), 0, 0
  };
  for i = 1:size(cases, 1)
    [image, w, h] = cases{i, :};
    what = sprintf('a %s image', mat2str(size(image)));
    rastsave(image, path);
    assert_same(read_bytes(path), pfm_header(w, h), what);
    expect_error(@() rastload(path), 'rastload:headRead');
    write_bytes(path, [pfm_header(w, h), uint8('x')]);
    assert_same(rastload(path), zeros(h, w, 3, 'single'), [what ', loaded']);
  end

  % Inputs after the image and path are ignored, and so are those after
  % the path of a load.
  rastsave(img, path, 'extra', 3);
  assert_same(read_bytes(path), expected, 'file saved with extra inputs');
  assert_same(rastload(path, 1, 2), img, 'load with extra inputs');
end
