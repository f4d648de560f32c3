#include "driver/linux_options.h"

#include <string>
#include <string_view>

#include "console/console_write.h"
#include "console/linux_options.h"
#include "driver/check_configuration.h"
#include "platform/drives.h"
#include "platform/runtime.h"

namespace {

constexpr std::string_view kHelp =
    "Usage: vorlix CONFIG UPLOAD ENTRY [/L | /LOCAL | /A] [/MONO]\n"
    "       vorlix --check CONFIG\n"
    "       vorlix --help | --version\n"
    "\n"
    "Processes one uploaded file for PCBoard: lists and tests the archive, takes out\n"
    "its FILE_ID.DIZ, removes adverts, adds the sysop's files, and writes the DIR\n"
    "entry, the caller's notice (pcbpass.txt or pcbfail.txt) and the caller log lines.\n"
    "\n"
    "  CONFIG   the configuration file, VORLIX.CNF (see vorlix.cnf(5))\n"
    "  UPLOAD   the uploaded file: ZIP, ARJ, LZH or LHA, TXT, DOC, ASC, GIF\n"
    "  ENTRY    PCBoard's entry file of the upload; with /L the DIR file to append to\n"
    "  /L       a local upload by the sysop (prompts for a missing description)\n"
    "  /A       automatic: no prompts and no caller's notice\n"
    "  /MONO    no colours\n"
    "  --check  shows what a run makes of each line of CONFIG and writes nothing;\n"
    "           exit code 0 when everything it names is found, 1 otherwise\n"
    "\n"
    "Paths are DOS paths on the drives of DOS_DRIVES, or host paths on those drives.\n"
    "Exit codes: 0 done, 100 done with a description, 200 too old, 1 no PCBOARD.DAT,\n"
    "255 wrong command line, kind or name; see vorlix(1) for the rest.\n";

[[noreturn]] void EndWithLine(std::string_view line, int exitCode) {
  WriteLinePlain(line);
  rt::Halt(exitCode);
}

}  // namespace

void TakeLinuxOptions(int argc, char** argv) {
  AnswerLinuxOptions(argc, argv, kHelp, "vorlix " VORLIX_VERSION "\n");
  if (argc < 2 || std::string_view(argv[1]) != "--check") return;
  // The check runs without the run-time error report, which would write VORLIX.ERR.
  std::string fault;
  if (!dos::Startup(argc, argv, &fault)) EndWithLine(fault, 1);
  if (argc != 3) EndWithLine("Usage: vorlix --check CONFIG", 1);
  CheckConfiguration(argv[2]);
}
