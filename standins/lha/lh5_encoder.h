// Our -lh5- compressor: LZ77 over an 8 KB window with matches of 3 to 256 bytes, coded in
// blocks of static Huffman tables as LHA 2.x lays them out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace standins {

// The compressed bytes of data.
std::vector<uint8_t> EncodeLh5(const uint8_t* data, size_t size);

}  // namespace standins
