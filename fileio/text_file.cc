#include "fileio/text_file.h"

#include <cstring>

#include "platform/background_io.h"
#include "platform/dos_error.h"
#include "platform/dos_file.h"
#include "platform/runtime.h"
#include "platform/screen.h"

namespace {

uint16_t ioResult = 0;

constexpr uint16_t kStandardInput = 0;
constexpr uint16_t kStandardOutput = 1;

// --- The ordinary device: the platform's DOS file functions, no retries. ---

uint16_t DiskRead(TextFile& file) {
  uint16_t got = 0;
  uint16_t error = dos::Read(file.handle, file.buffer, file.bufferCapacity, &got);
  file.readPosition = 0;
  file.endOfData = error == dos::kOk ? got : 0;
  return error;
}

// Notes where the next write begins, so that a short one can be taken back.
void NoteWriteStart(TextFile& file) {
  file.writeStartKnown = dos::Seek(file.handle, 0, dos::kFromCurrent, &file.writeStart) == dos::kOk;
}

// What a write of asked bytes from the noted start came to. A full disk shows as a short
// write: what did reach the file is taken back, so a file written in one transfer (a DIR entry)
// is either whole or as it was.
uint16_t WriteOutcome(TextFile& file, uint16_t error, uint32_t written, uint32_t asked) {
  if (error != dos::kOk) return error;
  if (written == asked) return 0;
  if (file.writeStartKnown) dos::EndFileAt(file.handle, file.writeStart);
  return kDiskWriteError;
}

// Writes count bytes in one write.
uint16_t WriteWhole(TextFile& file, const char* bytes, uint32_t count) {
  if (count == 0) return 0;
  NoteWriteStart(file);
  uint32_t written = 0;
  uint16_t error = dos::WriteLong(file.handle, bytes, count, &written);
  return WriteOutcome(file, error, written, count);
}

uint16_t DiskWrite(TextFile& file) {
  uint16_t count = file.readPosition;
  file.readPosition = 0;
  file.endOfData = 0;
  return WriteWhole(file, file.buffer, count);
}

uint16_t NoFlush(TextFile&) {
  return 0;
}

// The half of the stage that the buffer lies in.
char* StageHalf(const TextFile& file) {
  char* second = file.stage + file.stageSize / 2;
  return file.buffer < second ? file.stage : second;
}

// Waits for the write of the other half.
uint16_t WaitStagedWrite(TextFile& file) {
  uint32_t written = 0;
  uint32_t asked = 0;
  uint16_t error = dos::WaitWrite(file.handle, &written, &asked);
  return WriteOutcome(file, error, written, asked);
}

// A full buffer stays where it is and the next one follows it in the half, until the half has
// no room for another: then the half goes to the file behind the program's back, once the
// other half has gone, and the buffer moves to the other half.
uint16_t StagedWrite(TextFile& file) {
  char* half = StageHalf(file);
  uint32_t halfSize = file.stageSize / 2;
  uint32_t used = uint32_t(file.buffer - half) + file.readPosition;
  file.readPosition = 0;
  file.endOfData = 0;
  if (halfSize - used >= file.bufferCapacity) {
    file.buffer = half + used;
    return 0;
  }
  file.buffer = half == file.stage ? file.stage + halfSize : file.stage;
  uint16_t result = WaitStagedWrite(file);
  if (result != 0) return result;
  NoteWriteStart(file);
  dos::StartWrite(file.handle, half, used);
  return 0;
}

uint16_t DiskClose(TextFile& file) {
  return dos::Close(file.handle);
}

// CloseText has given the last buffer to StagedWrite; what the half holds goes out once the
// other half has.
uint16_t StagedClose(TextFile& file) {
  char* half = StageHalf(file);
  uint32_t used = uint32_t(file.buffer - half);
  file.buffer = file.stage;
  uint16_t result = WaitStagedWrite(file);
  if (result == 0) result = WriteWhole(file, half, used);
  uint16_t closed = DiskClose(file);
  return result != 0 ? result : closed;
}

// The buffer is the piece the platform has read ahead.
uint16_t AheadRead(TextFile& file) {
  char* piece = nullptr;
  uint16_t got = 0;
  uint16_t error = dos::ReadAhead(file.handle, &piece, &got);
  file.readPosition = 0;
  file.endOfData = 0;
  if (error != dos::kOk) return error;
  file.buffer = piece;
  file.endOfData = got;
  return 0;
}

uint16_t AheadClose(TextFile& file) {
  file.buffer = file.stage;
  return DiskClose(file);
}

// The console: output goes to the screen at every write statement, input comes from the
// keyboard handle.
uint16_t ConsoleWrite(TextFile& file) {
  uint16_t count = file.readPosition;
  file.readPosition = 0;
  file.endOfData = 0;
  if (count == 0) return 0;
  bool ok = bios::WriteText(file.buffer, count) && bios::FlushOutput();
  return ok ? 0 : kDiskWriteError;
}

uint16_t ConsoleClose(TextFile&) {
  return 0;
}

// Places the handle at the first Ctrl-Z of the file's last 128-byte block, or at its end.
uint16_t SeekToTextEnd(TextFile& file) {
  uint32_t size = 0;
  uint16_t error = dos::Seek(file.handle, 0, dos::kFromEnd, &size);
  if (error != dos::kOk || size == 0) return error;
  uint32_t p = (size - 1) & ~uint32_t(127);
  error = dos::Seek(file.handle, int32_t(p), dos::kFromStart, nullptr);
  if (error != dos::kOk) return error;
  char block[128];
  uint16_t got = 0;
  error = dos::Read(file.handle, block, sizeof block, &got);
  if (error != dos::kOk) return error;
  uint16_t i = 0;
  while (i < got && block[i] != kCtrlZ) ++i;
  return dos::Seek(file.handle, int32_t(p + i), dos::kFromStart, nullptr);
}

uint16_t OrdinaryOpen(TextFile& file) {
  file.readPosition = 0;
  file.endOfData = 0;
  if (file.name[0] == 0) {
    if (file.mode == FileMode::kInput) {
      file.handle = kStandardInput;
      file.transferHandler = DiskRead;
      file.flushHandler = NoFlush;
    } else {
      file.handle = kStandardOutput;
      file.mode = FileMode::kOutput;
      file.transferHandler = ConsoleWrite;
      file.flushHandler = ConsoleWrite;
    }
    file.closeHandler = ConsoleClose;
    return 0;
  }
  std::string_view name(file.name, strnlen(file.name, kTextNameSize));
  dos::Handle handle = kNoHandle;
  uint16_t error;
  switch (file.mode) {
    case FileMode::kInput:
      error = dos::Open(name, 0, &handle);
      file.transferHandler = DiskRead;
      break;
    case FileMode::kOutput:
      error = dos::Create(name, &handle);
      file.transferHandler = DiskWrite;
      break;
    default:
      error = dos::Open(name, 2, &handle);
      if (error == dos::kOk) {
        // Other processes may append to the same file: the record lock is held from the seek
        // to the end through the close.
        file.handle = handle;
        error = dos::LockFile(handle);
        if (error == dos::kOk) error = SeekToTextEnd(file);
        if (error != dos::kOk) dos::Close(handle);
      }
      file.mode = FileMode::kOutput;
      file.transferHandler = DiskWrite;
      break;
  }
  if (error != dos::kOk) return error;
  file.handle = handle;
  file.flushHandler = NoFlush;
  file.closeHandler = DiskClose;
  return 0;
}

// --- The text layer. ---

void Open(TextFile& file, FileMode mode) {
  if (file.openHandler == nullptr) {
    SetIoResult(kFileNotAssigned);
    return;
  }
  if (file.mode != FileMode::kClosed) CloseText(file);
  file.mode = mode;
  file.readPosition = 0;
  file.endOfData = 0;
  uint16_t result = file.openHandler(file);
  if (result != 0) {
    file.mode = FileMode::kClosed;
    SetIoResult(result);
  }
}

bool CheckMode(TextFile& file, FileMode wanted) {
  if (file.mode == wanted) return true;
  if (file.mode == FileMode::kClosed) {
    SetIoResult(kFileNotOpen);
  } else {
    SetIoResult(wanted == FileMode::kInput ? kNotOpenForInput : kNotOpenForOutput);
  }
  return false;
}

// True when a byte is waiting at the read position, refilling the buffer when it is used up.
bool Available(TextFile& file) {
  if (file.readPosition < file.endOfData) return true;
  uint16_t result = file.transferHandler(file);
  if (result != 0) {
    file.readPosition = 0;
    file.endOfData = 0;
    SetIoResult(result);
    return false;
  }
  return file.readPosition < file.endOfData;
}

}  // namespace

