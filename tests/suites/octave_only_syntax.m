function findings = octave_only_syntax(lines)
  % Finds syntax and functions that Octave accepts and MATLAB does not, in
  % a cell array of source lines. Text in quotes and comments is not code
  % and is skipped; block comments (%{ ... %}) too. A line whose comment
  % says "Octave only" may call Octave's own functions (it runs in Octave
  % alone). Returns one 'line N: what: line' text per finding.
  findings = {};
  in_block = false;
  statement = '';  % the code of a statement continued over lines (...)
  for n = 1:numel(lines)
    line = lines{n};
    if in_block
      in_block = ~strcmp(strtrim(line), '%}');
      continue;
    elseif strcmp(strtrim(line), '%{')
      in_block = true;
      continue;
    end
    [code, found, comment] = code_of(line);
    found = [found, tokens_in(code, ~isempty(strfind(comment, 'Octave only')))];
    continued = regexp(code, '\.\.\.\s*$', 'once');
    if isempty(continued)
      found = [found, assert_forms([statement code])];
      statement = '';
    else
      statement = [statement code(1:continued - 1)];
    end
    for i = 1:numel(found)
      findings{end + 1} = sprintf('line %d: %s: %s', n, found{i}, line);
    end
  end
end

% The line's code with quoted text blanked to S and its comment cut off,
% what was found on the way (double quotes, # comments), and the comment.
function [code, found, comment] = code_of(line)
  found = {};
  code = '';
  comment = '';
  i = 1;
  while i <= numel(line)
    c = line(i);
    if c == '%'
      comment = line(i:end);
      break;
    elseif c == '#'
      found{end + 1} = '# comment';
      comment = line(i:end);
      break;
    elseif c == '.' && strncmp(line(i:end), '...', 3)
      code = [code '...'];  % the rest of the line is a comment
      comment = line(i + 3:end);
      break;
    elseif c == '"'
      found{end + 1} = 'double-quoted text';
      i = closing(line, i, '"');
      code = [code 'S'];
    elseif c == '''' && ~is_transpose(code)
      i = closing(line, i, '''');
      code = [code 'S'];
    else
      code = [code c];
    end
    i = i + 1;
  end
end

% A quote right after a name, a closing bracket, a dot or another quote
% is a transpose, not the start of text.
function yes = is_transpose(code)
  yes = ~isempty(code) && any(code(end) == ['a':'z', 'A':'Z', '0':'9', '_)]}.''']);
end

% Index of the quote that closes the text opened at index i; a doubled
% quote stands for itself.
function i = closing(line, i, quote)
  i = i + 1;
  while i <= numel(line)
    if line(i) == quote
      if i < numel(line) && line(i + 1) == quote
        i = i + 1;
      else
        return;
      end
    end
    i = i + 1;
  end
end

function found = tokens_in(code, octave_only_line)
  found = {};
  checks = {
    '!=', '!= operator'
    '!(?!=)', '! operator'
    '\<(printf|puts|fputs|fdisp|source)\>', 'Octave-only function'
    '\<(endif|endfor|endwhile|endfunction|end_try_catch|endswitch|end_unwind_protect|unwind_protect(_cleanup)?)\>', 'Octave-only block keyword'
    '(\+=|-=|\*=|/=)', 'compound assignment'
    '(\+\+|--)', 'increment or decrement'
    '\*\*', '** power'
    '\)\(|\)\{', 'indexing a call''s result'
  };
  if ~octave_only_line
    checks(end + 1, :) = {['\<(rows|columns|OCTAVE_HOME|OCTAVE_VERSION|atexit|' ...
                           'confirm_recursive_rmdir|getpid|unlink|stat|lstat|fork|' ...
                           'waitpid|kill|dup2|popen|pclose|nproc|putenv|unsetenv|' ...
                           'canonicalize_file_name|make_absolute_filename|' ...
                           'is_function_handle|nthargout|print_usage|fflush|stdout|' ...
                           'stderr)\>'], 'Octave-only function'};
  end
  for i = 1:size(checks, 1)
    if ~isempty(regexp(code, checks{i, 1}, 'once'))
      found{end + 1} = checks{i, 2};
    end
  end
end

% MATLAB's assert takes a condition, then a message: an assert whose
% second input is neither text nor a sprintf is Octave's
% assert(observed, expected).
function found = assert_forms(code)
  found = {};
  starts = regexp(code, '\<assert\s*\(', 'end');
  for s = starts
    args = top_level_args(code, s + 1);
    if numel(args) >= 2 && ~strcmp(args{2}, 'S') && ...
       isempty(regexp(args{2}, '^sprintf\s*\(', 'once'))
      found{end + 1} = 'assert(observed, expected)';
    end
  end
end

% The inputs of the call whose parenthesis opens just before index i,
% each trimmed, as far as the line goes.
function args = top_level_args(code, i)
  args = {};
  depth = 0;
  piece = '';
  while i <= numel(code)
    c = code(i);
    if any(c == '([{')
      depth = depth + 1;
    elseif any(c == ')]}')
      if depth == 0
        break;
      end
      depth = depth - 1;
    elseif c == ',' && depth == 0
      args{end + 1} = strtrim(piece);
      piece = '';
      i = i + 1;
      continue;
    end
    piece = [piece c];
    i = i + 1;
  end
  args{end + 1} = strtrim(piece);
end
