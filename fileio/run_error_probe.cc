// A test program with VORLIX's start-up of the shared units: it ends through the run-time
// error given on its command line (or normally with "halt"), so that the report can be seen as
// a child process leaves it. A third argument "full-disk" makes file writes fail.
#include <cstdlib>
#include <string>

#include "fileio/dos_retry.h"
#include "fileio/run_error_report.h"
#include "platform/drives.h"
#include "platform/fault.h"
#include "platform/runtime.h"

int main(int argc, char** argv) {
  std::string error;
  if (!dos::Startup(argc, argv, &error) || argc < 2) return 3;
  StartRetryingIo();
  InstallRunErrorReport();
  int number = std::atoi(argv[1]);
  std::string how = argc > 2 ? argv[2] : "";
  if (argc > 3 && std::string(argv[3]) == "full-disk") {
    dos::InjectFault(dos::FaultCall::kWrite, 0, -1);
  }
  if (how == "halt") rt::Halt(number);
  rt::RunError(uint16_t(number));
}
