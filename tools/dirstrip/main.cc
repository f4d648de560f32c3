// DIRSTRIP: removes VORLIX's statistics lines from a PCBoard DIR file.
#include <string>

#include "console/console_write.h"
#include "console/linux_options.h"
#include "platform/drives.h"
#include "platform/runtime.h"
#include "tools/dirstrip/dir_strip.h"

namespace {

constexpr std::string_view kHelp =
    "Usage: dirstrip DIRFILE [/MONO]\n"
    "       dirstrip --help | --version\n"
    "\n"
    "Removes the statistics lines that vorlix writes (Files:, Compression Ratio:,\n"
    "Uncompressed Size:) from a whole PCBoard DIR file. The old file is kept as\n"
    "DIRFILE with the extension .bak. /MONO shows no colours.\n"
    "DIRFILE is a DOS path on the drives of DOS_DRIVES, or a host path on them.\n"
    "Exit codes: 0 done, 99 usage or failure. See dirstrip(1).\n";

}  // namespace

int main(int argc, char** argv) {
  AnswerLinuxOptions(argc, argv, kHelp, "dirstrip 1.00 (Vorlix " VORLIX_VERSION ")\n");
  std::string error;
  if (!dos::Startup(argc, argv, &error)) {
    WriteLinePlain(error);
    rt::Halt(99);
  }
  RunDirStrip(argc, argv);
}
