function test_address_limit ()
  % Run under a 4 GB address-space limit (ulimit -v): headers that claim
  % more than that are refused from the file's size or the header alone,
  % never by running out of memory.
  probe_ok = true;
  try
    x = zeros (2^31, 1, "single");   % 8 GB: must fail under the limit
    clear x;
  catch
    probe_ok = false;
  end
  assert (! probe_ok, "no address-space limit is in force");

  path = scratch_file ("limit.pfm");
  px = uint8 (1:12);
  cases = {
    [uint8("PF\n20000\n20000\n-1.000000\n"), uint8(1:5)], "rastload:bodyRead"
    [uint8("PF\n40000\n40000\n-1.000000\n"), zeros(1, 2^20, "uint8")], "rastload:bodyRead"
    [uint8("PF\n2147483647\n1\n-1.000000\n"), px], "rastload:bodyRead"
    [uint8("PF\n2147483647\n2147483647\n-1.000000\n"), px], "rastload:headRead"
    [uint8("PF\n99999999999\n99999999999\n-1.000000\n"), px], "rastload:headRead"
  };
  for i = 1:rows (cases)
    write_bytes (path, cases{i, 1});
    try
      rastload (path);
      error ("case %d loaded", i);
    catch err
      assert (strcmp (err.identifier, cases{i, 2}), "case %d: [%s] %s", i, ...
              err.identifier, err.message);
    end
  end
  disp ("test_address_limit: ok");
end
