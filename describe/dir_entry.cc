#include "describe/dir_entry.h"

#include <initializer_list>

#include "console/show.h"
#include "console/text_helpers.h"
#include "describe/macros.h"
#include "fileio/checked_line.h"
#include "fileio/file_search.h"
#include "fileio/text_file.h"
#include "job/job_context.h"
#include "job/setting_tests.h"
#include "platform/dos_error.h"
#include "platform/dos_file.h"
#include "platform/runtime.h"

namespace {

// The name fills columns 1 to 12 of the first line and the size ends in column 21.
constexpr int kSizeEndColumn = 21;
constexpr int kNameColumns = 12;
constexpr int kSizeDigits = 9;
// PCBoard keeps at most 30 lines of an entry; further lines are cut to 80 characters.
constexpr int kCallerEntryLines = 30;
constexpr int kCallerLineLength = 80;

// The caller's entry between reading and writing it back (static: no heap, little stack).
Str callerFirstLine;
Text<kCallerLineLength> callerLines[kCallerEntryLines - 1];

// The whole entry (at most 59 lines of at most 120 characters and their line ends) goes to DOS
// in one write at the close: a write that fails, or that a full disk cuts short (the device
// takes it back), leaves the DIR file as it was; other nodes never see half an entry.
char entryBuffer[kEntryLinesMax * (kDirFileLineMax + 2) + 128];

// The entry file PCBoard handed over, as it was before this run rewrote it. A run that ends
// before the new entry is whole puts it back, so PCBoard finds the caller's entry, not half of
// ours. (An entry file larger than this is not kept; PCBoard's are a few lines.)
char savedEntry[16384];
uint16_t savedSize = 0;
bool savedExisted = false;
bool restorePending = false;
Text<80> savedName;
rt::ExitHandler previousExit = nullptr;

void RestoreEntryFile() {
  if (restorePending) {
    restorePending = false;
    dos::Handle handle = 0;
    if (!savedExisted) {
      // Only the file this run created goes; whatever else stands there now is left alone.
      if (FileExists(savedName)) dos::Delete(savedName);
    } else if (dos::Create(savedName, &handle) == dos::kOk) {
      uint16_t written = 0;
      dos::Write(handle, savedEntry, savedSize, &written);
      dos::Close(handle);
    }
  }
  rt::SetExitHandler(previousExit);
}

// Keeps the entry file's bytes until EntryFileWritten; nothing is kept when it is too large.
void SaveEntryFile(std::string_view name) {
  savedName = name.substr(0, kTextNameSize - 1);
  savedSize = 0;
  savedExisted = FileExists(savedName);
  bool whole = true;
  if (savedExisted) {
    dos::Handle handle = 0;
    whole = dos::Open(savedName, 0, &handle) == dos::kOk;
    if (whole) {
      uint16_t got = 0;
      whole = dos::Read(handle, savedEntry, sizeof savedEntry, &got) == dos::kOk &&
              got < sizeof savedEntry;
      savedSize = got;
      dos::Close(handle);
    }
  }
  if (!whole) return;
  restorePending = true;
  previousExit = rt::SetExitHandler(RestoreEntryFile);
}

void EntryFileWritten() {
  if (!restorePending) return;
  restorePending = false;
  rt::SetExitHandler(previousExit);
}

// One line of the entry: the lead and the pieces, cut at the file's line limit, then the line
// end; nothing once the entry holds its 59 lines.
void WriteEntryLine(EntryOutput& entry, std::string_view lead,
                    std::initializer_list<std::string_view> pieces) {
  if (entry.lines >= kEntryLinesMax) return;
  ++entry.lines;
  size_t room = size_t(entry.lineMax);
  auto put = [&entry, &room](std::string_view piece) {
    piece = piece.substr(0, room);
    room -= piece.size();
    WriteText(entry.file, piece);
  };
  put(lead);
  for (std::string_view piece : pieces) put(piece);
  WriteLine(entry.file);
  IoCheck();
}

// One continuation line made of the pieces.
void WriteContinuation(EntryOutput& entry, std::initializer_list<std::string_view> pieces) {
  WriteEntryLine(entry, kContinuationPrefix, pieces);
}

int LineMax(const JobContext& job) {
  return job.localMode ? kDirFileLineMax : kEntryFileLineMax;
}

// The operator's statistics template: each line through the macros. A missing file gives no
// line and no message.
void WriteTemplateLines(JobContext& job, EntryOutput& entry) {
  std::string_view path = job.settings.statsTemplateFile;
  if (!FileExists(path)) return;
  TextFile lines;
  AssignText(lines, path);
  ResetText(lines);
  IoCheck();
  Str line;
  while (ReadCheckedLine(lines, line)) {
    WriteContinuation(entry, {ExpandMacros(job, line).view()});
  }
  IoCheck();
  CloseText(lines);
  IoCheck();
}

// A DIR file whose last line has no line end (left so by an editor) would get the new entry's
// first line joined onto it, and PCBoard would lose the entry; the line end is supplied first.
// The file is open for appending, positioned where the entry goes.
void EndLastLine(TextFile& dir) {
  uint32_t at = 0;
  uint16_t error = dos::Seek(dir.handle, 0, dos::kFromCurrent, &at);
  char last = '\n';
  if (error == 0 && at > 0) {
    error = dos::Seek(dir.handle, -1, dos::kFromCurrent, nullptr);
    uint16_t got = 0;
    if (error == 0) error = dos::Read(dir.handle, &last, 1, &got);
  }
  if (error != 0) SetIoResult(error);
  IoCheck();
  if (last != '\n' && last != '\r') WriteCheckedLine(dir, {});
}

// Creates the file when nothing stands at its name yet; a file that another process has just
// created is left as it is.
void MakeMissingFile(std::string_view name) {
  dos::Handle handle = 0;
  uint16_t error = dos::CreateNew(name, &handle);
  if (error == dos::kOk) error = dos::Close(handle);
  if (error != dos::kFileExists) SetIoResult(error);
  IoCheck();
}

}  // namespace

