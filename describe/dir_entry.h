// The upload's DIR entry.
#pragma once

struct JobContext;

// Writes the entry with the description, the statistics lines and the "Uploaded by" line: into
// the caller's entry file, or appended to the DIR file in local runs.
void WriteDirEntry(JobContext& job);
// Completes the caller's own entry (no description found) with the statistics lines.
void ExtendCallerEntry(JobContext& job);
