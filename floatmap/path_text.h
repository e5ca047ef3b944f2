// File paths as the float-map routines take them: the text of a path.
//
// A path is a zero-terminated byte string. On Windows it is UTF-8 and is
// opened through the wide-character calls in UTF-16: the narrow calls read
// a path in the ANSI code page, where most of the world's characters have
// no place. Elsewhere the bytes go to the system unchanged, as file names
// there are bytes.
#ifndef FLOATMAP_PATH_TEXT_H
#define FLOATMAP_PATH_TEXT_H

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

// Encodes n UTF-16 code units as UTF-8 into out (no terminator added),
// and stores the byte count in length; with a null out it only counts.
// Returns false for an unpaired surrogate, which no UTF-8 can carry, or a
// count whose bytes could not be counted. Unit is any 16-bit code unit
// type (char16_t, or a host's own).
template <typename Unit>
bool utf16_to_utf8(const Unit* in, std::size_t n, char* out,
                   std::size_t* length_out) {
  // Each unit gives at most 3 bytes (a pair gives 4 for 2 units).
  if (n > (SIZE_MAX - 1) / 3) return false;
  std::size_t length = 0;
  for (std::size_t i = 0; i < n; ++i) {
    std::uint32_t code = static_cast<std::uint32_t>(in[i]) & 0xFFFF;
    if (code >= 0xDC00 && code <= 0xDFFF) return false;
    if (code >= 0xD800 && code <= 0xDBFF) {
      const std::uint32_t low =
          i + 1 < n ? static_cast<std::uint32_t>(in[i + 1]) & 0xFFFF : 0;
      if (low < 0xDC00 || low > 0xDFFF) return false;
      code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
      ++i;
    }
    char bytes[4];
    std::size_t size = 0;
    if (code < 0x80) {
      bytes[size++] = static_cast<char>(code);
    } else if (code < 0x800) {
      bytes[size++] = static_cast<char>(0xC0 | (code >> 6));
      bytes[size++] = static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
      bytes[size++] = static_cast<char>(0xE0 | (code >> 12));
      bytes[size++] = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      bytes[size++] = static_cast<char>(0x80 | (code & 0x3F));
    } else {
      bytes[size++] = static_cast<char>(0xF0 | (code >> 18));
      bytes[size++] = static_cast<char>(0x80 | ((code >> 12) & 0x3F));
      bytes[size++] = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      bytes[size++] = static_cast<char>(0x80 | (code & 0x3F));
    }
    for (std::size_t b = 0; b < size; ++b) {
      if (out != nullptr) out[length] = bytes[b];
      ++length;
    }
  }
  *length_out = length;
  return true;
}

// Decodes zero-terminated UTF-8 into UTF-16 code units. Returns false for
// bytes that are not UTF-8: a stray continuation byte, a sequence cut
// short, an overlong form, an encoded surrogate, or a code beyond
// U+10FFFF.
bool utf8_to_utf16(const char* in, std::u16string* out);

// True when path can be opened as given: on Windows, when it is UTF-8;
// elsewhere always, since the bytes are passed on unchanged.
bool float_map_path_is_valid(const char* path);

#endif  // FLOATMAP_PATH_TEXT_H
