// The numeric sample types a save takes, in one list that the core's
// enum, its conversions and their instantiations, and the entry's class
// table all expand. Each row is X(name, C++ type, host class, host stem):
// the host's class ID is mx<class>_CLASS, its typed accessors
// mxGet<stem> and mxGetComplex<stem>. Logical samples, which have no
// complex form, stand apart (float_map_sample::logical).
#ifndef FLOATMAP_SAMPLE_TYPES_H
#define FLOATMAP_SAMPLE_TYPES_H

#include <cstdint>

#define FLOATMAP_NUMERIC_SAMPLES(X)         \
  X(float32, float, SINGLE, Singles)        \
  X(float64, double, DOUBLE, Doubles)       \
  X(int8, std::int8_t, INT8, Int8s)         \
  X(uint8, std::uint8_t, UINT8, Uint8s)     \
  X(int16, std::int16_t, INT16, Int16s)     \
  X(uint16, std::uint16_t, UINT16, Uint16s) \
  X(int32, std::int32_t, INT32, Int32s)     \
  X(uint32, std::uint32_t, UINT32, Uint32s) \
  X(int64, std::int64_t, INT64, Int64s)     \
  X(uint64, std::uint64_t, UINT64, Uint64s)

#endif  // FLOATMAP_SAMPLE_TYPES_H
