#include "platform/command_line.h"

#include <gtest/gtest.h>

namespace dos {
namespace {

std::string Show(const CommandLine& c) {
  std::string s;
  for (const auto& w : c.words) s += "[" + w + "]";
  for (const auto& r : c.redirections)
    s += std::string(r.kind == Redirection::kInput    ? " <"
                     : r.kind == Redirection::kOutput ? " >"
                                                      : " >>") +
         r.target;
  return s;
}

TEST(ParseCommandLine, WordsAndRedirectionsOnly) {
  struct Case {
    const char* line;
    const char* parsed;
  } cases[] = {
      {" PKUNZIP -VD -) C:\\UP\\GAME.ZIP > $VXVIEW.TMP",
       "[PKUNZIP][-VD][-)][C:\\UP\\GAME.ZIP] >$VXVIEW.TMP"},
      {"PKZIP -) G.ZIP -Z <C:\\CMT.TXT > nul", "[PKZIP][-)][G.ZIP][-Z] <C:\\CMT.TXT >nul"},
      {"TYPE  C:\\T.TXT >> C:\\UP\\F.TXT", "[TYPE][C:\\T.TXT] >>C:\\UP\\F.TXT"},
      {"del x>nul", "[del][x] >nul"},
      {"del del.7 >nul", "[del][del.7] >nul"},
      {"a>b<c>>d e", "[a][e] >b <c >>d"},
      // Nothing of a host shell: these are ordinary characters of the words.
      {"echo $(rm -rf x); `id` | cat & \"q\"", "[echo][$(rm][-rf][x);][`id`][|][cat][&][\"q\"]"},
      {"", ""},
  };
  for (const auto& c : cases) {
    CommandLine parsed;
    std::string error;
    ASSERT_TRUE(ParseCommandLine(c.line, &parsed, &error)) << c.line;
    EXPECT_EQ(Show(parsed), c.parsed) << c.line;
  }
  CommandLine parsed;
  std::string error;
  EXPECT_FALSE(ParseCommandLine("dir >", &parsed, &error));
  EXPECT_EQ(error, "Syntax error");
}

TEST(CommandOfTail, NeedsTheCSwitch) {
  std::string_view line;
  ASSERT_TRUE(CommandOfTail("/C del x", &line));
  EXPECT_EQ(line, " del x");
  ASSERT_TRUE(CommandOfTail("/c", &line));
  EXPECT_EQ(line, "");
  EXPECT_FALSE(CommandOfTail("del x", &line));
  EXPECT_FALSE(CommandOfTail("/K del x", &line));
}

}  // namespace
}  // namespace dos
