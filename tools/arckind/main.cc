// ARCKIND: turns a file name's extension into an exit code for batch files.
#include <string>

#include "console/edit_line.h"
#include "console/text_helpers.h"
#include "platform/drives.h"
#include "platform/runtime.h"
#include "tools/arckind/kind_table.h"

namespace {

constexpr int kUsageExitCode = 255;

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
