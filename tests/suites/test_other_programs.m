function test_other_programs()
  % What another PFM reader makes of our files, and what we make of a file
  % in the published three-line layout.
  %
  % OpenCV reads the published layout: it takes the width and height on
  % one line, reads our four-line header too, and gives the image exactly,
  % but bottom row first and in BGR order.
  if ispc()
    skip_suite('runs Debian''s /usr/bin/python3 with OpenCV and numpy');
  end
  % Debian's own Python, which python3-opencv serves, and without the
  % sanitizer runtimes that the sanitizer suites preload into Octave.
  python = 'env -u LD_PRELOAD /usr/bin/python3';
  if ~exist('/usr/bin/python3', 'file')
    skip_suite('needs /usr/bin/python3 with OpenCV and numpy; install Debian''s python3-opencv to include it');
  end
  [status, out] = system([python ' -c "import cv2, numpy" 2>&1']);
  if status ~= 0
    said = strsplit(strtrim(out), sprintf('\n'));
    skip_suite(['needs OpenCV and numpy in /usr/bin/python3 (Debian''s python3-opencv), which says: ' said{end}]);
  end
  img = rand(37, 53, 3, 'single') * 1e3;
  ours = scratch_file('opencv.pfm');
  rastsave(img, ours);
  seen = scratch_file('opencv.bin');
  reader = scratch_file('read_with_opencv.py');
  fid = fopen(reader, 'w');
  fprintf(fid, '%s\n', 'import cv2, sys', ...
           'a = cv2.imread(sys.argv[1], cv2.IMREAD_UNCHANGED)', ...
           'assert a is not None and a.dtype == ''float32'', ''not read''', ...
           'print(a.shape[0], a.shape[1], a.shape[2])', ...
           'a.astype(''<f4'').tofile(sys.argv[2])');
  fclose(fid);
  [status, out] = system(sprintf('%s ''%s'' ''%s'' ''%s''', python, reader, ours, seen));
  assert(status == 0, '%s', out);
  assert(isequal(sscanf(out, '%d')', [37 53 3]), '%s', out);
  fid = fopen(seen, 'rb');
  cv = fread(fid, Inf, 'single=>single', 0, 'ieee-le');
  fclose(fid);
  cv = permute(reshape(cv, [3 53 37]), [3 2 1]);     % rows, columns, BGR
  assert(isequal(cv, img(end:-1:1, :, [3 2 1])), 'OpenCV''s pixels differ');

  % The numpy reader and writer and the converters in docs/: numpy reads
  % our file exactly; rastload reads what numpy writes, and what the
  % converter makes of a published PFM that OpenCV writes, or that is
  % big-endian; OpenCV reads what the converter makes of our file.
  docs = fullfile(fileparts(mfilename('fullpath')), '..', '..', 'docs');
  from_numpy = scratch_file('from_numpy.pfm');
  published = scratch_file('opencv_published.pfm');
  big_endian = scratch_file('big_endian.pfm');
  converted = scratch_file('converted.pfm');
  converted_be = scratch_file('converted_be.pfm');
  to_published = scratch_file('to_published.pfm');
  interop = scratch_file('interop.py');
  fid = fopen(interop, 'w');
  fprintf(fid, '%s\n', 'import sys, cv2, numpy as np', ...
           'sys.path.insert(0, sys.argv[1])', ...
           'import floatmap_numpy as fm', ...
           'ours, from_numpy, pub, be, conv, conv_be, to_pub = sys.argv[2:]', ...
           'a = fm.read_floatmap(ours)', ...
           'cv = cv2.imread(ours, cv2.IMREAD_UNCHANGED)', ...
           'assert a.shape == (37, 53, 3) and a.dtype == np.float32', ...
           'assert np.array_equal(a, cv[::-1, :, ::-1]), ''numpy read differs''', ...
           'fm.write_floatmap(from_numpy, 2 * a)', ...
           'assert cv2.imwrite(pub, np.ascontiguousarray(a[:, :, ::-1]))', ...
           'fm.from_published_pfm(pub, conv)', ...
           'open(be, ''wb'').write(b''PF\n53 37\n1.0\n'' + a[::-1].astype(''>f4'').tobytes())', ...
           'fm.from_published_pfm(be, conv_be)', ...
           'fm.to_published_pfm(ours, to_pub)', ...
           'back = cv2.imread(to_pub, cv2.IMREAD_UNCHANGED)', ...
           'assert np.array_equal(back[:, :, ::-1], a), ''OpenCV reads the conversion wrong''', ...
           'print(''ok'')');
  fclose(fid);
  % No bytecode cache in docs/: the source tree is left as it is.
  [status, out] = system(sprintf(['env PYTHONDONTWRITEBYTECODE=1 %s ' ...
                                    '''%s'' ''%s'' ''%s'' ''%s'' ''%s'' ''%s'' ''%s'' ''%s'' ''%s'''], ...
                                   python, interop, docs, ours, from_numpy, published, ...
                                   big_endian, converted, converted_be, to_published));
  assert(status == 0, '%s', out);
  assert(isequal(rastload(from_numpy), 2 * img), 'rastload differs from numpy''s file');
  assert(isequal(rastload(converted), img), 'the OpenCV PFM converted differs');
  assert(isequal(rastload(converted_be), img), 'the big-endian PFM converted differs');
  % rastinfo never takes OpenCV's PFM for a float map, and says so.
  expect_error(@() rastinfo(published), 'rastinfo:publishedPfm');
  expect_error(@() rastinfo(to_published), 'rastinfo:publishedPfm');
  % The converter refuses a wrong input in one line, with no traceback:
  % here a float-map file given as a published one.
  [status, out] = system(sprintf('env PYTHONDONTWRITEBYTECODE=1 %s ''%s'' from-pfm ''%s'' ''%s'' 2>&1', ...
                                 python, fullfile(docs, 'floatmap_numpy.py'), ours, ...
                                 scratch_file('not_converted.pfm')));
  said = strsplit(strtrim(out), sprintf('\n'));
  assert(status ~= 0 && numel(said) == 1 && isempty(strfind(out, 'Traceback')), ...
         'the converter on a wrong input said: %s', out);
  % And the other way, a published file given as a float map: it names
  % the direction that converts it.
  [status, out] = system(sprintf('env PYTHONDONTWRITEBYTECODE=1 %s ''%s'' to-pfm ''%s'' ''%s'' 2>&1', ...
                                 python, fullfile(docs, 'floatmap_numpy.py'), published, ...
                                 scratch_file('not_converted.pfm')));
  assert(status ~= 0 && ~isempty(strfind(out, 'from-pfm converts')), ...
         'the converter on a published file given to to-pfm said: %s', out);

  % A file in the published layout ("PF", then "53 37", then "-1"): the
  % numbers pass, but the payload is taken to start after the next line
  % feed byte, here inside the first float, so the file is one float and
  % a byte short. With a zero byte before any line feed, the header fails.
  published = scratch_file('published.pfm');
  lf_first = repmat(uint8([10 1 1 63]), 1, 53 * 37 * 3);
  zero_first = repmat(uint8([0 10 1 63]), 1, 53 * 37 * 3);
  cases = {lf_first, 'rastload:bodyRead'
           zero_first, 'rastload:headRead'};
  for i = 1:size(cases, 1)
    write_bytes(published, [uint8(sprintf('PF\n53 37\n-1\n')), cases{i, 1}]);
    expect_error(@() rastload(published), cases{i, 2});
  end
end
