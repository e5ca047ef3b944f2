function test_layout ()
  % The bytes on disk, checked against the layout computed here, and
  % hand-built files checked against the header rules.
  path = scratch_file ("layout.pfm");

  % A 4 x 5 x 3 image: header lines PF, 5, 4, -1.000000, then 240 bytes.
  img = single (reshape (1:60, 4, 5, 3)) / 8;
  rastsave (img, path);
  header = uint8 ("PF\n5\n4\n-1.000000\n");
  expected = [header, le_floats(file_order (img))];
  assert (read_bytes (path), expected);
  assert (numel (expected) - numel (header), 240);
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
  expect_error (@() rastload (path), "rastload:headRead", ...
                "rastload: File Head Read Error");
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

  % Hand-built files.
  px = single (reshape (1:12, 2, 2, 3));   % 2 x 2
  body = le_floats (file_order (px));
  cases = {
    % bytes, result (an image, or the error identifier)
    [uint8("PF\n2\n2\n-1.000000\n"), body],          px
    [uint8("pf\n2\n2\n-1.000000\n"), body],          px
    [uint8("Pf\n2\n2\n-1.000000\n"), body],          "rastload:headRead"
    [uint8("pF\n2\n2\n-1.000000\n"), body],          "rastload:headRead"
    [uint8("PF\r\n2\r\n2\r\n-1.000000\r\n"), body],  px
    [uint8("PF\n2\n2\n\n"), body],                   px
    [uint8("PF\n  2\n+2 trailing\n1.0 ignored\n"), body], px
    [uint8("PF\n2\n2\n-1.000000\n"), body, uint8("extra")], px
    [uint8("PF\n2\n2\n-1.000000\n"), body(1:end-1)], "rastload:bodyRead"
    [uint8("PF\n2\n2\n-1.000000\n")],                "rastload:headRead"
    [uint8("PF\n2\n2\n"), uint8(repmat ("-", 1, 503)), uint8("\n"), body], px
    [uint8("PF\n2\n2\n"), uint8(repmat ("-", 1, 504)), uint8("\n"), body], "rastload:headRead"
    [uint8("PF\n2\n2"), 0, uint8("\n-1.000000\n"), body], "rastload:headRead"
    uint8("PF\n"),                                   "rastload:headRead"
    uint8(""),                                       "rastload:headRead"
    [uint8("PF\n2 2\n-1.000000\n"), body],           "rastload:headRead"
  };
  for i = 1:rows (cases)
    write_bytes (path, cases{i, 1});
    want = cases{i, 2};
    if (ischar (want))
      try
        rastload (path);
        error ("case %d: loaded, expected %s", i, want);
      catch err
        assert (strcmp (err.identifier, want), "case %d: %s", i, err.message);
      end
    else
      assert (isequal (rastload (path), want), "case %d: wrong image", i);
    end
  end

  % The published layout scans; its payload starts after the next line
  % feed, which here lies inside the data.
  write_bytes (path, [uint8("PF\n1 1\n-1.000000\nab\n"), le_floats([1 2 3])]);
  assert (squeeze (rastload (path))', single ([1 2 3]));
  disp ("test_layout: ok");
end
