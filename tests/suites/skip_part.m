function skip_part(what, reason)
  % Says that part of a suite is skipped here, and why, and lets the
  % suite go on.
  fprintf('skipped part: %s: %s\n', what, reason);
end
