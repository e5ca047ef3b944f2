function test_address_limit()
  % Run under a 4 GB address-space limit (ulimit -v): headers that claim
  % more than that are refused from the file's size or the header alone,
  % never by running out of memory.
  probe_ok = true;
  try
    x = zeros(2^31, 1, 'single');   % 8 GB: must fail under the limit
    clear x;
  catch
    probe_ok = false;
  end
  if probe_ok
    skip_suite('needs a 4 GB address-space limit (ulimit -v 4194304), as CTest sets');
  end

  path = scratch_file('limit.pfm');
  px = uint8(1:12);
  cases = {
    [pfm_header(20000, 20000), uint8(1:5)], 'rastload:bodyRead'
    [pfm_header(40000, 40000), zeros(1, 2^20, 'uint8')], 'rastload:bodyRead'
    [pfm_header(2147483647, 1), px], 'rastload:bodyRead'
    [pfm_header(2147483647, 2147483647), px], 'rastload:headRead'
    [pfm_header(99999999999, 99999999999), px], 'rastload:headRead'
  };
  for i = 1:size(cases, 1)
    write_bytes(path, cases{i, 1});
    try
      rastload(path);
      error('case %d loaded', i);
    catch err
      assert(strcmp(err.identifier, cases{i, 2}), 'case %d: [%s] %s', i, ...
              err.identifier, err.message);
    end
  end
end
