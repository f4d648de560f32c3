#include "tools/dirstrip/dir_strip.h"

#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#elif defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "console/console_write.h"
#include "console/show.h"
#include "console/text_helpers.h"
#include "fileio/fast_read_line.h"
#include "fileio/text_file.h"
#include "platform/dos_file.h"
#include "platform/runtime.h"

namespace {

constexpr int kFailureExitCode = 99;
constexpr uint16_t kLineLimit = 256;
// Whole DIR files are copied through the largest buffers a DOS call moves (a multiple of the
// sector size), so that a system call costs little beside the bytes it copies.
constexpr uint16_t kBufferSize = 65024;
// Only the first 52 characters of a stripped line are compared.
constexpr size_t kComparedHead = 52;

constexpr std::string_view kBanner = "|09DIRSTRIP v1.00 - (C) The Vorlix Developers";
constexpr std::string_view kFilesPattern = "                               | Files: ";
constexpr std::string_view kRatioPattern = "                               | Compression Ratio: ";
constexpr std::string_view kSizePattern = "                               | Uncompressed Size: ";

char inputBuffer[kBufferSize];
// The temporary file's text goes out a megabyte at a time: the host's cost is in the number of
// writes far more than in their size.
char outputStage[1 << 20];
TextFile dirFile;
TextFile tempFile;

bool StartsWith(std::string_view text, std::string_view pattern) {
  return text.size() >= pattern.size() && text.substr(0, pattern.size()) == pattern;
}

[[noreturn]] void ShowUsage() {
  NewLine();
  ShowLine(kBanner);
  NewLine();
  ShowLine("|11DIRSTRIP removes the following:");
  ShowLine("|03\"Files: xx, New: xx.xx.xx, Old: xx.xx.xx\"");
  ShowLine("|03\"Files: xx, Nfo: xx.xx.xx, Diz: xx.xx.xx\"");
  ShowLine("|03\"Compression Ratio: xx%\"");
  ShowLine("|03\"Uncompressed Size: xx bytes\"");
  NewLine();
  ShowLine("|02Usage:    |10DIRSTRIP DIRFILENAME [/MONO]");
  ShowLine("          |10DIRSTRIP D:\\PCB\\CONFS\\1\\UPLD");
  ShowLine("          |10/MONO = No Colors|07");
  rt::Halt(kFailureExitCode);
}

// Failure lines complete the "Removing Strings" line, plainly.
[[noreturn]] void Fail(std::string_view first, std::string_view second = {},
                       std::string_view third = {}, std::string_view fourth = {}) {
  WritePlain(first);
  WritePlain(second);
  WritePlain(third);
  WriteLinePlain(fourth);
  rt::Halt(kFailureExitCode);
}

// Which statistics line a line is, decided on its first piece. Most lines of a DIR file are
// decided on their first bytes. Only the first 52 characters of the stripped text are
// compared, and a colour code that starts behind them leaves them as they are, so only a line
// with an "@" among its first 52 characters is stripped.
StatisticsLine Classify(std::string_view piece, bool atInHead) {
  if (piece.empty() || (piece[0] != ' ' && piece[0] != '@')) return StatisticsLine::kNone;
  if (!atInHead) {
    // Most lines of an entry are description lines: the bar is there, the word is not.
    if (piece.size() < kFilesPattern.size() || piece[31] != '|' || piece[32] != ' ') {
      return StatisticsLine::kNone;
    }
    // The same test as StatisticsKind, with compares of fixed lengths that need no call.
    const char* p = piece.data();
    auto blanks = [p] {
#if defined(__SSE2__)
      const __m128i blank = _mm_set1_epi8(' ');
      __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
      __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 15));
      return (_mm_movemask_epi8(_mm_cmpeq_epi8(low, blank)) &
              _mm_movemask_epi8(_mm_cmpeq_epi8(high, blank))) == 0xFFFF;
#else
      return std::memcmp(p, kFilesPattern.data(), 31) == 0;
#endif
    };
    switch (p[33]) {
      case 'F':
        return std::memcmp(p + 33, "Files: ", 7) == 0 && blanks() ? StatisticsLine::kFiles
                                                                  : StatisticsLine::kNone;
      case 'C':
        return piece.size() >= kRatioPattern.size() &&
                       std::memcmp(p + 33, "Compression Ratio: ", 19) == 0 && blanks()
                   ? StatisticsLine::kCompressionRatio
                   : StatisticsLine::kNone;
      case 'U':
        return piece.size() >= kSizePattern.size() &&
                       std::memcmp(p + 33, "Uncompressed Size: ", 19) == 0 && blanks()
                   ? StatisticsLine::kUncompressedSize
                   : StatisticsLine::kNone;
      default:
        return StatisticsLine::kNone;
    }
  }
  return StatisticsKind(StripAtX(piece));
}

