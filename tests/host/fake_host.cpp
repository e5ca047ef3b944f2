#include "fake_host.h"

#include <cctype>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <set>
#include <string>

#if defined(__linux__)
#include <dirent.h>
#elif defined(_WIN32)
#include <io.h>
#endif

struct mxArray_tag {
  mxArray_tag(mxClassID id, std::vector<std::size_t> shape)
      : class_id(id), dims(std::move(shape)) {}
  mxClassID class_id;
  std::vector<std::size_t> dims;
  bool sparse = false;
  std::vector<unsigned char> real;  // dense data, or a sparse matrix's values
  std::vector<unsigned char> imag;  // empty unless complex
  std::vector<mwIndex> ir, jc;      // sparse only
  std::basic_string<mxChar> chars;  // character arrays only
  // Complex: in the interleaved API the parts stand in pairs in real;
  // in the separate one the imaginary part is imag.
  bool is_complex = false;
  // A string object (MATLAB's string class): its texts, column-major, and
  // which of them are <missing>.
  bool is_string = false;
  std::vector<std::string> texts;
  std::vector<bool> missing;
  // A user's own class named string: what its char method gives.
  bool is_user_string = false;
  fake_host::user_char user_char = fake_host::user_char::number;
  // A 1 x 1 struct's fields, in order; it owns their arrays.
  std::vector<std::pair<std::string, mxArray*>> fields;
  ~mxArray_tag() {
    for (auto& field : fields) delete field.second;
  }
  mxArray_tag(const mxArray_tag&) = delete;
  mxArray_tag& operator=(const mxArray_tag&) = delete;
};

