#include "describe/dir_entry.h"

#include "driver/job_context.h"

// The entry's first line keeps the name, size and date PCBoard wrote.
void WriteDirEntry(JobContext& /*job*/) {}

// The caller's description lines stay; the statistics follow them.
void ExtendCallerEntry(JobContext& /*job*/) {}
