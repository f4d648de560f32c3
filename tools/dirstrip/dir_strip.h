// DIRSTRIP: removes VORLIX's statistics lines from a whole PCBoard DIR file.
#pragma once

#include <cstdint>
#include <string_view>

#include "console/text.h"

// The text with every "@X" PCBoard colour code (capital X, with the two characters after it)
// taken out, searching from the front again after each removal.
Str StripAtX(std::string_view text);

enum class StatisticsLine { kNone, kFiles, kCompressionRatio, kUncompressedSize };
// Which statistics line of a DIR entry the (stripped) text begins as: exact and case-sensitive,
// the bar in column 32.
StatisticsLine StatisticsKind(std::string_view stripped);

// The work names beside a DIR file: its directory and base name with ".tmp" and ".bak".
struct WorkNames {
  Text<65> dirFile;
  Text<65> tempFile;
  Text<65> backupFile;
};
WorkNames MakeWorkNames(std::string_view dirFile);
// True when two of the three names name the same file (a DIR file called .TMP or .BAK in any
// letter case, or names cut to the same 65 characters): the run would then overwrite or delete
// the DIR file itself.
bool WorkNamesClash(const WorkNames& names);

// The whole program after start-up; never returns.
[[noreturn]] void RunDirStrip(int argc, char** argv);
