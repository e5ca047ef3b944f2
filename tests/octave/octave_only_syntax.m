function findings = octave_only_syntax (lines)
  % Finds syntax that Octave accepts and MATLAB does not, in a cell array
  % of source lines. Text in quotes and comments is not code and is
  % skipped; block comments (%{ ... %}) too. Returns one "line N: what"
  % text per finding.
  findings = {};
  in_block = false;
  for n = 1:numel (lines)
    line = lines{n};
    if (in_block)
      in_block = ! strcmp (strtrim (line), "%}");
      continue;
    elseif (strcmp (strtrim (line), "%{"))
      in_block = true;
      continue;
    end
    [code, found] = code_of (line);
    found = [found, tokens_in(code)];
    for i = 1:numel (found)
      findings{end + 1} = sprintf ("line %d: %s: %s", n, found{i}, line);
    end
  end
end

% The line's code with quoted text blanked and any comment cut off, and
% what was found on the way: double quotes and # comments.
function [code, found] = code_of (line)
  found = {};
  code = "";
  i = 1;
  while (i <= numel (line))
    c = line(i);
    if (c == "%")
      break;
    elseif (c == "#")
      found{end + 1} = "# comment";
      break;
    elseif (c == '"')
      found{end + 1} = "double-quoted text";
      i = closing (line, i, '"');
      code = [code "S"];
    elseif (c == "'" && ! is_transpose (code))
      i = closing (line, i, "'");
      code = [code "S"];
    else
      code = [code c];
    end
    i++;
  end
end

% A quote right after a name, a closing bracket, a dot or another quote
% is a transpose, not the start of text.
function yes = is_transpose (code)
  yes = ! isempty (code) && any (code(end) == ["a":"z", "A":"Z", "0":"9", "_)]}.'"]);
end

% Index of the quote that closes the text opened at index i; a doubled
% quote stands for itself.
function i = closing (line, i, quote)
  i++;
  while (i <= numel (line))
    if (line(i) == quote)
      if (i < numel (line) && line(i + 1) == quote)
        i++;
      else
        return;
      end
    end
    i++;
  end
end

function found = tokens_in (code)
  found = {};
  checks = {
    "!=", "!= operator"
    "!(?!=)", "! operator"
    '\<(printf|puts|fputs|fdisp)\>', "Octave-only output function"
    '\<(endif|endfor|endwhile|endfunction|end_try_catch|endswitch|end_unwind_protect|unwind_protect(_cleanup)?)\>', "Octave-only block keyword"
    '(\+=|-=|\*=|/=)', "compound assignment"
    '(\+\+|--)', "increment or decrement"
    '\*\*', "** power"
  };
  for i = 1:rows (checks)
    if (! isempty (regexp (code, checks{i, 1}, "once")))
      found{end + 1} = checks{i, 2};
    end
  end
end
