function test_lock_waits()
  % Waits for a lock that another program holds on the file. A load waits
  % through a save in progress, and a save through a long load of a large
  % file; a lock held by a program that does nothing ends the call within
  % its bound, with the documented error; FIFOs and devices are written
  % with no lock; and in Octave, Ctrl-C ends a wait at once. The other
  % program is lock_holder.py, which takes flock locks as the extensions
  % do.
  if ispc()
    skip_suite('the holder takes POSIX flock locks (the unit tests show Windows'' locks)');
  end
  % The first Python 3 that runs, without the sanitizer runtimes that the
  % sanitizer suites preload into Octave.
  python = '';
  candidates = {'python3', '/usr/bin/python3'};
  for i = 1:numel(candidates)
    if isempty(python) && system(['env -u LD_PRELOAD ' candidates{i} ...
                                  ' -c "import fcntl" >/dev/null 2>&1']) == 0
      python = ['env -u LD_PRELOAD ' candidates{i}];
    end
  end
  if isempty(python)
    skip_suite('needs python3, which runs the program that holds the lock; install it to include this suite');
  end
  here = fileparts(mfilename('fullpath'));
  holder = sprintf('%s ''%s''', python, fullfile(here, 'lock_holder.py'));
  img = rand(4, 5, 3, 'single');
  path = scratch_file('held.pfm');
  rastsave(img, path);
  before = read_bytes(path);
  ready = scratch_file('ready');

  % A load of ours that keeps the file for good, as a program that does
  % nothing with its lock would: the save gives up within its bound (5 s
  % for a small file), says Write File Error, and leaves the file as it
  % was.
  hold_lock(holder, sprintf('hold ''%s'' shared ''%s'' 60', path, ready), ready);
  start = tic();
  expect_error(@() rastsave(2 * img, path), 'rastsave:writeFile');
  waited = toc(start);
  let_go(ready);
  assert(waited >= 5 && waited < 30, 'the save waited %.1f s', waited);
  assert(isequal(read_bytes(path), before), 'the refused save changed the file');

  % A save that holds the file and writes nothing: the load gives up once
  % it has seen no change for 2 s, with File Head Read Error.
  hold_lock(holder, sprintf('hold ''%s'' exclusive ''%s'' 60', path, ready), ready);
  start = tic();
  expect_error(@() rastload(path), 'rastload:headRead');
  waited = toc(start);
  let_go(ready);
  assert(waited >= 2 && waited < 30, 'the load waited %.1f s', waited);

  % A save in progress: another program holds the file and writes a new
  % version over 7 s, emptying it first, then in pieces. The load waits
  % it out and returns that version, whole.
  next = scratch_file('next.pfm');
  rastsave(3 * img, next);
  hold_lock(holder, sprintf('hold ''%s'' exclusive ''%s'' 7 ''%s''', path, ready, next), ready);
  start = tic();
  loaded = rastload(path);
  waited = toc(start);
  let_go(ready);
  assert_same(loaded, 3 * img, 'the load during a slow save');
  assert(waited >= 6, 'the load returned after %.1f s, before the save ended', waited);

  % A long load of a large file: a shared lock held for 8 s on a 2 GB file
  % (a hole, which takes no room). The save waits as long as reading 2 GB
  % at 100 MB/s would take, longer than its 5 s floor, and succeeds once
  % the lock is gone.
  big = scratch_file('big.pfm');
  assert(system(sprintf('%s sparse ''%s'' 2000000000', holder, big)) == 0, 'no sparse file');
  hold_lock(holder, sprintf('hold ''%s'' shared ''%s'' 8', big, ready), ready);
  rastsave(img, big);
  let_go(ready);
  assert_same(rastload(big), img, 'the save after a long load');

  % A holder that lets go only for 3 ms between holds of 0.5 s, trading
  % the header's width and height at each hold: a load reads under the
  % hold it gets whatever that shows, into the array it took, and returns
  % one whole version in either shape, instead of starting again as long
  % as its allocation outlasts the gap. A large image's array comes from
  % Octave's zeros, a small one's from the extension.
  for s = [1024 2048; 16 32]'
    traded = single(reshape(1:(s(1) * s(2) * 3), s(1), s(2), 3));
    path_traded = scratch_file('traded.pfm');
    rastsave(traded, path_traded);
    % The same bytes read as s(2) x s(1): the file holds pixels row by row.
    other = permute(reshape(permute(traded, [3 2 1]), 3, s(1), s(2)), [3 2 1]);
    hold_lock(holder, sprintf('trade ''%s'' ''%s'' 0.5', path_traded, ready), ready);
    start = tic();
    loaded = rastload(path_traded);
    waited = toc(start);
    let_go(ready);
    assert(isequal(loaded, traded) || isequal(loaded, other), ...
           'a %d x %d load under trading holds mixed them', s(1), s(2));
    assert(waited < 4, 'the load under trading holds took %.1f s', waited);
  end

  % FIFOs and devices take no lock, since no load reads them: a save to
  % /dev/null, and to a FIFO (whose reader is the holder), returns at once
  % while another program holds an exclusive lock on it.
  fifo = scratch_file('fifo');
  assert(system(sprintf('mkfifo ''%s''', fifo)) == 0, 'mkfifo failed');
  targets = {'/dev/null', fifo};
  for i = 1:numel(targets)
    hold_lock(holder, sprintf('hold ''%s'' exclusive ''%s'' 60', targets{i}, ready), ready);
    start = tic();
    rastsave(img, targets{i});
    waited = toc(start);
    let_go(ready);
    assert(waited < 2, 'the save to %s waited %.1f s', targets{i}, waited);
  end

  % Ctrl-C ends a wait: a second Octave, whose SIGINT is live, saves to a
  % file a load holds for good, and loads one that a save holds and keeps
  % writing. Each ends within a second of SIGINT, the file as it was.
  if ~in_octave()
    skip_part('Ctrl-C during a wait', 'Octave only: the host interrupted is a second octave-cli');
    return;
  end
  octave = fullfile(matlabroot(), 'bin', 'octave-cli');
  mark = scratch_file('mark');
  before = read_bytes(path);
  cases = {sprintf('hold ''%s'' shared ''%s'' 60', path, ready), ...
           sprintf('rastsave (ones (4, 5, 3, ''single''), ''%s'')', path), true
           sprintf('churn ''%s'' ''%s''', path, ready), ...
           sprintf('rastload (''%s'')', path), false};
  for i = 1:size(cases, 1)
    hold_lock(holder, cases{i, 1}, ready);
    [status, out] = system(sprintf(['%s interrupt ''%s'' 0.5 ''%s'' --norc --no-history ' ...
                                    '--no-window-system --path ''%s'' --eval ' ...
                                    '"fclose (fopen (''%s'', ''w'')); %s"'], ...
                                   holder, mark, octave, fileparts(which('rastsave')), ...
                                   mark, cases{i, 2}));
    let_go(ready);
    delete(mark);
    assert(status == 0, 'the interrupt launcher: %s', out);
    seconds = str2double(out);
    fprintf('  Ctrl-C during a wait of %s: the host ended %.3f s after it\n', ...
            cases{i, 2}, seconds);
    assert(seconds < 1, 'the host ended %.2f s after SIGINT', seconds);
    if cases{i, 3}
      assert(isequal(read_bytes(path), before), 'the interrupted save changed the file');
    end
  end
end

function hold_lock(holder, args, ready)
  % Starts the holder in the background, and returns once it holds the lock.
  system(sprintf('%s %s >/dev/null 2>&1 &', holder, args));
  start = tic();
  while exist(ready, 'file') ~= 2
    assert(toc(start) < 10, 'the holder did not take the lock: %s', args);
    pause(0.01);
  end
end

function let_go(ready)
  % Asks the holder to let go (it watches the ready file), and gives it
  % the moment it takes.
  if exist(ready, 'file') == 2
    delete(ready);
  end
  pause(0.1);
end
