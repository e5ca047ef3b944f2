function test_string_paths()
  % MATLAB's string objects as paths: a 1 x 1 string names the file as
  % its characters do, "" is taken as '' is, and <missing>, an empty
  % string array or one of two strings is refused before anything is
  % opened.
  if in_octave()
    skip_suite('Octave has no string class (test_user_string_class covers its route)');
  end
  img = rand(3, 4, 3, 'single');
  path = scratch_file('string path.pfm');
  rastsave(img, string(path));
  assert_same(rastload(string(path)), img, 'saved and loaded by string');
  assert_same(rastload(fullfile(string(fileparts(path)), 'string path.pfm')), img, ...
              'loaded by fullfile of a string');

  refused = {string(NaN), strings(0, 0), [string(path), string(path)]};
  for i = 1:numel(refused)
    expect_error(@() rastsave(img, refused{i}), 'rastsave:invalidInputs');
    expect_error(@() rastload(refused{i}), 'rastload:invalidInputs');
  end
  assert(isequal(ismissing(refused{1}), true), 'string(NaN) is not <missing>');

  ids = cell(2, 2);
  empties = {'', string('')};
  for i = 1:2
    ids{i, 1} = identifier_of(@() rastsave(img, empties{i}));
    ids{i, 2} = identifier_of(@() rastload(empties{i}));
  end
  assert(~isempty(ids{1, 1}) && ~isempty(ids{1, 2}), 'an empty path was accepted');
  assert(isequal(ids(2, :), ids(1, :)), '"" gave %s and %s; '''' gave %s and %s', ...
         ids{2, 1}, ids{2, 2}, ids{1, 1}, ids{1, 2});
end

function id = identifier_of(f)
  id = '';
  try
    f();
  catch err
    id = err.identifier;
  end
end
