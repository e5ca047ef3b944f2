function test_signatures()
  % MATLAB's code suggestions: toolbox/resources/functionSignatures.json
  % parses, describes exactly the two functions, and names their inputs
  % and output in the order and under the names of the help's usage line.
  % The build copies it beside the functions, where releases before the
  % resources folder read it.
  root = fullfile(fileparts(mfilename('fullpath')), '..', '..');
  text = fileread(fullfile(root, 'toolbox', 'resources', 'functionSignatures.json'));
  copy = fullfile(root, 'toolbox', 'functionSignatures.json');
  assert(exist(copy, 'file') == 2, 'no %s: the build puts it there', copy);
  assert(strcmp(text, fileread(copy)), 'the copy beside the functions differs');
  sig = jsondecode(text);
  % MATLAB's jsondecode makes _schemaVersion a valid name; Octave's keeps it.
  names = setdiff(fieldnames(sig), {'_schemaVersion', 'x_schemaVersion'});
  assert(isequal(sort(names), {'rastload'; 'rastsave'}), 'functions: %s', ...
         strjoin(names', ', '));
  for i = 1:numel(names)
    usage = usage_line(names{i});             % e.g. IMAGE = RASTLOAD(PATH)
    [output, call] = strtok(usage, '=');
    if (isempty(call))
      [output, call] = deal('', usage);
    end
    args = regexp(call, '\w+\(([^)]*)\)', 'tokens', 'once');
    assert(~isempty(args), 'no usage line for %s: %s', names{i}, usage);
    inputs = lower(strtrim(strsplit(args{1}, ',')));
    declared = sig.(names{i}).inputs;
    assert(isequal({declared.name}, inputs), '%s inputs: %s', names{i}, ...
            strjoin({declared.name}, ', '));
    for j = 1:numel(declared)
      assert(strcmp(declared(j).kind, 'required'), '%s: %s is not required', ...
             names{i}, declared(j).name);
    end
    path_input = declared(strcmp({declared.name}, 'path'));
    assert(strcmp(path_input.type, 'filepath=*.pfm'), '%s: path type', names{i});
    if (isempty(output))
      assert(~isfield(sig.(names{i}), 'outputs'), '%s has an output', names{i});
    else
      outputs = sig.(names{i}).outputs;
      assert(isequal({outputs.name}, {lower(strtrim(output))}), '%s: outputs', names{i});
      assert(strcmp(outputs(1).type, 'single'), '%s: output type', names{i});
    end
  end
  assert(isequal(sig.rastsave.inputs(1).type, {{'numeric'}; {'logical'}}), ...
         'rastsave: image types');
end

function usage = usage_line(name)
  text = strsplit(help(name), char(10));
  line = text{find(~cellfun('isempty', regexp(text, ['\<' upper(name) '\('])), 1)};
  usage = regexprep(strtrim(line), '\) .*$', ')');
end
