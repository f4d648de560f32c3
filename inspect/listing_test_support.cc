#include "inspect/listing_test_support.h"

#include <unistd.h>

#include <cstdlib>

#include "platform/drives.h"

namespace inspecttest {

ScratchDirectory::ScratchDirectory() {
  char* cwd = getcwd(nullptr, 0);
  previous_ = cwd ? cwd : "/";
  std::free(cwd);
  if (chdir(dir_.path().c_str()) != 0) std::abort();
  std::string error;
  if (!dos::ConfigureDrives({{'C', "/"}}, dir_.path(), &error)) std::abort();
}

ScratchDirectory::~ScratchDirectory() {
  if (chdir(previous_.c_str()) != 0) std::abort();
  std::string error;
  dos::ConfigureDrives({{'C', "/"}}, previous_, &error);
}

std::string DosLines(std::initializer_list<std::string> lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

void ResetJob(JobContext& job) {
  job = JobContext();
  job.stats.newestDate = kNewestDatePreset;
  job.stats.oldestDate = kOldestDatePreset;
}

}  // namespace inspecttest
