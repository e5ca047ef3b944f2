#ifndef TESTS_UNIT_TEST_SUPPORT_H
#define TESTS_UNIT_TEST_SUPPORT_H

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

// A temporary stream holding exactly these bytes, positioned at the end
// so that readers must seek for themselves.
inline std::FILE* stream_of(const std::string& bytes) {
  std::FILE* f = std::tmpfile();
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  return f;
}

inline std::string file_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

inline std::string float_bytes(float v) {
  return std::string(reinterpret_cast<const char*>(&v), sizeof v);
}

#endif