StatisticsLine Classify(std::string_view piece) {
  size_t head = piece.size() < kComparedHead ? piece.size() : kComparedHead;
  return Classify(piece, std::memchr(piece.data(), '@', head) != nullptr);
}

inline bool LineByte(char c) {
  return c == '\r' || c == '\n' || c == kCtrlZ;
}

// The plain lines from p on: those that lie whole before end and end with carriage return
// and line feed, with no other carriage return, line feed or Ctrl-Z in them. Puts the
// position of each one's carriage return into ends, at most max of them, and stops before the
// first other line; returns how many. A DIR line is short, so a whole batch of lines is found
// in one call, 32 bytes a step.
using PlainLineFinder = int (*)(const char* p, const char* end, const char** ends, int max);

#if defined(__SSE2__)
inline __m128i LineBytes16(const char* p) {
  __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  return _mm_or_si128(
      _mm_or_si128(_mm_cmpeq_epi8(b, _mm_set1_epi8('\r')), _mm_cmpeq_epi8(b, _mm_set1_epi8('\n'))),
      _mm_cmpeq_epi8(b, _mm_set1_epi8(kCtrlZ)));
}
#endif

int PlainLineEndsSse2(const char* p, const char* end, const char** ends, int max) {
  int n = 0;
  while (n < max) {
    const char* q = p;
#if defined(__SSE2__)
    for (; end - q >= 32; q += 32) {
      __m128i low = LineBytes16(q), high = LineBytes16(q + 16);
      if (_mm_movemask_epi8(_mm_or_si128(low, high)) == 0) continue;
      unsigned bits = unsigned(_mm_movemask_epi8(low)) | unsigned(_mm_movemask_epi8(high)) << 16;
      q += __builtin_ctz(bits);
      goto found;
    }
#endif
    while (q < end && !LineByte(*q)) ++q;
#if defined(__SSE2__)
  found:
#endif
    if (end - q < 2 || q[0] != '\r' || q[1] != '\n') break;
    ends[n++] = q;
    p = q + 2;
  }
  return n;
}

#if defined(__x86_64__)
// The same on processors with AVX2 (nearly every x86-64 one in use).
__attribute__((target("avx2"))) int PlainLineEndsAvx2(const char* p, const char* end,
                                                      const char** ends, int max) {
  const __m256i cr = _mm256_set1_epi8('\r');
  const __m256i lf = _mm256_set1_epi8('\n');
  const __m256i z = _mm256_set1_epi8(kCtrlZ);
  int n = 0;
  while (n < max) {
    const char* q = p;
    for (;;) {
      if (end - q < 32) {
        while (q < end && !LineByte(*q)) ++q;
        break;
      }
      __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(q));
      unsigned bits = unsigned(_mm256_movemask_epi8(
          _mm256_or_si256(_mm256_or_si256(_mm256_cmpeq_epi8(b, cr), _mm256_cmpeq_epi8(b, lf)),
                          _mm256_cmpeq_epi8(b, z))));
      if (bits != 0) {
        q += __builtin_ctz(bits);
        break;
      }
      q += 32;
    }
    if (end - q < 2 || q[0] != '\r' || q[1] != '\n') break;
    ends[n++] = q;
    p = q + 2;
  }
  return n;
}
#endif

// The bytes of 64 that equal c, as bits.
__attribute__((target("avx2"))) inline uint64_t Bytes64(__m256i low, __m256i high, char c) {
  const __m256i v = _mm256_set1_epi8(c);
  return uint64_t(unsigned(_mm256_movemask_epi8(_mm256_cmpeq_epi8(low, v)))) |
         uint64_t(unsigned(_mm256_movemask_epi8(_mm256_cmpeq_epi8(high, v)))) << 32;
}

