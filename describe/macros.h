// Template macros ("|fn", "|#f" ...) filled with the values of the run.
#pragma once

#include <string_view>

#include "console/text.h"

struct JobContext;

// Fills the display template of Settings.displayTemplateFile into a file of the same name with
// the extension ".###".
void TranslateDisplayTemplate(JobContext& job);
// The text with every template macro replaced by its value, cut to 255 characters.
Str ExpandMacros(JobContext& job, std::string_view text);
