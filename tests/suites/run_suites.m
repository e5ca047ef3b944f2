function run_suites(names, skip_status)
  % Runs the host suites, the test_*.m files beside this one, in MATLAB
  % or Octave: all of them, or those named (a name or a cell array of
  % names). Prints one line per suite: ok, skipped and why, or FAILED and
  % the error. Ends in an error when any suite failed, so that
  % octave-cli --eval and matlab -batch exit non-zero. Given skip_status,
  % exits with it when every suite run was skipped (CTest counts 77 as
  % skipped).
  %
  %   octave-cli --path toolbox --eval "cd tests/suites; run_suites"
  %   matlab -batch "addpath toolbox; cd tests/suites; run_suites"
  here = fileparts(mfilename('fullpath'));
  if nargin < 1 || isempty(names)
    listing = dir(fullfile(here, 'test_*.m'));
    names = sort(regexprep({listing.name}, '\.m$', ''));
  elseif ischar(names)
    names = {names};
  end
  addpath(here);
  if in_octave()
    host = ['Octave ' OCTAVE_VERSION];  % Octave only
  else
    host = ['MATLAB ' version];
  end
  fprintf('%d suites in %s, against %s\n', numel(names), host, which('rastload'));
  failed = {};
  skipped = 0;
  for i = 1:numel(names)
    start = tic;
    try
      feval(names{i});
      fprintf('%s: ok (%.1f s)\n', names{i}, toc(start));
    catch err
      if strcmp(err.identifier, 'floatmap_test:skipped')
        fprintf('%s: skipped: %s\n', names{i}, err.message);
        skipped = skipped + 1;
      else
        fprintf('%s: FAILED: %s\n', names{i}, err.message);
        for k = 1:numel(err.stack)
          fprintf('    at %s, line %d\n', err.stack(k).name, err.stack(k).line);
        end
        failed{end + 1} = names{i};
      end
    end
    cleanup_scratch();
  end
  fprintf('%d ok, %d skipped, %d failed\n', numel(names) - skipped - numel(failed), ...
          skipped, numel(failed));
  if ~isempty(failed)
    error('floatmap_test:failed', 'failed: %s', strjoin(failed, ', '));
  end
  if nargin >= 2 && skipped == numel(names)
    exit(skip_status);
  end
end
