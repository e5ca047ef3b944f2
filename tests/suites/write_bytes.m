function write_bytes(path, bytes)
  % Writes exactly these bytes (char or uint8) to path.
  fid = fopen(path, 'wb');
  assert(fid >= 0, 'cannot open %s', path);
  fwrite(fid, uint8(bytes), 'uint8');
  fclose(fid);
end