namespace {

// Unwinds a call that ended in an error, as MATLAB unwinds a C++ MEX file.
struct call_ended {};

fake_host::outcome* current = nullptr;  // the call in progress, if any
bool array_fails = false;
long end_at_allocation = -1;
long hook_at_allocation = -1;
std::function<void()> allocation_hook;
std::function<void()> eval_hook;
bool interrupt_eval = false;
bool warnings_error = false;
long eval_count = 0;
std::map<void*, std::size_t> host_blocks;  // and their sizes
std::size_t live_bytes = 0;                // host memory the call holds now
std::set<mxArray*> call_arrays;            // made by the call in progress

[[noreturn]] void refuse(const char* what) {
  std::fprintf(stderr, "test host: %s\n", what);
  std::abort();
}

[[noreturn]] void end_call(const char* id, const char* message, bool by_host) {
  if (current == nullptr) refuse("an error was raised outside a call");
  current->raised = true;
  current->host_ended = by_host;
  current->id = id;
  current->message = message;
  throw call_ended{};
}

// Host memory taken (or, negative, given back) during the call, and the
// most it ever held at once.
void hold(std::size_t bytes, bool taken) {
  if (current == nullptr) return;
  live_bytes = taken ? live_bytes + bytes : live_bytes - bytes;
  if (live_bytes > current->peak_bytes) current->peak_bytes = live_bytes;
}

// Counts a host allocation of the call, and ends the call where the test
// asked the host to run out of memory.
void host_allocation() {
  if (current == nullptr) return;
  const long n = current->allocations++;
  if (allocation_hook && (hook_at_allocation < 0 || n == hook_at_allocation)) {
    allocation_hook();
  }
  if (n == end_at_allocation) {
    end_at_allocation = -1;
    end_call("", "test host: out of memory", true);
  }
}

std::size_t element_size(mxClassID id) {
  switch (id) {
    case mxDOUBLE_CLASS:
    case mxINT64_CLASS:
    case mxUINT64_CLASS: return 8;
    case mxSINGLE_CLASS:
    case mxINT32_CLASS:
    case mxUINT32_CLASS: return 4;
    case mxINT16_CLASS:
    case mxUINT16_CLASS: return 2;
    default: return 1;
  }
}

std::size_t element_count(const std::vector<std::size_t>& dims) {
  std::size_t n = 1;
  for (std::size_t d : dims) n *= d;
  return n;
}

// MATLAB's identifier form: two or more components joined by colons, each
// a letter followed by letters, digits or underscores.
bool valid_identifier(const char* id) {
  int components = 0;
  const char* p = id;
  for (;;) {
    if (!std::isalpha(static_cast<unsigned char>(*p))) return false;
    while (std::isalnum(static_cast<unsigned char>(*p)) || *p == '_') ++p;
    ++components;
    if (*p == '\0') return components >= 2;
    if (*p++ != ':') return false;
  }
}

// The characters of valid UTF-8 text as the host keeps them: MATLAB's
// UTF-16 code units, or Octave's bytes unchanged.
std::basic_string<mxChar> host_chars(const std::string& s) {
#if defined(FAKE_HOST_OCTAVE_CHARS)
  return s;
#else
  std::u16string out;
  for (std::size_t i = 0; i < s.size();) {
    const auto b = static_cast<unsigned char>(s[i]);
    const int extra = b < 0x80 ? 0 : b < 0xE0 ? 1 : b < 0xF0 ? 2 : 3;
    std::uint32_t v = b & (0x7F >> extra);
    for (int k = 1; k <= extra; ++k) {
      v = (v << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    }
    if (v >= 0x10000) {
      out += static_cast<char16_t>(0xD800 + ((v - 0x10000) >> 10));
      out += static_cast<char16_t>(0xDC00 + ((v - 0x10000) & 0x3FF));
    } else {
      out += static_cast<char16_t>(v);
    }
    i += 1 + extra;
  }
  return out;
#endif
}

mxArray* track(mxArray* a) {
  if (current != nullptr) call_arrays.insert(a);
  return a;
}

}  // namespace

bool mxIsChar(const mxArray* a) { return a->class_id == mxCHAR_CLASS; }
bool mxIsNumeric(const mxArray* a) {
  return a->class_id >= mxDOUBLE_CLASS && a->class_id <= mxUINT64_CLASS;
}
bool mxIsLogical(const mxArray* a) { return a->class_id == mxLOGICAL_CLASS; }
bool mxIsSparse(const mxArray* a) { return a->sparse; }
bool mxIsComplex(const mxArray* a) { return a->is_complex; }
bool mxIsClass(const mxArray* a, const char* name) {
  if (a->is_string || a->is_user_string) {
    return std::strcmp(name, "string") == 0;
  }
  static const char* const names[] = {
      "unknown", "cell",   "struct", "logical", "char",           "void",
      "double",  "single", "int8",   "uint8",   "int16",          "uint16",
      "int32",   "uint32", "int64",  "uint64",  "function_handle"};
  const auto id = static_cast<std::size_t>(a->class_id);
  return id < sizeof names / sizeof names[0] &&
         std::strcmp(name, names[id]) == 0;
}
bool mxIsLogicalScalarTrue(const mxArray* a) {
  return a->class_id == mxLOGICAL_CLASS && a->real.size() == 1 &&
         a->real[0] != 0;
}
size_t mxGetM(const mxArray* a) { return a->dims.at(0); }
mwSize mxGetNumberOfDimensions(const mxArray* a) { return a->dims.size(); }
const mwSize* mxGetDimensions(const mxArray* a) { return a->dims.data(); }
// As MATLAB's: the dimensions change, the data does not move, so the
// count must stay; 1 for a count that would not.
int mxSetDimensions(mxArray* a, const mwSize* dims, mwSize ndim) {
  std::vector<std::size_t> next(dims, dims + ndim);
  if (element_count(next) != element_count(a->dims)) return 1;
  a->dims = std::move(next);
  return 0;
}
size_t mxGetN(const mxArray* a) {
  std::size_t n = 1;
  for (std::size_t i = 1; i < a->dims.size(); ++i) n *= a->dims[i];
  return n;
}
mxClassID mxGetClassID(const mxArray* a) { return a->class_id; }
namespace {
// MATLAB gives an empty array no data block: null.
void* data_of(const mxArray* a) {
  if (!a->sparse && element_count(a->dims) == 0) return nullptr;
  return const_cast<unsigned char*>(a->real.data());
}
}  // namespace
void* mxGetData(const mxArray* a) {
#if MX_HAS_INTERLEAVED_COMPLEX
  // MathWorks asks for the typed accessors in this API; an entry that
  // calls mxGetData there is refused, so that the tests show it does not.
  if (current != nullptr) refuse("mxGetData in the interleaved API");
#endif
  return data_of(a);
}
mxDouble* mxGetPr(const mxArray* a) {
#if MX_HAS_INTERLEAVED_COMPLEX
  // "mxGetPr is not supported for complex arrays" in this API: MATLAB
  // ends the call.
  if (a->is_complex) {
    end_call("MATLAB:mex:mxGetPrComplex",
             "mxGetPr does not support complex arrays", true);
  }
#endif
  return static_cast<mxDouble*>(data_of(a));
}
mxLogical* mxGetLogicals(const mxArray* a) {
  return a->class_id == mxLOGICAL_CLASS ? static_cast<mxLogical*>(data_of(a))
                                        : nullptr;
}
#if MX_HAS_INTERLEAVED_COMPLEX
// Each typed accessor gives null for an array of another class or
// complexity, as MATLAB's do.
namespace {
void* typed(const mxArray* a, mxClassID id, bool complex_pairs) {
  return a->class_id == id && a->is_complex == complex_pairs ? data_of(a)
                                                             : nullptr;
}
}  // namespace
#define FAKE_HOST_TYPED(type, id)                             \
  mx##type* mxGet##type##s(const mxArray* a) {                \
    return static_cast<mx##type*>(typed(a, id, false));       \
  }                                                           \
  mxComplex##type* mxGetComplex##type##s(const mxArray* a) {  \
    return static_cast<mxComplex##type*>(typed(a, id, true)); \
  }
