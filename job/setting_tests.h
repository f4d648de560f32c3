// The on and off tests of the configuration's settings: every step that asks whether a setting
// is on asks one of these.
#pragma once

#include <string_view>

#include "job/settings.h"

// True when c is the letter upper ('A' to 'Z') in either case.
bool IsLetter(char c, char upper);
// True when the text's first character is the letter upper ('A' to 'Z') in either case.
bool FirstIs(std::string_view text, char upper);
// The N-test: passes unless the setting's first character is "N" or "n" (an empty one passes).
bool PassesNTest(std::string_view setting);
// True when the setting, upper-cased, is "NONE" (nothing trimmed).
bool IsNone(std::string_view setting);
// True only for "NONE" in capitals: the test of lines 1 (operator's files) and 11 (uploader
// database), which PCBoard setups have always spelt so.
bool IsNoneInCapitals(std::string_view setting);
// The NONE-test: passes unless IsNone.
bool PassesNoneTest(std::string_view setting);

// Whether a setting is on, one predicate per setting a step asks about (the line of the
// configuration and the test it passes).
bool AddFilesOn(const Settings& s);              // 1: not NONE in capitals
bool AdvertRemovalOn(const Settings& s);         // 8: the N-test
bool DisplayTemplateOn(const Settings& s);       // 9: the N-test
bool CommentOn(const Settings& s);               // 10: the N-test
bool UploaderDatabaseOn(const Settings& s);      // 11: not NONE in capitals
bool UploadedByTemplateOn(const Settings& s);    // 12: the NONE-test
bool FilterOn(const Settings& s);                // 13: the N-test
bool UploadedByInLocalOn(const Settings& s);     // 15: the N-test
bool ExtraLineOn(const Settings& s);             // 16: the NONE-test
bool TextCommentOn(const Settings& s);           // 17: the N-test
bool TranslationOn(const Settings& s);           // 19: the N-test
bool TypedDescriptionOn(const Settings& s);      // 20: first letter Y
bool PassTemplateOn(const Settings& s);          // 21: the NONE-test
bool ClosingLineOn(const Settings& s);           // 22: Y in either case
bool StatsTemplateOn(const Settings& s);         // 23: the NONE-test
bool ColourInDescriptionsOn(const Settings& s);  // 29: first letter Y
bool RepackArjOn(const Settings& s);             // ARJ repacking, from line 18: first letter Y
bool RepackLzhOn(const Settings& s);             // LZH repacking, from line 18: first letter Y
