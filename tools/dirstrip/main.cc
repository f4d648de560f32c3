// DIRSTRIP: removes VORLIX's statistics lines from a PCBoard DIR file.
#include <string>

#include "console/edit_line.h"
#include "platform/drives.h"
#include "platform/runtime.h"
#include "tools/dirstrip/dir_strip.h"

int main(int argc, char** argv) {
  std::string error;
  if (!dos::Startup(argc, argv, &error)) {
    WriteLinePlain(error);
    rt::Halt(99);
  }
  RunDirStrip(argc, argv);
}
