#include "job/setting_tests.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(SettingTests, EachTestOnItsValues) {
  struct {
    const char* setting;
    bool nTest, noneTest, firstIsY;
  } const cases[] = {
      {"", true, true, false},
      {"N", false, true, false},
      {"n:\\ADS.LST", false, true, false},
      {"NONE", false, false, false},
      {"none", false, false, false},
      {"NoNe", false, false, false},
      {"C:\\ADS.LST", true, true, false},
      {"NONE ", false, true, false},
      {" N", true, true, false},
      {"Y", true, true, true},
      {"yes", true, true, true},
      {" Y", true, true, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PassesNTest(c.setting), c.nTest) << '"' << c.setting << '"';
    EXPECT_EQ(PassesNoneTest(c.setting), c.noneTest) << '"' << c.setting << '"';
    EXPECT_EQ(IsNone(c.setting), !c.noneTest) << '"' << c.setting << '"';
    EXPECT_EQ(FirstIs(c.setting, 'Y'), c.firstIsY) << '"' << c.setting << '"';
    EXPECT_EQ(IsNoneInCapitals(c.setting), std::string_view(c.setting) == "NONE")
        << '"' << c.setting << '"';
  }
}

// Each setting's predicate on the values that tell its test apart: the N-test, the NONE-test
// (either case), NONE in capitals only, and a first letter Y.
TEST(SettingTests, EachSettingOnItsValues) {
  using Set = void (*)(Settings&, const char*);
  struct Value {
    const char* text;
    bool on;
  };
  const std::vector<Value> nTest = {
      {"", true}, {"N", false}, {"n:\\F.LST", false}, {"NONE", false}, {"C:\\F.LST", true}};
  const std::vector<Value> noneTest = {{"", true},      {"N", true},     {"NONE", false},
                                       {"none", false}, {"NONE ", true}, {"C:\\T", true}};
  const std::vector<Value> capitalNone = {
      {"", true}, {"N", true}, {"NONE", false}, {"none", true}, {"C:\\F.LST", true}};
  const std::vector<Value> firstY = {
      {"", false}, {"Y", true}, {"yes", true}, {"N", false}, {" Y", false}};
  struct {
    const char* name;
    bool (*on)(const Settings&);
    Set set;
    const std::vector<Value>& values;
  } const cases[] = {
      {"AddFilesOn", AddFilesOn, [](Settings& s, const char* v) { s.addFiles = v; }, capitalNone},
      {"AdvertRemovalOn", AdvertRemovalOn, [](Settings& s, const char* v) { s.advertListFile = v; },
       nTest},
      {"DisplayTemplateOn", DisplayTemplateOn,
       [](Settings& s, const char* v) { s.displayTemplateFile = v; }, nTest},
      {"CommentOn", CommentOn, [](Settings& s, const char* v) { s.commentFile = v; }, nTest},
      {"UploaderDatabaseOn", UploaderDatabaseOn,
       [](Settings& s, const char* v) { s.uploaderDbFile = v; }, capitalNone},
      {"UploadedByTemplateOn", UploadedByTemplateOn,
       [](Settings& s, const char* v) { s.uploadedByTemplate = v; }, noneTest},
      {"FilterOn", FilterOn, [](Settings& s, const char* v) { s.dizFilterFile = v; }, nTest},
      {"UploadedByInLocalOn", UploadedByInLocalOn,
       [](Settings& s, const char* v) { s.uploadedByInLocal = v; }, nTest},
      {"ExtraLineOn", ExtraLineOn, [](Settings& s, const char* v) { s.extraLineTemplate = v; },
       noneTest},
      {"TextCommentOn", TextCommentOn, [](Settings& s, const char* v) { s.textCommentFile = v; },
       nTest},
      {"TranslationOn", TranslationOn, [](Settings& s, const char* v) { s.charTransFile = v; },
       nTest},
      {"TypedDescriptionOn", TypedDescriptionOn,
       [](Settings& s, const char* v) { s.typedDescription = v; }, firstY},
      {"PassTemplateOn", PassTemplateOn, [](Settings& s, const char* v) { s.passTemplateFile = v; },
       noneTest},
      {"ClosingLineOn", ClosingLineOn, [](Settings& s, const char* v) { s.closingLine = v[0]; },
       firstY},
      {"StatsTemplateOn", StatsTemplateOn,
       [](Settings& s, const char* v) { s.statsTemplateFile = v; }, noneTest},
      {"ColourInDescriptionsOn", ColourInDescriptionsOn,
       [](Settings& s, const char* v) { s.colourInDescriptions = v; }, firstY},
      {"RepackArjOn", RepackArjOn, [](Settings& s, const char* v) { s.repackArj = v; }, firstY},
      {"RepackLzhOn", RepackLzhOn, [](Settings& s, const char* v) { s.repackLzh = v; }, firstY},
  };
  for (const auto& c : cases) {
    for (const Value& v : c.values) {
      Settings s;
      c.set(s, v.text);
      EXPECT_EQ(c.on(s), v.on) << c.name << " \"" << v.text << '"';
    }
  }
}

}  // namespace
