// Paths: UTF-16 to UTF-8 as MATLAB's characters are encoded, UTF-8 to
// UTF-16 as Windows opens a name, and which kinds of file are read.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#if defined(__linux__)
#include <sys/stat.h>
#endif

#include "float_map_stream.h"
#include "path_level.h"
#include "path_text.h"
#include "stable_read.h"
#include "system_file.h"
#include "test_support.h"

namespace {

struct text_case {
  const char* name;
  std::u16string utf16;
  std::string utf8;
};

const text_case valid_texts[] = {
    {"empty", u"", ""},
    {"ASCII", u"a/b.pfm", "a/b.pfm"},
    {"two bytes", u"caf\u00e9", "caf\xc3\xa9"},
    {"three bytes", u"\u753b\u20ac", "\xe7\x94\xbb\xe2\x82\xac"},
    {"largest of each length", u"\u007f\u07ff\uffff",
     "\x7f\xdf\xbf\xef\xbf\xbf"},
    {"beyond the BMP", u"\U0001F600", "\xf0\x9f\x98\x80"},
    {"last code point", u"\U0010FFFF", "\xf4\x8f\xbf\xbf"},
};

TEST(PathText, ValidTextConvertsBothWays) {
  for (const text_case& c : valid_texts) {
    std::size_t n = 0;
    ASSERT_TRUE(utf16_to_utf8(c.utf16.data(), c.utf16.size(), nullptr, &n));
    ASSERT_EQ(n, c.utf8.size()) << c.name;
    std::string bytes(n + 1, '?');
    std::size_t written = 0;
    EXPECT_TRUE(
        utf16_to_utf8(c.utf16.data(), c.utf16.size(), &bytes[0], &written));
    EXPECT_EQ(written, n) << c.name;
    EXPECT_EQ(bytes, c.utf8 + "?") << c.name << ": wrote past its bytes";
    std::u16string units = u"stale";
    EXPECT_TRUE(utf8_to_utf16(c.utf8.c_str(), &units)) << c.name;
    EXPECT_EQ(units, c.utf16) << c.name;
  }
}

TEST(PathText, UnpairedSurrogatesHaveNoUtf8) {
  const std::u16string cases[] = {
      std::u16string(1, char16_t(0xD83D)),
      std::u16string(1, char16_t(0xDE00)),
      std::u16string{char16_t(0xD83D), u'x'},
      std::u16string{char16_t(0xDE00), char16_t(0xD83D)},
      std::u16string{u'a', char16_t(0xD800), char16_t(0xD800),
                     char16_t(0xDC00)},
  };
  for (const std::u16string& c : cases) {
    std::size_t n = 0;
    EXPECT_FALSE(utf16_to_utf8(c.data(), c.size(), nullptr, &n));
  }
}

TEST(PathText, InvalidUtf8IsRefused) {
  const char* cases[] = {
      "\x80",              // continuation byte first
      "a\xc3",             // cut short at the end
      "\xc3(",             // cut short by another byte
      "\xe2\x82",          // three-byte form cut short
      "\xc0\xaf",          // overlong '/'
      "\xe0\x80\xaf",      // overlong '/' in three bytes
      "\xf0\x82\x82\xac",  // overlong euro sign
      "\xed\xa0\x80",      // an encoded surrogate
      "\xf4\x90\x80\x80",  // beyond U+10FFFF
      "\xff",              // a byte no UTF-8 uses
  };
  for (const char* c : cases) {
    std::u16string units;
    EXPECT_FALSE(utf8_to_utf16(c, &units)) << c;
  }
}

// Only a regular file is opened for reading, and a symlink to one counts
// as one; everything else is refused before a byte is read.
TEST(OpenForReading, OnlyRegularFiles) {
  scratch_folder scratch;
  const std::string file = scratch.file("plain.pfm");
  put_file(file, "PF\n1\n1\n-1\n0123456789ab");
  std::FILE* f = open_regular_for_reading(file.c_str());
  ASSERT_NE(f, nullptr);
  std::fclose(f);
  const std::string refused[] = {
    scratch.path(),
    scratch.file("missing.pfm"),
#if defined(_WIN32)
    "NUL",
#else
    "/dev/null",
#endif
  };
  for (const std::string& path : refused) {
    EXPECT_EQ(open_regular_for_reading(path.c_str()), nullptr) << path;
    float_map_layout layout{};
    EXPECT_EQ(probe_at(path, &layout), float_map_status::open_error) << path;
  }
#if defined(__linux__)
  const std::string fifo = scratch.file("fifo.pfm");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_EQ(open_regular_for_reading(fifo.c_str()), nullptr);
  const std::string link = scratch.file("link.pfm");
  std::filesystem::create_symlink(native_path(file), native_path(link));
  f = open_regular_for_reading(link.c_str());
  EXPECT_NE(f, nullptr);
  if (f != nullptr) std::fclose(f);
#endif
}

}  // namespace
