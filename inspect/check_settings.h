// Configuration lines 25 to 28: the checks an upload must pass before the board takes it. Each
// line is off when missing, empty or NONE. A line that is on but cannot be understood leaves its
// check configured wrongly: the run then fails safe rather than take the upload unchecked.
#pragma once

#include <cstdint>
#include <string_view>

#include "console/text.h"
#include "job/settings.h"

enum class CheckLineState { kOff, kOn, kWrong };

// Line 27: the largest total unpacked size in MB, the largest member count and the highest
// ratio of unpacked to packed size. 0 leaves that figure unlimited.
struct UnpackLimits {
  uint32_t totalMegabytes = 0;
  uint32_t memberCount = 0;
  uint32_t ratio = 0;
};

// Line 26 split into its words; "%1" stands alone among them for the upload.
inline constexpr int kScannerWordsMax = 32;
struct ScannerWords {
  int count = 0;
  std::string_view words[kScannerWordsMax];
};

// Each reads its line; on kWrong, *why says what is wrong with it.
CheckLineState ReadIntegrityLine(std::string_view line, Str* why);
CheckLineState ReadScannerLine(std::string_view line, ScannerWords* words, Str* why);
CheckLineState ReadLimitsLine(std::string_view line, UnpackLimits* limits, Str* why);
// The index file may be missing (the first passing upload creates it), but its directory must
// be there and the path must not name a directory.
CheckLineState ReadIndexLine(std::string_view line, Str* why);

// A whole number of 1 to maxDigits decimal digits (at most 19, so that it fits in 64 bits) and
// nothing else; *value is left alone when the text is no such number.
bool ReadWholeNumber(std::string_view text, int maxDigits, uint64_t* value);

// A configured line that is wrong: its number, the check's name and what is wrong.
struct CheckLineFault {
  int line = 0;
  std::string_view check;
  Str why;
};

// The first of lines 25 to 28 that is wrong, in line order; false when none is.
bool FindWrongCheckLine(const Settings& settings, CheckLineFault* fault);

// "line 27 (unpacking limits): " and what is wrong, for the console, the caller log and the
// configuration check.
Str DescribeCheckLineFault(const CheckLineFault& fault);

// True when any of lines 25 to 28 is not off (a wrong line counts as on).
bool AnyUploadCheckConfigured(const Settings& settings);
