function test_signatures ()
  % MATLAB's code suggestions: toolbox/resources/functionSignatures.json
  % parses, describes exactly the two functions, and names their inputs
  % and output in the order and under the names of the help's usage line.
  % The same file stands beside the functions, where releases before the
  % resources folder read it.
  root = fullfile (fileparts (mfilename ("fullpath")), "..", "..");
  text = fileread (fullfile (root, "toolbox", "resources", "functionSignatures.json"));
  assert (strcmp (text, fileread (fullfile (root, "toolbox", "functionSignatures.json"))), ...
          "the two functionSignatures.json differ");
  sig = jsondecode (text);
  names = setdiff (fieldnames (sig), {"_schemaVersion"});
  assert (sort (names), sort ({"rastload"; "rastsave"}));
  for i = 1:numel (names)
    usage = usage_line (names{i});             % e.g. IMAGE = RASTLOAD(PATH)
    [output, call] = strtok (usage, "=");
    if (isempty (call))
      [output, call] = deal ("", usage);
    end
    args = regexp (call, '\w+\(([^)]*)\)', "tokens", "once");
    assert (! isempty (args), "no usage line for %s: %s", names{i}, usage);
    inputs = lower (strtrim (strsplit (args{1}, ",")));
    declared = sig.(names{i}).inputs;
    assert (isequal ({declared.name}, inputs), "%s inputs: %s", names{i}, ...
            strjoin ({declared.name}, ", "));
    for j = 1:numel (declared)
      assert (declared(j).kind, "required");
    end
    path_input = declared(strcmp ({declared.name}, "path"));
    assert (path_input.type, "filepath=*.pfm");
    if (isempty (output))
      assert (! isfield (sig.(names{i}), "outputs"), "%s has an output", names{i});
    else
      outputs = sig.(names{i}).outputs;
      assert ({outputs.name}, {lower(strtrim (output))});
      assert (outputs(1).type, "single");
    end
  end
  assert (sig.rastsave.inputs(1).type, {{"numeric"}; {"logical"}});
  disp ("test_signatures: ok");
end

function usage = usage_line (name)
  text = strsplit (help (name), "\n");
  line = text{find (! cellfun ("isempty", regexp (text, ['\<' upper(name) '\('])), 1)};
  usage = regexprep (strtrim (line), '\) .*$', ")");
end
