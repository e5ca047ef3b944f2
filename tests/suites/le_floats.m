function bytes = le_floats(values)
  % Values as little-endian single floats, in the order given.
  bytes = typecast(single(values(:)'), 'uint8');
  [~, ~, endian] = computer();
  if (endian == 'B')
    bytes = reshape(flipud(reshape(bytes, 4, [])), 1, []);
  end
end
