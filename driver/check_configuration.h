// vorlix --check: what a run makes of each line of a configuration file, written to the
// console; nothing is written anywhere else.
#pragma once

#include <initializer_list>
#include <string_view>

#include "console/text.h"
#include "job/settings.h"

// What the check says about the line in hand: what the run makes of its value, and the
// problems a run would meet (a named file that does not exist, a value that no rule takes).
class CheckReport {
 public:
  // True when the file ends before the line in hand, so the line reads as empty.
  bool LineMissing() const { return lineMissing_; }
  void SetLine(bool missing) { lineMissing_ = missing; }

  // One line of meaning, indented under the value.
  void Means(std::initializer_list<std::string_view> pieces);
  // One problem line, marked with "!"; the check then ends with exit code 1.
  void Problem(std::initializer_list<std::string_view> pieces);
  // A file that the line names: true when it exists, else a problem saying what the run does
  // without it.
  bool NeedsFile(std::string_view path, std::string_view withoutIt);

  int Problems() const { return problems_; }

 private:
  bool lineMissing_ = false;
  int problems_ = 0;
};

// One row of the check: the line's number and name, its value as read, and what it means.
// Another check of a line joins by extending the row's describe function.
struct CheckRow {
  int number;
  std::string_view name;
  Str (*value)(const Settings& settings);
  void (*describe)(const Settings& settings, CheckReport& report);
};

// The describe functions of the optional lines 25 to 29 (check_optional_lines.cc).
void DescribeIntegrityTest(const Settings& settings, CheckReport& report);
void DescribeVirusScanner(const Settings& settings, CheckReport& report);
void DescribeUnpackLimits(const Settings& settings, CheckReport& report);
void DescribeDuplicateIndex(const Settings& settings, CheckReport& report);
void DescribeColourInDescriptions(const Settings& settings, CheckReport& report);

// Reads the configuration at path as a run reads it, then PCBOARD.DAT (PCBDAT), the caller log
// and COMSPEC, and shows each row; ends with 0 when a run would find everything named, else 1.
[[noreturn]] void CheckConfiguration(std::string_view path);