void AssignText(TextFile& file, std::string_view name) {
  file.handle = kNoHandle;
  file.mode = FileMode::kClosed;
  file.bufferCapacity = kTextBufferSize;
  file.buffer = file.ownBuffer;
  file.readPosition = 0;
  file.endOfData = 0;
  file.lineFeedEnds = false;
  file.stage = nullptr;
  file.stageSize = 0;
  std::memset(file.name, 0, sizeof file.name);
  size_t n = name.size() < size_t(kTextNameSize - 1) ? name.size() : size_t(kTextNameSize - 1);
  std::memcpy(file.name, name.data(), n);
  file.openHandler = OrdinaryOpen;
  file.transferHandler = nullptr;
  file.flushHandler = nullptr;
  file.closeHandler = nullptr;
}

void EndLinesAtLineFeed(TextFile& file) {
  file.lineFeedEnds = true;
}

void SetTextBuffer(TextFile& file, char* buffer, uint16_t capacity) {
  if (file.mode != FileMode::kClosed || buffer == nullptr || capacity < kTextBufferSize) return;
  file.buffer = buffer;
  file.bufferCapacity = capacity;
}

void SetTextStage(TextFile& file, char* stage, uint32_t size) {
  if (file.mode != FileMode::kOutput || file.transferHandler != DiskWrite || stage == nullptr ||
      size / 2 < file.bufferCapacity)
    return;
  std::memcpy(stage, file.buffer, file.readPosition);
  file.stage = stage;
  file.stageSize = size;
  file.buffer = stage;
  file.transferHandler = StagedWrite;
  file.closeHandler = StagedClose;
}

