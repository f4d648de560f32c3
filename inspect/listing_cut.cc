#include "inspect/listing_cut.h"

#include "console/text_helpers.h"

Str Chars(std::string_view line, int first, int last) {
  if (first < 1) first = 1;
  if (last < first || first > int(line.size())) return Str();
  return CopyPart(line, first - 1, last - first + 1);
}

Str CharsFrom(std::string_view line, int first) {
  return Chars(line, first, int(line.size()));
}

Str AfterFirst(std::string_view line, char c) {
  size_t at = line.find(c);
  if (at == std::string_view::npos) return Str(line);
  return Str(line.substr(at + 1));
}

Str BeforeFirst(std::string_view line, std::string_view word) {
  size_t at = line.find(word);
  if (at == std::string_view::npos) return Str(line);
  return Str(line.substr(0, at));
}

bool Contains(std::string_view line, std::string_view part) {
  return FindText(line, part) >= 0;
}

void RemoveBlanks(Str& text, int n) {
  for (int i = 0; i < n; ++i) {
    int at = FindText(text, " ");
    if (at >= 0) DeletePart(text, at, 1);
  }
}

void DropLeading(Str& text, int n) {
  for (int i = 0; i < n; ++i) {
    if (FindText(text, " ") >= 0) DeletePart(text, 0, 1);
  }
}

char CharAt(std::string_view text, int i) {
  return i >= 1 && i <= int(text.size()) ? text[size_t(i - 1)] : ' ';
}

Text<8> PickDate(std::string_view t, int a, int b, int c) {
  char date[8] = {CharAt(t, a), CharAt(t, a + 1), '.', CharAt(t, b), CharAt(t, b + 1), '.',
                  CharAt(t, c), CharAt(t, c + 1)};
  return Text<8>(std::string_view(date, 8));
}

int YearFrom1900(int twoDigitYear) {
  return twoDigitYear < 80 ? twoDigitYear + 100 : twoDigitYear;
}

namespace {

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// "YY-MM-DD HH:MM:SS" at position at (from 0).
bool DateTimeAt(std::string_view line, size_t at) {
  static constexpr std::string_view kShape = "99-99-99 99:99:99";
  if (at + kShape.size() > line.size()) return false;
  for (size_t i = 0; i < kShape.size(); ++i) {
    char c = line[at + i];
    if (kShape[i] == '9' ? !IsDigit(c) : c != kShape[i]) return false;
  }
  return true;
}

int TwoDigits(std::string_view s) {
  return (s[0] - '0') * 10 + (s[1] - '0');
}

}  // namespace

void MemberDates::Take(std::string_view line) {
  for (size_t at = 0; at < line.size(); ++at) {
    if (!DateTimeAt(line, at)) continue;
    std::string_view d = line.substr(at, 8);
    int year = YearFrom1900(TwoDigits(d));
    int month = TwoDigits(d.substr(3));
    int day = TwoDigits(d.substr(6));
    int32_t key = int32_t(year) * 10000 + month * 100 + day;
    char zipForm[8] = {d[3], d[4], '-', d[6], d[7], '-', d[0], d[1]};
    Text<8> date(std::string_view(zipForm, 8));
    if (!any || key > newestKey) {
      newestKey = key;
      newest = date;
    }
    if (!any || key < oldestKey) {
      oldestKey = key;
      oldest = date;
    }
    any = true;
    return;
  }
}
