function samples = file_order(img)
  % The samples of an H x W x 3 image in payload order: rows top first,
  % pixels left to right, channels 1 to 3 within a pixel.
  samples = reshape(permute(img, [3 2 1]), 1, []);
end
