// Unwanted description lines and the character translation of the description.
#pragma once

struct JobContext;

// Hides or cuts the description lines that match the patterns of Settings.dizFilterFile.
void FilterDescription(JobContext& job);
// Translates the description's characters through the table of Settings.charTransFile.
void TranslateCharacters(JobContext& job);
