function test_roundtrip ()
  % Save then load gives back every value: singles bit for bit, doubles
  % as their single roundings.
  path = scratch_file ("roundtrip.pfm");

  % Random bit patterns plus the special values, on several shapes.
  special = typecast (uint32 ([0x7FC00000, 0x7FA00001, 0xFFC12345, ...
                               0x7F800000, 0xFF800000, 0x80000000, ...
                               0x00000001, 0x807FFFFF, 0x00400000]), "single");
  shapes = [1 1; 1 9; 9 1; 2 3; 3 2; 17 33; 64 128; 255 257];
  for i = 1:rows (shapes)
    h = shapes(i, 1);
    w = shapes(i, 2);
    bits = uint32 (floor (rand (h, w, 3) * 2^32));
    img = reshape (typecast (bits(:), "single"), h, w, 3);
    n = min (numel (special), numel (img));
    img(1:n) = special(1:n);
    rastsave (img, path);
    back = rastload (path);
    assert (class (back), "single");
    assert (size (back), [h w 3]);
    assert (typecast (back(:), "uint32"), typecast (img(:), "uint32"));
  end

  % Doubles round to the nearest single; beyond the range they overflow.
  d = randn (5, 4, 3) * 1e3;
  d(1:6) = [0.1, 1e300, -1e300, 1e-50, -0, pi];
  rastsave (d, path);
  back = rastload (path);
  assert (class (back), "single");
  assert (typecast (back(:), "uint32"), typecast (single (d(:)), "uint32"));
  assert (back(2), single (Inf));
  assert (back(3), single (-Inf));
  assert (back(1), single (0.1));
  assert (signbit (back(5)));

  % An HDR-like image well above 1.
  hdr = single (exp (randn (48, 64, 3) * 4));
  rastsave (hdr, path);
  assert (isequal (rastload (path), hdr));
  disp ("test_roundtrip: ok");
end
