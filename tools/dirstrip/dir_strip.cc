#include "tools/dirstrip/dir_strip.h"

#include <cstring>

#include "console/edit_line.h"
#include "console/show.h"
#include "console/text_helpers.h"
#include "fileio/fast_read_line.h"
#include "fileio/text_file.h"
#include "platform/dos_file.h"
#include "platform/runtime.h"

namespace {

constexpr int kFailureExitCode = 99;
constexpr uint16_t kLineLimit = 256;
// Whole DIR files are copied through large buffers, so they take few DOS calls.
constexpr uint16_t kBufferSize = 20480;

constexpr std::string_view kBanner = "|09DIRSTRIP v1.00 - (C) The Vorlix Developers";
constexpr std::string_view kFilesPattern = "                               | Files: ";
constexpr std::string_view kRatioPattern = "                               | Compression Ratio: ";
constexpr std::string_view kSizePattern = "                               | Uncompressed Size: ";

char inputBuffer[kBufferSize];
char outputBuffer[kBufferSize];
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

// Which statistics line the line is. Most lines of a DIR file are decided on their first bytes;
// only a line that holds a colour code is stripped before the comparison.
StatisticsLine Classify(const Str& line) {
  if (line.size() == 0 || (line[0] != ' ' && line[0] != '@')) return StatisticsLine::kNone;
  if (std::memchr(line.data(), '@', size_t(line.size())) == nullptr) return StatisticsKind(line);
  return StatisticsKind(StripAtX(line));
}

struct Counts {
  int32_t files = 0;
  int32_t ratio = 0;
  int32_t size = 0;
};

void CopyLines(Counts& counts) {
  Str line;
  do {
    bool ended = true;
    FastReadLine(dirFile, line, kLineLimit, &ended);
    IoCheck();
    StatisticsLine kind = Classify(line);
    switch (kind) {
      case StatisticsLine::kFiles:
        ++counts.files;
        break;
      case StatisticsLine::kCompressionRatio:
        ++counts.ratio;
        break;
      case StatisticsLine::kUncompressedSize:
        ++counts.size;
        break;
      case StatisticsLine::kNone:
        break;
    }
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
  } while (!TextEof(dirFile));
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
  // The three patterns share the blanks and the bar in column 32.
  if (stripped.size() < kFilesPattern.size() || stripped[31] != '|' ||
      !StartsWith(stripped, kFilesPattern.substr(0, 33))) {
    return StatisticsLine::kNone;
  }
  if (StartsWith(stripped, kFilesPattern)) return StatisticsLine::kFiles;
  if (StartsWith(stripped, kRatioPattern)) return StatisticsLine::kCompressionRatio;
  if (StartsWith(stripped, kSizePattern)) return StatisticsLine::kUncompressedSize;
  return StatisticsLine::kNone;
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
  SetTextBuffer(tempFile, outputBuffer, kBufferSize);
  RewriteText(tempFile);
  if (IoResult() != 0) Fail("Can't create tempfile ", names.tempFile);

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
