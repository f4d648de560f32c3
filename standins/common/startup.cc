#include "standins/common/startup.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/drives.h"

namespace standins {

void StartStandin(int argc, char** argv) {
  std::string error;
  if (!dos::Startup(argc, argv, &error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    std::exit(1);
  }
}

}  // namespace standins
