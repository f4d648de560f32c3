// Statistics drawn from the listing beyond its totals: the lines of FILE_ID.DIZ and of the
// board's info file, and their dates.
#pragma once

#include <cstdint>

#include "console/text.h"

struct JobContext;

// The board's info file names, as the operator wrote them in Settings.nfoListFile (no case
// change, so only names in capitals can match an upper-cased listing line).
inline constexpr int kMaxNfoNames = 200;
struct NfoNameList {
  Text<12> names[kMaxNfoNames];
  int16_t count = 0;
  // Set at the first listing line that holds one of the names; stays set for the run.
  bool matched = false;
};
NfoNameList& NfoNames();

// Fills NfoNames() from Settings.nfoListFile. A missing file gives one empty name (shown as
// "(" + path + ") NOT found."), so ".NFO" lines still give "N/A"; an empty file gives none. An
// empty line ends the list and counts as a name that never matches. Names past the 200th are
// not read.
void LoadNfoNames(JobContext& job);

// Reads the listing file from its start and sets stats.dizLine and stats.nfoLine ("None" when
// absent; nfoLine "N/A" when another ".NFO" file was seen before the board's). Leaves the
// listing file open.
void FindInfoLines(JobContext& job);

enum class InfoLine { kInfoFile, kDiz };

// Turns stats.nfoLine into stats.nfoDate, or stats.dizLine into stats.dizDate: the date column
// by the upload's kind, as two digits, ".", two digits, ".", two digits with the year last.
void TakeInfoDate(JobContext& job, InfoLine which);
