#include "inspect/duplicate_index.h"

#include "console/text_helpers.h"
#include "fileio/fast_read_line.h"
#include "fileio/text_file.h"
#include "inspect/check_notice.h"
#include "platform/clock.h"
#include "platform/dos_error.h"
#include "platform/dos_file.h"
#include "platform/runtime.h"

namespace {

constexpr uint16_t kIndexBufferSize = 8192;
char indexBuffer[kIndexBufferSize];
TextFile indexFile;

Str FourDigits(int value) {
  Str text = TwoDigits(value / 100);
  text += TwoDigits(value % 100).view();
  return text;
}

}  // namespace

Str IndexLine(const DigestText& digest, int64_t size, std::string_view name) {
  dos::Date d = dos::Today();
  dos::Time t = dos::Now();
  Str line = digest;
  line += " ";
  // Sizes beyond 2 GB are written whole: the index is ours, not a DOS reader's.
  line += LongToText(size < 0 ? 0 : size).view();
  line += " ";
  line += FourDigits(d.year).view();
  line += "-";
  line += TwoDigits(d.month).view();
  line += "-";
  line += TwoDigits(d.day).view();
  line += " ";
  line += TwoDigits(t.hour).view();
  line += ":";
  line += TwoDigits(t.minute).view();
  line += ":";
  line += TwoDigits(t.second).view();
  line += " ";
  line += name;
  return line;
}

bool FindInIndex(std::string_view indexPath, const DigestText& digest, Str* detail) {
  AssignText(indexFile, indexPath);
  SetTextBuffer(indexFile, indexBuffer, kIndexBufferSize);
  ResetText(indexFile);
  uint16_t error = IoResult();
  if (error == dos::kFileNotFound) return false;
  if (error != 0) rt::RunError(error);
  bool found = false;
  Str line;
  while (!found && !TextEof(indexFile)) {
    FastReadLine(indexFile, line, 256);
    IoCheck();
    std::string_view l = line.view();
    if (l.size() > size_t(kDigestTextLength) && l.substr(0, kDigestTextLength) == digest.view() &&
        l[kDigestTextLength] == ' ') {
      // The rest: size, date, time, name.
      std::string_view rest = l.substr(kDigestTextLength + 1);
      std::string_view fields[4];
      for (int i = 0; i < 4; ++i) {
        size_t blank = i < 3 ? rest.find(' ') : std::string_view::npos;
        fields[i] = rest.substr(0, blank);
        rest = blank == std::string_view::npos ? std::string_view() : rest.substr(blank + 1);
      }
      SayDetail(detail, {"Same as ", fields[3], " of ", fields[1], " ", fields[2].substr(0, 5)});
      found = true;
    }
  }
  CloseText(indexFile);
  IoCheck();
  return found;
}

void AppendToIndex(std::string_view indexPath, std::string_view lines) {
  constexpr uint16_t kFileExists = 80;
  constexpr uint16_t kDiskWriteError = 101;
  // Other nodes append at the same time: an index one of them has just created is opened, never
  // cut, and the record lock is held from the seek to the end through the close.
  dos::Handle handle;
  uint16_t error = dos::Open(indexPath, 2, &handle);
  if (error == dos::kFileNotFound) {
    error = dos::CreateNew(indexPath, &handle);
    if (error == kFileExists) error = dos::Open(indexPath, 2, &handle);
  }
  if (error != 0) rt::RunError(error);
  error = dos::LockFile(handle);
  uint32_t end = 0;
  if (error == 0) error = dos::Seek(handle, 0, dos::kFromEnd, &end);
  uint16_t written = 0;
  if (error == 0) error = dos::Write(handle, lines.data(), uint16_t(lines.size()), &written);
  if (error == 0 && written < lines.size()) error = kDiskWriteError;
  dos::Close(handle);
  if (error != 0) rt::RunError(error);
}
