// What the terminal console keeps while it runs, in one place: the modes
// found and set, the looks chosen for this terminal, and how writing to it
// has gone. Shared by the console's pieces (set-up and hand-back, control
// strings, the size notice, the console itself) and by nothing else.
#pragma once

#include <termios.h>

#include <memory>
#include <string>

#include "terminal/palette.h"
#include "terminal/terminal_look.h"
#include "terminal/window_place.h"

struct screen;  // the library's SCREEN

namespace Terminal {

// The smallest window the screens fit in, and the rows they are laid out
// for: a 24-row window has its status line on its last row.
constexpr int neededCols = 80;
constexpr int neededRows = 24;
constexpr int layoutRows = 25;

// Once the user is leaving, what is still to be written gets this long in
// all, so a terminal that does not read cannot hold the program.
constexpr int leaveGraceMs = 250;
// How long handing the terminal back before a stop may wait for it.
constexpr int stopGraceMs = 250;

class TerminalConsole;

struct TerminalState {
    ::screen* terminalScreen = nullptr;
    termios foundMode{};
    termios programMode{};  // raw, no echo: the mode set again after a stop
    ColourDepth depth = ColourDepth::Mono;
    Palette palette = Palette::Own;
    bool utf8Characters = true;  // otherwise the locale's own character set
    std::string styleOn;         // the cursor-style capability, unexpanded; empty without one
    std::string styleReset;      // back to the user's cursor style
    bool styleSent = false;
    // Where the console's cells stand in the window, and their size: the
    // frames are drawn there and the pointer's cells read back from there.
    WindowPlace place;
    int consoleRows = 0;
    int consoleCols = 0;
    // How writing has gone; cleared each time the terminal is taken over.
    struct Output {
        long long leaveDeadline = -1;  // set when the user is first seen leaving
        bool gone = false;             // the terminal cannot be written any more
        bool stalled = false;          // the terminal stopped taking what was written
    };
    Output output;
    std::unique_ptr<TerminalConsole> theConsole;
};

// Defined with the console, whose type the last member needs whole.
extern TerminalState terminalState;

}  // namespace Terminal
