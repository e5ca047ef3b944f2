function cleanup_scratch()
  % Removes the scratch folder and what is in it (Octave calls this at
  % exit; run_suites after each suite).
  scratch_file();
end
