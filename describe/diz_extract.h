// The description of an upload: FILE_ID.DIZ out of an archive, or the marker block of a text.
#pragma once

struct JobContext;

// Extracts FILE_ID.DIZ with the archiver of the upload's kind and reads its lines into
// job.description; sets job.dizFound when the archiver left a file_id.diz (even an empty one),
// and job.dizExtractFailed when the command processor could not be started. The extracted file
// is deleted again.
void ExtractArchiveDiz(JobContext& job);
// Reads the description between the marker lines of a text upload and counts its lines into
// job.textLineCount; sets job.dizFound when a start marker is found.
void ReadEmbeddedDiz(JobContext& job);
// Shows the description lines that are not hidden on the console.
void ShowDiz(JobContext& job);
