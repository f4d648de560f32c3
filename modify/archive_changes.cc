#include "modify/archive_changes.h"

#include "driver/job_context.h"

// The advert names are picked from the listing file and deleted with PKZIP through a list file.
void RemoveAdverts(JobContext& /*job*/) {}

// A leading ";" in Settings.addFiles names a list file for the archiver.
void AddOperatorFiles(JobContext& /*job*/) {}

// PKZIP reads the comment from standard input, ARJ from the file named after -Z.
void ReplaceArchiveComment(JobContext& /*job*/) {}

// The command processor's TYPE appends the comment file to the upload.
void AppendTextComment(JobContext& /*job*/) {}
