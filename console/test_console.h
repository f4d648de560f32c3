// Test helpers: console output captured as raw bytes, keys fed from a pipe.
#pragma once

#include <string>

namespace consoletest {

// While alive, console output goes raw (no colours, no UTF-8) into a file, starting at
// column 1; Take() returns what was written since the last Take().
class CapturedOutput {
 public:
  CapturedOutput();
  ~CapturedOutput();
  std::string Take();

 private:
  int fd_;
  long taken_ = 0;
};

// The keys are read from a pipe holding these bytes, then the end of input.
void FeedKeys(const std::string& keys);

}  // namespace consoletest
