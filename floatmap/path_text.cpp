// UTF-8 decoding, and whether a path can be opened as given.
#include "path_text.h"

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

bool float_map_path_is_valid(const char* path) {
#if defined(_WIN32)
  std::u16string units;
  return utf8_to_utf16(path, &units);
#else
  static_cast<void>(path);
  return true;
#endif
}
