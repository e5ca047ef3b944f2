// Every error the entries report: the mnemonic of its identifier, which
// the entry puts after its own name (rastsave:<mnemonic>,
// rastload:<mnemonic>), and its fixed text. They stand here alone: both
// entries and the unit tests read this table, and a test checks the
// README's table, the help files and the Octave suites' message_of.m
// against it. used_by says which entries report each.
#ifndef HOST_MESSAGES_H
#define HOST_MESSAGES_H

struct entry_message {
  const char* mnemonic;
  const char* text;
  const char* used_by;  // "save", "load" or "both"
};

namespace entry_messages {

constexpr entry_message not_enough_inputs{"notEnoughInputs",
                                          "Not enough inputs.", "both"};
constexpr entry_message invalid_inputs{"invalidInputs", "Invalid inputs.",
                                       "both"};
constexpr entry_message too_many_outputs{"tooManyOutputs",
                                         "Too many output arguments.", "both"};
constexpr entry_message out_of_memory{"outOfMemory", "Out of memory.", "both"};
constexpr entry_message write_file{"writeFile", "Write File Error\n", "save"};
constexpr entry_message file_open{"fileOpen", "File Open Error", "load"};
constexpr entry_message head_read{"headRead", "File Head Read Error", "load"};
constexpr entry_message body_read{"bodyRead", "File Body Read Error", "load"};
constexpr entry_message output_alloc{
    "outputAlloc", "Unable to allocate output array.", "load"};

constexpr const entry_message* all[] = {
    &not_enough_inputs, &invalid_inputs, &too_many_outputs,
    &out_of_memory,     &write_file,     &file_open,
    &head_read,         &body_read,      &output_alloc};

}  // namespace entry_messages

#endif  // HOST_MESSAGES_H
