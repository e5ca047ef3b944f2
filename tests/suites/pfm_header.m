function bytes = pfm_header(w, h)
  % The header the writer puts for a w x h image, as bytes.
  bytes = uint8(sprintf('PF\n%d\n%d\n-1.000000\n', w, h));
end
