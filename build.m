function build(varargin)
%BUILD Compile rastsave, rastload, rastinfo and rastread into the toolbox folder.
%   BUILD compiles the extensions with this host's own mex command, with
%   optimisation on, and puts them in the toolbox folder beside their help
%   files. Afterwards ADDPATH of that folder is all that is needed. The
%   core is compiled once for all, and each step prints a line. The
%   extensions are those that host/build_flags.mk lists.
%   BUILD CLEAN deletes the built extensions.
%   BUILD VERBOSE shows the compiler's command lines. Any other word
%   is refused (build:unknownOption) before anything is built or removed.
%
%   Under MATLAB the extensions are built with 64-bit array dimensions:
%   from R2018a on in the interleaved complex API (mex -R2018a), which
%   MathWorks recommends and in which a complex image is read in place
%   (with -R2017b MATLAB copies its real part out first); in R2017b, which
%   has no such API, with -largeArrayDims. Under Octave they are built in
%   its default, separate complex API, with the flags of
%   host/build_flags.mk after mkoctfile's default flags (or CXXFLAGS):
%   Octave 7.3's interleaved mode aborts on some calls for complex inputs.
%   The code suggestions (toolbox/resources/functionSignatures.json) are
%   copied beside the functions too, where releases before the resources
%   folder read them.
%
%   The functions are cleared from memory before anything is linked or
%   removed, and again afterwards, so that the next call runs what was
%   built. A failed compile stops with the compiler's error, and a file
%   that cannot be removed (on Windows, an extension still loaded by
%   another program) stops with an error that names it.

% The words build takes; any other (a typo such as clen) is refused before
% anything is removed or built.
for i = 1:numel(varargin)
  if ~ischar(varargin{i}) || ~any(strcmp(varargin{i}, {'clean', 'verbose'}))
    error('build:unknownOption', ['build takes the words clean and verbose; ' ...
          'got ''%s''.'], char(varargin{i}));
  end
end

root = fileparts(mfilename('fullpath'));
here = pwd();
restore = onCleanup(@() cd(here));  %#ok<NASGU> back to where we were
cd(root);

is_octave = exist('OCTAVE_VERSION', 'builtin') ~= 0;
toolbox = fullfile(root, 'toolbox');
% The compile and link facts, and the extensions, that the other builds
% read too.
facts = build_facts(fullfile('host', 'build_flags.mk'));
listed = regexp(facts.FLOATMAP_ENTRIES, '\S+', 'match');
names = cell(1, numel(listed));
entries = cell(1, numel(listed));
for i = 1:numel(listed)
  names{i} = ['rast' listed{i}];
  entries{i} = fullfile(listed{i}, [names{i} '.cpp']);
end
% Every source of the core, whatever its files are.
listing = dir(fullfile('floatmap', '*.cpp'));
core = cell(1, numel(listing));
for i = 1:numel(listing)
  core{i} = fullfile('floatmap', listing(i).name);
end

% A loaded extension is locked on Windows, and a function already looked
% up (the help file before a first build) would keep answering calls.
unload(names);
finish = onCleanup(@() unload(names));  %#ok<NASGU> again once built

if any(strcmp(varargin, 'clean'))
  % The extensions, and the code suggestions that the build copies
  % beside them.
  made = strcat(names, ['.' mexext()]);
  made{end + 1} = 'functionSignatures.json';
  removed = 0;
  for i = 1:numel(made)
    built = fullfile(toolbox, made{i});
    if exist(built, 'file') == 0
      continue;
    end
    delete(built);
    if exist(built, 'file') ~= 0
      error('build:removeFailed', 'could not remove %s: is it in use?', built);
    end
    fprintf('removed %s\n', built);
    removed = removed + 1;
  end
  if removed == 0
    fprintf('nothing to remove: no %s extension in %s\n', mexext(), toolbox);
  end
  return;
end

% Every path handed to the compiler is relative to the checkout, where
% this runs: Octave's mkoctfile breaks an output path or a linker option
% at a space, and a checkout may well sit under a folder with spaces.
flags = {['-I' 'floatmap'], ['-I' 'host']};
link_flags = {};
verbose = any(strcmp(varargin, 'verbose'));
if verbose
  flags{end + 1} = '-v';
