#include "driver/caller_log.h"

#include <cstring>

#include "fileio/shared_device.h"
#include "fileio/text_file.h"

void CallerLog(JobContext& job, std::string_view text) {
  // Six blanks, the text padded to 55 columns, one blank: 62 characters before the line end.
  char line[kCallerLogLineLength - 2];
  std::memset(line, ' ', sizeof line);
  size_t n = text.size() < size_t(kCallerLogTextWidth) ? text.size() : size_t(kCallerLogTextWidth);
  // Names and lines from uploads reach the log too: a control character (a Ctrl-Z above all,
  // where DOS readers stop) would break PCBoard's fixed lines, so it is written as "?".
  for (size_t i = 0; i < n; ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    line[6 + i] = (c < 32 || c == 127) ? '?' : text[i];
  }

  TextFile log;
  AssignShared(log, job.callerLogPath);
  AppendText(log);
  IoCheck();
  WriteLine(log, std::string_view(line, sizeof line));
  IoCheck();
  CloseText(log);
  IoCheck();
}
