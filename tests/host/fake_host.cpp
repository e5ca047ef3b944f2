#include "fake_host.h"

#include <dirent.h>

#include <csetjmp>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>

#include "floatmap.h"

struct mxArray {
  mxClassID class_id;
  std::vector<std::size_t> dims;
  std::vector<unsigned char> data;
  std::string chars;
};

namespace {

std::jmp_buf* report_target = nullptr;
fake_host::outcome* report_outcome = nullptr;
bool array_fails = false;
bool string_fails = false;
std::set<void*> host_blocks;

std::size_t element_size(mxClassID id) {
  switch (id) {
    case mxDOUBLE_CLASS:
    case mxINT64_CLASS:
    case mxUINT64_CLASS:
      return 8;
    case mxSINGLE_CLASS:
    case mxINT32_CLASS:
    case mxUINT32_CLASS:
      return 4;
    case mxINT16_CLASS:
    case mxUINT16_CLASS:
      return 2;
    default:
      return 1;
  }
}

std::size_t trailing_product(const mxArray* a) {
  std::size_t n = 1;
  for (std::size_t i = 1; i < a->dims.size(); ++i) n *= a->dims[i];
  return n;
}

}  // namespace

bool mxIsChar(const mxArray* a) { return a->class_id == mxCHAR_CLASS; }
bool mxIsNumeric(const mxArray* a) {
  return a->class_id >= mxDOUBLE_CLASS && a->class_id <= mxUINT64_CLASS;
}
bool mxIsLogical(const mxArray* a) { return a->class_id == mxLOGICAL_CLASS; }
bool mxIsSparse(const mxArray*) { return false; }
std::size_t mxGetM(const mxArray* a) { return a->dims.at(0); }
std::size_t mxGetN(const mxArray* a) { return trailing_product(a); }
mxClassID mxGetClassID(const mxArray* a) { return a->class_id; }
void* mxGetData(const mxArray* a) {
  return const_cast<unsigned char*>(a->data.data());
}
double* mxGetPr(const mxArray* a) {
  return static_cast<double*>(mxGetData(a));
}
mwIndex* mxGetIr(const mxArray*) { return nullptr; }
mwIndex* mxGetJc(const mxArray*) { return nullptr; }

void* mxMalloc(std::size_t bytes) {
  void* block = std::malloc(bytes == 0 ? 1 : bytes);
  host_blocks.insert(block);
  return block;
}

void mxFree(void* block) {
  host_blocks.erase(block);
  std::free(block);
}

int mxGetString(const mxArray* a, char* buffer, mwSize size) {
  if (a->class_id != mxCHAR_CLASS || size == 0) return 1;
  if (string_fails) {
    string_fails = false;
    buffer[0] = '\0';
    return 1;
  }
  const std::size_t n = a->chars.size() < size - 1 ? a->chars.size() : size - 1;
  std::memcpy(buffer, a->chars.data(), n);
  buffer[n] = '\0';
  return n == a->chars.size() ? 0 : 1;
}

mxArray* mxCreateUninitNumericArray(mwSize ndim, const mwSize* dims,
                                    mxClassID class_id, mxComplexity) {
  if (array_fails) {
    array_fails = false;
    return nullptr;
  }
  return fake_host::numeric(class_id,
                            std::vector<std::size_t>(dims, dims + ndim));
}

void mexErrMsgIdAndTxt(const char* id, const char* format, ...) {
  char text[1024];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  report_outcome->raised = true;
  report_outcome->id = id;
  report_outcome->message = text;
  std::longjmp(*report_target, 1);
}

namespace fake_host {

mxArray* numeric(mxClassID class_id, std::vector<std::size_t> dims) {
  auto* a = new mxArray{class_id, std::move(dims), {}, {}};
  std::size_t n = 1;
  for (std::size_t d : a->dims) n *= d;
  a->data.assign(n * element_size(class_id), 0);
  return a;
}

mxArray* text(const std::string& value) {
  return new mxArray{mxCHAR_CLASS, {1, value.size()}, {}, value};
}

void destroy(mxArray* array) { delete array; }

std::vector<std::size_t> dims(const mxArray* array) { return array->dims; }

outcome call(entry_point entry, int nlhs, mxArray* plhs[], int nrhs,
             const mxArray* prhs[]) {
  outcome result;
  std::jmp_buf target;
  report_target = &target;
  report_outcome = &result;
  if (setjmp(target) == 0) entry(nlhs, plhs, nrhs, prhs);
  report_target = nullptr;
  report_outcome = nullptr;
  return result;
}

void fail_next_array() { array_fails = true; }
void fail_next_string() { string_fails = true; }
long live_host_blocks() { return static_cast<long>(host_blocks.size()); }

void reset() {
  array_fails = false;
  string_fails = false;
  for (void* block : host_blocks) std::free(block);
  host_blocks.clear();
}

}  // namespace fake_host

namespace pixel_counter {
long live = 0;
long allocations = 0;
std::size_t largest_request = 0;
bool refuse = false;
void reset() {
  live = 0;
  allocations = 0;
  largest_request = 0;
  refuse = false;
}
}  // namespace pixel_counter

float* allocate_pixels(std::size_t count) {
  if (count > pixel_counter::largest_request) {
    pixel_counter::largest_request = count;
  }
  if (pixel_counter::refuse || count > SIZE_MAX / sizeof(float)) {
    return nullptr;
  }
  ++pixel_counter::live;
  ++pixel_counter::allocations;
  return static_cast<float*>(std::malloc(count == 0 ? 1 : count * 4));
}

void release_pixels(float* pixels) {
  if (pixels != nullptr) --pixel_counter::live;
  std::free(pixels);
}

int open_descriptor_count() {
  DIR* dir = opendir("/proc/self/fd");
  int count = 0;
  while (readdir(dir) != nullptr) ++count;
  closedir(dir);
  return count;
}
