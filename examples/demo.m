% Saves a synthetic HDR sky with rastsave, loads it back with rastload,
% checks every value and writes a tone-mapped preview, demo.png.
h = 270;
w = 480;
[col, row] = meshgrid (1:w, 1:h);
t = (row - 1) / (h - 1);                   % 0 at the top, 1 at the horizon
sky = cat (3, 0.25 + 0.9 * t, 0.45 + 0.8 * t, 1.6 - 0.4 * t);
% A sun well above 1: a hot core with a soft glow around it.
d2 = (col - 0.7 * w) .^ 2 + (row - 0.3 * h) .^ 2;
sun = 2000 * exp (-d2 / (2 * 6 ^ 2)) + 6 * exp (-d2 / (2 * 40 ^ 2));
img = single (sky + cat (3, sun, 0.93 * sun, 0.75 * sun));
% Ground below the horizon.
img(round (0.8 * h):end, :, :) = repmat (reshape (single ([0.06 0.05 0.03]), 1, 1, 3), ...
                                         h - round (0.8 * h) + 1, w);

path = fullfile (pwd (), "demo.pfm");
rastsave (img, path);
back = rastload (path);

if (! isequal (size (back), size (img)) || ! strcmp (class (back), "single") ...
    || any (typecast (back(:), "uint32") != typecast (img(:), "uint32")))
  error ("demo: the loaded image differs from the saved one");
end
printf ("Saved and loaded a %d x %d x 3 HDR image (values %.3g to %.4g): all %d values match.\n", ...
        h, w, min (img(:)), max (img(:)), numel (img));

info = dir (path);
printf ("%s: %d bytes\n", path, info.bytes);
fid = fopen (path, "rb");
for i = 1:4
  printf ("  header line %d: %s\n", i, fgetl (fid));
end
fclose (fid);

here = fileparts (mfilename ("fullpath"));
warning ("off", "Octave:shadowed-function");  % demo.m is also a core name
addpath (here);
png = fullfile (pwd (), "demo.png");
preview (back, png);
printf ("Tone-mapped preview: %s\n", png);
