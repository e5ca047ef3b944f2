// info = rastinfo(path): what a float-map file's header says and what the
// file holds, as a struct in the manner of imfinfo, read from the header
// window and the file's size alone.
#include <cstdio>
#include <ctime>

#include "float_map_file.h"
#include "mex_entry.h"
#include "reader.h"

namespace {

// This entry's name, before each error's mnemonic, and its messages.
constexpr char entry[] = "rastinfo";
namespace message = entry_messages;

// The modification time as imfinfo's FileModDate gives it, in local time
// and English month names whatever the locale: 01-Jan-2027 23:41:29.
void format_date(std::int64_t seconds, char* out, std::size_t size) {
  static const char* const months[] = {"Jan", "Feb", "Mar", "Apr",
                                       "May", "Jun", "Jul", "Aug",
                                       "Sep", "Oct", "Nov", "Dec"};
  const std::time_t t = static_cast<std::time_t>(seconds);
  const std::tm* local = std::localtime(&t);
  if (local == nullptr || local->tm_mon < 0 || local->tm_mon > 11) {
    std::snprintf(out, size, "%s", "");
    return;
  }
  std::snprintf(out, size, "%02d-%s-%04d %02d:%02d:%02d", local->tm_mday,
                months[local->tm_mon], local->tm_year + 1900, local->tm_hour,
                local->tm_min, local->tm_sec);
}

// The path as the caller gave it, as characters: the array itself, or a
// string's conversion.
mxArray* filename_of(const mxArray* given) {
  if (mxIsChar(given)) return mxDuplicateArray(given);
  mxArray* chars = string_to_chars(given);
  return chars != nullptr ? chars : mxCreateString("");
}

// The struct of what the file holds. Every host call here may end the
// call (out of memory); by then no file is open and nothing of ours held.
mxArray* info_struct(const mxArray* given, const float_map_file_info& info) {
  const char* fields[] = {"Filename", "FileModDate", "FileSize",
                          "Format",   "Width",       "Height",
                          "BitDepth", "ColorType",   "DataOffset",
                          "Complete"};
  mxArray* s = mxCreateStructMatrix(1, 1, 10, fields);
  char date[32];
  format_date(info.modified_s, date, sizeof date);
  auto number = [](double value) { return mxCreateDoubleScalar(value); };
  mxSetField(s, 0, "Filename", filename_of(given));
  mxSetField(s, 0, "FileModDate", mxCreateString(date));
  mxSetField(s, 0, "FileSize", number(static_cast<double>(info.file_size)));
  mxSetField(s, 0, "Format", mxCreateString("pfm"));
  mxSetField(s, 0, "Width", number(static_cast<double>(info.layout.width)));
  mxSetField(s, 0, "Height", number(static_cast<double>(info.layout.height)));
  // Three channels of 32-bit floats, as imfinfo counts a pixel's bits.
  mxSetField(s, 0, "BitDepth", number(96));
  mxSetField(s, 0, "ColorType", mxCreateString("truecolor"));
  mxSetField(s, 0, "DataOffset",
             number(static_cast<double>(info.layout.offset)));
  mxSetField(s, 0, "Complete", mxCreateLogicalScalar(info.complete));
  return s;
}

}  // namespace

void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  if (nrhs < 1) report(entry, message::not_enough_inputs);
  if (nlhs > 1) report(entry, message::too_many_outputs);
  char* path = fetch_path(prhs[0]);
  if (path == nullptr) report(entry, message::invalid_inputs);
  float_map_file_info info{};
  const float_map_memory memory{host_strips, nullptr, nullptr, nullptr, host_pause,
                                nullptr};
  const entry_message* error =
      read_report_of(info_float_map_file(path, memory, &info));
  // A report ends the call, and the host frees the path's copy then.
  if (error != nullptr) report(entry, *error);
  mxFree(path);
  plhs[0] = info_struct(prhs[0], info);
}
