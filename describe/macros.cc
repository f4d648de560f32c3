#include "describe/macros.h"

#include "driver/job_context.h"

// The template is read line by line and each line goes through ExpandMacros.
void TranslateDisplayTemplate(JobContext& /*job*/) {}

// Until the macro table is filled in, the text comes back as it stands.
Str ExpandMacros(JobContext& /*job*/, std::string_view text) {
  return Str(text);
}
