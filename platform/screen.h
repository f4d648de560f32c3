// The PC text screen on standard output: attribute model, code page 437, cursor column.
#pragma once

#include <cstdint>

namespace bios {

// How output is shown. Chosen at the first write from the environment (colours on a terminal
// unless NO_COLOR, or when CLICOLOR_FORCE is set to a value other than 0; UTF-8 when the
// locale's character set is), or set by tests.
struct ScreenMode {
  bool colour;
  bool utf8;
};
ScreenMode CurrentScreenMode();
void SetScreenMode(ScreenMode mode);
// Chooses the mode from the environment and the locale again (as at the first write).
void ChooseScreenMode();
// Sends output to this descriptor instead of standard output (tests).
void SetOutputDescriptor(int fd);

// Bits 0-3 foreground, 4-6 background, 7 blink. Starts at 7.
uint8_t TextAttribute();
void SetTextAttribute(uint8_t attribute);

// Writes one character at the cursor with the current attribute: bell, backspace (never past
// column 1), carriage return and line feed act as on a PC; other control characters show as
// their PC glyph (or '?' when the output is raw). False when the write failed.
bool WriteChar(uint8_t c);
bool WriteText(const char* text, int length);
// Carriage return and line feed.
bool WriteLineEnd();

// Column of the cursor, counted from 1.
int CursorColumn();

// ANSI clear and home when colours are on, nothing otherwise.
void ClearScreen();

// Sends pending output to the terminal.
bool FlushOutput();

}  // namespace bios
