function bench_io (runs, verbose, goals_file, before, aims)
  % Times rastsave and rastload against their floors and Octave's own
  % save -binary and load, interleaved run by run in this one process,
  % and prints a row per image; then numpy's and OpenCV's times on the
  % same image, where they can run; then one line per goal. The goals are
  % the README's promises, and with aims (make bench BENCH_AIMS=1) the
  % project's own stricter aims too. Where before names a commit whose
  % extensions make bench built (BENCH_BEFORE), every image is also timed
  % against them, side by side. Every ratio is the median of the runs'
  % own ratios, shown with its spread (half the range between the lowest
  % and highest run); a goal whose median misses but whose best run meets
  % it is within noise. Each goal's verdict is appended to goals_file for
  % make bench's closing verdict.
  if nargin < 1 || isempty (runs)
    runs = 5;
  end
  if nargin < 2
    verbose = false;
  end
  if nargin < 3
    goals_file = '';
  end
  if nargin < 4
    before = '';
  end
  has_before = ~isempty (before) && exist ('rastsave_before', 'file') == 3;
  if nargin < 5
    aims = false;
  end
  % On tmpfs where there is one, so that the disk's writeback does not
  % swamp what is measured: the cost of our calls over the same I/O. The
  % same sizes then run in a folder on the disk, beside the goals file
  % (the build tree), where users save.
  if exist ('/dev/shm', 'dir')
    folder = tempname ('/dev/shm');
  else
    folder = tempname ();
  end
  mkdir (folder);
  cleanup = onCleanup (@() confirm_and_remove (folder));
  disk = '';
  if ~isempty (goals_file)
    disk = tempname (fileparts (goals_file));
    mkdir (disk);
    cleanup_disk = onCleanup (@() confirm_and_remove (disk));
  end
  goals = {};

  % Square, 3:4 and 2:1 images, a 1.5 GiB 2:1 one, and tall, wide and
  % narrow ones whose rows are short or long.
  sizes = [4096 4096; 3000 4000; 2048 4096; 4096 8192; 8192 16384; ...
           50000000 1; 1 50000000; 1000000 16];
  [rows, before_rows, first] = time_sizes (folder, sizes, runs, verbose, has_before, before, false);
  places = {{folder, rows, before_rows}};
  if ~isempty (disk)
    [disk_rows, disk_before] = time_sizes (disk, sizes, runs, verbose, has_before, before, true);
    places{end + 1} = {disk, disk_rows, disk_before};
  end
  for i = 1:numel (places)
    [where, rows, before_rows] = deal (places{i}{:});
    fs = file_system (where);
    on = sprintf (' (%s)', fs);
    % The README's promises, each as its Performance section states it: a
    % save's raw write of a new file is faster on a disk's file system
    % than on tmpfs, so the conversion weighs more there.
    save_limit = 1.6;
    if ~strcmp (fs, 'tmpfs')
      save_limit = 2.5;
    end
    goals(end + 1, :) = judge (sprintf ('promise: save <= %.1f x raw write%s', save_limit, on), ...
                               rows(:, [1 2]), save_limit, 'promise');
    goals(end + 1, :) = judge (sprintf ('promise: save <= %.1f x save -binary%s', save_limit, on), ...
                               rows(:, [1 3]), save_limit, 'promise');
    goals(end + 1, :) = judge (['promise: load <= 1.15 x raw read' on], rows(:, [1 4]), 1.15, 'promise');
    goals(end + 1, :) = judge (['promise: load <= 1.5 x load' on], rows(:, [1 5]), 1.5, 'promise');
    goals(end + 1, :) = judge (['promise: load peak <= image + 16 MiB (MiB beside)' on], rows(:, [1 6]), 16, 'promise');
    if has_before
      % No slower than before: within 1.1 x, this machine's run-to-run noise.
      goals(end + 1, :) = judge (['before: saves no slower (1.1 x)' on], before_rows(:, [1 2]), 1.1, 'before');
      goals(end + 1, :) = judge (['before: loads no slower (1.1 x)' on], before_rows(:, [1 3]), 1.1, 'before');
    end
    if aims
      goals(end + 1, :) = judge (['aim: save <= 1.15 x raw write' on], rows(:, [1 2]), 1.15, 'aim');
      goals(end + 1, :) = judge (['aim: save <= 1.15 x save -binary' on], rows(:, [1 3]), 1.15, 'aim');
      goals(end + 1, :) = judge (['aim: load <= 1.3 x load' on], rows(:, [1 5]), 1.3, 'aim');
    end
  end

  other_programs (folder, first, runs);
  goals = [goals; part_reads(folder, runs)];

  % Small images, per call, against the extensions from before (built by
  % make bench from the project's history).
  if isempty (before)
    % No commit to compare with.
  elseif has_before
    small = [1080 1920 20; 480 640 50; 1 1 500];
    fprintf ('small images, single: us a call, medians of %d interleaved batches, against %s\n', ...
             runs, before);
    fprintf ('  %-11s %8s %8s %-9s %8s %8s %-9s\n', 'H x W', 'save', 'before', ...
             'ratio', 'load', 'before', 'ratio');
    rows = {};
    for i = 1:size (small, 1)
      h = small(i, 1);
      w = small(i, 2);
      n = small(i, 3);
      img = rand (h, w, 3, 'single');
      ours = fullfile (folder, 'small.pfm');
      % The loads read a file of their own, written before and left
      % alone, so that each call is the steady cost; the one-time wait
      % for a file written within the last clock tick is timed below.
      loaded = fullfile (folder, 'small_loaded.pfm');
      rastsave (img, loaded);
      pause (0.05);
      t = zeros (runs, 4);
      batches = {@() repeat(@() rastsave(img, ours), n), ...
                 @() repeat(@() rastsave_before(img, ours), n), ...
                 @() repeat(@() rastload(loaded), n), ...
                 @() repeat(@() rastload_before(loaded), n)};
      for r = 1:runs
        % Ours first in one run, the earlier build first in the next.
        if mod (r, 2) == 1
          order = [1 2 3 4];
        else
          order = [2 1 4 3];
        end
        for c = order
          t(r, c) = timed (batches{c}) / n;
        end
      end
      label = sprintf ('%d x %d', h, w);
      fprintf ('  %-11s %8.1f %8.1f %-9s %8.1f %8.1f %-9s\n', label, ...
               1e6 * median (t(:, 1)), 1e6 * median (t(:, 2)), spread (t(:, 1) ./ t(:, 2)), ...
               1e6 * median (t(:, 3)), 1e6 * median (t(:, 4)), spread (t(:, 3) ./ t(:, 4)));
      rows(end + 1, :) = {label, t(:, 1) ./ t(:, 2), t(:, 3) ./ t(:, 4)};
    end
    % No slower: within 1.1 x, the run-to-run noise of calls this short.
    goals(end + 1, :) = judge ('before: small saves no slower (1.1 x)', rows(:, [1 2]), 1.1, 'before');
    goals(end + 1, :) = judge ('before: small loads no slower (1.1 x)', rows(:, [1 3]), 1.1, 'before');
    % A load of a file written within the file clock's current tick waits
    % for the tick to pass, once, so that a write during the read shows.
    img = rand (1, 1, 3, 'single');
    fresh = zeros (runs, 1);
    for r = 1:runs
      rastsave (img, ours);
      fresh(r) = timed (@() rastload (ours));
    end
    fprintf ('  1 x 1 load just after its save: %.0f us, any wait for the file clock included\n', ...
             1e6 * median (fresh));
  else
    fprintf ('small images: not timed, %s could not be built\n', before);
  end

  fprintf ('goals of the extensions:\n');
  for i = 1:size (goals, 1)
    fprintf ('  %-6s %s\n', goals{i, 1}, goals{i, 2});
  end
  if ~isempty (goals_file)
    fid = fopen (goals_file, 'a');
    for i = 1:size (goals, 1)
      fprintf (fid, '%s\t%s\t%s\n', goals{i, 1}, goals{i, 4}, goals{i, 3});
    end
    fclose (fid);
  end
end

% Times every size in folder: a row per image, {label, then the runs'
% ratios: save / raw write, save / save -binary, load / raw read, load /
% Octave's load, then the load's peak growth beyond the image}; with
% has_before, a row each {label, save / before's, load / before's}; and
% the first image's times, for the other programs. Each save writes a
% file that is not there, as a user's new file is: on ext4 a file
% emptied in place is written out at its close. Where settle, each save
% starts with nothing left to write back (anew).
function [rows, before_rows, first] = time_sizes (folder, sizes, runs, verbose, has_before, before, settle)
  fprintf ('extensions in Octave, single images, on %s: medians of %d interleaved runs (± half their range)\n', ...
           file_system (folder), runs);
  fprintf ('  %-14s %7s %-9s %-13s %7s %-9s %-9s %s\n', 'H x W', 'save ms', ...
           '/ raw', '/ save -binary', 'load ms', '/ raw', '/ load', 'load peak growth');
  rows = {};
  before_rows = {};
  for i = 1:size (sizes, 1)
    h = sizes(i, 1);
    w = sizes(i, 2);
    img = rand (h, w, 3, 'single') * 100;
    ours = fullfile (folder, 'ours.pfm');
    raw = fullfile (folder, 'raw.bin');
    host = fullfile (folder, 'host.bin');
    % Each run takes the three saves, then the three loads, in reverse
    % order every other run: whichever goes first after the last run's
    % loads measured up to 5 % slower than the same call later on.
    first_order = [1 2 3 4 5 6];
    if has_before
      % The earlier build's save and load each right beside ours. Every
      % other pair of runs swaps the two files and which of the pair goes
      % first, so that neither build keeps a place: on this project's
      % virtual machine the first large load after the saves, whichever
      % build made it, measured up to three times slower than the next.
      first_order = [1 7 2 3 4 8 5 6];
      files = {ours, fullfile(folder, 'before.pfm')};
    end
    t = zeros (runs, max (first_order));
    for r = 1:runs
      % Each call gives its own time.
      calls = {@() anew(ours, @() rastsave(img, ours), settle), @() anew(raw, @() rawwrite(img, raw), settle), ...
               @() anew(host, @() save_binary(host, img), settle), @() timed(@() rastload(ours)), ...
               @() timed(@() rawread(raw, h, w)), @() timed(@() load(host))};
      order = first_order;
      if has_before
        pick = 1 + (mod (r - 1, 4) >= 2);  % 1 1 2 2 1 1 ...
        mine = files{pick};
        theirs = files{3 - pick};
        calls([1 4 7 8]) = {@() anew(mine, @() rastsave(img, mine), settle), @() timed(@() rastload(mine)), ...
                            @() anew(theirs, @() rastsave_before(img, theirs), settle), ...
                            @() timed(@() rastload_before(theirs))};
        if pick == 2
          order = [7 1 2 3 8 4 5 6];
        end
      end
      if mod (r, 2) == 0
        order = fliplr (order);
      end
      for c = order
        t(r, c) = calls{c} ();
      end
    end
    if has_before
      rastsave (img, ours);  % the last run may have left it to the earlier build
    end
    assert (isequal (rastload (ours), img));
    image_mib = numel (img) * 4 / 2^20;
    load_mib = load_peak (ours);
    label = sprintf ('%d x %d', h, w);
    ratios = {t(:, 1) ./ t(:, 2), t(:, 1) ./ t(:, 3), t(:, 4) ./ t(:, 5), t(:, 4) ./ t(:, 6)};
    fprintf ('  %-14s %7.1f %-9s %-13s %7.1f %-9s %-9s %.0f MiB for %.0f\n', label, ...
             1e3 * median (t(:, 1)), spread (ratios{1}), spread (ratios{2}), ...
             1e3 * median (t(:, 4)), spread (ratios{3}), spread (ratios{4}), ...
             load_mib, image_mib);
    if verbose
      fprintf ('    runs, ms: save %s; raw write %s; save -binary %s\n', runs_of (t(:, 1)), ...
               runs_of (t(:, 2)), runs_of (t(:, 3)));
      fprintf ('              load %s; raw read %s; load %s\n', runs_of (t(:, 4)), ...
               runs_of (t(:, 5)), runs_of (t(:, 6)));
    end
    % Beside the image: the growth may fall short of the image where the
    % process reused memory already resident, which counts as nothing.
    rows(end + 1, :) = {label, ratios{1}, ratios{2}, ratios{3}, ratios{4}, ...
                        max(0, load_mib - image_mib)};
    if has_before
      fprintf ('    against %s: save %s, load %s\n', before, ...
               spread (t(:, 1) ./ t(:, 7)), spread (t(:, 4) ./ t(:, 8)));
      before_rows(i, :) = {label, t(:, 1) ./ t(:, 7), t(:, 4) ./ t(:, 8)};
    end
    if i == 1
      first = struct ('label', label, 'ms', 1e3 * median (t), 'h', h, 'w', w);
    end
    clear img;
    delete (ours);
    delete (raw);
    delete (host);
    if has_before
      delete (files{2});
    end
  end
end

% The time of save(), which writes path, after deleting what path holds
% and, where settle, after the system has written out what earlier saves
% left to write: on a disk, the writeback of the last runs' files would
% otherwise fall on whichever save came next (0.6 to 2.3 x a raw write,
% one build against the same raw write).
function s = anew (path, save, settle)
  if exist (path, 'file')
    delete (path);
  end
  if settle
    system ('sync');
  end
  s = timed (save);
end

% The file system that holds folder, as findmnt (else stat) names it.
function name = file_system (folder)
  [status, out] = system (sprintf ('findmnt -n -o FSTYPE -T ''%s'' 2>/dev/null || stat -f -c %%T ''%s''', ...
                                   folder, folder));
  lines = strsplit (strtrim (out), sprintf ('\n'));
  name = strtrim (lines{1});  % the mount that holds it, where several stack
  if status ~= 0 || isempty (name)
    name = folder;
  end
end

% The programs a user might pick instead, on the first image and in the
% same folder: Octave's own save -binary and load (timed above), numpy's
% tofile and fromfile, and OpenCV's imwrite and imread of a PFM file,
% through Debian's Python (python3-opencv), else the first python3.
function other_programs (folder, first, runs)
  script = fullfile (fileparts (mfilename ('fullpath')), 'other_programs.py');
  python = '/usr/bin/python3';
  if ~exist (python, 'file')
    python = 'python3';
  end
  [status, out] = system (sprintf ('env -u LD_PRELOAD %s ''%s'' ''%s'' %d %d %d 2>&1', ...
                                   python, script, folder, first.h, first.w, runs));
  fprintf ('the programs a user might pick instead, %s single: medians of %d runs, ms\n', ...
           first.label, runs);
  fprintf ('  %-36s %8s %8s %10s %10s\n', '', 'write', 'read', 'ours/it w', 'ours/it r');
  ours = first.ms([1 4]);
  fprintf ('  %-36s %8.1f %8.1f\n', 'ours: rastsave, rastload', ours(1), ours(2));
  shown = {'Octave: save -binary, load', first.ms(3), first.ms(6)};
  missing = {};
  if status ~= 0
    missing{end + 1} = sprintf ('numpy and OpenCV (%s: %s)', python, strtrim (out));
  else
    for line = strsplit (strtrim (out), sprintf ('\n'))
      words = strsplit (line{1}, ' ');
      if strcmp (words{1}, 'missing')
        missing{end + 1} = strjoin (words(2:end), ' ');
      elseif strcmp (words{1}, 'numpy')
        shown(end + 1, :) = {'numpy: tofile, fromfile (raw floats)', ...
                             str2double(words{2}), str2double(words{3})};
      elseif strcmp (words{1}, 'OpenCV')
        shown(end + 1, :) = {'OpenCV: imwrite, imread (PFM)', ...
                             str2double(words{2}), str2double(words{3})};
      end
    end
  end
  for i = 1:size (shown, 1)
    fprintf ('  %-36s %8.1f %8.1f %10.2f %10.2f\n', shown{i, 1}, shown{i, 2}, ...
             shown{i, 3}, ours(1) / shown{i, 2}, ours(2) / shown{i, 3});
  end
  fprintf ('  (Octave zero-fills the arrays it makes, rastload''s and load''s among them; numpy''s fromfile does not)\n');
  if ~isempty (missing)
    fprintf ('  not timed here: %s\n', strjoin (missing, '; '));
  end
end

% A goal over the rows {label, values}: the values are the runs' ratios
% (or one number); met when every row's median is within the limit,
% missed when a row is beyond it even at its best, else within noise.
% Gives {verdict, the line to print, the goal's name, its kind: promise
% or aim}.
% rastinfo and rastread against a whole rastload, side by side: the
% header of a 100 GB sparse file, a 64-row band of a 4096 x 8192 file and
% a 256 x 256 region of a 16384 x 8192 one, each in runs interleaved with
% the whole load; a band's peak memory; and what rastinfo reads.
function goals = part_reads (folder, runs)
  fprintf ('parts of files: medians of %d runs (min-max)\n', runs);
  goals = {};
  huge = fullfile (folder, 'huge.pfm');
  w = 100000;
  h = floor (100e9 / (w * 12));
  fid = fopen (huge, 'w');
  fprintf (fid, 'PF\n%d\n%d\n-1.000000\n', w, h);
  fclose (fid);
  [status, out] = system (sprintf ('truncate -s %d ''%s''', 100e9 + 100, huge));
  if status == 0
    info_ms = zeros (runs, 1);
    read_kib = zeros (runs, 1);
    for r = 1:runs
      before = io_rchar ();
      info_ms(r) = 1e3 * timed (@() rastinfo (huge));
      read_kib(r) = (io_rchar () - before) / 1024;
    end
    delete (huge);
    fprintf ('  rastinfo of a 100 GB sparse file: %.2f ms, %.1f KiB read\n', ...
             median (info_ms), median (read_kib));
    goals(end + 1, :) = judge ('promise: rastinfo of 100 GB < 10 ms (ms)', ...
                               {'100 GB', info_ms}, 10, 'promise');
    if all (isfinite (read_kib))
      goals(end + 1, :) = judge ('promise: rastinfo reads < 64 KiB (KiB)', ...
                                 {'100 GB', read_kib}, 64, 'promise');
    end
  else
    fprintf ('  rastinfo of a 100 GB sparse file: not timed, truncate failed: %s\n', strtrim (out));
  end

  % [image height, width, region rows, columns (0: all), promise]
  cases = [4096 8192 64 0 1/20; 16384 8192 256 256 1/100];
  for i = 1:size (cases, 1)
    [ih, iw, rh, rw, limit] = deal (cases(i, 1), cases(i, 2), cases(i, 3), ...
                                    cases(i, 4), cases(i, 5));
    path = fullfile (folder, 'parts.pfm');
    rastsave (rand (ih, iw, 3, 'single'), path);
    first = floor (ih / 3);
    if rw == 0
      part = @() rastread (path, [first, first + rh - 1]);
      what = sprintf ('%d-row band', rh);
    else
      part = @() rastread (path, [first, first + rh - 1], ...
                           [floor(iw / 3), floor(iw / 3) + rw - 1]);
      what = sprintf ('%d x %d region', rh, rw);
    end
    t = zeros (runs, 2);
    for r = 1:runs
      % The whole load first every other run.
      calls = {@() rastload (path), part};
      order = [1 2];
      if mod (r, 2) == 0
        order = [2 1];
      end
      for c = order
        t(r, c) = timed (calls{c});
      end
    end
    label = sprintf ('%d x %d', ih, iw);
    ratio = t(:, 2) ./ t(:, 1);
    fprintf ('  %s of %s: %.2f ms, whole load %.0f ms: 1/%.0f of it (1/%.0f-1/%.0f)\n', ...
             what, label, 1e3 * median (t(:, 2)), 1e3 * median (t(:, 1)), ...
             1 / median (ratio), 1 / max (ratio), 1 / min (ratio));
    goals(end + 1, :) = judge (sprintf ('promise: %s <= 1/%d of a load', what, round (1 / limit)), ...
                               {label, t(:, 2) ./ t(:, 1)}, limit, 'promise');
    if rw == 0
      % The band's peak resident growth beside the band itself.
      band_mib = rh * iw * 12 / 2^20;
      peaks = zeros (runs, 1);
      for r = 1:runs
        peaks(r) = max (0, peak_of (part) - band_mib);
      end
      fprintf ('  %s peak growth: %.1f MiB beside the band of %.0f MiB\n', what, ...
               median (peaks), band_mib);
      goals(end + 1, :) = judge ('promise: band peak <= band + 16 MiB (MiB beside)', ...
                                 {label, peaks}, 16, 'promise');
    end
    delete (path);
  end
end

% The bytes this process has read through the system (rchar), or NaN
% where /proc/self/io is not there.
function bytes = io_rchar ()
  bytes = NaN;
  if exist ('/proc/self/io', 'file')
    found = regexp (fileread ('/proc/self/io'), 'rchar:\s*(\d+)', 'tokens', 'once');
    if ~isempty (found)
      bytes = str2double (found{1});
    end
  end
end

function goal = judge (name, rows, limit, kind)
  worst = 1;
  missed = false;
  noisy = false;
  for i = 1:size (rows, 1)
    values = rows{i, 2};
    if median (values) > median (rows{worst, 2})
      worst = i;
    end
    missed = missed || min (values) > limit;
    noisy = noisy || median (values) > limit;
  end
  if missed
    verdict = 'MISSED';
  elseif noisy
    verdict = 'noise';
  else
    verdict = 'met';
  end
  values = rows{worst, 2};
  if numel (values) > 1
    shown = sprintf ('%.2f (%.2f-%.2f)', median (values), min (values), max (values));
  else
    shown = sprintf ('%.1f', values);
  end
  goal = {verdict, sprintf('%-50s worst %s at %s', name, shown, rows{worst, 1}), name, kind};
end

% A median and half the range of the runs around it: 1.10±.04.
function text = spread (values)
  half = (max (values) - min (values)) / 2;
  text = sprintf ('%.2f±%s', median (values), strrep (sprintf ('%.2f', half), '0.', '.'));
end

function text = runs_of (seconds)
  text = strtrim (sprintf ('%.1f ', 1e3 * seconds));
end

function s = timed (f)
  start = tic ();
  f ();
  s = toc (start);
end

function repeat (f, n)
  for k = 1:n
    f ();
  end
end

function save_binary (path, img)
  save ('-binary', path, 'img');
end

% The peak resident growth of one load, in MiB: the highest resident size
% during the call (VmHWM) less the highest when it was reset just before,
% which it can never be below.
function mib = load_peak (path)
  mib = peak_of (@() rastload (path));
end

% The same for any call that returns an array.
function mib = peak_of (f)
  fid = fopen ('/proc/self/clear_refs', 'w');
  fprintf (fid, '5');
  fclose (fid);
  base = status_kib ('VmHWM');
  back = f (); %#ok<NASGU> held until the peak is read
  mib = (status_kib ('VmHWM') - base) / 1024;
end

function kib = status_kib (field)
  text = fileread ('/proc/self/status');
  found = regexp (text, [field ':\s*(\d+)'], 'tokens', 'once');
  kib = str2double (found{1});
end

function confirm_and_remove (folder)
  confirm_recursive_rmdir (false, 'local');
  rmdir (folder, 's');
end
