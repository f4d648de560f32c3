#include "describe/ULBY/uploader.h"

#include "driver/job_context.h"

// PCBOARD.SYS is found through PCBDRIVE and PCBDIR.
void FindUploaderName(JobContext& /*job*/) {}

// "%l" in the template splits the line in two.
void FillUploadedByLine(JobContext& /*job*/) {}
