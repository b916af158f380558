// The terminal's control strings, read from its terminfo entry: those the
// frame writer uses, and those that hand the terminal back, take it over
// again and reset it on a fatal signal.
#pragma once

#include <string>

#include "terminal/charset.h"
#include "terminal/frame_writer.h"
#include "terminal/palette.h"
#include "terminal/terminal_look.h"

namespace Terminal {

// A string capability of the current terminal, or null.
const char* capability(const char* name);
// Capability text without its padding marks ($<5>, $<2*/>).
std::string withoutPadding(const char* s);
std::string expanded(const char* s);
// A capability with numbers filled in; empty when the terminal lacks it.
std::string filledIn(const char* cap, int a, int b = 0);

TerminalStrings terminalStrings();
CharacterSet characterSet();
std::string bellBytes();
std::string keypadOn();
std::string keypadOff();
std::string takeOverBytes();
std::string handBackBytes(const std::string& attrsOff);
// What a fatal signal writes before the mode is put back.
void prepareResets();
void prepareCursorStyle(const char* term);
// The request for the cursor style in force, sent at start where the
// terminal has a cursor style; empty elsewhere.
std::string cursorStyleQuery();
// The terminal reported the user's cursor style (0..6): the hand-back, a
// stop and a fatal signal give exactly that one back.
void noteUsersCursorStyle(int style);

// The looks chosen for this terminal, which the control strings follow:
// UTF-8 or the locale's own character set, the colour depth and palette.
void useUtf8Characters(bool utf8);
void useColours(ColourDepth depth, Palette palette);
ColourDepth colourDepthInUse();
Palette paletteInUse();
// The frame writer has changed the cursor's style: from now on the user's
// style is put back on the way out, also by a fatal signal.
void noteCursorStyleSent();
// Back to the looks of a terminal not yet set up.
void resetCapabilities();

}  // namespace Terminal
