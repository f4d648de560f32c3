#include "driver/upload_checks.h"

#include "console/console_write.h"
#include "console/show.h"
#include "console/text_helpers.h"
#include "driver/node_file.h"
#include "fileio/text_file.h"
#include "inspect/check_settings.h"
#include "inspect/duplicate_index.h"
#include "inspect/file_digest.h"
#include "inspect/integrity_test.h"
#include "inspect/unpack_limits.h"
#include "inspect/virus_scan.h"
#include "job/caller_log.h"
#include "platform/environment.h"
#include "platform/runtime.h"

namespace {

// Names from archives and a scanner's words reach the console and the log: no control
// character may act there.
Str Printable(std::string_view text) {
  Str out = text;
  for (int i = 0; i < out.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(out[i]);
    if (c < 32 || c == 127) out[i] = '?';
  }
  return out;
}

void Line(std::initializer_list<std::string_view> pieces) {
  Str line;
  for (std::string_view p : pieces) line += p;
  WriteLinePlain(line);
}

// Each check shows what it does and "Done"; a failure follows the "Done" as the age test's does.
void Passed(bool passed, JobContext& job, const CheckFailure& failure) {
  WriteLinePlain("Done");
  if (!passed) FailUpload(job, failure);
}

}  // namespace

bool UploadChecksWanted(const JobContext& job) {
  return AnyUploadCheckConfigured(job.settings);
}

void RunUploadChecks(JobContext& job) {
  const Settings& s = job.settings;
  CheckFailure failure;
  CheckLineFault fault;
  if (FindWrongCheckLine(s, &fault)) {
    failure.kind = CheckFailureKind::kConfiguredWrong;
    failure.detail = DescribeCheckLineFault(fault);
    FailUpload(job, failure);
  }
  Str why;
  UnpackLimits limits;
  ScannerWords scanner;
  bool integrityOn = ReadIntegrityLine(s.integrityTest, &why) == CheckLineState::kOn;
  bool limitsOn = ReadLimitsLine(s.unpackLimits, &limits, &why) == CheckLineState::kOn;
  bool scannerOn = ReadScannerLine(s.virusScanner, &scanner, &why) == CheckLineState::kOn;
  bool indexOn = ReadIndexLine(s.duplicateIndex, &why) == CheckLineState::kOn;

  if (limitsOn && job.isArchive) {
    ShowText("|08\xFE|15 Checking Unpacking Limits...");
    Passed(CheckUnpackLimits(job, limits, &failure), job, failure);
  }
  if (integrityOn && job.isArchive) {
    // A later volume of a multi-volume ARJ (.A01 and on) begins inside a member that the
    // volume before it holds: alone it can only fail the test, so it is not tested.
    if (job.kind == FileKind::kArj && FindText(job.uploadPath, ".ARJ") < 0) {
      ShowLine("|08\xFE|15 Archive Integrity not tested: a later volume of a multi-volume archive");
    } else {
      ShowText("|08\xFE|15 Testing Archive Integrity...");
      Passed(TestArchiveIntegrity(job, &failure), job, failure);
    }
  }
  if (scannerOn) {
    ShowText("|08\xFE|15 Scanning for Viruses...");
    Passed(ScanUpload(job, scanner, &failure), job, failure);
  }
  if (indexOn) {
    ShowText("|08\xFE|15 Checking for Duplicates...");
    if (!FileDigest(job.uploadPath, &job.incomingDigest, &job.incomingSize)) {
      rt::RunError(kDiskReadError);
    }
    failure.kind = CheckFailureKind::kDuplicate;
    Passed(!FindInIndex(s.duplicateIndex, job.incomingDigest, &failure.detail), job, failure);
  }
}

bool IndexWanted(const JobContext& job) {
  // The duplicate check takes the digest only when line 28 names an index.
  return !job.incomingDigest.empty();
}

void IndexUpload(JobContext& job) {
  DigestText kept;
  int64_t keptSize = 0;
  if (!FileDigest(job.uploadPath, &kept, &keptSize)) rt::RunError(kDiskReadError);
  // Two lines at most, appended as one piece.
  char lines[2 * (255 + 2)];
  size_t used = 0;
  auto add = [&](const Str& line) {
    for (char c : line.view()) lines[used++] = c;
    lines[used++] = '\r';
    lines[used++] = '\n';
  };
  add(IndexLine(kept, keptSize, job.fileName));
  if (!(kept == job.incomingDigest)) {
    add(IndexLine(job.incomingDigest, job.incomingSize, job.uploadedName));
  }
  AppendToIndex(job.settings.duplicateIndex, std::string_view(lines, used));
}

void FailUpload(JobContext& job, const CheckFailure& failure) {
  Str detail = Printable(failure.detail);
  Line({"\a\xFE File FAILED ", CheckTitle(failure.kind)});
  Line({"  ", detail});
  if (!failure.note.empty()) Line({"  ", Printable(failure.note)});
  if (job.localMode) Line({"  No entry written to ", UpperCase(job.thirdFile)});

  // The checks run before the node number is completed; the run ends here, so it is done now.
  SetNodeNumber(job, dos::GetEnv("PCBNODE"));
  Str processing = "\xFE (Vorlix) Processing: ";
  processing += job.fileName;
  CallerLog(job, processing);
  Str logLine = CheckLogTag(failure.kind);
  logLine += detail;
  CallerLog(job, logLine);

  if (!job.localMode) WriteCheckFailNotice(failure);
  rt::Halt(CheckExitCode(failure.kind));
}