Str EntryHead(std::string_view name, std::string_view sizeText, const dos::Date& date) {
  Str head = name;
  int blanks = kSizeEndColumn - int(name.size()) - int(sizeText.size());
  int gap = 2;
  // PCBoard's size field holds 9 digits. A size of 10 (a file of 1,000,000,000 bytes or more)
  // would push into the name's columns 1 to 12: it starts in column 13 instead and takes one of
  // the two blanks before the date, which keeps its columns 24 to 31.
  if (int(sizeText.size()) > kSizeDigits && int(name.size()) <= kNameColumns) {
    blanks = kNameColumns - int(name.size());
    gap = kSizeEndColumn + 2 - kNameColumns - int(sizeText.size());
    if (gap < 1) gap = 1;
  }
  if (blanks >= 1) head += RepeatChar(' ', blanks);
  head += sizeText;
  head += RepeatChar(' ', gap);
  head += TwoDigits(date.month);
  head += "-";
  head += TwoDigits(date.day);
  head += "-";
  head += TwoDigits(date.year % 100);
  head += "  ";
  return head;
}

void WriteEntryTail(JobContext& job, EntryOutput& entry) {
  const Settings& s = job.settings;
  const ArchiveStats& stats = job.stats;
  std::string_view prefix = s.statsPrefix;

  if (ExtraLineOn(s)) WriteContinuation(entry, {s.extraLineTemplate.view()});

  // "O" or "o" as the style's first character removes the line count; only "OFF" as written
  // removes the picture dimensions.
  if (job.kind == FileKind::kText && !FirstIs(s.statsStyle, 'O')) {
    WriteContinuation(entry, {prefix, "# of Lines: ", LongToText(job.textLineCount).view()});
  }
  if (job.kind == FileKind::kGif && s.statsStyle != "OFF") {
    // The header's fields are unsigned: a picture 40000 pixels wide is not -25536.
    WriteContinuation(
        entry, {prefix, "Dimension: ", WordToText(stats.gifWidth).view(), " x ",
                WordToText(stats.gifHeight).view(), " x ", WordToText(stats.gifFlags).view(), "."});
  }

  if (s.builtInStats && job.isArchive) {
    Str files = GroupThousands(stats.fileCount);
    if (s.statsStyle == "1") {
      WriteContinuation(entry, {prefix, "Files: ", files.view(), ", New: ", stats.newestDate.view(),
                                ", Old: ", stats.oldestDate.view()});
    }
    if (s.statsStyle == "2") {
      WriteContinuation(entry, {prefix, "Files: ", files.view(), ", Nfo: ", stats.nfoDate.view(),
                                ", Diz: ", stats.dizDate.view()});
    }
    if (s.showUncompressedSize != "NO") {
      WriteContinuation(
          entry,
          {prefix, "Uncompressed Size: ", GroupThousands(stats.uncompressedSize).view(), " bytes"});
    }
    if (s.showCompressionRatio != "NO") {
      WriteContinuation(entry, {prefix, "Compression Ratio: ", stats.compressionRatio.view()});
    }
  } else if (job.isArchive) {
    WriteTemplateLines(job, entry);
  }

  if (s.uploadedByEnabled) {
    if (!UploadedByTemplateOn(s)) {
      // The built-in line names the operator, who uploads locally.
      if (job.localMode) WriteContinuation(entry, {prefix, "Uploaded by: ", job.sysopName.view()});
    } else if (job.uploadedBy.split) {
      WriteContinuation(entry, {job.uploadedBy.first.view()});
      WriteContinuation(entry, {job.uploadedBy.second.view()});
    } else {
      WriteContinuation(entry, {job.uploadedBy.line.view()});
    }
  }

  if (ClosingLineOn(s)) {
    WriteEntryLine(entry, kClosingLine, {});
  }
}