FAKE_HOST_TYPED(Double, mxDOUBLE_CLASS)
FAKE_HOST_TYPED(Single, mxSINGLE_CLASS)
FAKE_HOST_TYPED(Int8, mxINT8_CLASS)
FAKE_HOST_TYPED(Uint8, mxUINT8_CLASS)
FAKE_HOST_TYPED(Int16, mxINT16_CLASS)
FAKE_HOST_TYPED(Uint16, mxUINT16_CLASS)
FAKE_HOST_TYPED(Int32, mxINT32_CLASS)
FAKE_HOST_TYPED(Uint32, mxUINT32_CLASS)
FAKE_HOST_TYPED(Int64, mxINT64_CLASS)
FAKE_HOST_TYPED(Uint64, mxUINT64_CLASS)
#undef FAKE_HOST_TYPED
#endif
mwIndex* mxGetIr(const mxArray* a) {
  return a->sparse ? const_cast<mwIndex*>(a->ir.data()) : nullptr;
}
mwIndex* mxGetJc(const mxArray* a) {
  return a->sparse ? const_cast<mwIndex*>(a->jc.data()) : nullptr;
}
mxChar* mxGetChars(const mxArray* a) {
  if (a->class_id != mxCHAR_CLASS || a->chars.empty()) return nullptr;
  return const_cast<mxChar*>(a->chars.data());
}

void* mxMalloc(mwSize n) {
  host_allocation();
  // "MATLAB returns either NULL or a valid pointer" for 0 bytes: NULL here.
  if (n == 0) return nullptr;
  void* block = std::malloc(n);
  if (block == nullptr) end_call("", "test host: out of memory", true);
  std::memset(block, 0xFF, n);  // mxMalloc does not initialise
  host_blocks[block] = n;
  hold(n, true);
  return block;
}

void mxFree(void* block) {
  if (block == nullptr) return;
  const auto found = host_blocks.find(block);
  if (found == host_blocks.end()) refuse("mxFree of a block it never gave");
  hold(found->second, false);
  host_blocks.erase(found);
  std::free(block);
}

mxArray* mxCreateUninitNumericArray(size_t ndim, size_t* dims,
                                    mxClassID class_id, mxComplexity flag) {
  if (array_fails) {
    array_fails = false;
    return nullptr;
  }
  const std::vector<std::size_t> shape(dims, dims + ndim);
  host_allocation();
  auto* a = new mxArray{class_id, shape};
  a->real.assign(element_count(shape) * element_size(class_id), 0xFF);
  if (flag == mxCOMPLEX) a->imag = a->real;
  a->is_complex = flag == mxCOMPLEX;
  hold(a->real.size() + a->imag.size(), true);
  return track(a);
}

size_t mxGetNumberOfElements(const mxArray* a) {
  return element_count(a->dims);
}

namespace {

// A new real array of the call holding one sample.
mxArray* scalar(mxClassID class_id, const void* value) {
  host_allocation();
  auto* a = new mxArray{class_id, {1, 1}};
  const auto* bytes = static_cast<const unsigned char*>(value);
  a->real.assign(bytes, bytes + element_size(class_id));
  hold(a->real.size(), true);
  return track(a);
}

}  // namespace

mxArray* mxCreateDoubleScalar(double value) {
  return scalar(mxDOUBLE_CLASS, &value);
}

mxArray* mxCreateLogicalScalar(mxLogical value) {
  const unsigned char byte = value ? 1 : 0;
  return scalar(mxLOGICAL_CLASS, &byte);
}

