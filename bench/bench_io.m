function bench_io (runs, folder)
  % Times rastsave and rastload against their floors and the usual
  % alternatives, interleaved run by run in this one process, and prints
  % medians and ratios. Absolute times vary from machine to machine and
  % run to run; the ratios are what is compared.
  if (nargin < 1 || isempty (runs))
    runs = 7;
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

  cases = {
    "4096x4096x3 single", @() rand (4096, 4096, 3, "single") * 100
    "3000x4000x3 single", @() rand (3000, 4000, 3, "single") * 100
    "4096x4096x3 double", @() rand (4096, 4096, 3) * 100
  };
  printf ("medians of %d interleaved runs; time ratios (lower is better for ours)\n", runs);
  printf ("%-20s %9s %9s %13s %9s %9s %9s %9s %9s\n", "image", "save ms", ...
          "/raw", "/save -binary", ".m/ours", "load ms", "/raw", "/load", ".m/ours");
  for i = 1:rows (cases)
    img = cases{i, 2} ();
    [h, w, ~] = size (img);
    ours = fullfile (folder, "ours.pfm");
    raw = fullfile (folder, "raw.bin");
    oct = fullfile (folder, "octave.bin");
    mfile = fullfile (folder, "m.pfm");
    t = zeros (runs, 8);
    for r = 1:runs
      t(r, 1) = timed (@() rastsave (img, ours));
      t(r, 2) = timed (@() rawwrite (img, raw));
      t(r, 3) = timed (@() save_binary (oct, img));
      t(r, 4) = timed (@() m_write (img, mfile));
      t(r, 5) = timed (@() rastload (ours));
      t(r, 6) = timed (@() rawread (raw, h, w));
      t(r, 7) = timed (@() load (oct));
      t(r, 8) = timed (@() m_read (mfile));
    end
    back = rastload (ours);
    assert (isequal (back, single (img)));
    assert (isequal (m_read (mfile), back));
    m = median (t, 1);
    printf ("%-20s %9.1f %9.2f %13.2f %9.1f %9.1f %9.2f %9.2f %9.1f\n", cases{i, 1}, ...
            1e3 * m(1), m(1) / m(2), m(1) / m(3), m(4) / m(1), ...
            1e3 * m(5), m(5) / m(6), m(5) / m(7), m(8) / m(5));
    clear back;
  end
  printf ("goals: /raw <= 1.3, /save -binary and /load <= 1.3, .m/ours >= 5\n");
  % The raw write of a double image writes twice the bytes of ours, so it
  % is no floor for it; its /raw ratio is shown for completeness.

  printf ("\npeak memory beyond the image itself (VmHWM), in MiB\n");
  for i = 1:rows (cases)
    img = cases{i, 2} ();
    ours = fullfile (folder, "ours.pfm");
    image_mib = numel (img) * 4 / 2^20;     % the single working buffer
    reset_peak ();
    base = status_kib ("VmRSS");
    rastsave (img, ours);
    save_mib = (status_kib ("VmHWM") - base) / 1024;
    clear img;
    reset_peak ();
    base = status_kib ("VmRSS");
    back = rastload (ours);
    load_mib = (status_kib ("VmHWM") - base) / 1024 - numel (back) * 4 / 2^20;
    clear back;
    printf ("%-20s save %7.1f  load %7.1f  (goal <= %.1f)\n", cases{i, 1}, ...
            save_mib, load_mib, 1.1 * image_mib + 16);
  end
end

function s = timed (f)
  tic ();
  f ();
  s = toc ();
end

function save_binary (path, img)
  save ("-binary", path, "img");
end

function m_write (img, path)
  fid = fopen (path, "wb");
  fprintf (fid, "PF\n%d\n%d\n-1.000000\n", columns (img), rows (img));
  fwrite (fid, permute (img, [3 2 1]), "single");
  fclose (fid);
end

function img = m_read (path)
  fid = fopen (path, "rb");
  fgetl (fid);
  w = str2double (fgetl (fid));
  h = str2double (fgetl (fid));
  fgetl (fid);
  data = fread (fid, 3 * w * h, "single=>single");
  fclose (fid);
  img = permute (reshape (data, 3, w, h), [3 2 1]);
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
