#include "inspect/check_settings.h"

#include "console/text_helpers.h"
#include "job/setting_tests.h"
#include "platform/dos_error.h"
#include "platform/dos_file.h"

namespace {

bool IsOff(std::string_view line) {
  return line.empty() || IsNone(line);
}

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

CheckLineState Wrong(Str* why, std::string_view text) {
  *why = text;
  return CheckLineState::kWrong;
}

// A limit has at most nine digits, so a limit in MB can be taken times 2^20 in 64 bits.
constexpr int kLimitDigits = 9;

}  // namespace

bool ReadWholeNumber(std::string_view text, int maxDigits, uint64_t* value) {
  if (text.empty() || text.size() > size_t(maxDigits)) return false;
  uint64_t v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + uint64_t(c - '0');
  }
  *value = v;
  return true;
}

CheckLineState ReadIntegrityLine(std::string_view line, Str* why) {
  if (IsOff(line)) return CheckLineState::kOff;
  if (FirstIs(line, 'Y')) return CheckLineState::kOn;
  if (FirstIs(line, 'N')) return CheckLineState::kOff;
  return Wrong(why, "Y or N wanted");
}

CheckLineState ReadScannerLine(std::string_view line, ScannerWords* words, Str* why) {
  *words = ScannerWords();
  if (IsOff(line)) return CheckLineState::kOff;
  bool uploadWord = false;
  size_t at = 0;
  while (at < line.size()) {
    while (at < line.size() && IsBlank(line[at])) ++at;
    if (at == line.size()) break;
    size_t end = at;
    while (end < line.size() && !IsBlank(line[end])) ++end;
    std::string_view word = line.substr(at, end - at);
    if (words->count == kScannerWordsMax) return Wrong(why, "more than 32 words");
    if (word == "%1") {
      if (words->count == 0) return Wrong(why, "the program comes before %1");
      uploadWord = true;
    } else if (word.find("%1") != std::string_view::npos) {
      return Wrong(why, "%1 must be a word of its own");
    }
    words->words[words->count++] = word;
    at = end;
  }
  if (words->count == 0) return Wrong(why, "no program named");
  if (!uploadWord) return Wrong(why, "no %1 for the upload");
  return CheckLineState::kOn;
}

CheckLineState ReadLimitsLine(std::string_view line, UnpackLimits* limits, Str* why) {
  *limits = UnpackLimits();
  if (IsOff(line)) return CheckLineState::kOff;
  uint32_t* fields[] = {&limits->totalMegabytes, &limits->memberCount, &limits->ratio};
  int count = 0;
  size_t at = 0;
  while (at < line.size()) {
    while (at < line.size() && (IsBlank(line[at]) || line[at] == ',')) ++at;
    if (at == line.size()) break;
    size_t end = at;
    while (end < line.size() && !IsBlank(line[end]) && line[end] != ',') ++end;
    uint64_t value = 0;
    if (count == 3 || !ReadWholeNumber(line.substr(at, end - at), kLimitDigits, &value)) break;
    *fields[count] = uint32_t(value);
    ++count;
    at = end;
  }
  if (count != 3 || at < line.size())
    return Wrong(why, "three whole numbers wanted: MB, members, ratio");
  return CheckLineState::kOn;
}

CheckLineState ReadIndexLine(std::string_view line, Str* why) {
  if (IsOff(line)) return CheckLineState::kOff;
  if (line.find_first_of("*?") != std::string_view::npos) return Wrong(why, "a wild card");
  char last = line.back();
  if (last == '\\' || last == '/' || last == ':') return Wrong(why, "names a directory");
  dos::FindData found;
  constexpr uint8_t kEverything =
      dos::kReadOnly | dos::kHidden | dos::kSystem | dos::kDirectory | dos::kArchive;
  uint16_t error = dos::FindFirst(line, kEverything, &found);
  if (error == dos::kOk && (found.attribute & dos::kDirectory)) {
    return Wrong(why, "names a directory");
  }
  if (error == dos::kOk || error == dos::kNoMoreFiles || error == dos::kFileNotFound) {
    return CheckLineState::kOn;
  }
  if (error == dos::kInvalidDrive) return Wrong(why, "its drive is not mapped");
  return Wrong(why, "its directory is not there");
}

namespace {

// The state of each line in line order, with what is wrong with it.
struct LineReading {
  int line;
  std::string_view check;
  CheckLineState state;
  Str why;
};

void ReadCheckLines(const Settings& s, LineReading (&out)[4]) {
  ScannerWords words;
  UnpackLimits limits;
  out[0] = {25, "integrity test", CheckLineState::kOff, {}};
  out[0].state = ReadIntegrityLine(s.integrityTest, &out[0].why);
  out[1] = {26, "virus scanner", CheckLineState::kOff, {}};
  out[1].state = ReadScannerLine(s.virusScanner, &words, &out[1].why);
  out[2] = {27, "unpacking limits", CheckLineState::kOff, {}};
  out[2].state = ReadLimitsLine(s.unpackLimits, &limits, &out[2].why);
  out[3] = {28, "duplicate index", CheckLineState::kOff, {}};
  out[3].state = ReadIndexLine(s.duplicateIndex, &out[3].why);
}

}  // namespace

bool FindWrongCheckLine(const Settings& s, CheckLineFault* fault) {
  LineReading lines[4];
  ReadCheckLines(s, lines);
  for (const LineReading& l : lines) {
    if (l.state != CheckLineState::kWrong) continue;
    fault->line = l.line;
    fault->check = l.check;
    fault->why = l.why;
    return true;
  }
  return false;
}

Str DescribeCheckLineFault(const CheckLineFault& fault) {
  Str text = "line ";
  text += IntToText(int16_t(fault.line)).view();
  text += " (";
  text += fault.check;
  text += "): ";
  text += fault.why;
  return text;
}

bool AnyUploadCheckConfigured(const Settings& s) {
  LineReading lines[4];
  ReadCheckLines(s, lines);
  for (const LineReading& l : lines)
    if (l.state != CheckLineState::kOff) return true;
  return false;
}
