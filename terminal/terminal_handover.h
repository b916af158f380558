// Writing to the terminal, taking it over and handing it back: at the
// start, for a stop and after the continue, and at the end.
#pragma once

#include <string>

namespace Terminal {

// Once the user is leaving, what is still to be written gets this long in
// all, so a terminal that does not read cannot hold the program.
constexpr int leaveGraceMs = 250;
// How long handing the terminal back before a stop may wait for it.
constexpr int stopGraceMs = 250;

// Whether the user is leaving (a signal, or the keyboard gone).
bool leaving();
// Writes bytes to the terminal, waiting no longer than graceMs (-1: no limit
// of its own) and, once the user is leaving, no longer than the leave
// deadline. False when not all of it was written.
bool writeTerminal(const std::string& bytes, int graceMs = -1);
// The last bytes before the terminal changes hands.
void writeHandingBack(const std::string& bytes, int graceMs);
void takeWindowSize();
// Hands the terminal back for a stop, stops, and returns once continued.
void stopHandingBack();
// The mode, the alternate screen and keypad mode set again after a stop.
void takeModesAgain();
// Sets the terminal up, up to the window being large enough: 0, or 1 with
// *message for standard error (empty when the user left at the notice).
int takeTerminal(std::string* message);
// Hands the terminal back as it was found; nothing when it was not taken.
// attrsOff puts the attributes back where the caller knows how (the
// console's last frame); otherwise the terminal's own reset does.
void endTerminal(const std::string* attrsOff = nullptr);
// The terminal handed back if it was taken, and the modes and the record of
// how writing went forgotten.
void resetHandover();

}  // namespace Terminal
