// Test support: a scratch directory that is drive C: and the current directory, for tests that
// run the core in-process.
#pragma once

#include <string>

#include "tests/support/child.h"

namespace testsupport {

// While alive, C: is a fresh scratch directory and the host's current directory is it; at the
// end the current directory comes back and every injected file fault is cleared.
class ScratchDrive : public TempDir {
 public:
  ScratchDrive();
  ~ScratchDrive();

 private:
  std::string savedCwd_;
};

}  // namespace testsupport
