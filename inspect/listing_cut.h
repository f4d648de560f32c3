// The cutting and cleaning rules that the listing readers apply to the archivers' lines.
// Positions count from 1, as the archivers' column layouts do.
#pragma once

#include <cstdint>
#include <string_view>

#include "console/text.h"

// Characters first..last of the line, or as much of them as the line has.
Str Chars(std::string_view line, int first, int last);
// Characters first to the end of the line.
Str CharsFrom(std::string_view line, int first);
// The part after the first c; the whole line when it holds none.
Str AfterFirst(std::string_view line, char c);
// The part before the first occurrence of word; the whole line when it is absent.
Str BeforeFirst(std::string_view line, std::string_view word);

// An empty part is never found, so an empty info file name matches no line.
bool Contains(std::string_view line, std::string_view part);

// n times, the first blank anywhere in the text is deleted.
void RemoveBlanks(Str& text, int n);
// n times, the first character is deleted while the text still holds a blank.
void DropLeading(Str& text, int n);

// The character at position i (from 1), or a blank past the end of the text: a short line
// gives blanks rather than whatever followed it.
char CharAt(std::string_view text, int i);

// Three pairs of characters joined by dots: t[a] t[a+1] "." t[b] t[b+1] "." t[c] t[c+1].
Text<8> PickDate(std::string_view t, int a, int b, int c);

// A two-digit year of a listing counted from 1900: 80 to 99 are 19xx, below 80 are 20xx, so
// that an archive of 2026 (26) compares as 126 with the limit's year.
int YearFrom1900(int twoDigitYear);

// Member dates of ARJ and LHA lines ("YY-MM-DD HH:MM:SS", year first), kept as the newest and
// the oldest in the ZIP form "MM-DD-YY".
struct MemberDates {
  bool any = false;
  int32_t newestKey = 0;
  int32_t oldestKey = 0;
  Text<8> newest;
  Text<8> oldest;
  // Takes the first date and time found in the line; a line without one changes nothing.
  void Take(std::string_view line);
};