end
if is_octave
  if isunix() && ~ismac()
    % Export the entry point and nothing else.
    link_flags{end + 1} = ['-Wl,--version-script=' facts.FLOATMAP_EXPORT_MAP];
  end
  % The project's standard and optimisation, after any flags of the
  % user's own, so that these win.
  saved_flags = getenv('CXXFLAGS');
  restore_flags = onCleanup(@() setenv('CXXFLAGS', saved_flags));  %#ok<NASGU>
  base_flags = saved_flags;
  if isempty(base_flags)
    base_flags = strtrim(mkoctfile('-p', 'CXXFLAGS'));
  end
  setenv('CXXFLAGS', [base_flags ' ' facts.FLOATMAP_OPTIMISE ' ' ...
                      facts.FLOATMAP_STANDARD ' ' facts.FLOATMAP_WARNINGS]);
else
  % 64-bit dimensions; the interleaved complex API from R2018a on, where
  % complex images are read in place; -largeArrayDims before, where
  % -R2018a is not yet an option. isMATLABReleaseOlderThan, which
  % MathWorks recommends over verLessThan, came in R2020b.
  if exist('isMATLABReleaseOlderThan') ~= 0  %#ok<EXIST> a function, any kind
    older = isMATLABReleaseOlderThan('R2018a');
  else
    older = verLessThan('matlab', '9.4');
  end
  if older
    api = '-largeArrayDims';
  else
    api = '-R2018a';
  end
  flags = [{api, '-O'}, flags];
  % MinGW-w64, GCC and Xcode's clang read CXXFLAGS; MSVC reads COMPFLAGS
  % and needs nothing, as its oldest mode is newer than C++11.
  flags{end + 1} = ['CXXFLAGS=$CXXFLAGS ' facts.FLOATMAP_STANDARD];
end

% The core once, into a folder of objects inside the checkout (relative,
% for the reason above), then each entry linked with it.
objects_dir = 'build-mex';
if exist(objects_dir, 'dir') == 0
  mkdir(objects_dir);
end
remove_objects = onCleanup(@() remove_folder(fullfile(root, objects_dir)));  %#ok<NASGU>
objects = cell(1, numel(core));
for i = 1:numel(core)
  [unused, base] = fileparts(core{i});  %#ok<ASGLU>
  step(sprintf('compiling %s', core{i}), is_octave);
  if is_octave
    objects{i} = [objects_dir '/' base '.o'];
    mex('-c', flags{:}, '-o', objects{i}, core{i});
  else
    mex('-c', flags{:}, '-outdir', objects_dir, core{i});
    found = dir(fullfile(objects_dir, [base '.*']));
    objects{i} = fullfile(objects_dir, found(1).name);
  end
  end_step(verbose);
end
for i = 1:numel(names)
  built = fullfile(toolbox, [names{i} '.' mexext()]);
  step(sprintf('compiling %s and linking %s', entries{i}, built), is_octave);
  if is_octave
    target = {'-o', ['toolbox/' names{i} '.mex']};
  else
    target = {'-outdir', 'toolbox', '-output', names{i}};
  end
  mex(flags{:}, link_flags{:}, target{:}, entries{i}, objects{:});
  end_step(verbose);
end
copyfile(fullfile(toolbox, 'resources', 'functionSignatures.json'), ...
         fullfile(toolbox, 'functionSignatures.json'));
fprintf('built %s\n', strjoin(names, ', '));
end

function facts = build_facts(file)
% The NAME = VALUE lines of the build facts file, as a struct.
found = regexp(fileread(file), '^(FLOATMAP_\w+) = ([^\r\n]*)', 'tokens', ...
               'lineanchors');
facts = struct();
for i = 1:numel(found)
  facts.(found{i}{1}) = strtrim(found{i}{2});
end
end

function step(what, is_octave)
% Says what comes next, at once: a compile takes seconds.
fprintf('%s\n', what);
if is_octave
  fflush(stdout);  % Octave only
end
end

function remove_folder(folder)
% Removes the objects and their folder, one file at a time: Octave would
% ask before a recursive rmdir.
found = dir(folder);
for i = 1:numel(found)
  if ~found(i).isdir
    delete(fullfile(folder, found(i).name));
  end
end
rmdir(folder);
end

function end_step(verbose)
if verbose
  fprintf('\n');  % the compiler's last line may not end in a line feed
end
end

function unload(names)
% Clears the functions from memory, unloading their extensions.
for i = 1:numel(names)
  clear(names{i});
end
end