mxArray* mxCreateString(const char* str) {
  host_allocation();
  auto* a = new mxArray{mxCHAR_CLASS, {1, 0}};
  a->chars = host_chars(str);
  a->dims[1] = a->chars.size();
  return track(a);
}

mxArray* mxDuplicateArray(const mxArray* in) {
  if (!in->fields.empty() || in->is_string || in->is_user_string) {
    refuse("mxDuplicateArray of a struct or object: not modelled");
  }
  host_allocation();
  auto* a = new mxArray{in->class_id, in->dims};
  a->sparse = in->sparse;
  a->real = in->real;
  a->imag = in->imag;
  a->ir = in->ir;
  a->jc = in->jc;
  a->chars = in->chars;
  a->is_complex = in->is_complex;
  hold(a->real.size() + a->imag.size(), true);
  return track(a);
}

mxArray* mxCreateStructMatrix(mwSize m, mwSize n, int nfields,
                              const char** fieldnames) {
  if (m != 1 || n != 1) refuse("only 1 x 1 structs are modelled");
  host_allocation();
  auto* a = new mxArray{mxSTRUCT_CLASS, {1, 1}};
  for (int i = 0; i < nfields; ++i) {
    a->fields.emplace_back(fieldnames[i], nullptr);
  }
  return track(a);
}

void mxSetField(mxArray* pm, mwIndex index, const char* fieldname,
                mxArray* pvalue) {
  if (pm->class_id != mxSTRUCT_CLASS || index != 0) {
    refuse("mxSetField outside a 1 x 1 struct");
  }
  for (auto& field : pm->fields) {
    if (field.first != fieldname) continue;
    delete field.second;
    // The struct owns the value from now on, not the call.
    if (current != nullptr && call_arrays.erase(pvalue) != 0) {
      hold(pvalue->real.size() + pvalue->imag.size(), false);
    }
    field.second = pvalue;
    return;
  }
  refuse("mxSetField of a field the struct does not have");
}

mxArray* mxGetField(const mxArray* pm, mwIndex index, const char* fieldname) {
  if (pm->class_id != mxSTRUCT_CLASS || index != 0) return nullptr;
  for (const auto& field : pm->fields) {
    if (field.first == fieldname) return field.second;
  }
  return nullptr;
}

void mxDestroyArray(mxArray* a) {
  if (current != nullptr && call_arrays.erase(a) != 0) {
    hold(a->real.size() + a->imag.size(), false);
  }
  delete a;
}

// What a user's string class's char method gives.
mxArray* user_char_result(const mxArray* in) {
  switch (in->user_char) {
    // Unbacked, as a char result holds no host memory in the count.
    case fake_host::user_char::number:
      return fake_host::unbacked(mxDOUBLE_CLASS, {1, 1});
    case fake_host::user_char::cell: return new mxArray{mxCELL_CLASS, {1, 1}};
    case fake_host::user_char::itself:
      return fake_host::user_string(in->user_char);
  }
  refuse("user_char_result: no such kind");
}

// The three MATLAB functions the entries call, on string objects only:
// isStringScalar; ismissing, true for a <missing> scalar, and an error
// for a user's string class that has none; and char, which pads a string
// array's texts into the rows of a character matrix, or for a user's
// string class gives what its method gives. MathWorks' pages do not say
// what char makes of <missing>: here it gives '', a path that only the
// entries' own ismissing check refuses as invalid. An error comes back
// as an MException object, as MATLAB's trap returns it.
int mexEvalString(const char* command) {
  if (current == nullptr) refuse("mexEvalString outside a call");
  if (std::strcmp(command, "drawnow;") != 0)
    refuse("mexEvalString: only drawnow;");
  ++eval_count;
  if (eval_hook) eval_hook();
  if (interrupt_eval) {
    interrupt_eval = false;
    end_call("MATLAB:interrupt", "Operation terminated by user", true);
  }
  return 0;
}

