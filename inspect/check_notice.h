// The failures of the upload checks: their exit codes, and the caller's notice pcbfail.txt in
// the layout of the age test's notice, saying which check failed and why.
#pragma once

#include <initializer_list>
#include <string_view>

#include "console/text.h"

enum class CheckFailureKind {
  kIntegrity,        // the archiver's own test found the archive damaged
  kInfected,         // the virus scanner found something
  kNotScanned,       // the scanner is missing, failed or ran out of time
  kArchiveBomb,      // the listing exceeds an unpacking limit
  kDuplicate,        // the board has the same file already
  kConfiguredWrong,  // a check's configuration line cannot be understood
};

struct CheckFailure {
  CheckFailureKind kind = CheckFailureKind::kIntegrity;
  Str detail;  // what was wrong, one line; shown, logged and written into the notice
  Str note;    // more for the sysop's console only (a scanner's complaint naming the board's files)
};

// *detail made of the pieces, in place of what it held.
void SayDetail(Str* detail, std::initializer_list<std::string_view> pieces);

// 110 to 115, one for each kind, in the order above.
int CheckExitCode(CheckFailureKind kind);

// The check's name as the notice and the console give it: "the Integrity Test".
std::string_view CheckTitle(CheckFailureKind kind);

// The caller-log tag before the detail: " - DAMAGED: ".
std::string_view CheckLogTag(CheckFailureKind kind);

// Writes pcbfail.txt into the current directory: the age notice's frame, line 4 naming the
// check, the detail in lines 5 and 6 (cut into two pieces of 45 columns); for a configuration
// fault a fixed text instead of the detail. A failed create or write ends the run as a
// run-time error.
void WriteCheckFailNotice(const CheckFailure& failure);
