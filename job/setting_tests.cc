#include "job/setting_tests.h"

#include "console/text_helpers.h"

bool IsLetter(char c, char upper) {
  return c == upper || c == char(upper + ('a' - 'A'));
}

bool FirstIs(std::string_view text, char upper) {
  return !text.empty() && IsLetter(text[0], upper);
}

bool PassesNTest(std::string_view setting) {
  return !FirstIs(setting, 'N');
}

bool IsNone(std::string_view setting) {
  return UpperCase(setting) == "NONE";
}

bool IsNoneInCapitals(std::string_view setting) {
  return setting == "NONE";
}

bool PassesNoneTest(std::string_view setting) {
  return !IsNone(setting);
}

bool AddFilesOn(const Settings& s) {
  return !IsNoneInCapitals(s.addFiles);
}

bool AdvertRemovalOn(const Settings& s) {
  return PassesNTest(s.advertListFile);
}

bool DisplayTemplateOn(const Settings& s) {
  return PassesNTest(s.displayTemplateFile);
}

bool CommentOn(const Settings& s) {
  return PassesNTest(s.commentFile);
}

bool UploaderDatabaseOn(const Settings& s) {
  return !IsNoneInCapitals(s.uploaderDbFile);
}

bool UploadedByTemplateOn(const Settings& s) {
  return PassesNoneTest(s.uploadedByTemplate);
}

bool FilterOn(const Settings& s) {
  return PassesNTest(s.dizFilterFile);
}

bool UploadedByInLocalOn(const Settings& s) {
  return PassesNTest(s.uploadedByInLocal);
}

bool ExtraLineOn(const Settings& s) {
  return PassesNoneTest(s.extraLineTemplate);
}

bool TextCommentOn(const Settings& s) {
  return PassesNTest(s.textCommentFile);
}

bool TranslationOn(const Settings& s) {
  return PassesNTest(s.charTransFile);
}

bool TypedDescriptionOn(const Settings& s) {
  return FirstIs(s.typedDescription, 'Y');
}

bool PassTemplateOn(const Settings& s) {
  return PassesNoneTest(s.passTemplateFile);
}

bool ClosingLineOn(const Settings& s) {
  return IsLetter(s.closingLine, 'Y');
}

bool StatsTemplateOn(const Settings& s) {
  return PassesNoneTest(s.statsTemplateFile);
}

bool ColourInDescriptionsOn(const Settings& s) {
  return FirstIs(s.colourInDescriptions, 'Y');
}

bool RepackArjOn(const Settings& s) {
  return FirstIs(s.repackArj, 'Y');
}

bool RepackLzhOn(const Settings& s) {
  return FirstIs(s.repackLzh, 'Y');
}