mxArray* mexCallMATLABWithTrap(int nlhs, mxArray* plhs[], int nrhs,
                               mxArray* prhs[], const char* name) {
  if (nlhs != 1 || nrhs != 1) refuse("mexCallMATLABWithTrap: 1 in, 1 out");
  const mxArray* in = prhs[0];
  auto exception = [] { return track(new mxArray{mxOBJECT_CLASS, {1, 1}}); };
  if (std::strcmp(name, "isStringScalar") == 0) {
    auto* out = new mxArray{mxLOGICAL_CLASS, {1, 1}};
    out->real.assign(1, in->is_user_string ||
                            (in->is_string && element_count(in->dims) == 1));
    plhs[0] = track(out);
    return nullptr;
  }
  if (std::strcmp(name, "ismissing") == 0 && in->is_string) {
    if (element_count(in->dims) != 1) refuse("ismissing: a scalar only here");
    auto* out = new mxArray{mxLOGICAL_CLASS, {1, 1}};
    out->real.assign(1, in->missing[0]);
    plhs[0] = track(out);
    return nullptr;
  }
  if (std::strcmp(name, "ismissing") == 0) return exception();
  if (std::strcmp(name, "char") != 0 ||
      !(in->is_string || in->is_user_string)) {
    refuse("mexCallMATLABWithTrap: only char and isStringScalar of a string");
  }
  if (in->is_user_string) {
    plhs[0] = track(user_char_result(in));
    return nullptr;
  }
  std::vector<std::basic_string<mxChar>> rows;
  std::size_t width = 0;
  for (std::size_t i = 0; i < in->texts.size(); ++i) {
    rows.push_back(in->missing[i] ? std::basic_string<mxChar>()
                                  : host_chars(in->texts[i]));
    if (rows.back().size() > width) width = rows.back().size();
  }
  std::vector<mxChar> chars(rows.size() * width, ' ');
  for (std::size_t r = 0; r < rows.size(); ++r)
    for (std::size_t c = 0; c < rows[r].size(); ++c)
      chars[r + rows.size() * c] = rows[r][c];
  plhs[0] = track(fake_host::characters(chars, {rows.size(), width}));
  return nullptr;
}

void mexErrMsgIdAndTxt(const char* id, const char* format, ...) {
  if (!valid_identifier(id)) refuse("error identifier not component:mnemonic");
  char text[1024];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  end_call(id, text, false);
}

void mexWarnMsgIdAndTxt(const char* id, const char* format, ...) {
  if (current == nullptr) refuse("a warning outside a call");
  if (!valid_identifier(id))
    refuse("warning identifier not component:mnemonic");
  char text[1024];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  if (warnings_error) end_call(id, text, true);
  current->warnings.push_back(std::string(id) + ": " + text);
}

