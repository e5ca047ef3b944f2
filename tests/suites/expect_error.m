function expect_error(f, id, message)
  % Calls f and fails unless it raises exactly this identifier and its
  % message as the host keeps it (message_of), or the message given. No
  % published page says whether MATLAB keeps the trailing line feed of
  % "Write File Error\n" in err.message, so that one message passes with
  % it or without, and the form this host kept is printed once.
  persistent form_told
  if (nargin < 3)
    message = message_of(id);
  end
  try
    f();
  catch err
    same = strcmp(err.identifier, id) && strcmp(err.message, message);
    if ~same && strcmp(err.identifier, id) && ~isempty(regexp(id, ':writeFile$', 'once'))
      same = strcmp(without_line_feed(err.message), without_line_feed(message));
      if same && isempty(form_told)
        form_told = true;
        if strcmp(err.message, without_line_feed(err.message))
          fprintf('this host drops the trailing line feed of Write File Error\n');
        else
          fprintf('this host keeps the trailing line feed of Write File Error\n');
        end
      end
    end
    if ~same
      error('expected [%s] ''%s'', got [%s] ''%s''', id, message, ...
             err.identifier, err.message);
    end
    return;
  end
  error('expected [%s] ''%s'', but the call succeeded', id, message);
end

function text = without_line_feed(text)
  if ~isempty(text) && text(end) == sprintf('\n')
    text = text(1:end-1);
  end
end