// The entry's first line carries the name, size and date, then the first shown description
// line; the other shown lines follow as continuation lines.
void WriteDirEntry(JobContext& job) {
  Str head = EntryHead(job.fileName, LongToText(job.uploadSize), dos::Today());

  static TextFile entry;
  AssignText(entry, job.thirdFile);
  SetTextBuffer(entry, entryBuffer, sizeof entryBuffer);
  // A local run adds to the DIR file; otherwise the new entry is the file's only content.
  if (job.localMode) {
    // Other nodes append to the same DIR file: a missing one is made without cutting what
    // another node may have written meanwhile, then appended to like any other.
    if (!FileExists(job.thirdFile)) MakeMissingFile(job.thirdFile);
    AppendText(entry);
    IoCheck();
    EndLastLine(entry);
  } else {
    SaveEntryFile(job.thirdFile);
    RewriteText(entry);
    IoCheck();
  }

  EntryOutput out{entry, LineMax(job)};
  const DescriptionLines& d = job.description;
  int count = d.count < kDizMaxLines ? d.count : kDizMaxLines;
  int next;
  if (!d.hidden[1]) {
    WriteEntryLine(out, head, {d.lines[1]});
    next = 2;
  } else if (count >= 2) {
    // Line 2 moves up into the first line, even when it is hidden too.
    WriteEntryLine(out, head, {d.lines[2]});
    next = 3;
  } else {
    WriteEntryLine(out, head, {});
    next = count + 1;
  }
  for (int i = next; i <= count; ++i) {
    if (!d.hidden[i]) WriteContinuation(out, {d.lines[i].view()});
  }

  WriteEntryTail(job, out);
  CloseText(entry);
  IoCheck();
  EntryFileWritten();
}

// The caller's lines come back as PCBoard wrote them (the first with the name of a repacked
// upload), at most 30, followed by the statistics.
void ExtendCallerEntry(JobContext& job) {
  static TextFile entry;
  AssignText(entry, job.thirdFile);
  EndLinesAtLineFeed(entry);
  ResetText(entry);
  IoCheck();
  ReadLine(entry, callerFirstLine);
  IoCheck();
  int further = 0;
  while (further < kCallerEntryLines - 1 && !TextEof(entry)) {
    IoCheck();
    ReadLine(entry, callerLines[further]);
    IoCheck();
    ++further;
  }
  IoCheck();
  CloseText(entry);
  IoCheck();

  // When the name stands unchanged in the new one (no repacking) there is nothing to replace;
  // replacing a name by a longer text that holds it would insert it again on every round.
  if (FindText(job.fileName, job.uploadedName) < 0) {
    ReplaceText(callerFirstLine, job.uploadedName, job.fileName);
  }

  SaveEntryFile(job.thirdFile);
  SetTextBuffer(entry, entryBuffer, sizeof entryBuffer);
  RewriteText(entry);
  IoCheck();
  EntryOutput out{entry, LineMax(job)};
  WriteEntryLine(out, callerFirstLine, {});
  for (int i = 0; i < further; ++i) WriteEntryLine(out, callerLines[i], {});
  WriteEntryTail(job, out);
  CloseText(entry);
  IoCheck();
  EntryFileWritten();
}
