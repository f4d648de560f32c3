#include "standins/lha/crc16.h"

namespace standins {
namespace {

struct Table {
  uint16_t v[256];
  Table() {
    for (int i = 0; i < 256; ++i) {
      uint16_t c = uint16_t(i);
      for (int k = 0; k < 8; ++k) c = (c & 1) ? uint16_t((c >> 1) ^ 0xA001) : uint16_t(c >> 1);
      v[i] = c;
    }
  }
};

}  // namespace

uint16_t Crc16(uint16_t crc, const void* data, size_t size) {
  static const Table table;
  const unsigned char* p = static_cast<const unsigned char*>(data);
  for (size_t i = 0; i < size; ++i) crc = uint16_t(table.v[(crc ^ p[i]) & 0xFF] ^ (crc >> 8));
  return crc;
}

}  // namespace standins
