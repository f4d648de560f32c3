#include "standins/common/member_name.h"

#include <gtest/gtest.h>

namespace standins {
namespace {

TEST(SafeRelativePath, KeepsInsideNamesAndRefusesTheRest) {
  struct Case {
    const char* stored;
    const char* relative;  // nullptr: refused
  } cases[] = {
      {"README.TXT", "README.TXT"},
      {"docs\\deep/NOTE.TXT", "docs/deep/NOTE.TXT"},
      {"./a//b.txt", "a/b.txt"},
      {"with blank.txt", "with blank.txt"},
      {"../x", nullptr},
      {"a/../../x", nullptr},
      {"a\\..\\x", nullptr},
      {"/etc/x", nullptr},
      {"\\x", nullptr},
      {"C:\\x", nullptr},
      {"c:x", nullptr},
      {"a/b:c", nullptr},
      {"NUL", nullptr},
      {"dir/con.txt", nullptr},
      {"COM1.BIN", nullptr},
      {"lpt9", nullptr},
      {"COM10.TXT", "COM10.TXT"},
      {"bell\a.txt", nullptr},
      {"", nullptr},
      {"./", nullptr},
  };
  for (const auto& c : cases) {
    std::string rel, reason;
    bool ok = SafeRelativePath(c.stored, &rel, &reason);
    if (c.relative) {
      EXPECT_TRUE(ok) << c.stored << ": " << reason;
      EXPECT_EQ(rel, c.relative) << c.stored;
    } else {
      EXPECT_FALSE(ok) << c.stored << " gave " << rel;
      EXPECT_FALSE(reason.empty()) << c.stored;
    }
  }
}

TEST(MemberMatches, DosWildCardsIgnoringCase) {
  struct Case {
    const char* pattern;
    const char* stored;
    bool match;
  } cases[] = {
      {"FILE_ID.DIZ", "file_id.diz", true},
      {"file_id.diz", "FILE_ID.DIZ", true},
      // No directory: the top level only; a DIZ in a subdirectory is not the description.
      {"FILE_ID.DIZ", "docs/FILE_ID.DIZ", false},
      {"*.TXT", "docs/README.TXT", false},
      {"\\NOTE.TXT", "NOTE.TXT", true},
      {"FILE_ID.DIZ", "FILE_ID.DIZZ", false},
      {"*.TXT", "readme.txt", true},
      {"*.TXT", "readme.doc", false},
      {"*.*", "noext", true},
      {"READ??.TXT", "READ.TXT", true},
      {"docs\\*.txt", "DOCS/NOTE.TXT", true},
      {"docs\\*.txt", "NOTE.TXT", false},
      {"docs\\*.txt", "other/docs/NOTE.TXT", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(MemberMatches(c.pattern, c.stored), c.match) << c.pattern << " / " << c.stored;
}

}  // namespace
}  // namespace standins
