// image = rastload(path): reads a float-map file into a new H x W x 3
// single array.
#include "float_map_file.h"
#include "mex_entry.h"
#include "reader.h"

namespace {

// This entry's name, before each error's mnemonic, and its messages.
constexpr char entry[] = "rastload";
namespace message = entry_messages;

// Loads one whole version of the file into output, or returns the error.
// Everything of ours is released before it returns.
const entry_message* load_image(const char* path, mxArray** output) {
  mxArray* array = nullptr;
  const entry_message* error = read_report_of(load_float_map_file(
      path, float_map_memory{host_strips, new_host_image, drop_host_image,
                             reshape_host_image, host_pause, &array}));
  if (error == nullptr) *output = array;
  return error;
}

}  // namespace

void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  if (nrhs < 1) report(entry, message::not_enough_inputs);
  // One output, which slot 0 (ans) takes even when none is asked for.
  if (nlhs > 1) report(entry, message::too_many_outputs);
  char* path = fetch_path(prhs[0]);
  if (path == nullptr) report(entry, message::invalid_inputs);
  const entry_message* error = load_image(path, &plhs[0]);
  // A report ends the call, and the host frees the path's copy then.
  if (error != nullptr) report(entry, *error);
  mxFree(path);
}
