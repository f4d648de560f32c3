#include "driver/check_configuration.h"

#include "console/console_write.h"
#include "console/show.h"
#include "console/text_helpers.h"
#include "driver/configuration.h"
#include "driver/node_file.h"
#include "fileio/file_search.h"
#include "fileio/text_file.h"
#include "job/setting_tests.h"
#include "platform/dos_file.h"
#include "platform/drives.h"
#include "platform/environment.h"
#include "platform/runtime.h"

namespace {

// The configuration's lines are read no further than the last one a run reads.
constexpr int kLastLine = 29;

// Values come from a file that may hold anything: a control character is shown as "?", so a
// bell, a carriage return or a line feed in a binary file cannot move the report around.
void WriteShown(std::string_view text) {
  Str chunk;
  for (char c : text) {
    unsigned char u = static_cast<unsigned char>(c);
    chunk += (u < 32 || u == 127) ? '?' : c;
    if (chunk.size() == 255) {
      WritePlain(chunk);
      chunk = "";
    }
  }
  WritePlain(chunk);
}

void WritePieces(std::string_view lead, std::initializer_list<std::string_view> pieces) {
  WritePlain(lead);
  for (std::string_view piece : pieces) WriteShown(piece);
  NewLine();
}

bool HasDigit(std::string_view text) {
  for (char c : text) {
    if (c >= '0' && c <= '9') return true;
  }
  return false;
}

// A setting switched off by a first character N: off, or the file it names. on is the run's
// own test of the setting.
void DescribeNFile(CheckReport& r, bool on, std::string_view value, std::string_view what,
                   std::string_view withoutIt) {
  if (!on) {
    r.Means({"off: no ", what});
    return;
  }
  if (value.empty()) {
    r.Problem({"empty, which counts as on: ", what, " from a file of no name; write N for off"});
    return;
  }
  r.Means({"on: ", what, "; file ", value});
  r.NeedsFile(value, withoutIt);
}

// A setting switched off by NONE: off, or the file it names. on is the run's own test of the
// setting.
void DescribeNoneFile(CheckReport& r, bool on, std::string_view value, std::string_view onText,
                      std::string_view offText, std::string_view withoutIt) {
  if (!on) {
    r.Means({offText});
    return;
  }
  r.Means({onText, value});
  r.NeedsFile(value, withoutIt);
}

void DescribeYesNo(bool on, CheckReport& r, std::string_view yes, std::string_view no) {
  r.Means({on ? yes : no});
}

Str OneCharacter(char c) {
  // A missing line reads as Ctrl-Z, an empty one as the carriage return.
  if (c == kCtrlZ || c == '\r') return Str();
  Str s;
  s += c;
  return s;
}

// A row's value as read: a text line as it stands, a one-character line by OneCharacter.
template <auto Field>
Str Value(const Settings& s) {
  return s.*Field;
}
template <char Settings::*Field>
Str Shown(const Settings& s) {
  return OneCharacter(s.*Field);
}

// Lines 1 to 24.

void DescribeAddFiles(const Settings& s, CheckReport& r) {
  std::string_view v = s.addFiles;
  if (!AddFilesOn(s)) {
    r.Means({"off: nothing is added to archive uploads"});
  } else if (v.empty()) {
    r.Problem({"empty, which is not NONE: the add command runs with no names; write NONE"});
  } else if (v[0] == ';') {
    r.Means({"on: the files named in ", v.substr(1), " are added to ZIP, ARJ and LZH uploads"});
    r.NeedsFile(v.substr(1),
                "an ARJ or ZIP upload gets nothing, an LZH upload ends the run "
                "with a run-time error");
  } else {
    r.Means({"on: added to ZIP, ARJ and LZH uploads: ", v});
    size_t start = 0;
    while (start < v.size()) {
      size_t end = v.find(' ', start);
      if (end == std::string_view::npos) end = v.size();
      std::string_view word = v.substr(start, end - start);
      if (!word.empty() && word[0] != '-' && word[0] != '/') {
        r.NeedsFile(word, "the archiver adds the others without it");
      }
      start = end + 1;
    }
  }
}

void DescribeNfoList(const Settings& s, CheckReport& r) {
  if (!s.nfoListFile.empty()) {
    r.Means({"the board's own info files are the names listed in ", s.nfoListFile.view(),
             "; the Nfo date is taken from them"});
  }
  if (IsNone(s.nfoListFile)) {
    r.Problem({"NONE is no off value here: it is looked for as a file"});
    return;
  }
  r.NeedsFile(s.nfoListFile, "every archive upload shows \"NOT found.\" and no info file is known");
}

void DescribeStatsStyle(const Settings& s, CheckReport& r) {
  std::string_view v = s.statsStyle;
  if (v == "1") {
    r.Means({"statistics line \"Files: n, New: date, Old: date\" (also in the caller log)"});
  } else if (v == "2") {
    r.Means({"statistics line \"Files: n, Nfo: date, Diz: date\" (also in the caller log)"});
  } else if (v == "OFF") {
    r.Means({"no Files line, no picture size line for GIF, no line count for text uploads"});
  } else if (FirstIs(v, 'O')) {
    r.Means(
        {"no Files line and no line count for text uploads (only OFF in capitals also drops "
         "the GIF picture size line)"});
  } else {
    r.Means({"no Files line (1 and 2 choose one)"});
  }
}

void DescribeUncompressedSize(const Settings& s, CheckReport& r) {
  r.Means({s.showUncompressedSize == "NO"
               ? "off: no Uncompressed Size line"
               : "on: the Uncompressed Size line is written (only NO in capitals turns it off)"});
}

void DescribeCompressionRatio(const Settings& s, CheckReport& r) {
  r.Means({s.showCompressionRatio == "NO"
               ? "off: no Compression Ratio line"
               : "on: the Compression Ratio line is written (only NO in capitals turns it off)"});
}

void DescribeStatsPrefix(const Settings& s, CheckReport& r) {
  if (s.statsPrefix.empty()) {
    r.Means({"no prefix before the statistics labels"});
  } else {
    r.Means({"written before each statistics label and before \"Uploaded by: \""});
  }
}

void DescribeAgeLimit(const Settings& s, CheckReport& r) {
  std::string_view v = s.ageLimit;
  if (v == "0") {
    r.Means({"off: no age test"});
    return;
  }
  bool dayFirst = !v.empty() && v[0] == ';';
  std::string_view days = dayFirst ? v.substr(1) : v;
  if (!HasDigit(days)) {
    r.Problem(
        {"no number of days: counted as 0, so every ZIP upload with a file older than "
         "today fails the age test (write 0 for off)"});
    return;
  }
  Str count = LongToText(DigitsToLong(days));
  r.Means({"on: a ZIP upload whose newest file is more than ", count.view(),
           " days old fails (pcbfail.txt, exit code 200)"});
  if (dayFirst) r.Means({"dates are compared in day-month-year order"});
}

void DescribeAdvertList(const Settings& s, CheckReport& r) {
  DescribeNFile(r, AdvertRemovalOn(s), s.advertListFile, "advert removal from ZIP uploads",
                "a ZIP upload shows \"not found.\" and keeps its adverts");
}

void DescribeDisplayTemplate(const Settings& s, CheckReport& r) {
  DescribeNFile(r, DisplayTemplateOn(s), s.displayTemplateFile,
                "display template filled in (to .###)",
                "every upload but LZH ends with a run-time error");
}

void DescribeCommentFile(const Settings& s, CheckReport& r) {
  DescribeNFile(r, CommentOn(s), s.commentFile, "new archive comment for ZIP and ARJ uploads",
                "ZIP and ARJ uploads show COMMENT NOT FOUND and keep their comment");
}

void DescribeUploaderDb(const Settings& s, CheckReport& r) {
  // The step that reads the database upper-cases the line before its NONE test.
  DescribeNoneFile(r, !IsNone(s.uploaderDbFile), s.uploaderDbFile,
                   "on: uploader names are replaced by the pairs in ",
                   "off: the uploader's name is used as it stands",
                   "the run shows \"NOT found.\" and uses the name unmapped");
}

void DescribeUploadedByTemplate(const Settings& s, CheckReport& r) {
  if (!UploadedByTemplateOn(s)) {
    r.Means({"the built-in \"Uploaded by: \" line, in local runs only"});
  } else {
    r.Means({"the Uploaded by line from this template (%t, %1, %n, %l filled in)"});
  }
}

void DescribeDizFilter(const Settings& s, CheckReport& r) {
  DescribeNFile(r, FilterOn(s), s.dizFilterFile, "description lines filtered by the patterns",
                "the run shows NOT FOUND, logs it and keeps every line");
}

void DescribeDizFilterMode(const Settings& s, CheckReport& r) {
  std::string_view v = s.dizFilterMode;
  if (FirstIs(v, 'K')) {
    r.Means({"K: a line holding a pattern anywhere is removed"});
  } else if (FirstIs(v, 'F')) {
    r.Means({"F: a line equal to a pattern is removed"});
  } else if (FirstIs(v, 'R')) {
    r.Means({"R: the pattern is cut out of the line"});
  } else if (!FilterOn(s)) {
    r.Means({"not used: the filter is off"});
  } else {
    r.Problem({"neither K, F nor R: the filter then removes nothing"});
  }
}

void DescribeUploadedByInLocal(const Settings& s, CheckReport& r) {
  r.Means({!UploadedByInLocalOn(s)
               ? "off: no Uploaded by part in local runs"
               : "on: the Uploaded by part in local runs too (N turns it off)"});
}

void DescribeExtraLine(const Settings& s, CheckReport& r) {
  if (!ExtraLineOn(s)) {
    r.Means({"off: no extra line in the DIR entry"});
  } else {
    r.Means({"on: one more DIR entry line from this template (macros filled in)"});
  }
}

void DescribeTextComment(const Settings& s, CheckReport& r) {
  DescribeNFile(r, TextCommentOn(s), s.textCommentFile, "comment text appended to text uploads",
                "text uploads show COMMENT NOT FOUND and stay unchanged");
}

void DescribeRepackKinds(const Settings& s, CheckReport& r) {
  if (s.repackAny) {
    Str kinds = s.repackArj == "YES" && s.repackLzh == "YES" ? "ARJ and LZH"
                : s.repackArj == "YES"                       ? "ARJ"
                                                             : "LZH";
    r.Means({"on: ", kinds.view(), " uploads are repacked to ZIP"});
  } else {
    r.Means({"off: nothing is repacked (A, L or B turn it on)"});
  }
}

void DescribeCharTrans(const Settings& s, CheckReport& r) {
  DescribeNFile(r, TranslationOn(s), s.charTransFile, "character translation of the description",
                "the run shows NOT FOUND! and translates nothing");
}

void DescribeTypedDescription(const Settings& s, CheckReport& r) {
  DescribeYesNo(TypedDescriptionOn(s), r,
                "on: text uploads without a description get the caller's typed one appended",
                "off: text uploads are left without the caller's typed description");
}

void DescribePassTemplate(const Settings& s, CheckReport& r) {
  DescribeNoneFile(r, PassTemplateOn(s), s.passTemplateFile, "pcbpass.txt from the template ",
                   "pcbpass.txt is the built-in notice",
                   "every PCBoard run ends with a run-time error");
}

void DescribeClosingLine(const Settings& s, CheckReport& r) {
  DescribeYesNo(ClosingLineOn(s), r, "on: the DIR entry ends with an empty continuation line",
                "off: no empty closing line");
}

void DescribeStatsTemplate(const Settings& s, CheckReport& r) {
  DescribeNoneFile(r, StatsTemplateOn(s), s.statsTemplateFile,
                   "the statistics lines come from the template ", "the built-in statistics lines",
                   "archive entries get no statistics lines at all");
}

void DescribeAgeInfoDate(const Settings& s, CheckReport& r) {
  DescribeYesNo(s.ageFromInfoDate, r,
                "the age test takes the Nfo date, else the Diz date, else the newest file",
                "the age test takes the newest file's date");
}

constexpr CheckRow kRows[] = {
    {1, "addFiles", Value<&Settings::addFiles>, DescribeAddFiles},
    {2, "nfoListFile", Value<&Settings::nfoListFile>, DescribeNfoList},
    {3, "statsStyle", Value<&Settings::statsStyle>, DescribeStatsStyle},
    {4, "showUncompressedSize", Value<&Settings::showUncompressedSize>, DescribeUncompressedSize},
    {5, "showCompressionRatio", Value<&Settings::showCompressionRatio>, DescribeCompressionRatio},
    {6, "statsPrefix", Value<&Settings::statsPrefix>, DescribeStatsPrefix},
    {7, "ageLimit", Value<&Settings::ageLimit>, DescribeAgeLimit},
    {8, "advertListFile", Value<&Settings::advertListFile>, DescribeAdvertList},
    {9, "displayTemplateFile", Value<&Settings::displayTemplateFile>, DescribeDisplayTemplate},
    {10, "commentFile", Value<&Settings::commentFile>, DescribeCommentFile},
    {11, "uploaderDbFile", Value<&Settings::uploaderDbFile>, DescribeUploaderDb},
    {12, "uploadedByTemplate", Value<&Settings::uploadedByTemplate>, DescribeUploadedByTemplate},
    {13, "dizFilterFile", Value<&Settings::dizFilterFile>, DescribeDizFilter},
    {14, "dizFilterMode", Value<&Settings::dizFilterMode>, DescribeDizFilterMode},
    {15, "uploadedByInLocal", Value<&Settings::uploadedByInLocal>, DescribeUploadedByInLocal},
    {16, "extraLineTemplate", Value<&Settings::extraLineTemplate>, DescribeExtraLine},
    {17, "textCommentFile", Value<&Settings::textCommentFile>, DescribeTextComment},
    {18, "repackKinds", Shown<&Settings::repackKinds>, DescribeRepackKinds},
    {19, "charTransFile", Value<&Settings::charTransFile>, DescribeCharTrans},
    {20, "typedDescription", Value<&Settings::typedDescription>, DescribeTypedDescription},
    {21, "passTemplateFile", Value<&Settings::passTemplateFile>, DescribePassTemplate},
    {22, "closingLine", Shown<&Settings::closingLine>, DescribeClosingLine},
    {23, "statsTemplateFile", Value<&Settings::statsTemplateFile>, DescribeStatsTemplate},
    {24, "ageUsesInfoDate", Shown<&Settings::ageUsesInfoDate>, DescribeAgeInfoDate},
    {25, "integrityTest", Value<&Settings::integrityTest>, DescribeIntegrityTest},
    {26, "virusScanner", Value<&Settings::virusScanner>, DescribeVirusScanner},
    {27, "unpackLimits", Value<&Settings::unpackLimits>, DescribeUnpackLimits},
    {28, "duplicateIndex", Value<&Settings::duplicateIndex>, DescribeDuplicateIndex},
    {29, "colourInDescriptions", Value<&Settings::colourInDescriptions>,
     DescribeColourInDescriptions},
};

// Lines as a run reads them: a carriage return ends a line, Ctrl-Z ends the data.
int CountLines(std::string_view path) {
  TextFile file;
  AssignText(file, path);
  ResetText(file);
  if (IoResult() != 0) return -1;
  int count = 0;
  while (!TextEof(file) && count <= kLastLine) {
    SkipLine(file);
    ++count;
  }
  bool failed = IoResult() != 0;
  CloseText(file);
  IoResult();
  return failed ? -1 : count;
}

// The row's number and name, then its value in quotes, or that the file ends before it.
void ShowRowHead(const CheckRow& row, const Str& value, bool missing) {
  Str head = row.number < 10 ? "  " : " ";
  head += IntToText(int16_t(row.number));
  head += ' ';
  head += row.name;
  while (head.size() < 26) head += ' ';
  if (missing) {
    WritePieces(head, {"(no such line: read as empty)"});
  } else {
    WritePieces(head, {"\"", value, "\""});
  }
}

// Whether a file can be opened for reading, shown as a DOS error when it cannot.
bool Readable(std::string_view path, uint16_t* error) {
  dos::Handle handle;
  *error = dos::Open(path, 0, &handle);
  if (*error != 0) return false;
  dos::Close(handle);
  return true;
}

bool IsDirectory(std::string_view path) {
  dos::FindData found;
  return dos::FindFirst(path, 0x3F, &found) == 0 && (found.attribute & dos::kDirectory) != 0;
}

void CheckPcboardFiles(JobContext& job, CheckReport& r) {
  WriteLinePlain("");
  std::string pcbdat = dos::GetEnv("PCBDAT");
  std::string dosForm;
  if (!dos::HostFormToDos(pcbdat, &dosForm)) {
    WriteLinePlain("PCBOARD.DAT");
    r.Problem({"PCBDAT ", pcbdat, " lies on no drive of DOS_DRIVES (map a drive for it)"});
    return;
  }
  LocatePcbDat(job, dosForm);
  WritePieces("PCBOARD.DAT               ", {"\"", job.pcbDatPath.view(), "\" (from PCBDAT)"});
  uint16_t error = 0;
  if (!FileExists(job.pcbDatPath)) {
    r.Problem({"not found: every run ends with exit code 1 (set PCBDAT to the node's file)"});
    return;
  }
  if (!Readable(job.pcbDatPath, &error)) {
    r.Problem({"cannot be read (DOS error ", IntToText(int16_t(error)).view(),
               "): every run ends with a run-time error"});
    return;
  }
  ReadNodeFile(job);
  SetNodeNumber(job, dos::GetEnv("PCBNODE"));
  r.Means({"sysop: ", job.sysopName.view()});
  Str node = job.nodeNumber.empty() ? Str("none") : Str(job.nodeNumber);
  WritePieces("caller log                ",
              {"\"", job.callerLogPath.view(), "\" (node ", node.view(), ")"});
  if (FileExists(job.callerLogPath)) {
    r.Means({"found: each run appends its lines"});
  } else if (IsDirectory(job.callerLogPath) || job.callerLogPath.empty()) {
    r.Problem({"names no file: every run ends with a run-time error"});
  } else {
    Str directory = DirectoryPart(job.callerLogPath);
    if (!directory.empty() && !(directory == "\\") && directory.view().back() != ':' &&
        !IsDirectory(directory.view().substr(0, directory.size() - 1))) {
      r.Problem({"its directory does not exist: every run ends with a run-time error"});
    } else {
      r.Means({"does not exist yet: the first run creates it"});
    }
  }
}

void CheckCommandProcessor(CheckReport& r) {
  std::string comspec = dos::Comspec();
  WritePieces("COMSPEC                   ", {"\"", comspec, "\""});
  if (comspec.empty()) {
    r.Problem({"empty: no archiver command can run"});
  } else if (comspec[0] == '/') {
    r.Means({"a host path on no drive of DOS_DRIVES, started as it stands"});
    if (comspec.size() > 80) r.Problem({"longer than the 80 characters a run keeps of it"});
  } else if (!FileExists(comspec)) {
    r.Problem({"not found: no archiver command can run"});
  }
}

}  // namespace

