function test_resources()
  % 10,000 calls over every error path and small successful saves and
  % loads: the process must not grow by 8 MiB or keep a descriptor open.
  if ~isunix() || ismac()
    skip_suite('reads /proc, which only Linux has');
  end
  img = rand(4, 4, 3, 'single');
  good = scratch_file('res_good.pfm');
  rastsave(img, good);
  bytes = read_bytes(good);
  grey = scratch_file('res_grey.pfm');
  write_bytes(grey, ['Pf', char(bytes(3:end))]);
  cut = scratch_file('res_cut.pfm');
  write_bytes(cut, bytes(1:end-4));
  huge = scratch_file('res_huge.pfm');
  write_bytes(huge, [pfm_header(20000, 20000), uint8(1:5)]);
  missing = scratch_file('res_missing.pfm');
  folder = fileparts(good);
  no_dir = fullfile(folder, 'no_such_dir', 'x.pfm');

  failing = {
    @() rastsave()
    @() rastsave(img)
    @() rastsave(img, 5)
    @() rastsave({1}, good)
    @() rastsave(img, no_dir)
    @() rastsave(img, '/dev/full')
    @() rastsave(img, folder)
    @() rastload()
    @() rastload(3)
    @() rastload(missing)
    @() rastload(folder)
    @() rastload(grey)
    @() rastload(cut)
    @() rastload(huge)
  };
  calls_per_round = numel(failing) + 2;
  rounds = ceil(10000 / calls_per_round);

  one_round(failing, img, good);   % let Octave settle its own caches
  fds = descriptor_count();
  rss = status_kib('VmRSS');
  for r = 1:rounds
    one_round(failing, img, good);
  end
  grown = (status_kib('VmRSS') - rss) / 1024;
  fprintf('%d calls: RSS grew by %.2f MiB\n', rounds * calls_per_round, grown);
  assert(grown < 8, 'RSS grew by %.2f MiB', grown);
  assert(descriptor_count() == fds, 'a descriptor was left open');

  % A load's peak is the image and the strip buffer: Octave returns the
  % array it was given as it is, with no copy beside it.
  big = rand(2048, 2048, 3, 'single');
  big_file = scratch_file('res_big.pfm');
  rastsave(big, big_file);
  image_mib = numel(big) * 4 / 2^20;
  clear big;
  fid = fopen('/proc/self/clear_refs', 'w');  % VmHWM back to VmRSS
  fprintf(fid, '5');
  fclose(fid);
  rss = status_kib('VmRSS');
  back = rastload(big_file);
  beside = (status_kib('VmHWM') - rss) / 1024 - image_mib;
  clear back;
  fprintf('a %.0f MiB load: peak %.1f MiB beside the image\n', image_mib, beside);
  assert(beside <= 16, 'a load held %.1f MiB beside the image', beside);
end

function one_round(failing, img, good)
  for i = 1:numel(failing)
    raised = false;
    try
      failing{i} ();
    catch
      raised = true;
    end
    assert(raised, 'call %d did not fail', i);
  end
  rastsave(img, good);
  assert(isequal(rastload(good), img));
end

function n = descriptor_count()
  % The listing's own descriptor may be gone before Octave's dir looks at
  % it; the warning it gives then is noise.
  state = warning('off', 'all');
  n = numel(dir('/proc/self/fd'));
  warning(state);
end
