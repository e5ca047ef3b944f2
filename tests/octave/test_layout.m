function test_layout ()
  % The bytes on disk, checked against the layout computed here from the
  % host's own arrays. The header rules are the core's, tested in its unit
  % tests; here only what the host's shapes make of them.
  path = scratch_file ("layout.pfm");

  % A 4 x 5 x 3 image: header lines PF, 5, 4, -1.000000, then 240 bytes.
  img = single (reshape (1:60, 4, 5, 3)) / 8;
  rastsave (img, path);
  header = uint8 ("PF\n5\n4\n-1.000000\n");
  expected = [header, le_floats(file_order (img))];
  assert (read_bytes (path), expected);
  assert (read_bytes (path)(18:21), le_floats (img(1, 1, 1)));

  % W is the product of the trailing dimensions divided by 3.
  m = rand (3, 7, "single");
  rastsave (m, path);
  assert (read_bytes (path), [uint8("PF\n2\n3\n-1.000000\n"), ...
                              le_floats(file_order (reshape (m(:, 1:6), 3, 2, 3)))]);
  six = rand (3, 6, "single");
  rastsave (six, path);
  flat = read_bytes (path);
  rastsave (reshape (six, 3, 2, 3), path);
  assert (read_bytes (path), flat);
  rastsave (reshape (six, 3, 1, 2, 3), path);
  assert (read_bytes (path), flat);

  % Empty images: a header alone, which the load refuses ...
  rastsave (single (5), path);
  assert (char (read_bytes (path)), "PF\n0\n1\n-1.000000\n");
  rastsave (rand (4, 2), path);
  assert (char (read_bytes (path)), "PF\n0\n4\n-1.000000\n");
  rastsave (zeros (0, 15, "single"), path);
  assert (char (read_bytes (path)), "PF\n5\n0\n-1.000000\n");
  expect_error (@() rastload (path), "rastload:headRead");
  % ... but one more byte makes it an empty H x W x 3 single array.
  write_bytes (path, "PF\n5\n0\n-1.000000\nx");
  e = rastload (path);
  assert (class (e), "single");
  assert (size (e), [0 5 3]);

  % Inputs after the image and path are ignored, and so are those after
  % the path of a load.
  rastsave (img, path, "extra", 3);
  assert (read_bytes (path), expected);
  assert (rastload (path, 1, 2), img);

  disp ("test_layout: ok");
end
