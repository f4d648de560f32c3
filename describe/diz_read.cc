#include "describe/diz_read.h"

#include "fileio/text_file.h"

namespace {

// The description is a file of bytes, not of text lines: a Ctrl-Z is a byte like any other
// here, and only the real end of the data ends the file. The bytes come out of the text file's
// own buffer, refilled through its device.
bool AtEnd(TextFile& file) {
  if (file.readPosition < file.endOfData) return false;
  file.readPosition = 0;
  file.endOfData = 0;
  uint16_t result = file.transferHandler(file);
  if (result != 0) {
    file.readPosition = 0;
    file.endOfData = 0;
    SetIoResult(result);
    return true;
  }
  return file.readPosition >= file.endOfData;
}

// Only called when AtEnd said a byte is waiting.
uint8_t ReadByte(TextFile& file) {
  return uint8_t(file.buffer[file.readPosition++]);
}

}  // namespace

int16_t ReadDizFile(DescriptionLines& description) {
  constexpr uint8_t kLineFeed = 10;
  constexpr uint8_t kCarriageReturn = 13;
  constexpr uint8_t kEndOfText = 26;
  TextFile file;
  AssignText(file, kDizFileName);
  ResetText(file);
  IoCheck();
  int16_t n = 1;
  // Only "below 46" and "at 1" matter, so the column stops counting at 46.
  int col = 1;
  for (;;) {
    bool end = AtEnd(file);
    IoCheck();
    if (end) break;
    uint8_t c = ReadByte(file);
    if (c != kLineFeed && c != kCarriageReturn && c != kEndOfText) {
      // The rest of a long line is dropped, not wrapped.
      if (col <= kDizLineLength) {
        description.lines[n].Append(char(c));
        ++col;
      }
    }
    if (c == kEndOfText) {
      ++n;
      col = 1;
      break;
    }
    if (c == kLineFeed) {
      ++n;
      col = 1;
    }
    if (col != 1) {
      end = AtEnd(file);
      IoCheck();
      if (end) {
        // A last line without a line end still counts.
        ++n;
        col = 1;
      }
    }
    if (n > kDizMaxLines) break;
  }
  CloseText(file);
  IoCheck();
  return n;
}
