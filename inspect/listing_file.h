// The listing file "$VXVIEW.TMP": written by the archiver's list command, read by the listing
// readers, read again for the FILE_ID.DIZ and info file lines and once more for advert names.
#pragma once

struct JobContext;
struct TextFile;

// Lies in the current directory; the list commands redirect into it.
inline constexpr char kListingFileName[] = "$VXVIEW.TMP";

// The one listing file of the run. Its buffer is large, so that a listing of many members is
// read in few DOS calls.
TextFile& ListingFile();

// Binds the listing file to its name and opens it for input. A listing that cannot be opened
// (the command processor was not started, the disk is full) ends the run as a run-time error.
void OpenListingFile(JobContext& job);

// Opens the listing file again for input, from its first line. Used by every reader after the
// first; a failure ends the run as a run-time error.
void RewindListingFile(JobContext& job);

// Closes the listing file (pipeline step 14). Closing a file that is not open does nothing.
void CloseListingFile(JobContext& job);

// Deletes the listing file (pipeline step 16), closing it first when it is still open. A file
// that is already gone is left alone: nothing after this step reads it.
void DeleteListingFile(JobContext& job);
