function test_preview()
  % The PNG preview: Reinhard x/(1+x), then the sRGB curve, to 8 bits.
  here = fileparts(mfilename('fullpath'));
  addpath(fullfile(here, '..', '..', 'examples'));
  img = single(reshape([0, 1, Inf, NaN, -Inf, 0.001], 1, 2, 3));
  png = scratch_file('preview.png');
  floatmap_preview(img, png);
  got = imread(png);

  % 1 -> 0.5 -> 1.055 * 0.5^(1/2.4) - 0.055 = 0.7354 -> 188;
  % 0.001 -> 0.000999 -> 12.92 * that = 0.0129 -> 3.
  assert_same(got, reshape(uint8([0, 188, 255, 0, 0, 3]), 1, 2, 3), 'the preview');
  floatmap_preview(img, png, 1000);            % an exposure scales first
  got = imread(png);
  assert_same(got(2), uint8(255), 'exposed');
end
