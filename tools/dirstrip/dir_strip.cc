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
// A large DIR file is read ahead a megabyte at a time, and the temporary file's text goes out
// a megabyte at a time, on the platform's threads: the host copies while the lines are
// decided, and its cost is in the number of writes far more than in their size.
char readArea[16 * kBufferSize];
char outputStage[2 << 20];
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

// Where the plain lines of the input buffer have got to: the next line, the kept bytes not
// written yet, the next "@" (looked for again only once a line passes it).
struct PlainScan {
  const char* line;
  const char* kept;
  const char* nextAt;
  const char* end;
  Counts* counts;
  bool copied;
};

// The plain line from scan.line to its carriage return at lineEnd: decided where it lies, and
// left out of the kept bytes when it is a statistics line.
__attribute__((always_inline)) inline void TakeLine(PlainScan& scan, const char* lineEnd) {
  const char* line = scan.line;
  if (scan.nextAt < line) {
    scan.nextAt = static_cast<const char*>(std::memchr(line, '@', size_t(scan.end - line)));
    if (scan.nextAt == nullptr) scan.nextAt = scan.end;
  }
  size_t length = size_t(lineEnd - line);
  bool atInHead = scan.nextAt < lineEnd && size_t(scan.nextAt - line) < kComparedHead;
  StatisticsLine kind =
      Classify(std::string_view(line, length < kLineLimit ? length : kLineLimit - 1), atInHead);
  if (kind != StatisticsLine::kNone) {
    scan.counts->Add(kind);
    if (line > scan.kept)
      WriteText(tempFile, std::string_view(scan.kept, size_t(line - scan.kept)));
    scan.kept = lineEnd + 2;
  }
  scan.line = lineEnd + 2;
  scan.copied = true;
}

#if defined(__x86_64__)
// Where a 64-byte block holds carriage returns, line feeds and Ctrl-Z, as bits.
struct LineBytes64 {
  uint64_t cr, lf, z;
};

// The lines of one block, from scan.line on: where the block holds nothing but whole carriage
// return and line feed pairs, each carriage return ends a plain line, found from the bits
// without a branch a byte. False, with nothing taken, for any other block.
__attribute__((always_inline)) inline bool TakeBlock(PlainScan& scan, const char* block,
                                                     LineBytes64 m) {
  uint64_t from = scan.line > block ? ~uint64_t(0) << (scan.line - block) : ~uint64_t(0);
  uint64_t cr = m.cr & from;
  // Every line feed right behind a carriage return, every carriage return followed by one.
  if (((m.z & from) | ((m.lf & from) ^ (cr << 1))) != 0) return false;
  if ((cr >> 63) != 0 && block[64] != '\n') return false;
  for (; cr != 0; cr &= cr - 1) TakeLine(scan, block + __builtin_ctzll(cr));
  return true;
}

__attribute__((target("avx2"))) inline uint64_t Bytes64(__m256i low, __m256i high, char c) {
  const __m256i v = _mm256_set1_epi8(c);
  return uint64_t(unsigned(_mm256_movemask_epi8(_mm256_cmpeq_epi8(low, v)))) |
         uint64_t(unsigned(_mm256_movemask_epi8(_mm256_cmpeq_epi8(high, v)))) << 32;
}

// Whole blocks from scan.line on, until the first block of anything else or the last 64 bytes.
__attribute__((target("avx2,bmi"))) void TakeBlocksAvx2(PlainScan& scan) {
  for (const char* block = scan.line; scan.end - block > 64; block += 64) {
    __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(block));
    __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(block + 32));
    if (!TakeBlock(
            scan, block,
            {Bytes64(low, high, '\r'), Bytes64(low, high, '\n'), Bytes64(low, high, kCtrlZ)}))
      return;
  }
}

// The same with AVX-512, where one compare gives the 64 bits.
__attribute__((target("avx512bw,avx2,bmi"))) void TakeBlocksAvx512(PlainScan& scan) {
  const __m512i cr = _mm512_set1_epi8('\r');
  const __m512i lf = _mm512_set1_epi8('\n');
  const __m512i z = _mm512_set1_epi8(kCtrlZ);
  for (const char* block = scan.line; scan.end - block > 64; block += 64) {
    __m512i b = _mm512_loadu_si512(block);
    if (!TakeBlock(scan, block,
                   {_mm512_cmpeq_epi8_mask(b, cr), _mm512_cmpeq_epi8_mask(b, lf),
                    _mm512_cmpeq_epi8_mask(b, z)}))
      return;
  }
}
#endif

using BlockTaker = void (*)(PlainScan& scan);

BlockTaker ChooseBlockTaker() {
#if defined(__x86_64__)
  if (__builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("bmi")) return TakeBlocksAvx512;
  if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi")) return TakeBlocksAvx2;
#endif
  return nullptr;
}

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
  PlainScan scan = {line, line, nullptr, end, &counts, false};
  // Whole blocks first, then line by line up to the end of the buffer.
  static const BlockTaker takeBlocks = ChooseBlockTaker();
  if (takeBlocks != nullptr) takeBlocks(scan);
  while (scan.line < end) {
    const char* lineEnd = FindLineByte(scan.line, end);
    if (end - lineEnd < 2 || lineEnd[0] != '\r' || lineEnd[1] != '\n') break;
    TakeLine(scan, lineEnd);
  }
  if (scan.line > scan.kept)
    WriteText(tempFile, std::string_view(scan.kept, size_t(scan.line - scan.kept)));
  IoCheck();
  dirFile.readPosition = uint16_t(scan.line - buffer);
  return scan.copied;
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
  SetTextReadAhead(dirFile, readArea, sizeof readArea);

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
