#include "inspect/unpack_limits.h"

#include "console/text_helpers.h"
#include "fileio/fast_read_line.h"
#include "fileio/text_file.h"
#include "fileio/work_file.h"
#include "inspect/command_table.h"
#include "inspect/listing.h"
#include "inspect/listing_file.h"
#include "inspect/run_command.h"

namespace {

constexpr uint64_t kMegabyte = 1024 * 1024;

// The words of a line, at most four of them.
struct Words {
  int count = 0;
  std::string_view word[4];
};

Words SplitWords(std::string_view line) {
  Words w;
  size_t at = 0;
  while (at < line.size() && w.count < 4) {
    while (at < line.size() && line[at] == ' ') ++at;
    size_t end = at;
    while (end < line.size() && line[end] != ' ') ++end;
    if (end > at) w.word[w.count++] = line.substr(at, end - at);
    at = end;
  }
  return w;
}

bool ReadCount(std::string_view word, uint64_t* value) {
  return ReadWholeNumber(word, 19, value);
}

Str Number(uint64_t value) {
  char digits[20];
  int n = 0;
  do {
    digits[n++] = char('0' + value % 10);
    value /= 10;
  } while (value > 0);
  Str text;
  while (n > 0) text += digits[--n];
  return text;
}

std::string_view SeparatorOf(FileKind kind) {
  switch (kind) {
    case FileKind::kZip:
      return kZipTotalsSeparator;
    case FileKind::kArj:
      return kArjSeparator;
    default:
      return kLzhSeparator;
  }
}

Command ListRow(const JobContext& job) {
  switch (job.kind) {
    case FileKind::kZip:
      return ListZip(job);
    case FileKind::kArj:
      return ListArj(job);
    default:
      return ListLzh(job);
  }
}

// The totals line is the one after the listing's last separator line: every member line comes
// before it, so no member name can stand in for it.
bool ReadTotalsLine(JobContext& job, Str* totals) {
  TextFile& listing = ListingFile();
  AssignText(listing, kListingFileName);
  ResetText(listing);
  if (IoResult() != 0) return false;
  std::string_view separator = SeparatorOf(job.kind);
  bool found = false;
  Str line;
  while (!TextEof(listing)) {
    FastReadLine(listing, line, 256);
    if (IsEndOfFileText(line)) break;
    if (line.view().find(separator) != std::string_view::npos) {
      FastReadLine(listing, line, 256);
      *totals = IsEndOfFileText(line) ? Str() : line;
      found = true;
    }
  }
  IoResult();
  return found;
}

}  // namespace

bool ParseTotalsFigures(std::string_view line, FileKind kind, ListingFigures* figures) {
  Words w = SplitWords(line);
  if (kind == FileKind::kZip) {
    // Length, packed size, ratio, file count.
    return w.count == 4 && ReadCount(w.word[0], &figures->unpacked) &&
           ReadCount(w.word[1], &figures->packed) && ReadCount(w.word[3], &figures->members);
  }
  // ARJ and LHA: the count, "files", the original and the packed size, then more.
  return w.count == 4 && w.word[1] == "files" && ReadCount(w.word[0], &figures->members) &&
         ReadCount(w.word[2], &figures->unpacked) && ReadCount(w.word[3], &figures->packed);
}

bool WithinUnpackLimits(const ListingFigures& f, const UnpackLimits& limits, Str* detail) {
  if (limits.totalMegabytes > 0 && f.unpacked > uint64_t(limits.totalMegabytes) * kMegabyte) {
    uint64_t megabytes = f.unpacked / kMegabyte + (f.unpacked % kMegabyte != 0 ? 1 : 0);
    SayDetail(detail, {Number(megabytes), " MB unpacked, the limit is ",
                       Number(limits.totalMegabytes), " MB"});
    return false;
  }
  if (limits.memberCount > 0 && f.members > limits.memberCount) {
    SayDetail(detail,
              {"Holds ", Number(f.members), " files, the limit is ", Number(limits.memberCount)});
    return false;
  }
  // unpacked / packed > ratio, without a division that loses the remainder.
  if (limits.ratio > 0 && f.unpacked > 0 &&
      (f.packed == 0 ||
       (unsigned __int128)f.unpacked > (unsigned __int128)f.packed * limits.ratio)) {
    Str ratio = f.packed == 0 ? Str("Packs from nothing") : Str("Packs ");
    if (f.packed != 0) {
      // Rounded up, as the size is: a figure just past the limit never reads as the limit.
      ratio += Number(f.unpacked / f.packed + (f.unpacked % f.packed != 0 ? 1 : 0)).view();
      ratio += " to 1";
    }
    SayDetail(detail, {ratio, ", the limit is ", Number(limits.ratio), " to 1"});
    return false;
  }
  return true;
}

bool CheckUnpackLimits(JobContext& job, const UnpackLimits& limits, CheckFailure* failure) {
  Command list = ListRow(job);
  // A listing a stopped run left must not be read as this upload's.
  RemoveLeftoverWorkFile(kListingFileName);
  Str totals;
  bool listed =
      RunCommand(job, list.tail, list.restoreVectors) == 0 && ReadTotalsLine(job, &totals);
  DeleteListingFile(job);
  ListingFigures figures;
  failure->kind = CheckFailureKind::kArchiveBomb;
  if (!listed || !ParseTotalsFigures(totals, job.kind, &figures)) {
    failure->detail = "Its listing gives no sizes to check";
    return false;
  }
  return WithinUnpackLimits(figures, limits, &failure->detail);
}
