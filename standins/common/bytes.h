// Little-endian fields of the archives' headers, and a stdio file closed at the end of a scope.
#pragma once

#include <cstdint>
#include <cstdio>

namespace standins {

inline uint16_t U16(const unsigned char* p) {
  return uint16_t(p[0] | p[1] << 8);
}
inline uint32_t U32(const unsigned char* p) {
  return uint32_t(U16(p) | uint32_t(U16(p + 2)) << 16);
}
inline uint64_t U64(const unsigned char* p) {
  return U32(p) | uint64_t(U32(p + 4)) << 32;
}

// Closes the file when the scope ends, on every return.
struct Closer {
  FILE* f;
  ~Closer() { std::fclose(f); }
};

}  // namespace standins
