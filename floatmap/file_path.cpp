// UTF-8 decoding and the file opens of the float-map routines.
#include "file_path.h"

#include <sys/stat.h>
#include <sys/types.h>

#if defined(_WIN32)
#include <wchar.h>
#endif

bool utf8_to_utf16(const char* in, std::u16string* out) {
  out->clear();
  const auto* p = reinterpret_cast<const unsigned char*>(in);
  while (*p != 0) {
    const unsigned lead = *p++;
    std::uint32_t code = 0;
    int extra = 0;
    std::uint32_t least = 0;  // the smallest code of this length
    if (lead < 0x80) {
      code = lead;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
      code = lead & 0x1F;
      extra = 1;
      least = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      code = lead & 0x0F;
      extra = 2;
      least = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      code = lead & 0x07;
      extra = 3;
      least = 0x10000;
    } else {
      return false;  // a continuation byte, or a lead no text uses
    }
    for (int k = 0; k < extra; ++k) {
      if ((*p & 0xC0) != 0x80) return false;  // cut short (NUL included)
      code = (code << 6) | (*p++ & 0x3F);
    }
    if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
      return false;
    }
    if (code >= 0x10000) {
      code -= 0x10000;
      out->push_back(static_cast<char16_t>(0xD800 + (code >> 10)));
      out->push_back(static_cast<char16_t>(0xDC00 + (code & 0x3FF)));
    } else {
      out->push_back(static_cast<char16_t>(code));
    }
  }
  return true;
}

namespace {

// The system's own form of a path, and the three calls made with it.
#if defined(_WIN32)
// UTF-16, for the wide-character calls.
using native_path = std::wstring;

bool to_native(const char* path, native_path* native) {
  static_assert(sizeof(wchar_t) == sizeof(char16_t),
                "Windows' wide characters are UTF-16 code units");
  std::u16string units;
  if (!utf8_to_utf16(path, &units)) return false;
  native->assign(units.begin(), units.end());
  return true;
}

bool is_regular(unsigned short mode) { return (mode & _S_IFMT) == _S_IFREG; }

std::FILE* open_native(const native_path& path, bool writing) {
  return _wfopen(path.c_str(), writing ? L"wb" : L"rb");
}

bool names_regular_file(const native_path& path) {
  struct _stat64 kind;
  return _wstat64(path.c_str(), &kind) == 0 && is_regular(kind.st_mode);
}

bool opened_regular_file(std::FILE* file) {
  struct _stat64 kind;
  return _fstat64(_fileno(file), &kind) == 0 && is_regular(kind.st_mode);
}
#else
// The bytes as they are.
using native_path = const char*;

bool to_native(const char* path, native_path* native) {
  *native = path;
  return true;
}

std::FILE* open_native(native_path path, bool writing) {
  return std::fopen(path, writing ? "wb" : "rb");
}

bool names_regular_file(native_path path) {
  struct stat kind;
  return stat(path, &kind) == 0 && S_ISREG(kind.st_mode);
}

bool opened_regular_file(std::FILE* file) {
  struct stat kind;
  return fstat(fileno(file), &kind) == 0 && S_ISREG(kind.st_mode);
}
#endif

}  // namespace

bool float_map_path_is_valid(const char* path) {
  native_path native;
  return to_native(path, &native);
}

std::FILE* open_for_writing(const char* path) {
  native_path native;
  if (!to_native(path, &native)) return nullptr;
  return open_native(native, true);
}

std::FILE* open_regular_for_reading(const char* path) {
  native_path native;
  if (!to_native(path, &native) || !names_regular_file(native)) return nullptr;
  std::FILE* file = open_native(native, false);
  if (file == nullptr) return nullptr;
  if (!opened_regular_file(file)) {
    std::fclose(file);
    return nullptr;
  }
  return file;
}
