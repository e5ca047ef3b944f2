function expect_error(f, id, message)
  % Calls f and fails unless it raises exactly this identifier and its
  % message as Octave prints it (message_of), or the message given.
  if (nargin < 3)
    message = message_of(id);
  end
  try
    f();
  catch err
    if (~strcmp(err.identifier, id) || ~strcmp(err.message, message))
      error('expected [%s] ''%s'', got [%s] ''%s''', id, message, ...
             err.identifier, err.message);
    end
    return;
  end
  error('expected [%s] ''%s'', but the call succeeded', id, message);
end
