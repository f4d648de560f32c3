#include "platform/program_name.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(ProgramName, LastComponentInSmallLettersWithoutTheDosEnding) {
  struct Case {
    const char* path;
    const char* name;
  } cases[] = {
      {"/usr/libexec/vorlix/pkunzip", "pkunzip"},
      {"/srv/bbs/PKUNZIP.EXE", "pkunzip"},
      {"./PkZip.Com", "pkzip"},
      {"ARJ", "arj"},
      {"/usr/libexec/vorlix/command", "command"},
      {"/srv/pkzip.exe/arj.bat", "arj.bat"},  // only .EXE and .COM are endings
      {"/srv/arj.exe.exe", "arj.exe"},        // and only one of them
      {"/srv/.exe", ".exe"},                  // nothing before the ending: no ending
      {"/srv/pkunzip/", ""},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(ProgramName(c.path), c.name) << c.path;
}

}  // namespace
}  // namespace platform
