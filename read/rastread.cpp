// img = rastread(path, rows) and img = rastread(path, rows, cols): reads
// a band of rows, or a region, of a float-map file into a new single
// array, reading only the bytes the region needs.
#include <cmath>
#include <cstdio>

#include "float_map_file.h"
#include "mex_entry.h"
#include "reader.h"

namespace {

// This entry's name, before each error's mnemonic, and its messages.
constexpr char entry[] = "rastread";
namespace message = entry_messages;

// A [first last] pair as the caller gave it: a real, full double array of
// two elements, or false.
bool pair_of(const mxArray* array, double pair[2]) {
  if (mxGetClassID(array) != mxDOUBLE_CLASS || mxIsComplex(array) ||
      mxIsSparse(array) || mxGetNumberOfElements(array) != 2) {
    return false;
  }
#if MX_HAS_INTERLEAVED_COMPLEX && !defined(HAVE_OCTAVE)
  const double* values = mxGetDoubles(array);  // as this API asks
#else
  const double* values = mxGetPr(array);
#endif
  pair[0] = values[0];
  pair[1] = values[1];
  return true;
}

// A 1-based index as the core takes it; 0, which no image has, for a
// value that is not a whole number within reach.
std::int64_t index_of(double value) {
  const double reach = 9007199254740992.0;  // 2^53: every integer exact
  if (!(value >= -reach && value <= reach) || std::floor(value) != value) {
    return 0;
  }
  return static_cast<std::int64_t>(value);
}

}  // namespace

void mexFunction(int nlhs, mxArray* plhs[], int nrhs, const mxArray* prhs[]) {
  if (nrhs < 2) report(entry, message::not_enough_inputs);
  if (nlhs > 1) report(entry, message::too_many_outputs);
  double rows[2] = {0, 0};
  double cols[2] = {0, 0};
  const bool all_columns = nrhs < 3;
  if (!pair_of(prhs[1], rows) || (!all_columns && !pair_of(prhs[2], cols))) {
    report(entry, message::invalid_inputs);
  }
  const float_map_region_request request{index_of(rows[0]), index_of(rows[1]),
                                         index_of(cols[0]), index_of(cols[1]),
                                         all_columns};
  // The path's copy comes last of the checks, since it holds host memory.
  char* path = fetch_path(prhs[0]);
  if (path == nullptr) report(entry, message::invalid_inputs);

  mxArray* array = nullptr;
  float_map_layout image{};
  const float_map_status status = read_float_map_region(
      path, request,
      float_map_memory{host_strips, new_host_image, drop_host_image,
                       nullptr, host_pause, &array},
      &image);
  // A report ends the call, and the host frees the path's copy then.
  if (status == float_map_status::bad_region) {
    char text[320];
    char columns[96] = "every column";
    if (!all_columns) {
      std::snprintf(columns, sizeof columns, "columns [%.17g %.17g]", cols[0],
                    cols[1]);
    }
    // Dimensions as doubles, exact below 2^53: %zu is not in every C
    // runtime a Windows build may use.
    std::snprintf(text, sizeof text,
                  "%s Asked for rows [%.17g %.17g] and %s of a %.0f x %.0f "
                  "image (rows x columns).",
                  message::bad_region.text, rows[0], rows[1], columns,
                  static_cast<double>(image.height),
                  static_cast<double>(image.width));
    const entry_message detailed{message::bad_region.mnemonic, text, ""};
    report(entry, detailed);
  }
  const entry_message* error = read_report_of(status);
  if (error != nullptr) report(entry, *error);
  mxFree(path);
  plhs[0] = array;
}
