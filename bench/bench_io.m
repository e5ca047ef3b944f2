function bench_io (runs, folder)
  % Times rastsave and rastload against their floors and Octave's own
  % save -binary and load, interleaved run by run in this one process,
  % prints a row per image as it goes, and ends with a summary that marks
  % each goal met or missed. Absolute times vary from machine to machine
  % and run to run; the ratios, measured side by side, are the claim.
  if (nargin < 1 || isempty (runs))
    runs = 5;
  end
  if (nargin < 2)
    % On tmpfs where there is one, so that the disk's writeback does not
    % swamp what is measured: the cost of our calls over the same I/O.
    if (exist ("/dev/shm", "dir"))
      folder = tempname ("/dev/shm");
    else
      folder = tempname ();
    end
  end
  mkdir (folder);
  cleanup = onCleanup (@() confirm_and_remove (folder));
  goals = {};

  sizes = [4096 4096; 3000 4000; 2048 4096; 4096 8192];
  printf ("large images, single: medians of %d interleaved runs\n", runs);
  printf ("%-11s %8s %8s %9s %8s %8s %9s %9s %9s\n", "H x W", "save ms", ...
          "save/raw", "save/host", "load ms", "load/raw", "load/host", ...
          "save MiB", "load MiB");
  for i = 1:rows (sizes)
    h = sizes(i, 1);
    w = sizes(i, 2);
    img = rand (h, w, 3, "single") * 100;
    ours = fullfile (folder, "ours.pfm");
    raw = fullfile (folder, "raw.bin");
    host = fullfile (folder, "host.bin");
    % Each run takes the three saves, then the three loads, in reverse
    % order every other run: whichever goes first after the last run's
    % loads measured up to 5 % slower than the same call later on.
    calls = {@() rastsave(img, ours), @() rawwrite(img, raw), ...
             @() save_binary(host, img), @() rastload(ours), ...
             @() rawread(raw, h, w), @() load(host)};
    t = zeros (runs, 6);
    for r = 1:runs
      if (mod (r, 2) == 1)
        order = [1 2 3 4 5 6];
      else
        order = [3 2 1 6 5 4];
      end
      for c = order
        t(r, c) = timed (calls{c});
      end
    end
    assert (isequal (rastload (ours), img));
    m = median (t, 1);
    [save_mib, load_mib] = peaks (img, ours);
    label = sprintf ("%d x %d", h, w);
    printf ("%-11s %8.1f %8.2f %9.2f %8.1f %8.2f %9.2f %9.1f %9.1f\n", label, ...
            1e3 * m(1), m(1) / m(2), m(1) / m(3), 1e3 * m(4), m(4) / m(5), ...
            m(4) / m(6), save_mib, load_mib);
    goals(end + 1, :) = {sprintf("save <= 1.2 x raw write, %s", label), m(1) / m(2), 1.2};
    goals(end + 1, :) = {sprintf("save <= 1.35 x save -binary, %s", label), m(1) / m(3), 1.35};
    goals(end + 1, :) = {sprintf("load <= 1.15 x raw read, %s", label), m(4) / m(5), 1.15};
    goals(end + 1, :) = {sprintf("load <= 1.2 x Octave's load, %s", label), m(4) / m(6), 1.2};
    goals(end + 1, :) = {sprintf("load peak <= image + 16 MiB, %s", label), load_mib, 16};
    clear img;
  end
  printf (["save MiB, load MiB: peak resident growth of one call beyond the image\n" ...
           "(load: beyond the array it returns)\n"]);

  % Small images, per call, against the extensions as they were before
  % the strip buffer (built by make bench from the project's history).
  if (exist ("rastsave_before", "file") == 3)
    small = [1080 1920 20; 480 640 50; 1 1 500];
    printf ("\nsmall images, single: per call, medians of %d interleaved batches\n", runs);
    printf ("%-11s %10s %10s %10s %10s %10s %10s\n", "H x W", "save us", ...
            "before us", "ratio", "load us", "before us", "ratio");
    for i = 1:rows (small)
      h = small(i, 1);
      w = small(i, 2);
      n = small(i, 3);
      img = rand (h, w, 3, "single");
      ours = fullfile (folder, "small.pfm");
      % The loads read a file of their own, written before and left
      % alone, so that each call is the steady cost; the one-time wait
      % for a file written within the last clock tick is timed below.
      loaded = fullfile (folder, "small_loaded.pfm");
      rastsave (img, loaded);
      pause (0.05);
      t = zeros (runs, 4);
      for r = 1:runs
        t(r, 1) = timed (@() repeat (@() rastsave (img, ours), n)) / n;
        t(r, 2) = timed (@() repeat (@() rastsave_before (img, ours), n)) / n;
        t(r, 3) = timed (@() repeat (@() rastload (loaded), n)) / n;
        t(r, 4) = timed (@() repeat (@() rastload_before (loaded), n)) / n;
      end
      m = median (t, 1);
      label = sprintf ("%d x %d", h, w);
      printf ("%-11s %10.1f %10.1f %10.2f %10.1f %10.1f %10.2f\n", label, ...
              1e6 * m(1), 1e6 * m(2), m(1) / m(2), 1e6 * m(3), 1e6 * m(4), ...
              m(3) / m(4));
      goals(end + 1, :) = {sprintf("save no slower than before, %s", label), m(1) / m(2), 1.1};
      goals(end + 1, :) = {sprintf("load no slower than before, %s", label), m(3) / m(4), 1.1};
    end
    printf ("(no slower: within 1.1 x, the run-to-run noise of calls this short)\n");
    % A load of a file written within the file clock's current tick waits
    % for the tick to pass, once, so that a write during the read shows.
    img = rand (1, 1, 3, "single");
    fresh = zeros (runs, 1);
    for r = 1:runs
      rastsave (img, ours);
      fresh(r) = timed (@() rastload (ours));
    end
    printf ("1 x 1 load just after its save, once: %.0f us (with any wait for the file clock)\n", ...
            1e6 * median (fresh));
  else
    printf ("\nsmall images: not measured, the extensions from before were not built\n");
  end

  printf ("\ngoals:\n");
  for i = 1:rows (goals)
    if (goals{i, 2} <= goals{i, 3})
      verdict = "met";
    else
      verdict = "MISSED";
    end
    printf ("  %-6s %-44s %.2f\n", verdict, goals{i, 1}, goals{i, 2});
  end
end

function s = timed (f)
  tic ();
  f ();
  s = toc ();
end

function repeat (f, n)
  for k = 1:n
    f ();
  end
end

function save_binary (path, img)
  save ("-binary", path, "img");
end

% Peak resident growth (VmHWM) of one save and one load beyond the image,
% in MiB; the load's beyond the one array it returns.
function [save_mib, load_mib] = peaks (img, path)
  array_mib = numel (img) * 4 / 2^20;
  reset_peak ();
  base = status_kib ("VmRSS");
  rastsave (img, path);
  save_mib = (status_kib ("VmHWM") - base) / 1024;
  clear img;
  reset_peak ();
  base = status_kib ("VmRSS");
  back = rastload (path);
  load_mib = (status_kib ("VmHWM") - base) / 1024 - array_mib;
  clear back;
end

function reset_peak ()
  fid = fopen ("/proc/self/clear_refs", "w");
  fprintf (fid, "5");
  fclose (fid);
end

function kib = status_kib (field)
  text = fileread ("/proc/self/status");
  kib = str2double (regexp (text, [field ":\\s*(\\d+)"], "tokens", "once"){1});
end

function confirm_and_remove (folder)
  confirm_recursive_rmdir (false, "local");
  rmdir (folder, "s");
end
