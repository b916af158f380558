// Key input from the terminal: the bytes of standard input, read as they
// come, through the key decoder. A hang-up, SIGTERM, SIGINT, Ctrl-C or the
// end of input means the user is leaving: from then on the keyboard is gone
// and every read gives Esc. Ctrl-Z asks for the program to be stopped.
#pragma once

#include <array>
#include <cstdint>

#include "terminal/key_decoder.h"
#include "terminal/window_place.h"

void startTerminalInput(KeyTable table, int escDelayMs);
void stopTerminalInput();
// Back to the start, the keyboard not gone.
void resetTerminalInput();
// Typed characters in a single-byte set from now on (see KeyDecoder).
void useSingleByteInput(const std::array<int16_t, 128>& table);

// Takes in whatever has arrived, without waiting; true when a value is
// ready to read (always, once the keyboard is gone).
bool terminalInputReady();
// Whether a value is ready from what was already taken in; no system call.
bool terminalInputHeld();
// The next getch value; call only when terminalInputReady() said so. The
// scan code after a 0 is still delivered when the keyboard goes in between.
int takeTerminalInput();
bool terminalKeyboardGone();
// True once, when the terminal has answered the keyboard protocol query.
bool takeKeyboardProtocolAnswer();
// The cursor style the terminal reported (0..6), once, when it has; -1
// otherwise.
int takeCursorStyleAnswer();
// Where the console's cells stand in the window (the console says so at
// each new window size): a pointer's window cell is handed on as the
// console's cell there. Console size 0: the cells as the terminal sent them.
void placePointerCells(WindowPlace place, int consoleRows, int consoleCols);

// Waits at most timeoutMs (-1: without limit) for a byte, a signal, or the
// moment undecided bytes are settled by the Esc delay, whichever is first.
void waitTerminalInput(int timeoutMs);

// Milliseconds on a clock that never goes back.
long long monotonicMs();
