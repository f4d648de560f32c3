#include "inspect/listing_file.h"

#include "fileio/text_file.h"
#include "platform/dos_file.h"
#include "platform/runtime.h"

namespace {

// Listings of many members are read in few DOS calls.
constexpr uint16_t kListingBufferSize = 8192;
char listingBuffer[kListingBufferSize];
TextFile listingFile;

}  // namespace

TextFile& ListingFile() {
  return listingFile;
}

void OpenListingFile(JobContext&) {
  if (listingFile.mode != FileMode::kClosed) CloseText(listingFile);
  AssignText(listingFile, kListingFileName);
  SetTextBuffer(listingFile, listingBuffer, kListingBufferSize);
  ResetText(listingFile);
  IoCheck();
}

void RewindListingFile(JobContext& job) {
  if (listingFile.openHandler == nullptr) {
    OpenListingFile(job);
    return;
  }
  // Opening an open file closes it first, so this starts again at the first line.
  ResetText(listingFile);
  IoCheck();
}

void CloseListingFile(JobContext&) {
  if (listingFile.mode == FileMode::kClosed) return;
  CloseText(listingFile);
  IoCheck();
}

void DeleteListingFile(JobContext& job) {
  CloseListingFile(job);
  uint16_t error = dos::Delete(kListingFileName);
  if (error != 0 && error != 2) rt::RunError(error);
}