namespace fake_host {

mxArray* numeric(mxClassID class_id, std::vector<std::size_t> dims) {
  auto* a = new mxArray{class_id, std::move(dims)};
  a->real.assign(element_count(a->dims) * element_size(class_id), 0);
  return a;
}

mxArray* complex(mxClassID class_id, std::vector<std::size_t> dims) {
  mxArray* a = numeric(class_id, std::move(dims));
  a->is_complex = true;
#if MX_HAS_INTERLEAVED_COMPLEX
  // Each element's real part, then its imaginary part, side by side.
  const std::size_t size = element_size(class_id);
  std::vector<unsigned char> pairs;
  for (std::size_t i = 0; i < a->real.size(); i += size) {
    pairs.insert(pairs.end(), a->real.begin() + i, a->real.begin() + i + size);
    pairs.insert(pairs.end(), size, 0xFF);
  }
  a->real = std::move(pairs);
#else
  a->imag.assign(a->real.size(), 0xFF);
#endif
  return a;
}

void set_real(mxArray* a, std::size_t i, double value) {
  const std::size_t size = element_size(a->class_id);
#if MX_HAS_INTERLEAVED_COMPLEX
  const std::size_t at = (a->is_complex ? 2 * i : i) * size;
#else
  const std::size_t at = i * size;
#endif
  unsigned char bytes[8];
  switch (a->class_id) {
    case mxDOUBLE_CLASS: std::memcpy(bytes, &value, 8); break;
    case mxSINGLE_CLASS: {
      const auto f = static_cast<float>(value);
      std::memcpy(bytes, &f, 4);
      break;
    }
    case mxINT16_CLASS: {
      const auto v = static_cast<std::int16_t>(value);
      std::memcpy(bytes, &v, 2);
      break;
    }
    default: refuse("set_real: a class the tests do not use");
  }
  std::memcpy(&a->real[at], bytes, size);
}

mxArray* string_array(std::vector<std::string> texts,
                      std::vector<std::size_t> dims,
                      std::vector<bool> missing) {
  auto* a = new mxArray{mxOBJECT_CLASS, std::move(dims)};
  a->is_string = true;
  a->texts = std::move(texts);
  a->missing = missing.empty() ? std::vector<bool>(a->texts.size(), false)
                               : std::move(missing);
  return a;
}

mxArray* user_string(user_char gives) {
  auto* a = new mxArray{mxOBJECT_CLASS, {1, 1}};
  a->is_user_string = true;
  a->user_char = gives;
  return a;
}

mxArray* sparse(mxClassID class_id, std::size_t rows, std::size_t cols,
                std::vector<double> values, std::vector<mwIndex> row,
                std::vector<mwIndex> col_start) {
  auto* a = new mxArray{class_id, {rows, cols}};
  a->sparse = true;
  for (double v : values) {
    if (class_id == mxLOGICAL_CLASS) {
      a->real.push_back(v != 0);
    } else if (class_id == mxSINGLE_CLASS) {
      const auto f = static_cast<float>(v);
      unsigned char bytes[sizeof f];
      std::memcpy(bytes, &f, sizeof f);
      a->real.insert(a->real.end(), bytes, bytes + sizeof f);
    } else {
      unsigned char bytes[sizeof v];
      std::memcpy(bytes, &v, sizeof v);
      a->real.insert(a->real.end(), bytes, bytes + sizeof v);
    }
  }
  a->ir = std::move(row);
  a->jc = std::move(col_start);
  return a;
}

mxArray* unbacked(mxClassID class_id, std::vector<std::size_t> dims) {
  return new mxArray{class_id, std::move(dims)};
}

mxArray* object() { return new mxArray{mxOBJECT_CLASS, {1, 1}}; }

mxArray* text(const std::string& utf8) {
  std::basic_string<mxChar> chars = host_chars(utf8);
  return characters(std::vector<mxChar>(chars.begin(), chars.end()),
                    {1, chars.size()});
}

mxArray* characters(std::vector<mxChar> chars, std::vector<std::size_t> dims) {
  auto* a = new mxArray{mxCHAR_CLASS, std::move(dims)};
  a->chars.assign(chars.begin(), chars.end());
  return a;
}

void destroy(mxArray* array) { delete array; }

std::vector<std::size_t> dims(const mxArray* array) { return array->dims; }

outcome call(entry_point entry, int nlhs, mxArray* plhs[], int nrhs,
             const mxArray* prhs[]) {
  outcome result;
  current = &result;
  live_bytes = 0;
  try {
    entry(nlhs, plhs, nrhs, prhs);
  } catch (const call_ended&) {
  }
  current = nullptr;
  // What MATLAB frees when a call ends: the call's mxMalloc blocks, and
  // the arrays it made that are not in an output slot.
  // A call that ended in an error returns nothing: arrays it placed in
  // its output slots are reclaimed with the rest.
  if (result.raised && plhs != nullptr) {
    for (int i = 0; i < (nlhs > 1 ? nlhs : 1); ++i) plhs[i] = nullptr;
  }
  result.blocks_left = static_cast<long>(host_blocks.size());
  for (const auto& block : host_blocks) std::free(block.first);
  host_blocks.clear();
  const int slots = plhs == nullptr ? 0 : (nlhs > 1 ? nlhs : 1);
  for (mxArray* a : call_arrays) {
    bool returned = false;
    for (int i = 0; i < slots; ++i) returned = returned || plhs[i] == a;
    if (!returned) {
      ++result.arrays_left;
      delete a;
    }
  }
  call_arrays.clear();
  end_at_allocation = -1;
  return result;
}

void fail_next_array() { array_fails = true; }
void end_call_at_allocation(long n) { end_at_allocation = n; }
void at_allocation(long n, std::function<void()> hook) {
  hook_at_allocation = n;
  allocation_hook = std::move(hook);
}

void at_eval(std::function<void()> hook) { eval_hook = std::move(hook); }
void interrupt_at_eval() { interrupt_eval = true; }
void warnings_as_errors() { warnings_error = true; }
long evaluations() { return eval_count; }

void reset() {
  array_fails = false;
  end_at_allocation = -1;
  hook_at_allocation = -1;
  allocation_hook = nullptr;
  eval_hook = nullptr;
  interrupt_eval = false;
  warnings_error = false;
  eval_count = 0;
}

}  // namespace fake_host

int open_descriptor_count() {
#if defined(__linux__)
  DIR* dir = opendir("/proc/self/fd");
  int count = 0;
  while (readdir(dir) != nullptr) ++count;
  closedir(dir);
  return count;
#elif defined(_WIN32)
  // The C runtime's descriptors: a FILE left open keeps one.
  int count = 0;
  for (int fd = 0; fd < 2048; ++fd) {
    if (_get_osfhandle(fd) != -1) ++count;
  }
  return count;
#else
  return -1;
#endif
}