void SetTextReadAhead(TextFile& file, char* area, uint32_t size) {
  if (file.mode != FileMode::kInput || file.transferHandler != DiskRead || area == nullptr ||
      file.endOfData != 0 || !dos::StartReadAhead(file.handle, area, size, file.bufferCapacity))
    return;
  file.stage = area;
  file.stageSize = size;
  file.transferHandler = AheadRead;
  file.closeHandler = AheadClose;
}

void ResetText(TextFile& file) {
  Open(file, FileMode::kInput);
}
void RewriteText(TextFile& file) {
  Open(file, FileMode::kOutput);
}
void AppendText(TextFile& file) {
  Open(file, FileMode::kInOut);
}

void CloseText(TextFile& file) {
  if (file.mode == FileMode::kClosed) {
    SetIoResult(kFileNotOpen);
    return;
  }
  uint16_t result = 0;
  if (file.mode == FileMode::kOutput && file.readPosition > 0) result = file.transferHandler(file);
  uint16_t closed = file.closeHandler(file);
  if (result == 0) result = closed;
  file.mode = FileMode::kClosed;
  file.readPosition = 0;
  file.endOfData = 0;
  SetIoResult(result);
}

int ReadLineChars(TextFile& file, char* chars, int max) {
  if (!CheckMode(file, FileMode::kInput)) return 0;
  int n = 0;
  while (n < max && Available(file)) {
    char c = file.buffer[file.readPosition];
    if (c == '\r' || c == kCtrlZ || (c == '\n' && file.lineFeedEnds)) break;
    chars[n++] = c;
    ++file.readPosition;
  }
  SkipLine(file);
  return n;
}

void SkipLine(TextFile& file) {
  if (!CheckMode(file, FileMode::kInput)) return;
  while (Available(file)) {
    char c = file.buffer[file.readPosition];
    if (c == kCtrlZ) return;
    ++file.readPosition;
    if (c == '\r') {
      if (Available(file) && file.buffer[file.readPosition] == '\n') ++file.readPosition;
      return;
    }
    if (c == '\n' && file.lineFeedEnds) return;
  }
}

char ReadChar(TextFile& file) {
  if (!CheckMode(file, FileMode::kInput) || !Available(file)) return kCtrlZ;
  char c = file.buffer[file.readPosition];
  if (c != kCtrlZ) ++file.readPosition;
  return c;
}

bool TextEof(TextFile& file) {
  if (!CheckMode(file, FileMode::kInput)) return true;
  return !Available(file) || file.buffer[file.readPosition] == kCtrlZ;
}

bool TextEoln(TextFile& file) {
  if (!CheckMode(file, FileMode::kInput)) return true;
  if (!Available(file)) return true;
  char c = file.buffer[file.readPosition];
  return c == '\r' || c == kCtrlZ || (c == '\n' && file.lineFeedEnds);
}

namespace {

void PutChars(TextFile& file, const char* chars, size_t count) {
  while (count > 0) {
    size_t room = size_t(file.bufferCapacity - file.readPosition);
    size_t n = count < room ? count : room;
    std::memcpy(file.buffer + file.readPosition, chars, n);
    file.readPosition = uint16_t(file.readPosition + n);
    chars += n;
    count -= n;
    if (file.readPosition >= file.bufferCapacity) SetIoResult(file.transferHandler(file));
  }
}

void EndWriteStatement(TextFile& file) {
  SetIoResult(file.flushHandler(file));
}

}  // namespace

void WriteText(TextFile& file, std::string_view text) {
  if (!CheckMode(file, FileMode::kOutput)) return;
  PutChars(file, text.data(), text.size());
  EndWriteStatement(file);
}

void WriteLine(TextFile& file, std::string_view text) {
  if (!CheckMode(file, FileMode::kOutput)) return;
  PutChars(file, text.data(), text.size());
  PutChars(file, "\r\n", 2);
  EndWriteStatement(file);
}

uint16_t IoResult() {
  uint16_t result = ioResult;
  ioResult = 0;
  return result;
}

void SetIoResult(uint16_t result) {
  if (ioResult == 0) ioResult = result;
}

__attribute__((noinline)) void IoCheck() {
  if (ioResult == 0) return;
  uint16_t result = IoResult();
  rt::RunErrorAt(result, __builtin_return_address(0));
}