// The same, 64 bytes a step: where a block holds nothing but whole carriage return and line
// feed pairs, each carriage return ends a plain line, and the block's lines are taken from its
// bits without a branch a byte. The first block that holds anything else, and the last bytes,
// go the way above.
__attribute__((target("avx2,bmi"))) int PlainLineEndsBlocks(const char* p, const char* end,
                                                            const char** ends, int max) {
  int n = 0;
  const char* block = p;
  const char* line = p;  // where the next line starts: block or, behind a pair cut by the
                         // block's edge, one byte on
  while (end - block > 64) {
    __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(block));
    __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(block + 32));
    uint64_t from = line > block ? ~uint64_t(0) << (line - block) : ~uint64_t(0);
    uint64_t cr = Bytes64(low, high, '\r') & from;
    uint64_t lf = Bytes64(low, high, '\n') & from;
    uint64_t z = Bytes64(low, high, kCtrlZ) & from;
    // Every line feed right behind a carriage return, every carriage return followed by one.
    bool pairsOnly = z == 0 && lf == (cr << 1) && ((cr >> 63) == 0 || block[64] == '\n');
    if (!pairsOnly || n + __builtin_popcountll(cr) > max) break;
    if (cr != 0) {
      while (cr != 0) {
        ends[n++] = block + __builtin_ctzll(cr);
        cr &= cr - 1;
      }
      line = ends[n - 1] + 2;
    }
    block += 64;
  }
  return n + PlainLineEndsAvx2(line, end, ends + n, max - n);
}

PlainLineFinder ChoosePlainLineFinder() {
#if defined(__x86_64__)
  if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi")) return PlainLineEndsBlocks;
  if (__builtin_cpu_supports("avx2")) return PlainLineEndsAvx2;
#endif
  return PlainLineEndsSse2;
}

struct Counts {
  int32_t files = 0;
  int32_t ratio = 0;
  int32_t size = 0;

  void Add(StatisticsLine kind) {
    if (kind == StatisticsLine::kFiles) ++files;
    if (kind == StatisticsLine::kCompressionRatio) ++ratio;
    if (kind == StatisticsLine::kUncompressedSize) ++size;
  }
};

// One line through the line reader, whatever it holds.
void CopyOneLine(Counts& counts) {
  Str line;
  bool ended = true;
  FastReadLine(dirFile, line, kLineLimit, &ended);
  IoCheck();
  StatisticsLine kind = Classify(line);
  counts.Add(kind);
  // A line longer than one piece is decided on its first piece and goes as a whole: all its
  // pieces, one line end after the last.
  bool keep = kind == StatisticsLine::kNone;
  while (!ended) {
    if (keep) WriteText(tempFile, line);
    FastReadLine(dirFile, line, kLineLimit, &ended);
    IoCheck();
  }
  if (keep) {
    WriteLine(tempFile, line);
    IoCheck();
  }
}

// The lines that lie whole in the input buffer and end with carriage return and line feed,
// with no other carriage return, line feed or Ctrl-Z in them, are read by the line reader as
// they stand and written back byte for byte: so they are decided where they lie, and the kept
// ones go to the temporary file in runs. Stops before any other line, at the end of the
// buffer and at a Ctrl-Z behind a line (where the end-of-file test decides); false when the
// line at the read position is not such a line.
bool CopyPlainLines(Counts& counts) {
  char* buffer = dirFile.buffer;
  const char* end = buffer + dirFile.endOfData;
  const char* line = buffer + dirFile.readPosition;
  const char* kept = line;  // the kept bytes not written yet start here
  bool copied = false;
  // "@" is rare in a DIR file: the next one is looked for again only once a line passes it.
  const char* nextAt = nullptr;
  static const PlainLineFinder findPlainLines = ChoosePlainLineFinder();
  constexpr int kBatch = 256;
  const char* ends[kBatch];
  for (;;) {
    int found = findPlainLines(line, end, ends, kBatch);
    for (int i = 0; i < found; ++i) {
      const char* lineEnd = ends[i];
      if (nextAt < line) {
        nextAt = static_cast<const char*>(std::memchr(line, '@', size_t(end - line)));
        if (nextAt == nullptr) nextAt = end;
      }
      size_t length = size_t(lineEnd - line);
      bool atInHead = nextAt < lineEnd && size_t(nextAt - line) < kComparedHead;
      StatisticsLine kind =
          Classify(std::string_view(line, length < kLineLimit ? length : kLineLimit - 1), atInHead);
      if (kind != StatisticsLine::kNone) {
        counts.Add(kind);
        if (line > kept) WriteText(tempFile, std::string_view(kept, size_t(line - kept)));
        kept = lineEnd + 2;
      }
      line = lineEnd + 2;
      copied = true;
    }
    if (found < kBatch) break;
  }
  if (line > kept) WriteText(tempFile, std::string_view(kept, size_t(line - kept)));
  IoCheck();
  dirFile.readPosition = uint16_t(line - buffer);
  return copied;
}

