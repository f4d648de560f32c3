#include "tools/dirstrip/dir_strip.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(StripAtX, RemovesEveryCapitalColourCode) {
  struct Case {
    const char* text;
    const char* stripped;
  };
  const Case cases[] = {
      {"@X0FText", "Text"}, {"a@X0Fb@X1Ec", "abc"}, {"@x0Flower", "@x0Flower"},
      {"@@X0AX0B", ""},      // the search starts at the front again: "@" + "X0B" is a code too
      {"@X@X0A12", "0A12"},  // "@X@X" goes first, then "0A12" holds no code
      {"end @X1", "end "},   // fewer than four characters at the end
      {"@X", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(StripAtX(c.text), c.stripped) << c.text;
}

TEST(WorkNames, ReplaceTheExtensionInTheLastComponent) {
  struct Case {
    const char* dir;
    const char* temp;
    const char* backup;
    bool clash;
  };
  const Case cases[] = {
      {"D:\\PCB\\CONFS\\1\\UPLD", "D:\\PCB\\CONFS\\1\\UPLD.tmp", "D:\\PCB\\CONFS\\1\\UPLD.bak",
       false},
      {"C:\\PCB.X\\DIR1", "C:\\PCB.X\\DIR1.tmp", "C:\\PCB.X\\DIR1.bak", false},
      {"dir1.lst", "dir1.tmp", "dir1.bak", false},
      {"A:X.Y", "A:X.tmp", "A:X.bak", false},
      {"upld.TMP", "upld.tmp", "upld.bak", true},
      {"C:\\UPLD.Bak", "C:\\UPLD.tmp", "C:\\UPLD.bak", true},
  };
  for (const Case& c : cases) {
    WorkNames names = MakeWorkNames(c.dir);
    EXPECT_EQ(names.tempFile, c.temp);
    EXPECT_EQ(names.backupFile, c.backup);
    EXPECT_EQ(WorkNamesClash(names), c.clash) << c.dir;
  }
  // Cut to 65 characters, a ".tm" name's temporary name would be the name itself.
  std::string cut = "C:\\" + std::string(59, 'D') + ".tm";
  ASSERT_EQ(cut.size(), 65u);
  EXPECT_TRUE(WorkNamesClash(MakeWorkNames(cut)));
}

}  // namespace
