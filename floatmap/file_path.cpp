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

#if defined(_WIN32)

namespace {

// The path in UTF-16 as Windows' wide calls take it, or false.
bool wide_path(const char* path, std::wstring* wide) {
  static_assert(sizeof(wchar_t) == sizeof(char16_t),
                "Windows' wide characters are UTF-16 code units");
  std::u16string units;
  if (!utf8_to_utf16(path, &units)) return false;
  wide->assign(units.begin(), units.end());
  return true;
}

bool is_regular(unsigned short mode) { return (mode & _S_IFMT) == _S_IFREG; }

}  // namespace

bool float_map_path_is_valid(const char* path) {
  std::u16string units;
  return utf8_to_utf16(path, &units);
}

std::FILE* open_for_writing(const char* path) {
  std::wstring wide;
  if (!wide_path(path, &wide)) return nullptr;
  return _wfopen(wide.c_str(), L"wb");
}

std::FILE* open_regular_for_reading(const char* path) {
  std::wstring wide;
  if (!wide_path(path, &wide)) return nullptr;
  struct _stat64 kind;
  if (_wstat64(wide.c_str(), &kind) != 0 || !is_regular(kind.st_mode)) {
    return nullptr;
  }
  std::FILE* file = _wfopen(wide.c_str(), L"rb");
  if (file == nullptr) return nullptr;
  if (_fstat64(_fileno(file), &kind) != 0 || !is_regular(kind.st_mode)) {
    std::fclose(file);
    return nullptr;
  }
  return file;
}

#else

bool float_map_path_is_valid(const char* /*path*/) { return true; }

std::FILE* open_for_writing(const char* path) { return std::fopen(path, "wb"); }

std::FILE* open_regular_for_reading(const char* path) {
  struct stat kind;
  if (stat(path, &kind) != 0 || !S_ISREG(kind.st_mode)) return nullptr;
  std::FILE* file = std::fopen(path, "rb");
  if (file == nullptr) return nullptr;
  if (fstat(fileno(file), &kind) != 0 || !S_ISREG(kind.st_mode)) {
    std::fclose(file);
    return nullptr;
  }
  return file;
}

#endif
