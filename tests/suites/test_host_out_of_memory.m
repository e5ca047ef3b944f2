function test_host_out_of_memory()
  % Run under a 1.3 GB address-space limit (ulimit -v 1300000). Loading a
  % 1.2 GB file needs the output array beside Octave itself and the strip
  % buffer, more than the limit leaves, so Octave's zeros fails to make
  % the array, and the load reports it. Nothing may outlive the call: the
  % address space must come back each time, and a normal load must work
  % afterwards. Octave only: its zeros makes the array, and /proc shows
  % the address space.
  if ~in_octave()
    skip_suite('Octave only: MATLAB makes the output array itself, and ends the call on its failure');
  end
  probe_ok = true;
  try
    x = zeros(2^29, 1, 'single') + 1;   % 2 GB: must fail under the limit
    clear x;
  catch
    probe_ok = false;
  end
  if probe_ok
    skip_suite('needs a 1.3 GB address-space limit (ulimit -v 1300000), as CTest sets');
  end

  h = 10000;
  w = 10000;
  big = scratch_file('big.pfm');
  [status, df] = system(sprintf('df -Pk ''%s'' | tail -n 1', fileparts(big)));
  free_kib = sscanf(df, '%*s %*d %*d %d');
  if (status ~= 0 || isempty(free_kib) || free_kib < 1.3e6)
    skip_suite(sprintf('needs 1.3 GB free beside %s; free it, or set TMPDIR to a roomier folder', big));
  end
  fid = fopen(big, 'wb');
  fprintf(fid, 'PF\n%d\n%d\n-1.000000\n', w, h);
  chunk = zeros(h * w * 3 / 20, 1, 'single');
  for i = 1:20
    fwrite(fid, chunk, 'single');
  end
  fclose(fid);
  clear chunk;

  small = scratch_file('small.pfm');
  img = rand(6, 7, 3, 'single');
  rastsave(img, small);

  % The C library answers its first failed allocation by reserving a new
  % 64 MiB arena, whoever failed; let Octave fail one of its own first.
  try
    x = zeros(h * w * 3, 1, 'single') + 1;
    y = zeros(h * w * 3, 1, 'single') + 1;
  catch
  end
  clear x y;
  start = status_kib('VmSize');
  for attempt = 1:3
    raised = false;
    try
      rastload(big);
    catch err
      raised = true;
      fprintf('attempt %d: [%s] %s\n', attempt, err.identifier, err.message);
      assert_same(err.identifier, 'rastload:outputAlloc', 'identifier');
      assert_same(err.message, message_of('rastload:outputAlloc'), 'message');
    end
    assert(raised, 'a 1.2 GB load fit under the limit');
    grown = (status_kib('VmSize') - start) / 1024;
    fprintf('attempt %d: VmSize %+.1f MiB from the start\n', attempt, grown);
    assert(grown < 8, 'the failed call kept %.1f MiB of address space', grown);
  end
  assert(isequal(rastload(small), img));
end
