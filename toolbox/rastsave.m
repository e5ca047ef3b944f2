function rastsave(varargin)
%RASTSAVE Save an H x W x 3 image as a float-map file (a PFM variant).
%   RASTSAVE(IMAGE, PATH) writes IMAGE to the file PATH, creating or
%   replacing it. Every sample is stored as a 32-bit float, so a single
%   image is saved bit for bit and a double image as its single rounding
%   (values beyond the single range become Inf). The file is written in
%   place, locked against loads by RASTLOAD, which the save waits 5 s to
%   finish (for a file above 500 MB, as long as reading it at 100 MB/s
%   takes, at most 10 min); Ctrl-C ends the wait. A save that fails midway leaves a
%   truncated file. To
%   replace a file that other programs read, save to another name and
%   MOVEFILE it over.
%   PATH may be a FIFO (named pipe) that another program reads: it gets
%   the whole file. With no reader, the save fails at once.
%
%   Inputs
%     IMAGE  H x W x 3 numeric or logical array. single and double are
%            the usual classes; integer and logical images are stored as
%            single(IMAGE) holds them, sparse ones as full(IMAGE), complex
%            ones by their real part. H is the row count and W the product
%            of the remaining dimensions divided by 3, remainder dropped,
%            so an H x 3W matrix is taken as three planes of W columns
%            each. Other shapes lose values: RAND(4, 5) is saved as a
%            4 x 1 x 3 image, and 8 of its 20 values are not stored. Any
%            shape but H x W x 3 gives the warning rastsave:notRgbImage,
%            naming what is stored; WARNING('off', 'rastsave:notRgbImage')
%            silences it. For an H x W x 4 (RGBA) image, pass
%            IMAGE(:, :, 1:3); for a greyscale image G, three equal
%            planes: REPMAT(G, [1 1 3]).
%     PATH   character row vector naming the file, used exactly as given
%            (no ~ expansion); any characters, on every platform. In MATLAB a
%            1 x 1 string such as "out.pfm" works too; other string
%            arrays are refused with Invalid inputs.
%   Further inputs are ignored. There is no output.
%
%   File layout
%     Four text lines, each ending in a line feed: "PF", the width W,
%     the height H and "-1.000000"; then H*W*3 little-endian 32-bit floats,
%     top row first, pixels left to right, the three channels of a pixel
%     together. An image with no pixels is written as the header alone.
%
%   Errors (identifier: message)
%     rastsave:notEnoughInputs  Not enough inputs.   fewer than 2 inputs
%     rastsave:tooManyOutputs   Too many output arguments.  an output
%                                 asked for: rastsave returns none
%     rastsave:invalidInputs    Invalid inputs.      PATH not a char row
%                                 vector, holding char(0), or text that
%                                 names no file; IMAGE not numeric
%                                 or logical; H or W above 2147483647
%     rastsave:writeFile        Write File Error\n   the file could not be
%                                 created or not written whole (missing
%                                 folder, full disk, a FIFO that no
%                                 program reads, a file that loads
%                                 kept locked past the save's wait);
%                                 a partial file
%                                 may remain. The message ends in a line
%                                 feed, which MATLAB keeps in
%                                 err.message and Octave drops
%     rastsave:outOfMemory      Out of memory.       the image's size in
%                                 the file does not fit the address
%                                 space; the file is not touched. When
%                                 memory is short, the host ends the
%                                 call with its own out-of-memory error.
%     rastsave:notBuilt         the extension is not built yet: run BUILD
%
%   Example
%     sky = single(cat(3, 0.2*ones(64), 0.4*ones(64), 8*ones(64)));
%     rastsave(sky, 'sky.pfm');
%     back = rastload('sky.pfm');
%     isequal(back, sky)        % true
%
%   See also RASTLOAD.

% Runs only while the extension is not built: a built extension beside
% this file takes precedence (rastsave.mex in Octave; in MATLAB
% rastsave.mexa64, .mexw64, .mexmaci64 or .mexmaca64). Each host gets the
% advice that builds what it loads: make builds only Octave's .mex.
if exist('OCTAVE_VERSION', 'builtin') ~= 0
  how = 'Run build at the Octave prompt in the floatmap folder, or make in a shell there.';
else
  how = 'Run build at the MATLAB prompt in the floatmap folder.';
end
error('rastsave:notBuilt', 'rastsave is not built yet. %s', how);
end

%!test
%! file = [tempname() '.pfm'];
%! img = rand (4, 5, 3, 'single');
%! rastsave (img, file);
%! back = rastload (file);
%! delete (file);
%! assert (back, img);
%!error id=rastsave:notEnoughInputs rastsave (single (1))
%!error id=rastsave:invalidInputs rastsave (single (1), 5)
