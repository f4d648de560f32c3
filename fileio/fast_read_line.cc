#include "fileio/fast_read_line.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Refills the buffer through the file's own transfer (a DOS read, or the piece read ahead). A
// failed read counts as the end of the data and is left as the I/O result, so that a caller's
// I/O check stops the run instead of taking a truncated file for a whole one.
bool Refill(TextFile& file) {
  uint16_t error = file.transferHandler(file);
  if (error != 0) {
    SetIoResult(error);
    file.readPosition = 0;
    file.endOfData = 0;
  }
  return file.endOfData > 0;
}

inline bool Special(char c) {
  return c == '\r' || c == '\n' || c == 26;
}

}  // namespace

const char* FindLineByte(const char* p, const char* end) {
#if defined(__SSE2__)
  const __m128i cr = _mm_set1_epi8('\r');
  const __m128i lf = _mm_set1_epi8('\n');
  const __m128i z = _mm_set1_epi8(26);
  while (end - p >= 16) {
    __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    __m128i hit = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, cr), _mm_cmpeq_epi8(bytes, lf)),
                               _mm_cmpeq_epi8(bytes, z));
    int mask = _mm_movemask_epi8(hit);
    if (mask != 0) return p + __builtin_ctz(unsigned(mask));
    p += 16;
  }
#endif
  while (p < end && !Special(*p)) ++p;
  return p;
}

int FastReadChars(TextFile& file, char* chars, uint16_t max, bool* lineEnded) {
  int limit = max > 0 ? max - 1 : 0;
  int n = 0;
  bool ended = true;
  bool endOfText = false;
  bool droppedReturn = false;
  for (;;) {
    if (file.readPosition >= file.endOfData && !Refill(file)) {
      endOfText = true;
      break;
    }
    const char* p = file.buffer + file.readPosition;
    const char* end = file.buffer + file.endOfData;
    // Copy the run of ordinary bytes in one pass.
    int room = limit - n;
    const char* q = FindLineByte(p, end - p > room ? p + room : end);
    std::memcpy(chars + n, p, size_t(q - p));
    n += int(q - p);
    file.readPosition = uint16_t(q - file.buffer);
    if (q == end) continue;
    char c = *q;
    if (Special(c)) {
      ++file.readPosition;
      if (c == '\r') {
        // The usual line end, carriage return and line feed, taken in one step.
        if (file.readPosition < file.endOfData && file.buffer[file.readPosition] == '\n') {
          ++file.readPosition;
          break;
        }
        droppedReturn = true;
        continue;
      }
      if (c == 26) endOfText = true;
      break;
    }
    // The piece is full and the line goes on: the next call continues inside it. (A line end
    // right behind a full piece was taken above, so a piece never ends just before one.)
    ended = false;
    break;
  }
  // Carriage returns dropped before the end of the data or a Ctrl-Z were a line that the
  // end-of-file test saw waiting: it comes back as an empty line, and the next call goes on.
  if (endOfText && n == 0 && !droppedReturn) {
    chars[0] = 26;
    n = max > 1 ? 1 : 0;
  }
  if (lineEnded) *lineEnded = ended;
  return n;
}
