// What --check says of the optional lines after 24: each is off when it is missing, empty or
// NONE, so a configuration of 24 lines runs as it always did.
#include "console/show.h"
#include "console/text_helpers.h"
#include "driver/check_configuration.h"
#include "fileio/file_search.h"
#include "inspect/check_settings.h"
#include "job/setting_tests.h"
#include "platform/host_program.h"

namespace {

// A line that is on but cannot be understood: every run then fails safe.
void WrongLine(CheckReport& r, const Str& why) {
  r.Problem({why.view(), ": every upload fails as configured wrongly (exit code 115)"});
}

// True when the line is on; an off line is said to be off, a wrong one is a problem.
bool LineOn(CheckLineState state, const Str& why, std::string_view offText, CheckReport& r) {
  if (state == CheckLineState::kOff) {
    r.Means({offText});
    return false;
  }
  if (state == CheckLineState::kWrong) {
    WrongLine(r, why);
    return false;
  }
  return true;
}

}  // namespace

void DescribeIntegrityTest(const Settings& s, CheckReport& r) {
  Str why;
  CheckLineState state = ReadIntegrityLine(s.integrityTest, &why);
  if (state == CheckLineState::kWrong) WrongLine(r, why);
  if (state == CheckLineState::kOn) {
    r.Means(
        {"on: ZIP, ARJ and LZH uploads are tested by the archiver before their members are "
         "read; a damaged one fails (exit code 110)"});
  } else {
    r.Means({"off: archives are not tested (Y turns it on)"});
  }
}

void DescribeVirusScanner(const Settings& s, CheckReport& r) {
  Str why;
  ScannerWords words;
  CheckLineState state = ReadScannerLine(s.virusScanner, &words, &why);
  if (!LineOn(state, why, "off: no virus scanner", r)) return;
  r.Means({"on: every upload is scanned by ", words.words[0],
           ", %1 its host path: exit 0 passes, 1 fails as infected (111), anything else fails "
           "as not scanned (112)"});
  if (!dos::HostProgramFound(words.words[0])) {
    r.Problem({words.words[0], " is not found: every upload fails as not scanned (exit code 112)"});
  }
}

void DescribeUnpackLimits(const Settings& s, CheckReport& r) {
  Str why;
  UnpackLimits limits;
  CheckLineState state = ReadLimitsLine(s.unpackLimits, &limits, &why);
  if (!LineOn(state, why, "off: no unpacking limits", r)) return;
  auto figure = [](uint32_t value, std::string_view unit) {
    Str text = value == 0 ? Str("no limit on ") : LongToText(int32_t(value));
    text += value == 0 ? "" : " ";
    text += unit;
    return text;
  };
  r.Means({"on: an archive beyond ", figure(limits.totalMegabytes, "MB unpacked").view(), ", ",
           figure(limits.memberCount, "members").view(), " or ",
           figure(limits.ratio, "times its packed size").view(),
           " fails as an archive bomb (113)"});
}

void DescribeDuplicateIndex(const Settings& s, CheckReport& r) {
  Str why;
  CheckLineState state = ReadIndexLine(s.duplicateIndex, &why);
  if (!LineOn(state, why, "off: no duplicate check", r)) return;
  r.Means(
      {"on: an upload whose SHA-256 is already in the index fails as a duplicate (114); "
       "passing uploads are added to it"});
  if (!FileExists(s.duplicateIndex)) {
    r.Means({"does not exist yet: the first passing upload creates it"});
  }
}

void DescribeColourInDescriptions(const Settings& s, CheckReport& r) {
  // Read by its first letter, as the run reads it: a first letter other than Y or N is named.
  std::string_view v = s.colourInDescriptions;
  if (!v.empty() && !FirstIs(v, 'Y') && !FirstIs(v, 'N')) r.Problem({"neither Y nor N: read as N"});
  if (ColourInDescriptionsOn(s)) {
    r.Means({"on: PCBoard colour codes (@X and two hex digits) in upload descriptions are kept"});
  } else {
    r.Means({"off: @X colour codes are removed from upload descriptions (Y keeps them)"});
  }
}
