function test_other_programs ()
  % What another PFM reader makes of our files, and what we make of a file
  % in the published three-line layout.
  %
  % OpenCV reads the published layout: it takes the width and height on
  % one line, reads our four-line header too, and gives the image exactly,
  % but bottom row first and in BGR order.
  img = rand (37, 53, 3, "single") * 1e3;
  ours = scratch_file ("opencv.pfm");
  rastsave (img, ours);
  seen = scratch_file ("opencv.bin");
  reader = scratch_file ("read_with_opencv.py");
  fid = fopen (reader, "w");
  fprintf (fid, "%s\n", "import cv2, sys", ...
           "a = cv2.imread(sys.argv[1], cv2.IMREAD_UNCHANGED)", ...
           "assert a is not None and a.dtype == 'float32', 'not read'", ...
           "print(a.shape[0], a.shape[1], a.shape[2])", ...
           "a.astype('<f4').tofile(sys.argv[2])");
  fclose (fid);
  % Debian's own Python, which python3-opencv serves, and without the
  % sanitizer runtimes that the sanitizer suites preload into Octave.
  [status, out] = system (sprintf ("env -u LD_PRELOAD /usr/bin/python3 '%s' '%s' '%s'", ...
                                   reader, ours, seen));
  assert (status, 0, out);
  assert (str2num (out), [37 53 3]);
  fid = fopen (seen, "rb");
  cv = fread (fid, Inf, "single=>single", 0, "ieee-le");
  fclose (fid);
  cv = permute (reshape (cv, [3 53 37]), [3 2 1]);     % rows, columns, BGR
  assert (isequal (cv, img(end:-1:1, :, [3 2 1])), "OpenCV's pixels differ");

  % A file in the published layout ("PF", then "53 37", then "-1"): the
  % numbers pass, but the payload is taken to start after the next line
  % feed byte, here inside the first float, so the file is one float and
  % a byte short. With a zero byte before any line feed, the header fails.
  published = scratch_file ("published.pfm");
  lf_first = repmat (uint8 ([10 1 1 63]), 1, 53 * 37 * 3);
  zero_first = repmat (uint8 ([0 10 1 63]), 1, 53 * 37 * 3);
  cases = {lf_first, "rastload:bodyRead"
           zero_first, "rastload:headRead"};
  for i = 1:rows (cases)
    write_bytes (published, [uint8("PF\n53 37\n-1\n"), cases{i, 1}]);
    expect_error (@() rastload (published), cases{i, 2});
  end
  disp ("test_other_programs: ok");
end
