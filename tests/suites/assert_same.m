function assert_same(observed, expected, what)
  % Fails unless observed has the class, the size and the values of
  % expected (NaN matching NaN), naming what was compared.
  if nargin < 3
    what = 'value';
  end
  if ~strcmp(class(observed), class(expected))
    error('%s: class %s, expected %s', what, class(observed), class(expected));
  end
  if ~isequal(size(observed), size(expected))
    error('%s: size %s, expected %s', what, mat2str(size(observed)), ...
          mat2str(size(expected)));
  end
  if ~isequaln(observed, expected)
    if ischar(observed)
      error('%s: ''%s'', expected ''%s''', what, observed, expected);
    end
    first = find(observed(:) ~= expected(:), 1);
    error('%s: differs first at element %d', what, first);
  end
end
