// The upload's DIR entry.
#pragma once

#include <string_view>

#include "console/text.h"
#include "platform/clock.h"

struct JobContext;
struct TextFile;

// Every line after an entry's first starts in column 33, after this prefix.
inline constexpr std::string_view kContinuationPrefix = "                               | ";
// The empty continuation line that can close an entry.
inline constexpr std::string_view kClosingLine = "                               |";

// Writes the entry with the description, the statistics lines and the "Uploaded by" line: into
// the caller's entry file, or appended to the DIR file in local runs.
void WriteDirEntry(JobContext& job);
// Completes the caller's own entry (no description found) with the statistics lines.
void ExtendCallerEntry(JobContext& job);

// The lines after the description, the same for both kinds of entry, into the open file.
void WriteEntryTail(JobContext& job, TextFile& entry);

// The first line up to and including the two blanks after the date: the name, the size right
// aligned to column 21 (no filling when name and size take 21 characters or more), the date
// as MM-DD-YY.
Str EntryHead(std::string_view name, std::string_view sizeText, const dos::Date& date);
