function skip_suite(reason)
  % Ends the running suite as skipped, for a fact this host or platform
  % cannot show; run_suites prints the reason.
  error('floatmap_test:skipped', '%s', reason);
end
