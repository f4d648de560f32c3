// Unwanted description lines and the character translation of the description.
#pragma once

struct JobContext;

// Hides or cuts the description lines that match the patterns of Settings.dizFilterFile (at
// most 150 lines of at most 45 characters, letter case ignored), by the first letter of
// Settings.dizFilterMode: K hides a line that holds a pattern, F a line that equals one, R cuts
// a pattern's first occurrence out of the line. Every hit is written to the caller log.
void FilterDescription(JobContext& job);
// Translates the description's characters through the table of Settings.charTransFile: each
// entry "a=b" (at most 200, empty lines skipped) turns every a of every line into b, in file
// order, so entries chain.
void TranslateCharacters(JobContext& job);
