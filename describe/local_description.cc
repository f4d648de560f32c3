#include "describe/local_description.h"

#include "driver/job_context.h"

// The lines are edited with the line editor; a kept description sets dizFound.
void LocalDescription(JobContext& /*job*/) {}

// The caller's lines come from the entry file of parameter 3, between marker lines.
void AppendTypedDescription(JobContext& /*job*/) {}
