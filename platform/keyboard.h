// The keyboard on standard input.
#pragma once

#include <cstdint>

namespace bios {

// Reads one key without echo. A terminal is in raw mode only while the key is read. Keys
// without a character come as 0 and, on the next call, the PC scan code ('H' up, 'P' down,
// 'K' left, 'M' right, 'G' Home, 'O' End, 'S' Delete). The end of input reads as 13.
uint8_t ReadKey();

// Reads keys from this descriptor instead of standard input (tests).
void SetInputDescriptor(int fd);

}  // namespace bios
