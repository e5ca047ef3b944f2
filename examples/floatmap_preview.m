function floatmap_preview(img, png_file, exposure)
%FLOATMAP_PREVIEW Write a tone-mapped 8-bit PNG of an HDR image.
%   FLOATMAP_PREVIEW(IMG, PNG_FILE) maps the H x W x 3 image IMG (for
%   example one loaded with rastload) with Reinhard's x/(1+x), encodes it
%   with the sRGB transfer curve and writes it to PNG_FILE.
%   FLOATMAP_PREVIEW(IMG, PNG_FILE, EXPOSURE) scales IMG by EXPOSURE
%   first.
%   NaN samples become black; negative samples are clipped to 0, and
%   +Inf becomes white.
if nargin < 3
  exposure = 1;
end
x = double(img) * exposure;
x(isnan(x)) = 0;
x = max(x, 0);
infinite = isinf(x);
x = x ./ (1 + x);                          % Reinhard: [0, Inf) -> [0, 1)
x(infinite) = 1;
low = x <= 0.0031308;                      % sRGB transfer curve
x(low) = 12.92 * x(low);
x(~low) = 1.055 * x(~low) .^ (1 / 2.4) - 0.055;
imwrite(uint8(round(255 * x)), png_file);
end
