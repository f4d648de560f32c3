// Changes made to the upload itself: adverts out, the operator's files in, comments replaced.
#pragma once

struct JobContext;

// The most advert names read from Settings.advertListFile; later lines are not read.
constexpr int kAdvertNamesMax = 200;
// Each advert name is the first 12 characters of its line: a DOS 8.3 name.
constexpr int kAdvertNameLength = 12;
// PKZIP's screen output of the delete command, read back for the caller log.
inline constexpr char kDeletionReportName[] = "del.@@@";

// Deletes from a ZIP upload every member named in the advert list, and logs each removal.
void RemoveAdverts(JobContext& job);
// Reads the advert names, picks those that some line of the listing file holds (and every
// name with a wild card, PKZIP decides what it matches) and, when any is picked, writes them
// in list order to the advert delete list "del." + PCBNODE. Returns whether any was picked.
bool SelectAdverts(JobContext& job);
// Adds the files named by Settings.addFiles with the archiver of the upload's kind.
void AddOperatorFiles(JobContext& job);
// Replaces the comment of a ZIP or ARJ upload by the text of Settings.commentFile.
void ReplaceArchiveComment(JobContext& job);
// Appends the text of Settings.textCommentFile to a text upload.
void AppendTextComment(JobContext& job);