void CheckReport::Means(std::initializer_list<std::string_view> pieces) {
  WritePieces("      ", pieces);
}

void CheckReport::Problem(std::initializer_list<std::string_view> pieces) {
  ++problems_;
  WritePieces("    ! ", pieces);
}

bool CheckReport::NeedsFile(std::string_view path, std::string_view withoutIt) {
  if (FileExists(path)) return true;
  if (path.empty()) {
    Problem({"names no file: ", withoutIt});
  } else {
    Problem({path, " does not exist: ", withoutIt});
  }
  return false;
}

void CheckConfiguration(std::string_view path) {
  JobContext& job = Job();
  job.configPath = path;
  WritePieces("Configuration ", {path});
  if (!FileExists(job.configPath)) {
    WriteLinePlain("    ! no such file: every run ends with exit code 255");
    rt::Halt(1);
  }
  int lines = CountLines(job.configPath);
  uint16_t error = 0;
  if (lines < 0 || !Readable(job.configPath, &error)) {
    WritePieces("    ! cannot be read (DOS error ",
                {IntToText(int16_t(error)).view(), "): every run ends with a run-time error"});
    rt::Halt(1);
  }
  ReadConfiguration(job);
  CheckReport report;
  if (lines < 24) {
    Str count = IntToText(int16_t(lines));
    report.Problem({"only ", count.view(), " of the 24 lines: the rest read as empty"});
  }
  WriteLinePlain("");
  for (const CheckRow& row : kRows) {
    report.SetLine(row.number > lines);
    ShowRowHead(row, row.value(job.settings), report.LineMissing());
    row.describe(job.settings, report);
  }
  CheckPcboardFiles(job, report);
  CheckCommandProcessor(report);
  WriteLinePlain("");
  if (report.Problems() == 0) {
    WriteLinePlain("A run finds everything this configuration names.");
    rt::Halt(0);
  }
  Str count = IntToText(int16_t(report.Problems()));
  WritePieces("", {count.view(), report.Problems() == 1 ? " problem" : " problems", " found."});
  rt::Halt(1);
}
