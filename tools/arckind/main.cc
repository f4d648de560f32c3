// ARCKIND: turns a file name's extension into an exit code for batch files.
#include <string>

#include "console/console_write.h"
#include "console/linux_options.h"
#include "console/text_helpers.h"
#include "platform/drives.h"
#include "platform/runtime.h"
#include "tools/arckind/kind_table.h"

namespace {

constexpr int kUsageExitCode = 255;

constexpr std::string_view kHelp =
    "Usage: arckind FILENAME\n"
    "       arckind --help | --version\n"
    "\n"
    "Ends with an exit code for the kind of file its name shows, for batch files:\n"
    " 1 ZIP   2 ARJ   3 LZH   4 TXT   5 DOC   6 ASC   7 GIF\n"
    " 8 EXE   9 LHA  10 DMS  11 PAK  12 ARC   0 none of them\n"
    "The text (.ZIP and so on) may stand anywhere in the name, in any letter case;\n"
    "when several match, the later in this list wins. 255 after the usage screen.\n"
    "See arckind(1).\n";

[[noreturn]] void ShowUsage() {
  NewLine();
  WriteLinePlain("ArcKind v1.00b - Get the File Extension - (C) The Vorlix Developers");
  WriteLinePlain("\x07Usage: ARCKIND FILENAME");
  NewLine();
  WriteLinePlain("Exiting ErrorLevels:");
  NewLine();
  WriteLinePlain(" 1=ZIP   2=ARJ   3=LZH   4=TXT   5=DOC   6=ASC   7=GIF");
  WriteLinePlain(" 8=EXE   9=LHA  10=DMS  11=PAK  12=ARC");
  NewLine();
  WriteLinePlain("Invalid Command Line Parameters...Errorlevel=255");
  rt::Halt(kUsageExitCode);
}

}  // namespace

int main(int argc, char** argv) {
  AnswerLinuxOptions(argc, argv, kHelp, "arckind 1.00b (Vorlix " VORLIX_VERSION ")\n");
  std::string error;
  if (!dos::Startup(argc, argv, &error)) {
    WriteLinePlain(error);
    rt::Halt(kUsageExitCode);
  }
  if (argc < 2) ShowUsage();

  Str name = UpperCase(argv[1]);
  uint16_t code = FileKindCode(name);

  NewLine();
  WritePlain("File extension: ");
  WriteLinePlain(ShownExtension(name));
  WritePlain("Errorlevel = ");
  WriteLinePlain(IntToText(int16_t(code)));
  rt::Halt(code);
}
