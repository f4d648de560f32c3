#include "describe/FILE-ID/diz_filter.h"

#include "driver/job_context.h"

// Settings.dizFilterMode decides whether a pattern removes the line or is cut out of it.
void FilterDescription(JobContext& /*job*/) {}

// The table pairs a character with its replacement.
void TranslateCharacters(JobContext& /*job*/) {}
