#include "describe/pass_notice.h"

#include "driver/job_context.h"

// Tells the caller what was found, in PCBoard's @X colour codes.
void WritePassNotice(JobContext& /*job*/) {}

// Each template line goes through the macros.
void WritePassTemplate(JobContext& /*job*/) {}
