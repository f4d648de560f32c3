// Template macros ("|fn", "|#f" ...) filled with the values of the run.
#pragma once

#include <string_view>

#include "console/text.h"
#include "platform/clock.h"

struct JobContext;

// Fills the display template of Settings.displayTemplateFile into a file of the same name with
// the extension ".###".
void TranslateDisplayTemplate(JobContext& job);
// The text with every template macro replaced by its value, cut to 255 characters.
Str ExpandMacros(JobContext& job, std::string_view text);
// The same with the date and time given instead of read from the clock.
Str ExpandMacrosAt(const JobContext& job, std::string_view text, const dos::Date& date,
                   const dos::Time& time);
// The companion file of a display template: the extension of its file name (the first "." after
// the last "\", "/" or ":" and at most three characters after it) replaced by ".###".
Str DisplayOutputName(std::string_view templateName);
