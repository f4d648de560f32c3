// Buffered text files over DOS handles, and the ordinary text operations on them.
//
// A TextFile does its transfers through four handlers. The ordinary device (AssignText) runs
// on the platform's DOS file functions without retries; an empty name binds the console
// output. The shared device (AssignShared, fileio/shared_device.h) runs on the retrying
// operations of fileio/dos_retry.h.
//
// Every operation leaves an I/O result: 0, a DOS error code, or one of the run-time error
// numbers below. The result keeps the first failure until IoResult() reads it; IoCheck() turns
// a pending failure into a run-time error.
#pragma once

#include <cstdint>
#include <string_view>

#include "console/text.h"

enum class FileMode : uint8_t { kClosed, kInput, kOutput, kInOut };

struct TextFile;
// A handler does one kind of transfer and returns an I/O result, 0 for success.
using TextHandler = uint16_t (*)(TextFile& file);

constexpr uint16_t kTextBufferSize = 128;
constexpr int kTextNameSize = 80;
constexpr uint16_t kNoHandle = 0xFFFF;

// I/O results of the text layer itself.
constexpr uint16_t kDiskReadError = 100;
constexpr uint16_t kDiskWriteError = 101;
constexpr uint16_t kFileNotAssigned = 102;
constexpr uint16_t kFileNotOpen = 103;
constexpr uint16_t kNotOpenForInput = 104;
constexpr uint16_t kNotOpenForOutput = 105;

// Ctrl-Z ends the data of a text file.
constexpr char kCtrlZ = 26;

struct TextFile {
  uint16_t handle = kNoHandle;
  FileMode mode = FileMode::kClosed;
  uint16_t bufferCapacity = kTextBufferSize;
  // Next unread byte on input; number of bytes put into the buffer on output.
  uint16_t readPosition = 0;
  uint16_t endOfData = 0;
  char* buffer = ownBuffer;
  char name[kTextNameSize] = {};          // zero-terminated
  TextHandler openHandler = nullptr;      // null until the file is bound to a name
  TextHandler transferHandler = nullptr;  // fills the buffer on input, empties it on output
  TextHandler flushHandler = nullptr;     // runs after every write statement
  TextHandler closeHandler = nullptr;
  char ownBuffer[kTextBufferSize] = {};
  // A lone line feed ends a line too (files from the board: see EndLinesAtLineFeed).
  bool lineFeedEnds = false;
  // A large area of the caller's: an output file's buffer moves through it (SetTextStage), an
  // input file's pieces are read ahead into it (SetTextReadAhead).
  char* stage = nullptr;
  uint32_t stageSize = 0;
  // Where the latest write to the file began, for taking it back when it comes up short.
  uint32_t writeStart = 0;
  bool writeStartKnown = false;

  TextFile() = default;
  // The buffer field may point into the record itself, so a record is never copied.
  TextFile(const TextFile&) = delete;
  TextFile& operator=(const TextFile&) = delete;
};

// Binds the file to a name (its first 79 characters) with the ordinary device; the file is
// closed and uses its own 128-byte buffer. An empty name is the console output.
void AssignText(TextFile& file, std::string_view name);
// For the files PCBoard writes (the upload's entry file, PCBOARD.DAT), which may reach the
// board with Unix line ends: a lone line feed ends a line as carriage return and line feed do.
// Binding the file to a name again turns it off.
void EndLinesAtLineFeed(TextFile& file);
// Gives a closed file a larger buffer of the caller's (capacity at least 128 bytes).
void SetTextBuffer(TextFile& file, char* buffer, uint16_t capacity);
// Lets the text of a file open for output collect in a large area of the caller's (at least
// twice the buffer's capacity), half of it at a time: a full half goes to the file in one
// write, done on a thread of the platform's while the other half fills, and the rest at the
// close. A file written whole goes out in a few large writes instead of one a buffer, each of
// which costs the host as much as many bytes, and the program need not wait for them. A short
// write takes back what reached of its half, as the ordinary transfer does, and is a disk
// write error at the next statement that fills a half, or at the close.
void SetTextStage(TextFile& file, char* stage, uint32_t size);
// Lets a file just opened for input be read ahead into a large area of the caller's, a buffer
// at a time, on a thread of the platform's (see dos::StartReadAhead): for a program that reads
// a large file from start to end. The lines read are the same; a file no larger than the area
// is read as before.
void SetTextReadAhead(TextFile& file, char* area, uint32_t size);

// Open for input, create for output (an existing file loses its contents), open for appending
// (written text goes at the first Ctrl-Z of the file's last 128-byte block, or at its end).
// An open file is closed first. A failure leaves the file closed.
void ResetText(TextFile& file);
void RewriteText(TextFile& file);
void AppendText(TextFile& file);

// Closes the file; output still in the buffer is passed on first.
void CloseText(TextFile& file);

// Reads characters up to the end of the line into chars (at most max of them), then skips the
// rest of the line. A carriage return ends a line and a line feed right after it is skipped; a
// lone line feed is an ordinary character, unless EndLinesAtLineFeed. Ctrl-Z ends the data and is
// not consumed. Returns the number of characters stored.
int ReadLineChars(TextFile& file, char* chars, int max);
template <int N>
void ReadLine(TextFile& file, Text<N>& line) {
  char chars[N];
  int n = ReadLineChars(file, chars, N);
  line.Assign(std::string_view(chars, size_t(n)));
}
// Skips the rest of the current line.
void SkipLine(TextFile& file);

// The next byte: the carriage return at a line end, Ctrl-Z (not consumed) at the end of the data.
char ReadChar(TextFile& file);

// True at the end of the data or when the next byte is Ctrl-Z (also when the file is not open
// for input, with that failure as I/O result).
bool TextEof(TextFile& file);
// True when the next byte ends a line (carriage return, Ctrl-Z or the end of the data; a line
// feed too after EndLinesAtLineFeed).
bool TextEoln(TextFile& file);

// One write statement: the text goes into the buffer (the transfer handler empties a full
// buffer), then the flush handler runs.
void WriteText(TextFile& file, std::string_view text);
// The text followed by carriage return and line feed, as one write statement.
void WriteLine(TextFile& file, std::string_view text = {});

// The pending I/O result, cleared by reading it.
uint16_t IoResult();
// A pending failure ends the run as a run-time error with the result as its number, located at
// the caller.
void IoCheck();
// For devices and callers that raise a failure themselves: keeps the first failure only.
void SetIoResult(uint16_t result);
