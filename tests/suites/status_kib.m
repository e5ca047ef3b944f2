function kib = status_kib(field)
  % A field of /proc/self/status in KiB, such as VmRSS or VmHWM (Linux).
  text = fileread('/proc/self/status');
  kib = regexp(text, [field ':\s*(\d+)'], 'tokens', 'once');
  kib = str2double(kib{1});
end
