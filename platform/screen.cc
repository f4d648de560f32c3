#include "platform/screen.h"

#include <iconv.h>
#include <langinfo.h>
#include <locale.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/exit_restore.h"
#include "platform/pipe_write.h"

namespace bios {
namespace {

int outputFd = 1;
bool modeChosen = false;
ScreenMode mode = {false, false};
uint8_t attribute = 7;
uint8_t shownAttribute = 7;  // what the terminal shows: its own default until we send one
bool attributesSent = false;
int column = 1;
std::string pending;

constexpr int kWidth = 80;

// The glyphs a PC screen shows for the control characters 0 to 31 (0 shows blank).
constexpr char16_t kControlGlyphs[32] = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9,
    0x2642, 0x2640, 0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7,
    0x25AC, 0x21A8, 0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC};
constexpr char16_t kDeleteGlyph = 0x2302;

// UTF-8 of every code page 437 byte; built at the first UTF-8 write.
struct Encoded {
  char bytes[4];
  uint8_t length;
};
Encoded utf8Of[256];
bool tableBuilt = false;

Encoded Utf8(char16_t c) {
  Encoded e = {};
  if (c < 0x80) {
    e.bytes[0] = char(c);
    e.length = 1;
  } else if (c < 0x800) {
    e.bytes[0] = char(0xC0 | (c >> 6));
    e.bytes[1] = char(0x80 | (c & 0x3F));
    e.length = 2;
  } else {
    e.bytes[0] = char(0xE0 | (c >> 12));
    e.bytes[1] = char(0x80 | ((c >> 6) & 0x3F));
    e.bytes[2] = char(0x80 | (c & 0x3F));
    e.length = 3;
  }
  return e;
}

void BuildTable() {
  tableBuilt = true;
  iconv_t cd = iconv_open("UTF-8", "IBM437");
  for (int b = 0; b < 256; ++b) {
    if (b < 32) {
      utf8Of[b] = Utf8(kControlGlyphs[b]);
    } else if (b == 127) {
      utf8Of[b] = Utf8(kDeleteGlyph);
    } else if (b < 128) {
      utf8Of[b] = Utf8(char16_t(b));
    } else {
      char in = char(b);
      Encoded e = {};
      char* inp = &in;
      char* outp = e.bytes;
      size_t inLeft = 1, outLeft = sizeof e.bytes;
      if (cd != iconv_t(-1) && iconv(cd, &inp, &inLeft, &outp, &outLeft) != size_t(-1)) {
        e.length = uint8_t(outp - e.bytes);
      } else {
        e = Utf8(u'?');
      }
      utf8Of[b] = e;
    }
  }
  if (cd != iconv_t(-1)) iconv_close(cd);
}

void ChooseMode() {
  if (modeChosen) return;
  modeChosen = true;
  const char* force = std::getenv("CLICOLOR_FORCE");
  bool forced = force != nullptr && force[0] != '\0' && std::strcmp(force, "0") != 0;
  mode.colour = forced || (isatty(outputFd) && std::getenv("NO_COLOR") == nullptr);
  setlocale(LC_CTYPE, "");
  mode.utf8 = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
}

bool Flush() {
  size_t done = 0;
  bool ok = true;
  while (done < pending.size()) {
    ssize_t n =
        platform::WriteWithoutSigpipe(outputFd, pending.data() + done, pending.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = false;
      break;
    }
    done += size_t(n);
  }
  pending.clear();
  return ok;
}

void ResetAtEnd() {
  if (!attributesSent) return;
  static const char kReset[] = "\x1b[0m";
  // The process is ending: a closed pipe may not turn its exit code into a signal.
  sigset_t pipeOnly;
  sigemptyset(&pipeOnly);
  sigaddset(&pipeOnly, SIGPIPE);
  sigprocmask(SIG_BLOCK, &pipeOnly, nullptr);
  ssize_t ignored = write(outputFd, kReset, sizeof kReset - 1);
  (void)ignored;
}

// The PC's colour numbers in ANSI order (PC 1 is blue, ANSI 1 is red).
constexpr int kAnsiColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

void SendAttribute() {
  if (!mode.colour || shownAttribute == attribute) return;
  int fg = attribute & 0x0F, bg = (attribute >> 4) & 0x07;
  std::string sgr = "\x1b[0;";
  sgr += std::to_string(fg < 8 ? 30 + kAnsiColour[fg] : 90 + kAnsiColour[fg - 8]);
  sgr += ';';
  sgr += std::to_string(40 + kAnsiColour[bg]);
  if (attribute & 0x80) sgr += ";5";
  sgr += 'm';
  pending += sgr;
  shownAttribute = attribute;
  if (!attributesSent) {
    attributesSent = true;
    platform::OnProcessEnd(ResetAtEnd);
  }
}

void Put(uint8_t c) {
  ChooseMode();
  switch (c) {
    case 7:
      pending += char(c);
      return;
    case 8:
      if (column > 1) {
        pending += char(c);
        --column;
      }
      return;
    case 13:
      pending += char(c);
      column = 1;
      return;
    case 10:
      pending += char(c);
      return;
  }
  SendAttribute();
  if (mode.utf8) {
    if (!tableBuilt) BuildTable();
    pending.append(utf8Of[c].bytes, utf8Of[c].length);
  } else {
    // Raw output: text from uploads must never drive the terminal.
    pending += (c < 32 || c == 127) ? '?' : char(c);
  }
  if (++column > kWidth) column = 1;
}

}  // namespace

void ChooseScreenMode() {
  modeChosen = false;
  ChooseMode();
}

ScreenMode CurrentScreenMode() {
  ChooseMode();
  return mode;
}

void SetScreenMode(ScreenMode m) {
  ChooseMode();
  mode = m;
}

void SetOutputDescriptor(int fd) {
  Flush();
  outputFd = fd;
}

uint8_t TextAttribute() {
  return attribute;
}
void SetTextAttribute(uint8_t a) {
  attribute = a;
}

bool WriteChar(uint8_t c) {
  Put(c);
  return Flush();
}

bool WriteText(const char* text, int length) {
  for (int i = 0; i < length; ++i) Put(uint8_t(text[i]));
  return Flush();
}

bool WriteLineEnd() {
  Put(13);
  Put(10);
  return Flush();
}

int CursorColumn() {
  return column;
}

void ClearScreen() {
  ChooseMode();
  if (!mode.colour) return;
  SendAttribute();
  pending += "\x1b[2J\x1b[H";
  column = 1;
  Flush();
}

bool FlushOutput() {
  return Flush();
}

}  // namespace bios
