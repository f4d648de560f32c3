#include "driver/caller_log.h"

#include <cstring>

#include "fileio/shared_device.h"
#include "fileio/text_file.h"

void CallerLog(JobContext& job, std::string_view text) {
  // Six blanks, the text padded to 55 columns, one blank: 62 characters before the line end.
  char line[kCallerLogLineLength - 2];
  std::memset(line, ' ', sizeof line);
  size_t n = text.size() < size_t(kCallerLogTextWidth) ? text.size() : size_t(kCallerLogTextWidth);
  std::memcpy(line + 6, text.data(), n);

  TextFile log;
  AssignShared(log, job.callerLogPath);
  AppendText(log);
  IoCheck();
  WriteLine(log, std::string_view(line, sizeof line));
  IoCheck();
  CloseText(log);
  IoCheck();
}
