#include "platform/keyboard.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <deque>

#include "platform/exit_restore.h"
#include "platform/screen.h"

namespace bios {
namespace {

int inputFd = 0;
bool inputEnded = false;
std::deque<uint8_t> queued;  // keys already decoded: a scan code, or bytes after a lone ESC

struct termios savedMode;
volatile sig_atomic_t rawActive = 0;
int rawFd = -1;

void RestoreMode() {
  if (rawActive) {
    tcsetattr(rawFd, TCSANOW, &savedMode);
    rawActive = 0;
  }
}

// Raw mode only while a key is read: no echo, no line editing, no signals (Ctrl-C is a key).
bool EnterRaw() {
  if (!isatty(inputFd) || tcgetattr(inputFd, &savedMode) != 0) return false;
  platform::OnProcessEnd(RestoreMode);
  struct termios raw = savedMode;
  raw.c_lflag &= ~tcflag_t(ICANON | ECHO | ISIG | IEXTEN);
  raw.c_iflag &= ~tcflag_t(IXON | ICRNL | INLCR | IGNCR | ISTRIP);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  rawFd = inputFd;
  rawActive = 1;
  if (tcsetattr(inputFd, TCSANOW, &raw) != 0) {
    rawActive = 0;
    return false;
  }
  return true;
}

// One byte; false at the end of input. waitMs < 0 waits as long as it takes.
bool ReadByte(uint8_t* b, int waitMs) {
  if (inputEnded) return false;
  if (waitMs >= 0) {
    struct pollfd p = {inputFd, POLLIN, 0};
    int r;
    while ((r = poll(&p, 1, waitMs)) < 0 && errno == EINTR) {
    }
    if (r <= 0) return false;  // nothing more of an escape sequence came
  }
  for (;;) {
    ssize_t n = read(inputFd, b, 1);
    if (n == 1) return true;
    if (n < 0 && errno == EINTR) continue;
    inputEnded = true;
    return false;
  }
}

// The bytes after ESC that a terminal sends for a key: true with the scan code when they
// name one of ours.
constexpr int kSequenceWaitMs = 50;

uint8_t ScanOfFinal(uint8_t final) {
  switch (final) {
    case 'A':
      return 'H';  // up
    case 'B':
      return 'P';  // down
    case 'C':
      return 'M';  // right
    case 'D':
      return 'K';  // left
    case 'H':
      return 'G';  // Home
    case 'F':
      return 'O';  // End
  }
  return 0;
}

uint8_t ScanOfNumber(int n) {
  switch (n) {
    case 1:
    case 7:
      return 'G';
    case 4:
    case 8:
      return 'O';
    case 3:
      return 'S';
  }
  return 0;
}

// After ESC: 0 and queues the scan code for a known key; ESC itself when no sequence follows.
// An unknown sequence is dropped whole, so it never types its letters.
bool DecodeEscape(uint8_t* key) {
  uint8_t b;
  if (!ReadByte(&b, kSequenceWaitMs)) {
    *key = 27;
    return true;
  }
  if (b != '[' && b != 'O') {
    queued.push_back(b);
    *key = 27;
    return true;
  }
  uint8_t c;
  if (!ReadByte(&c, kSequenceWaitMs)) {
    queued.push_back(b);
    *key = 27;
    return true;
  }
  uint8_t scan = 0;
  if (c >= '0' && c <= '9') {
    int number = c - '0';
    bool simple = true;
    uint8_t d = c;
    // Parameters run to a final byte in @..~; at most a few bytes.
    for (int i = 0; i < 8; ++i) {
      if (!ReadByte(&d, kSequenceWaitMs)) return false;
      if (d >= 0x40 && d <= 0x7E) break;
      if (d >= '0' && d <= '9' && simple) {
        number = number * 10 + (d - '0');
      } else {
        simple = false;
      }
    }
    if (simple && d == '~') scan = ScanOfNumber(number);
  } else {
    scan = ScanOfFinal(c);
  }
  if (scan == 0) return false;
  queued.push_back(scan);
  *key = 0;
  return true;
}

}  // namespace

uint8_t ReadKey() {
  if (!queued.empty()) {
    uint8_t k = queued.front();
    queued.pop_front();
    return k;
  }
  FlushOutput();
  bool raw = EnterRaw();
  uint8_t key = 13;
  for (;;) {
    uint8_t b;
    if (!ReadByte(&b, -1)) {
      key = 13;  // the end of input is Enter, so no prompt waits forever
      break;
    }
    if (b != 27) {
      key = b;
      break;
    }
    if (DecodeEscape(&key)) break;
  }
  if (raw) RestoreMode();
  return key;
}

void SetInputDescriptor(int fd) {
  inputFd = fd;
  inputEnded = false;
  queued.clear();
}

}  // namespace bios
