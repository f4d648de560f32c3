// The three archive readers: they cut the archivers' listings by separator lines and
// character positions, never parsing them into records.
#include "fileio/fast_read_line.h"
#include "fileio/text_file.h"
#include "inspect/listing.h"
#include "inspect/listing_cut.h"
#include "inspect/listing_file.h"

namespace {

constexpr uint16_t kLineMax = 256;

void ReadListingLine(TextFile& listing, Str& line) {
  FastReadLine(listing, line, kLineMax);
}

// A totals line read past the end of a listing would carry the end-of-file character into the
// statistics and from there into the caller log, where it ends the text for DOS readers.
void ParseTotals(const Str& line, void (*parse)(std::string_view, ArchiveStats&),
                 ArchiveStats& stats) {
  parse(IsEndOfFileText(line) ? std::string_view("") : line.view(), stats);
}

// A ZIP member line: the date follows the ratio's "%" after blanks.
Str ZipDate(std::string_view line) {
  Str date = Chars(AfterFirst(line, '%'), 1, 10);
  DropLeading(date, 5);
  return date;
}

void TakeMemberDates(const MemberDates& dates, ArchiveStats& stats) {
  if (!dates.any) return;
  stats.newestDate = dates.newest;
  stats.oldestDate = dates.oldest;
  stats.newestDateRead = true;
}

}  // namespace

void ReadZipListing(TextFile& listing, ArchiveStats& stats) {
  Str line;
  Str oldest;
  Str newest;
  bool memberSeen = false;
  while (!Contains(line, kZipTotalsSeparator)) {
    ReadListingLine(listing, line);
    if (Contains(line, kZipHeaderSeparator)) {
      ReadListingLine(listing, line);
      oldest = line;
      memberSeen = !Contains(line, kZipTotalsSeparator) && !IsEndOfFileText(line);
    }
    if (!Contains(line, kZipTotalsSeparator)) newest = line;
    if (TextEof(listing)) break;
  }
  ReadListingLine(listing, line);
  ParseTotals(line, ParseZipTotals, stats);
  // PKUNZIP -VD sorts by date, oldest first. A listing without a member line (not a ZIP, or
  // an empty one) gives no date, and the presets stay.
  if (memberSeen) {
    stats.oldestDate = ZipDate(oldest);
    stats.newestDate = ZipDate(newest);
    stats.newestDateRead = true;
  }
}

void ReadArjListing(TextFile& listing, ArchiveStats& stats) {
  Str line;
  do {
    ReadListingLine(listing, line);
  } while (!Contains(line, kArjSeparator) && !TextEof(listing));
  ReadListingLine(listing, line);
  // ARJ lists the members in the archive's order, so the newest and oldest are looked for.
  MemberDates dates;
  bool inMembers = !Contains(line, kArjSeparator);
  do {
    if (inMembers) dates.Take(line);
    if (Contains(line, kArjDateSeparator)) {
      ReadListingLine(listing, line);
      stats.newestDate = PickDate(Chars(line, 43, 50), 4, 7, 1);
      stats.newestDateRead = true;
    }
    ReadListingLine(listing, line);
    if (Contains(line, kArjSeparator)) inMembers = false;
    if (TextEof(listing)) break;
  } while (!Contains(line, kArjSeparator));
  ReadListingLine(listing, line);
  ParseTotals(line, ParseArjTotals, stats);
  TakeMemberDates(dates, stats);
}

void ReadLzhListing(TextFile& listing, ArchiveStats& stats) {
  Str line;
  do {
    ReadListingLine(listing, line);
  } while (!Contains(line, kLzhSeparator) && !TextEof(listing));
  ReadListingLine(listing, line);
  // The totals line carries the archive's own date; only member lines count.
  MemberDates dates;
  bool inMembers = !Contains(line, kLzhSeparator);
  do {
    if (inMembers) dates.Take(line);
    ReadListingLine(listing, line);
    if (Contains(line, kLzhSeparator)) inMembers = false;
    if (TextEof(listing)) break;
  } while (!Contains(line, kLzhSeparator));
  ReadListingLine(listing, line);
  ParseTotals(line, ParseLzhTotals, stats);
  TakeMemberDates(dates, stats);
}
