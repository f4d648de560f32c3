#include "tests/support/scratch_drive.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/drives.h"
#include "platform/fault.h"

namespace testsupport {

ScratchDrive::ScratchDrive() {
  char buffer[4096];
  if (getcwd(buffer, sizeof buffer) != nullptr) savedCwd_ = buffer;
  if (chdir(path().c_str()) != 0) ADD_FAILURE() << "cannot enter " << path();
  std::string error;
  if (!dos::ConfigureDrives({{'C', path()}}, path(), &error)) ADD_FAILURE() << error;
}

ScratchDrive::~ScratchDrive() {
  dos::ClearFaults();
  if (!savedCwd_.empty()) {
    EXPECT_EQ(chdir(savedCwd_.c_str()), 0);
  }
}

}  // namespace testsupport
