function test_replaced_while_loading()
  % A file that another process replaces while it is loaded, as renderers
  % publish a finished file: renamed over the old one, or a symlink
  % switched to it. Every load must return one whole version or the other.
  if ~isunix() || ismac()
    skip_suite('the writers are sh loops with GNU mv -T');
  end
  a = single(reshape(1:(256 * 256 * 3), 256, 256, 3));
  b = -single(reshape(1:(192 * 350 * 3), 192, 350, 3));
  a_file = scratch_file('replace_a.pfm');
  b_file = scratch_file('replace_b.pfm');
  rastsave(a, a_file);
  rastsave(b, b_file);
  target = scratch_file('replace_target.pfm');
  folder = fileparts(target);

  % Each writer alternates the two files over the target, from a copy
  % renamed into place or from a symlink renamed into place, until told
  % to stop; it leaves a mark when it has stopped.
  writers = { ...
    ['cp ''%s'' ''%s/t'' && mv -f ''%s/t'' ''%s'' && ' ...
     'cp ''%s'' ''%s/t'' && mv -f ''%s/t'' ''%s'''], ...
    ['ln -sfn ''%s'' ''%s/t'' && mv -fT ''%s/t'' ''%s'' && ' ...
     'ln -sfn ''%s'' ''%s/t'' && mv -fT ''%s/t'' ''%s''']};
  names = {'rename', 'symlink'};
  for w = 1:numel(writers)
    copyfile(a_file, target);
    step = sprintf(writers{w}, a_file, folder, folder, target, ...
                    b_file, folder, folder, target);
    [loads, wrong, errors, first_error] = under_writer(folder, step, target, ...
                                                        {a, b}, {});
    fprintf('  %s: %d loads, %d errors, %d wrong\n', names{w}, loads, errors, wrong);
    assert(loads >= 100, 'only %d loads under the %s writer', loads, names{w});
    assert(errors == 0, '%s: %d failed loads, the first: %s', names{w}, ...
            errors, first_error);
    assert(wrong == 0, '%s: %d loads matched neither file', names{w}, wrong);
    delete(target);
  end
end
