function image = rastload(varargin)
%RASTLOAD Load a float-map file (a PFM variant) as an H x W x 3 single image.
%   IMAGE = RASTLOAD(PATH) reads the float-map file PATH and returns its
%   pixels as a new H x W x 3 single array, exactly as stored.
%
%   Inputs
%     PATH   character row vector naming a regular file, used exactly as
%            given (no ~ expansion); any characters, on every platform. A
%            folder, a FIFO, a pipe or a device is refused. In MATLAB a
%            1 x 1 string such as "in.pfm" works too; other string
%            arrays are refused with Invalid inputs.
%            Further inputs are ignored.
%   Output
%     IMAGE  H x W x 3 single array; row 1 is the file's first scanline.
%            A file replaced, or saved over by RASTSAVE, while it loads
%            gives one whole version of it, never a mix: a save and a
%            load lock the file against each other, a load waits for
%            a save that is still writing (until 2 s pass with no
%            change, or 10 min after the call began; Ctrl-C ends the
%            wait), and a load
%            that finds the file changed starts again. Other programs'
%            writers, which take no lock, can still give a mix: writes
%            through a memory mapping, an in-place write caught while
%            in progress, or in-place writes on a file system whose
%            times have whole seconds (FAT, ext3, HFS+).
%
%   File layout
%     Four text lines: "PF" (or "pf"), the width W, the height H and a
%     scale line that is not read; then H*W*3 little-endian 32-bit floats,
%     top row first, pixels left to right, the three channels of a pixel
%     together. Carriage returns before line feeds are accepted. The header
%     must end within the first 511 bytes; bytes after the payload are
%     ignored.
%
%   Errors (identifier: message)
%     rastload:notEnoughInputs  Not enough inputs.    no input
%     rastload:tooManyOutputs   Too many output arguments.  more than
%                                 one output asked for
%     rastload:invalidInputs    Invalid inputs.       PATH not a char row
%                                 vector, holding char(0), or text
%                                 that names no file (an unpaired
%                                 UTF-16 surrogate)
%     rastload:fileOpen         File Open Error       no regular file
%                                 there (missing, a folder, a FIFO or a
%                                 device), or it cannot be opened for
%                                 reading
%     rastload:headRead         File Head Read Error  not a float-map
%                                 header: wrong magic, a missing line,
%                                 a missing, negative or too large number;
%                                 or a file that another program kept
%                                 replacing or writing through 32 tries,
%                                 or that a save kept locked past the
%                                 wait
%     rastload:bodyRead         File Body Read Error  the file ends before
%                                 the W*H*3 floats its header announces
%     rastload:outputAlloc      Unable to allocate output array.
%                                 Octave only: a load of 1 MiB or more
%                                 whose array builtin('zeros', ...)
%                                 could not make; a smaller one gets
%                                 Octave's own out-of-memory error
%     rastload:outOfMemory      Out of memory.        the strip buffer
%                                 (at most 8 MiB) was not given. When
%                                 memory is short, the host ends the
%                                 call with its own error.
%     rastload:notBuilt         the extension is not built yet: run BUILD
%
%   Example
%     try
%       img = rastload('sky.pfm');
%     catch err
%       if strcmp(err.identifier, 'rastload:fileOpen')
%         img = zeros(64, 64, 3, 'single');
%       else
%         rethrow(err);
%       end
%     end
%
%   See also RASTSAVE.

% Runs only while the extension is not built: a built extension beside
% this file takes precedence (rastload.mex in Octave; in MATLAB
% rastload.mexa64, .mexw64, .mexmaci64 or .mexmaca64). Each host gets the
% advice that builds what it loads: make builds only Octave's .mex.
if exist('OCTAVE_VERSION', 'builtin') ~= 0
  how = 'Run build at the Octave prompt in the floatmap folder, or make in a shell there.';
else
  how = 'Run build at the MATLAB prompt in the floatmap folder.';
end
error('rastload:notBuilt', 'rastload is not built yet. %s', how);
end

%!test
%! file = [tempname() '.pfm'];
%! img = rand (3, 2, 3);
%! rastsave (img, file);
%! back = rastload (file);
%! delete (file);
%! assert (class (back), 'single');
%! assert (back, single (img));
%!error id=rastload:fileOpen rastload (fullfile (tempname (), 'none.pfm'))
%!error id=rastload:invalidInputs rastload (3)
