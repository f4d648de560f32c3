// Changes made to the upload itself: adverts out, the operator's files in, comments replaced.
#pragma once

struct JobContext;

// Deletes from a ZIP upload every member named in the advert list, and logs each removal.
void RemoveAdverts(JobContext& job);
// Adds the files named by Settings.addFiles with the archiver of the upload's kind.
void AddOperatorFiles(JobContext& job);
// Replaces the comment of a ZIP or ARJ upload by the text of Settings.commentFile.
void ReplaceArchiveComment(JobContext& job);
// Appends the text of Settings.textCommentFile to a text upload.
void AppendTextComment(JobContext& job);
