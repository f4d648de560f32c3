// The uploader's name and the "Uploaded by" line.
#pragma once

struct JobContext;

// Takes the caller's name from PCBOARD.SYS (the sysop's name in local runs) and replaces it by
// its pair in Settings.uploaderDbFile when there is one.
void FindUploaderName(JobContext& job);
// Fills Settings.uploadedByTemplate with the name into job.uploadedBy.
void FillUploadedByLine(JobContext& job);
