// The totals lines of the three listings, cut by the archivers' column positions.
#include "console/text_helpers.h"
#include "inspect/listing.h"
#include "inspect/listing_cut.h"

void ParseZipTotals(std::string_view line, ArchiveStats& stats) {
  stats.uncompressedSize = Chars(line, 1, 11);
  RemoveBlanks(stats.uncompressedSize, 9);
  stats.compressionRatio = Chars(line, 24, 28);
  RemoveBlanks(stats.compressionRatio, 4);
  // The count ends the line, right-aligned in its last 7 characters.
  stats.fileCount = line.size() > 7 ? Str(line.substr(line.size() - 7)) : Str(line);
  RemoveBlanks(stats.fileCount, 7);
}

void ParseArjTotals(std::string_view line, ArchiveStats& stats) {
  stats.fileCount = BeforeFirst(line, "files");
  RemoveBlanks(stats.fileCount, 10);
  stats.uncompressedSize = Chars(line, 14, 23);
  RemoveBlanks(stats.uncompressedSize, 10);
  // ARJ gives packed over unpacked size with three decimals (0.459); the statistics show the
  // saving, as PKUNZIP does: 100 - 45 = 55%.
  Str ratio = CharsFrom(line, 35);
  RemoveBlanks(ratio, 3);
  int32_t saving = 100 - int32_t(DigitsToInt(ratio)) / 10;
  stats.compressionRatio = LongToText(saving);
  stats.compressionRatio += "%";
}

void ParseLzhTotals(std::string_view line, ArchiveStats& stats) {
  stats.fileCount = BeforeFirst(line, "files");
  RemoveBlanks(stats.fileCount, 10);
  stats.uncompressedSize = Chars(line, 16, 24);
  RemoveBlanks(stats.uncompressedSize, 10);
  stats.compressionRatio = Chars(line, 36, 41);
  RemoveBlanks(stats.compressionRatio, 3);
}
