function test_roundtrip()
  % Save then load gives back every value: singles bit for bit, doubles
  % as their single roundings.
  path = scratch_file('roundtrip.pfm');

  % Random bit patterns plus the special values, on several shapes: small
  % ones, and wide, tall and narrow ones whose strips are few rows, or
  % many, with ragged last strips.
  special = typecast(uint32(hex2dec({'7FC00000', '7FA00001', 'FFC12345', ...
                                     '7F800000', 'FF800000', '80000000', ...
                                     '00000001', '807FFFFF', '00400000'}))', 'single');
  shapes = [1 1; 1 9; 9 1; 2 3; 3 2; 17 33; 64 128; 255 257; 100 6001; 70 8191; ...
            33 12001; 3 700000; 200000 3; 50000 1];
  for i = 1:size(shapes, 1)
    h = shapes(i, 1);
    w = shapes(i, 2);
    bits = uint32(floor(rand(h, w, 3) * 2^32));
    img = reshape(typecast(bits(:), 'single'), h, w, 3);
    n = min(numel(special), numel(img));
    img(1:n) = special(1:n);
    rastsave(img, path);
    back = rastload(path);
    assert_same(size(back), [h w 3], 'size');
    assert_same(typecast(back(:), 'uint32'), typecast(img(:), 'uint32'), ...
                sprintf('%d x %d bits', h, w));
  end

  % Doubles round to the nearest single; beyond the range they overflow.
  d = randn(5, 4, 3) * 1e3;
  d(1:6) = [0.1, 1e300, -1e300, 1e-50, -0, pi];
  rastsave(d, path);
  back = rastload(path);
  assert_same(typecast(back(:), 'uint32'), typecast(single(d(:)), 'uint32'), 'doubles');
  assert_same(back(1:3), single([0.1, Inf, -Inf]), 'rounded and overflowed');
  assert(back(5) == 0 && 1 / back(5) < 0, '-0 lost its sign');

  % An HDR-like image well above 1.
  hdr = single(exp(randn(48, 64, 3) * 4));
  rastsave(hdr, path);
  assert(isequal(rastload(path), hdr));
end
