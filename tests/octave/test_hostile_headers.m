function test_hostile_headers ()
  % Header numbers that must be refused before anything is sized from
  % them, and payload claims the file cannot back.
  path = scratch_file ("hostile.pfm");
  px = le_floats (1:12);
  head = {
    "PF\n-2\n2\n-1.000000\n"
    "PF\n2\n-2\n-1.000000\n"
    "PF\n2147483648\n1\n-1.000000\n"
    "PF\n1\n4294967298\n-1.000000\n"
    "PF\n99999999999999999999999\n1\n-1.000000\n"
    "PF\n2147483647\n2147483647\n-1.000000\n"
  };
  for i = 1:numel (head)
    write_bytes (path, [uint8(head{i}), px]);
    expect_error (@() rastload (path), "rastload:headRead", ...
                  "rastload: File Head Read Error");
  end

  % 30 bytes that claim 20000 x 20000 pixels (4.8 GB) are refused as a
  % short body, without the host ever being asked for that much.
  tiny = [uint8("PF\n20000\n20000\n-1.000000\n"), uint8(1:5)];
  assert (numel (tiny), 30);
  write_bytes (path, tiny);
  expect_error (@() rastload (path), "rastload:bodyRead", ...
                "rastload: File Body Read Error");
  write_bytes (path, [uint8("PF\n2147483647\n1\n-1.000000\n"), px]);
  expect_error (@() rastload (path), "rastload:bodyRead", ...
                "rastload: File Body Read Error");
  disp ("test_hostile_headers: ok");
end
