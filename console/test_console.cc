#include "console/test_console.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

#include "platform/keyboard.h"
#include "platform/screen.h"

namespace consoletest {

CapturedOutput::CapturedOutput() {
  char name[] = "/tmp/console_outXXXXXX";
  fd_ = mkstemp(name);
  unlink(name);
  bios::SetScreenMode({false, false});
  bios::SetOutputDescriptor(fd_);
  // Back to column 1, then forget the line end.
  bios::WriteChar(13);
  Take();
}

CapturedOutput::~CapturedOutput() {
  bios::SetOutputDescriptor(1);
  close(fd_);
}

std::string CapturedOutput::Take() {
  bios::FlushOutput();
  std::string bytes;
  char buffer[4096];
  ssize_t n;
  while ((n = pread(fd_, buffer, sizeof buffer, taken_)) > 0) {
    bytes.append(buffer, size_t(n));
    taken_ += n;
  }
  return bytes;
}

void FeedKeys(const std::string& keys) {
  // Short sequences only: they must fit in the pipe before anyone reads.
  int ends[2];
  if (pipe(ends) != 0) return;
  ssize_t written = write(ends[1], keys.data(), keys.size());
  (void)written;
  close(ends[1]);
  static int previous = -1;
  if (previous >= 0) close(previous);
  previous = ends[0];
  bios::SetInputDescriptor(ends[0]);
}

}  // namespace consoletest
