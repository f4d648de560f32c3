#include "fileio/shared_device.h"

#include "fileio/dos_retry.h"
#include "platform/dos_error.h"
#include "platform/dos_file.h"

namespace {

constexpr size_t kSharedNameMax = 64;

uint16_t SharedRead(TextFile& file) {
  int n = DosRead(file.handle, file.buffer, file.bufferCapacity);
  // A read that failed after its attempts ends the input as if the file had ended.
  file.endOfData = n > 0 ? uint16_t(n) : 0;
  file.readPosition = 0;
  return 0;
}

uint16_t SharedWrite(TextFile& file) {
  // A write cut short by a full disk is taken back, so the file holds whole lines only.
  uint32_t start = 0;
  bool known = dos::Seek(file.handle, 0, dos::kFromCurrent, &start) == dos::kOk;
  DosWrite(file.handle, file.buffer, file.readPosition);
  if (known && DosResult() < file.readPosition) dos::EndFileAt(file.handle, start);
  file.readPosition = 0;
  file.endOfData = 0;
  return 0;
}

// Output goes to DOS only when the buffer is full or at the close.
uint16_t SharedFlush(TextFile&) {
  return 0;
}

uint16_t SharedClose(TextFile& file) {
  DosClose(file.handle);
  file.readPosition = 0;
  file.endOfData = 0;
  return 0;
}

uint16_t SharedOpen(TextFile& file) {
  file.closeHandler = SharedClose;
  file.flushHandler = SharedFlush;
  std::string_view name(file.name, strnlen(file.name, kSharedNameMax));
  int handle = kDosFailed;
  switch (file.mode) {
    case FileMode::kInput:
      handle = DosOpen(name, kReadOnlyAccess);
      file.transferHandler = SharedRead;
      break;
    case FileMode::kOutput:
      handle = DosCreate(name);
      file.transferHandler = SharedWrite;
      break;
    default: {
      // Other nodes append to the same file: a file one of them has just created is opened,
      // never cut, and the record lock is held from the seek to the end through the close.
      bool exists = PathExists(name);
      if (!exists) {
        handle = DosCreateNew(name);
        exists = handle == kDosFailed && DosResult() == dos::kFileExists;
      }
      if (exists) handle = DosOpen(name, kReadWriteAccess);
      if (handle != kDosFailed && !DosLock(uint16_t(handle))) {
        uint16_t refused = DosResult();
        DosClose(uint16_t(handle));
        SetDosResult(refused);
        handle = kDosFailed;
      }
      // Where the end is not known, writing could overwrite what PCBoard logged: no append.
      if (handle != kDosFailed && !SeekTextEnd(uint16_t(handle))) {
        DosClose(uint16_t(handle));
        SetDosResult(0xFFFF);  // a failure that was shown, as after a failed open
        handle = kDosFailed;
      }
      file.mode = FileMode::kOutput;
      file.transferHandler = SharedWrite;
      break;
    }
  }
  file.handle = uint16_t(handle);
  file.readPosition = 0;
  file.endOfData = 0;
  if (handle != kDosFailed) return 0;
  return DosResult() != 0 ? DosResult() : 0xFFFF;
}

}  // namespace

void AssignShared(TextFile& file, std::string_view path) {
  path = path.substr(0, kSharedNameMax);
  AssignText(file, path);
  file.openHandler = SharedOpen;
  SetCurrentName(path);
}