// Until the end-of-file test of the DIR file is true after a line; the first line is always
// read.
void CopyLines(Counts& counts) {
  CopyOneLine(counts);
  while (!TextEof(dirFile)) {
    if (!CopyPlainLines(counts)) CopyOneLine(counts);
  }
  IoCheck();
}

}  // namespace

Str StripAtX(std::string_view text) {
  Str stripped = text;
  for (;;) {
    int at = FindText(stripped, "@X");
    if (at < 0) return stripped;
    DeletePart(stripped, at, 4);
  }
}

StatisticsLine StatisticsKind(std::string_view stripped) {
  // The three patterns share the blanks, the bar in column 32 and the blank behind it; the
  // word's first letter tells which one to compare.
  if (stripped.size() < kFilesPattern.size() || stripped[31] != '|' || stripped[32] != ' ') {
    return StatisticsLine::kNone;
  }
  switch (stripped[33]) {
    case 'F':
      return StartsWith(stripped, kFilesPattern) ? StatisticsLine::kFiles : StatisticsLine::kNone;
    case 'C':
      return StartsWith(stripped, kRatioPattern) ? StatisticsLine::kCompressionRatio
                                                 : StatisticsLine::kNone;
    case 'U':
      return StartsWith(stripped, kSizePattern) ? StatisticsLine::kUncompressedSize
                                                : StatisticsLine::kNone;
    default:
      return StatisticsLine::kNone;
  }
}

WorkNames MakeWorkNames(std::string_view dirFile) {
  WorkNames names;
  names.dirFile = dirFile;
  std::string_view name = names.dirFile;
  size_t nameStart = name.find_last_of("\\:");
  nameStart = nameStart == std::string_view::npos ? 0 : nameStart + 1;
  size_t dot = name.find_last_of('.');
  std::string_view stem =
      dot != std::string_view::npos && dot >= nameStart ? name.substr(0, dot) : name;
  names.tempFile = stem;
  names.tempFile += ".tmp";
  names.backupFile = stem;
  names.backupFile += ".bak";
  return names;
}

bool WorkNamesClash(const WorkNames& names) {
  Str dir = UpperCase(names.dirFile);
  Str temp = UpperCase(names.tempFile);
  Str backup = UpperCase(names.backupFile);
  return dir == temp || dir == backup || temp == backup;
}

void RunDirStrip(int argc, char** argv) {
  if (argc < 2) ShowUsage();
  if (argc >= 3 && UpperCase(argv[2]) == "/MONO") SetMonoMode(true);

  NewLine();
  ShowLine(kBanner);
  ShowText("|08Removing Strings from Dirfile...");

  WorkNames names = MakeWorkNames(argv[1]);
  if (WorkNamesClash(names)) {
    Fail("Can't strip ", names.dirFile,
         ": its .tmp or .bak work file would be the DIR file itself");
  }

  AssignText(dirFile, names.dirFile);
  SetTextBuffer(dirFile, inputBuffer, kBufferSize);
  ResetText(dirFile);
  if (IoResult() != 0) Fail("Can't open DIR file ", names.dirFile);

  AssignText(tempFile, names.tempFile);
  SetTextBuffer(tempFile, outputStage, kBufferSize);
  RewriteText(tempFile);
  if (IoResult() != 0) Fail("Can't create tempfile ", names.tempFile);
  SetTextStage(tempFile, outputStage, sizeof outputStage);

  Counts counts;
  CopyLines(counts);
  CloseText(dirFile);
  IoCheck();
  CloseText(tempFile);
  IoCheck();

  dos::Delete(names.backupFile);  // there may be no backup yet
  if (dos::Rename(names.dirFile, names.backupFile) != 0) Fail("Can't backup ", names.dirFile);
  if (dos::Rename(names.tempFile, names.dirFile) != 0) {
    Fail("Can't rename ", names.tempFile, " to ", names.dirFile);
  }

  ShowLine("|08done!");
  Str line = "|07\"Files: xx, N...\"    was removed ";
  line += LongToText(counts.files);
  line += " times";
  ShowLine(line);
  line = "|07\"Compression Ratio:\" was removed ";
  line += LongToText(counts.ratio);
  line += " times";
  ShowLine(line);
  line = "|07\"Uncompressed Size:\" was removed ";
  line += LongToText(counts.size);
  line += " times";
  ShowLine(line);
  rt::Halt(0);
}
