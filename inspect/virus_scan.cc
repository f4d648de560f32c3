#include "inspect/virus_scan.h"

#include <cstring>

#include "console/text_helpers.h"
#include "platform/host_program.h"

namespace {

// Host paths are longer than DOS ones; the layer gives them in full.
char uploadHostPath[4096];
dos::HostRun scan;

// The scanner's line with the board's directories left out: callers see the notice.
Str WithFileName(std::string_view line, std::string_view hostPath, std::string_view fileName) {
  Str out;
  size_t at = 0;
  while (at < line.size()) {
    if (!hostPath.empty() && line.substr(at, hostPath.size()) == hostPath) {
      out += fileName;
      at += hostPath.size();
    } else {
      out += line[at++];
    }
  }
  return out;
}

}  // namespace

bool ScanUpload(JobContext& job, const ScannerWords& words, CheckFailure* failure,
                int timeLimitMilliseconds) {
  failure->kind = CheckFailureKind::kNotScanned;
  std::string_view program = words.words[0];
  if (!dos::HostPathOf(job.uploadPath, uploadHostPath, sizeof uploadHostPath)) {
    failure->detail = "The upload's path cannot be handed on";
    return false;
  }
  std::string_view hostPath(uploadHostPath);
  std::string_view argv[kScannerWordsMax];
  for (int i = 0; i < words.count; ++i)
    argv[i] = words.words[i] == "%1" ? hostPath : words.words[i];
  dos::RunHostProgram(std::span<const std::string_view>(argv, size_t(words.count)),
                      timeLimitMilliseconds, &scan);

  if (scan.startError == 2) {
    SayDetail(&failure->detail, {"The scanner ", program, " is not there"});
  } else if (scan.startError != 0) {
    SayDetail(&failure->detail, {"The scanner ", program, " cannot be started"});
  } else if (scan.timedOut) {
    SayDetail(&failure->detail, {"The scanner gave no answer within ",
                                 LongToText(timeLimitMilliseconds / 1000).view(), " s"});
  } else if (scan.signal != 0) {
    SayDetail(&failure->detail, {"The scanner ended on signal ", LongToText(scan.signal).view()});
  } else if (scan.exitStatus == 0) {
    return true;
  } else if (scan.exitStatus == 1) {
    failure->kind = CheckFailureKind::kInfected;
    failure->detail = scan.firstLine[0] != '\0'
                          ? WithFileName(scan.firstLine, hostPath, job.fileName)
                          : Str("The scanner found a virus");
    return false;
  } else {
    SayDetail(&failure->detail,
              {"The scanner failed with exit code ", LongToText(scan.exitStatus).view()});
  }
  // The scanner's own complaint is for the sysop's console: it may name the board's files.
  failure->note =
      WithFileName(scan.firstErrorLine[0] != '\0' ? scan.firstErrorLine : scan.firstLine, hostPath,
                   job.fileName);
  return false;
}
