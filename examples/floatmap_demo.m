% FLOATMAP_DEMO  Saves a synthetic HDR sky with rastsave, loads it back
% with rastload, checks every value and writes a tone-mapped preview,
% demo.png, into the current folder. Runs in MATLAB and in Octave, with
% the toolbox folder on the path.
h = 270;
w = 480;
[col, row] = meshgrid(1:w, 1:h);
t = (row - 1) / (h - 1);                   % 0 at the top, 1 at the horizon
sky = cat(3, 0.25 + 0.9 * t, 0.45 + 0.8 * t, 1.6 - 0.4 * t);
% A sun well above 1: a hot core with a soft glow around it.
d2 = (col - 0.7 * w) .^ 2 + (row - 0.3 * h) .^ 2;
sun = 2000 * exp(-d2 / (2 * 6 ^ 2)) + 6 * exp(-d2 / (2 * 40 ^ 2));
img = single(sky + cat(3, sun, 0.93 * sun, 0.75 * sun));
% Ground below the horizon.
horizon = round(0.8 * h);
ground = reshape(single([0.06 0.05 0.03]), 1, 1, 3);
img(horizon:end, :, :) = repmat(ground, h - horizon + 1, w);

pfm_file = fullfile(pwd, 'demo.pfm');
rastsave(img, pfm_file);
back = rastload(pfm_file);

same = isequal(size(back), size(img)) && strcmp(class(back), 'single') && ...
       all(typecast(back(:), 'uint32') == typecast(img(:), 'uint32'));
if ~same
  error('floatmap_demo: the loaded image differs from the saved one');
end
fprintf(['Saved and loaded a %d x %d x 3 HDR image (values %.3g to %.4g): ' ...
         'all %d values match.\n'], h, w, min(img(:)), max(img(:)), numel(img));

info = dir(pfm_file);
fprintf('%s: %d bytes\n', pfm_file, info.bytes);
fid = fopen(pfm_file, 'rb');
for i = 1:4
  fprintf('  header line %d: %s\n', i, fgetl(fid));
end
fclose(fid);

% floatmap_preview.m sits beside this script.
addpath(fileparts(mfilename('fullpath')));
png_file = fullfile(pwd, 'demo.png');
floatmap_preview(back, png_file);
fprintf('Tone-mapped preview: %s\n', png_file);
